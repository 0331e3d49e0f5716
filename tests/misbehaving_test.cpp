// Programs that are wrong in every way a student's can be, each held to the
// same one-case exercise through `course_tool check` (the program this build
// made of it) and through `course_tool grade` (its source as a student's
// submission): each gets its fault named, within the limits, and nothing is
// left running or written outside the sandbox.
//
// The programs are the files of tests/misbehaving/ and tests/session_faults/,
// one table for both ways in.
#include "course/sandbox/limits.h"
#include "harness.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

#ifndef COURSE_TOOL
#error "COURSE_TOOL must name the course_tool program"
#endif
#ifndef TESTS_BUILD_DIR
#error "TESTS_BUILD_DIR must name the tests' build directory, where the programs are"
#endif

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

// What tests/session_faults/right.cpp does: asks, reads, answers, waits.
const char* const exercise = "case Usual\n"
                             "out \"Name?\\n\"\n"
                             "in  \"Ann\\n\"\n"
                             "out \"Hi, Ann\\n\"\n"
                             "key\n";

struct Program {
    const char* name;
    const char* source;  // in tests/; the program this build made of it is beside
    const char* cell;    // grade's word for the case
    const char* reason;  // what check says of the case, after "case Usual: "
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
    {"EndlessLoop", "misbehaving/endless_loop.cpp", "time",
     "did not end within 5 s: an endless loop, or it waits for input that the case does not "
     "give"},
    {"Flood", "misbehaving/flood.cpp", "output",
     "wrote more than 1 MiB and was stopped: likely a loop that writes without end"},
    {"NullWrite", "misbehaving/null_write.cpp", "crash",
     "segmentation fault (SIGSEGV): it read or wrote memory that is not its own"},
    {"DivisionByZero", "misbehaving/divide_by_zero.cpp", "crash", "division by zero (SIGFPE)"},
    {"WritesOutsideItsDirectory", "misbehaving/write_outside.cpp", "differs", "the output differs"},
    {"LeavesChildrenSleeping", "misbehaving/children_left_sleeping.cpp", "differs",
     "the output differs"},
    // Only a submission can fail to compile: check runs what was built.
    {"DoesNotCompile", "misbehaving/does_not_compile.cpp", "build", nullptr},
};

fs::path tests_dir()
{
    return fs::path(course::source_dir()) / "tests";
}

// The program this build made of SOURCE: session_faults/right.cpp is
// session_faults/right in the build.
fs::path built(const Program& p)
{
    return fs::path(TESTS_BUILD_DIR) / fs::path(p.source).replace_extension();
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
        std::string tmpl = (fs::temp_directory_path() / "misbehaving.XXXXXX").string();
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

TEST_P(MisbehavingCheck, NamesTheFaultWithinTheLimits)
{
    const Program& p = GetParam();
    auto started = std::chrono::steady_clock::now();
    auto r = course::run(course::Spawn(COURSE_TOOL,
                                       {"check", "--sessions", (dir_ / "sessions.txt").string(),
                                        "--program", built(p).string(), p.name},
                                       {"COURSE_LANGUAGE=en"}),
                         "", 30s);
    auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(r.exit.exited);
    if (p.reason == nullptr) {
        EXPECT_EQ(r.exit.code, 0) << r.err;
        return;
    }
    EXPECT_EQ(r.exit.code, 1) << r.err;
    EXPECT_NE(r.err.find(std::string("course: ") + p.name + ", case Usual: " + p.reason),
              std::string::npos)
        << r.err;
    // A program that never ends costs its limit, and little more; one that
    // floods reaches neither the tool's memory (the peak of the tool and
    // what it waited for: the sandbox) nor the terminal.
    EXPECT_LT(took, course::Limits().time + 2s);
    EXPECT_LT(r.exit.max_rss_kb, 64 * 1024);
    EXPECT_LT(r.err.size(), 16U * 1024) << "what reaches the terminal";
}

// The programs that this build made: all but the one that does not compile.
std::vector<Program> built_programs()
{
    std::vector<Program> v;
    for (const Program& p : programs)
        if (std::string(p.cell) != "build")
            v.push_back(p);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Programs, MisbehavingCheck, testing::ValuesIn(built_programs()),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole table as one class: each program's source is a student's folder.
TEST_F(Misbehaving, GradeGivesEachItsWord)
{
    std::vector<std::string> args = {"grade", dir_.string()};
    for (const Program& p : programs) {
        fs::path folder = dir_ / "class" / p.name;
        fs::create_directories(folder);
        fs::copy_file(tests_dir() / p.source, folder / "main.cpp");
        args.push_back(folder.string());
    }
    auto started = std::chrono::steady_clock::now();
    auto r = course::run(course::Spawn(COURSE_TOOL, args, {"COURSE_LANGUAGE=en"}), "", 120s);
    auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(r.exit.exited);
    EXPECT_EQ(r.exit.code, 1) << r.err;
    // A row a student: the name, the case's word, the total.
    std::istringstream table(r.out);
    std::map<std::string, std::string> cells;
    for (std::string student, cell, total; table >> student >> cell >> total;)
        cells[student] = cell;
    for (const Program& p : programs)
        EXPECT_EQ(cells[p.name], p.cell) << p.name << "\n" << r.out << r.err;
    // The programs run side by side: the class costs about one limit, not
    // one for each that hangs. (Its peak memory is the compiler's here.)
    EXPECT_LT(took, 3 * course::Limits().time + 30s);
}

}  // namespace
