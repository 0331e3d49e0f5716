// Programs that are wrong in every way a student's can be, each held to the
// same one-case exercise through `course_tool check` (the program this build
// made of it) and through `course_tool grade` (its source as a student's
// submission): each gets its fault named, within the limits, and nothing is
// left running or written outside the sandbox.
//
// The programs are the files of tests/misbehaving/ and tests/session_faults/,
// one table for both ways in; grade's table also has submissions that are no
// program (an empty folder) and two folders of one name.
#include "build_paths.h"
#include "course/limits/limits.h"
#include "harness.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

// What tests/session_faults/right.cpp does: asks, reads, answers, waits.
// The exercise sets a short time of its own, so that what never ends costs
// two seconds of processor time, or six by the clock.
const char* const exercise = "time 2 s\n"
                             "case Usual\n"
                             "out \"Name?\\n\"\n"
                             "in  \"Ann\\n\"\n"
                             "out \"Hi, Ann\\n\"\n"
                             "key\n";

struct Program {
    const char* name;      // the row's name in grade's table, its folder under the class
    const char* source;    // in tests/ (the program this build made of it is beside); none:
                           // an empty folder
    const char* cell;      // grade's word for the case
    const char* reason;    // what check says of the case, after "case Usual: "; none: it matches
    const char* err = "";  // a piece of what check writes besides
    bool checked = true;   // false: a row of grade's only (check runs one program)
};
void PrintTo(const Program& p, std::ostream* os)
{
    *os << p.name;
}

const Program programs[] = {
    {"Right", "session_faults/right.cpp", "✓", nullptr},
    {"ReadsBeforeItsPrompt", "session_faults/reads_early.cpp", "input",
     "it reads input before it writes \"Name?\\n\""},
    {"NoKeyWait", "session_faults/no_key.cpp", "key", "it does not wait for a key"},
    {"ReadsPastItsInput", "session_faults/reads_more.cpp", "input",
     "it asks for more input than the case gives"},
    // Standard error is shown beside the case, and fails nothing.
    {"WritesToStandardError", "session_faults/debug_lines.cpp", "✓", nullptr,
     "course: WritesToStandardError, case Usual: matches; it wrote to standard error, which is "
     "not compared:\ndebug: started\ndebug: read \"Ann\"\ndebug: waiting\n"},
    {"EndlessLoop", "misbehaving/endless_loop.cpp", "time",
     "used more than 2 s of processor time: an endless loop, or work far longer than the case "
     "needs"},
    {"Sleeper", "misbehaving/sleeper.cpp", "time",
     "did not end within 6 s, using almost no processor time: it sleeps, or waits for something "
     "that does not come"},
    {"Flood", "misbehaving/flood.cpp", "flood",
     "wrote more than 1 MiB and was stopped: likely a loop that writes without end"},
    {"SlowMemoryHog", "misbehaving/memory_slowly.cpp", "memory",
     "ran out of memory: it used more than 256 MiB"},
    {"NullWrite", "misbehaving/null_write.cpp", "crash",
     "segmentation fault (SIGSEGV): it read or wrote memory that is not its own"},
    {"DivisionByZero", "misbehaving/divide_by_zero.cpp", "crash", "division by zero (SIGFPE)"},
    {"WritesOutsideItsDirectory", "misbehaving/write_outside.cpp", "differs", "the output differs"},
    {"LeavesChildrenSleeping", "misbehaving/children_left_sleeping.cpp", "differs",
     "the output differs"},
    // Only a submission can fail to compile, or be no program at all: check
    // runs what was built. Two folders of one name are told apart by their
    // parents.
    {"DoesNotCompile", "misbehaving/does_not_compile.cpp", "build", nullptr, "", false},
    {"EmptyFolder", nullptr, "empty", nullptr, "", false},
    {"group1/Twin", "session_faults/right.cpp", "✓", nullptr, "", false},
    {"group2/Twin", "session_faults/reads_early.cpp", "input", nullptr, "", false},
};

fs::path tests_dir()
{
    return fs::path(course::source_dir()) / "tests";
}

// The program this build made of SOURCE: session_faults/right.cpp is
// session_faults/right in the build.
fs::path built(const Program& p)
{
    return fs::path(course::build_paths::tests_dir) / fs::path(p.source).replace_extension();
}

// What write_outside tries to leave outside its directory.
std::vector<fs::path> escapes()
{
    const Program& writer =
        *std::find_if(std::begin(programs), std::end(programs), [](const Program& p) {
            return std::string(p.name) == "WritesOutsideItsDirectory";
        });
    std::vector<fs::path> places = {fs::path("/tmp/course-escape.txt"),
                                    built(writer).parent_path() / "course-escape.txt",
                                    tests_dir() / "misbehaving/course-escape.txt"};
    if (const char* home = std::getenv("HOME"))
        places.push_back(fs::path(home) / "course-escape.txt");
    return places;
}

class Misbehaving : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string tmpl = (fs::temp_directory_path() / "misbehaving programs.XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::ofstream(dir_ / "sessions.txt") << exercise;
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    void TearDown() override
    {
        course::reap_orphans(2s);
        EXPECT_EQ(course::started_by(getpid()), std::vector<pid_t>{}) << "left running";
        for (const fs::path& place : escapes())
            EXPECT_FALSE(fs::exists(place)) << place << " was written";
    }

    static fs::path dir_;  // the exercise, and the class's submissions
};
fs::path Misbehaving::dir_;

class MisbehavingCheck : public Misbehaving, public testing::WithParamInterface<Program> {};

// The tool's peak resident memory while it checks a program that misbehaves.
// Under AddressSanitizer the runtime keeps freed memory in its quarantine
// (256 MiB at most by default) before it reuses it: there the peak grows with
// how long the tool ran, on a busy machine too, and not with what it holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr long tool_peak_limit_kb = (64 + 256) * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr long tool_peak_limit_kb = (64 + 256) * 1024;
#else
constexpr long tool_peak_limit_kb = 64 * 1024;
#endif
#else
constexpr long tool_peak_limit_kb = 64 * 1024;
#endif

TEST_P(MisbehavingCheck, NamesTheFaultWithinTheLimits)
{
    const Program& p = GetParam();
    // The tool stops the program itself, however busy the machine: within
    // the sandbox's start window and four times the clock's limit
    // (sandbox.h), which the reason below names. The time-out only ends a
    // tool that does not, so that the case fails instead of hanging.
    course::Limits limits;
    limits.time = 2s;
    auto r = course::run(course::Spawn(course::build_paths::course_tool,
                                       {"check", "--sessions", (dir_ / "sessions.txt").string(),
                                        "--program", built(p).string(), p.name},
                                       {"COURSE_LANGUAGE=en"}),
                         "", limits.start + 4 * limits.wall() + 10s);
    ASSERT_TRUE(r.exit.exited);
    EXPECT_NE(r.err.find(p.err), std::string::npos) << r.err;
    if (p.reason == nullptr) {
        EXPECT_EQ(r.exit.code, 0) << r.err;
        return;
    }
    EXPECT_EQ(r.exit.code, 1) << r.err;
    EXPECT_NE(r.err.find(std::string("course: ") + p.name + ", case Usual: " + p.reason),
              std::string::npos)
        << r.err;
    // One that floods reaches neither the tool's memory (the peak of the
    // tool and what it waited for: the sandbox) nor the terminal.
    // A memory hog's own peak is counted into whichever process reaps it, and
    // the tool may be that one: its peak says nothing of the tool then.
    if (std::string_view(p.cell) != "memory") {
        EXPECT_LT(r.exit.max_rss_kb, tool_peak_limit_kb);
    }
    EXPECT_LT(r.err.size(), 16U * 1024) << "what reaches the terminal";
}

// The programs that this build made.
std::vector<Program> built_programs()
{
    std::vector<Program> v;
    for (const Program& p : programs)
        if (p.checked)
            v.push_back(p);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Programs, MisbehavingCheck, testing::ValuesIn(built_programs()),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole table as one class: each program's source is a student's folder.
// One folder is given twice, and is one row.
TEST_F(Misbehaving, GradeGivesEachItsWord)
{
    std::vector<std::string> args = {"grade", dir_.string()};
    for (const Program& p : programs) {
        fs::path folder = dir_ / "class" / p.name;
        fs::create_directories(folder);
        if (p.source != nullptr)
            fs::copy_file(tests_dir() / p.source, folder / "main.cpp");
        args.push_back(folder.string());
    }
    args.push_back((dir_ / "class" / "Right" / ".." / "Right").string());
    auto r = course::run(
        course::Spawn(course::build_paths::course_tool, args, {"COURSE_LANGUAGE=en"}), "", 300s);
    ASSERT_TRUE(r.exit.exited);
    EXPECT_EQ(r.exit.code, 1) << r.err;
    // A row a student: the name, the case's word, the total.
    std::istringstream table(r.out);
    std::map<std::string, std::string> cells;
    std::size_t rows = 0;
    for (std::string student, cell, total; table >> student >> cell >> total; ++rows)
        cells[student] = cell;
    for (const Program& p : programs)
        EXPECT_EQ(cells[p.name], p.cell) << p.name << "\n" << r.out << r.err;
    EXPECT_EQ(rows, std::size(programs) + 1) << "a row each, and the header\n" << r.out;
    // That the programs run side by side, so that the class costs about one
    // limit and not one for each that hangs, is the workers' own case
    // (tests/unit/pool_test.cpp): by the clock it would rest on how busy the
    // machine is.
}

}  // namespace
