// ./course grade on a small class: a right program, one that differs, one
// that does not compile, and programs that misbehave. The table's cells, the
// CSV read back, the page in a real browser, the exit status; that a program
// that hangs holds up one check and not the class's others; and that nothing
// is left behind: no scratch folder, nothing running, nothing new in the
// course's tree.
//
// The class is graded once per test program by the build's own course_tool
// (its recipe is this build's); the last case goes through ./course in a
// copy of the tree, from a folder of the user's outside it.
#include "build_paths.h"
#include "course/limits/limits.h"
#include "course/process/foreground.h"
#include "course/process/proc.h"
#include "course/report/report.h"
#include "course/support/files.h"
#include "course/support/text.h"
#include "course_tree.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;
using course::read_file;

// ---- the class ------------------------------------------------------------------

// The case that types NAME into the greeting program.
std::string greets(const std::string& name)
{
    return "case " + name + "\nout \"Name? \"\nin \"" + name + "\\n\"\nout \"Hello, " + name +
           "!\\n\"\nkey\n";
}

// Asks for a name and greets it; a case that types "Anna" expects this.
const std::string exercise_sessions =
    "# Greet the user by name.\n" + greets("Anna") + "\n" + greets("Boris");

// The right program, in two files and a header, with the course's frame.
const std::map<std::string, std::string> right = {
    {"greet.h",
     "#pragma once\n#include <string>\nstd::string greeting(const std::string& name);\n"},
    {"greet.cpp", "#include \"greet.h\"\nstd::string greeting(const std::string& name)\n{\n"
                  "    return \"Hello, \" + name + \"!\";\n}\n"},
    {"main.cpp", "#include <iostream>\n#include \"console.h\"\n#include \"greet.h\"\n"
                 "int main()\n{\n    setup_codepage();\n    std::cout << \"Name? \";\n"
                 "    std::string name;\n    std::getline(std::cin, name);\n"
                 "    std::cout << greeting(name) << \"\\n\";\n    wait_key();\n}\n"},
};

// A main.cpp alone.
std::map<std::string, std::string> main_only(const std::string& body)
{
    return {{"main.cpp", "#include <csignal>\n#include <iostream>\n#include <string>\n"
                         "#include <unistd.h>\n#include \"console.h\"\n"
                         "int main()\n{\n" +
                             body + "\n}\n"}};
}

// A program of tests/misbehaving/, as a student's main.cpp.
std::map<std::string, std::string> misbehaving(const char* file)
{
    return {{"main.cpp",
             read_file(fs::path(course::build_paths::repository) / "tests/misbehaving" / file)}};
}

const std::string reads_name =
    "std::cout << \"Name? \";\nstd::string name;\nstd::getline(std::cin, name);\n";

// The right program, once it has been sent SIGURG: it waits for the signal
// before anything else. SIGURG is ignored where it is not waited for, so one
// sent before the program waits is lost, and sent again (release_waiters()).
const std::map<std::string, std::string> waits_for_signal = main_only(
    "sigset_t urgent;\nsigemptyset(&urgent);\nsigaddset(&urgent, SIGURG);\n"
    "sigprocmask(SIG_BLOCK, &urgent, nullptr);\nint signal = 0;\nsigwait(&urgent, &signal);\n" +
    reads_name + "std::cout << \"Hello, \" << name << \"!\\n\";\nwait_key();");

// The exercise of exercise_sessions with four cases, and with the longest
// time an exercise may set (sessions.h): 60 s of processor time, three times
// that by the clock (limits.h). A program that waits for SIGURG is ended
// there, so a wait of the test's for what grade does meanwhile has minutes
// in hand, far more than any load makes of starting four programs.
const std::string waiting_sessions = "# Greet the user by name.\ntime 60 s\n\n" + greets("Anna") +
                                     "\n" + greets("Boris") + "\n" + greets("Vera") + "\n" +
                                     greets("Gleb");

struct Student {
    const char* name;  // the submission's folder
    std::map<std::string, std::string> files;
    // The row's cells, the total last; empty: not checked here (what it gets
    // is the case check's to say; here only that nothing of it is left).
    std::vector<std::string> row;
};

// Made when first asked for: some of the class are read from files.
const std::vector<Student>& students()
{
    static const std::vector<Student> all = {
        {"right", right, {"✓", "✓", "2/2"}},
        {"differs",
         main_only(reads_name + "std::cout << \"Hi, \" << name << \"!\\n\";\nwait_key();"),
         {"differs", "differs", "0/2"}},
        {"anna_only",
         main_only(reads_name + "std::cout << \"Hello, Anna!\\n\";\nwait_key();"),
         {"✓", "differs", "1/2"}},
        {"does_not_compile", main_only("int x = 1\nreturn x;"), {"build", "build", "0/2"}},
        // Two of the misbehaving programs (tests/misbehaving_test.cpp has them
        // all): the page shows a flood cut short, and a class with a program that
        // hangs costs no more than its limit.
        {"endless_loop", misbehaving("endless_loop.cpp"), {"time", "time", "0/2"}},
        {"flood", misbehaving("flood.cpp"), {"flood", "flood", "0/2"}},
        // A name with what CSV must quote, and one in Cyrillic letters.
        {"Smith, \"Jr\"", right, {"✓", "✓", "2/2"}},
        {"Кузнецова", right, {"✓", "✓", "2/2"}},
    };
    return all;
}

void write_files(const fs::path& dir, const std::map<std::string, std::string>& files)
{
    fs::create_directories(dir);
    for (const auto& [name, text] : files)
        std::ofstream(dir / name, std::ios::binary) << text;
}

// A fresh temporary folder, removed with all it holds.
struct TempDir {
    TempDir()
    {
        std::string tmpl = (fs::temp_directory_path() / "grade test.XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path = tmpl;
    }
    ~TempDir() { fs::remove_all(path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    fs::path path;
};

// The processes whose program lies under DIR (a student's program, gone
// from the disk or not).
std::vector<pid_t> running_from(const fs::path& dir)
{
    std::vector<pid_t> found;
    for (pid_t pid : course::proc::all()) {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
        if (!ec && exe.string().rfind(dir.string(), 0) == 0)
            found.push_back(pid);
    }
    return found;
}

// Waits until COUNT programs under DIR run at once, while TOOL runs; false
// when they do not within build_time (the copies' first build): time for
// TOOL to build them, and for their start, which a program that waits for
// SIGURG leaves minutes for (waiting_sessions).
bool wait_running(course::Process& tool, const fs::path& dir, std::size_t count)
{
    const auto until = std::chrono::steady_clock::now() + course_tree::build_time;
    while (std::chrono::steady_clock::now() < until && tool.running()) {
        if (running_from(dir).size() >= count)
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Sends SIGURG to every program under DIR (waits_for_signal) until TOOL has
// ended; how it ended. (A program that waits for none is not disturbed.)
course::Exit release_waiters(course::Process& tool, const fs::path& dir)
{
    const auto until = std::chrono::steady_clock::now() + course_tree::build_time;
    course::Exit e;
    while (!e.exited && std::chrono::steady_clock::now() < until) {
        for (pid_t pid : running_from(dir))
            kill(pid, SIGURG);
        e = tool.wait_exit(100ms);
    }
    return e;
}

// The table's lines, each split into its cells (two blanks or more apart).
std::vector<std::vector<std::string>> table_cells(const std::string& table)
{
    std::vector<std::vector<std::string>> rows;
    const std::regex gap(" {2,}");
    for (const std::string& line : course::lines_of(table)) {
        std::string text = line.substr(0, line.find('\n'));
        rows.emplace_back(std::sregex_token_iterator(text.begin(), text.end(), gap, -1),
                          std::sregex_token_iterator());
    }
    return rows;
}

// Where each cell of a table's line starts, in code points from the left.
std::vector<std::size_t> cell_columns(const std::string& line)
{
    std::vector<std::size_t> starts;
    std::size_t column = 0, blanks = 2;
    for (char ch : line) {
        if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80)
            continue;
        if (ch != ' ' && ch != '\n' && blanks >= 2)
            starts.push_back(column);
        blanks = ch == ' ' ? blanks + 1 : 0;
        ++column;
    }
    return starts;
}

// Text as the page writes it: the characters HTML gives a meaning escaped.
std::string html_text(const std::string& text)
{
    std::string out;
    for (char ch : text)
        out += ch == '&' ? "&amp;" : ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : std::string(1, ch);
    return out;
}

// CSV as RFC 4180 writes it, read back into rows of fields.
std::vector<std::vector<std::string>> parse_csv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (quoted) {
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (ch == '"')
                quoted = false;
            else
                field += ch;
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            rows.back().push_back(std::move(field));
            field.clear();
        } else if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.back().push_back(std::move(field));
            field.clear();
            rows.emplace_back();
            ++i;
        } else {
            field += ch;
        }
    }
    if (rows.back().empty())
        rows.pop_back();
    return rows;
}

// ---- the class graded once by the build's course_tool -----------------------------

struct Graded {
    TempDir dir;  // exercise/, class/NAME/, tmp/ (the tool's TMPDIR), the reports
    course::Result result;
    std::vector<pid_t> left_running;
};

class GradeClass : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        graded_ = new Graded;
        const fs::path& d = graded_->dir.path;
        write_files(d / "exercise", {{"sessions.txt", exercise_sessions}});
        fs::create_directories(d / "tmp");
        std::vector<std::string> args{"grade", (d / "exercise").string()};
        for (const Student& s : students()) {
            write_files(d / "class" / s.name, s.files);
            args.push_back((d / "class" / s.name).string());
        }
        for (std::string report : {"csv", "html"})
            args.insert(args.end(), {"--" + report, (d / ("class." + report)).string()});
        graded_->result =
            course::run(course::Spawn(course::build_paths::course_tool, args,
                                      {"LANG=C.UTF-8", "TMPDIR=" + (d / "tmp").string()}),
                        "", 300s);
        graded_->left_running = running_from(d / "tmp");
    }
    static void TearDownTestSuite()
    {
        delete graded_;
        graded_ = nullptr;
    }

    static const Student* student(const std::string& name)
    {
        for (const Student& s : students())
            if (name == s.name)
                return &s;
        return nullptr;
    }

    static Graded* graded_;
};
Graded* GradeClass::graded_ = nullptr;

TEST_F(GradeClass, TableHasARowPerStudentInNameOrder)
{
    const auto& r = graded_->result;
    EXPECT_EQ(r.exit.code, 1) << r.err;
    const auto rows = table_cells(r.out);
    ASSERT_EQ(rows.size(), students().size() + 1) << r.out;
    EXPECT_EQ(rows[0], (std::vector<std::string>{"student", "Anna", "Boris", "total"}));
    std::vector<std::string> names;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].front());
        names.push_back(rows[i].front());
        const Student* s = student(rows[i].front());
        ASSERT_NE(s, nullptr) << r.out;
        if (!s->row.empty()) {
            EXPECT_EQ(std::vector<std::string>(rows[i].begin() + 1, rows[i].end()), s->row);
        }
    }
    // As a person orders names: "Smith" among the small letters.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), course::name_before));
    // Every column starts where the header's does, counted in code points.
    const auto lines = course::lines_of(r.out);
    for (const std::string& line : lines)
        EXPECT_EQ(cell_columns(line), cell_columns(lines.front())) << line;
}

TEST_F(GradeClass, CompilerMessagesOfABrokenSubmissionAreToldInOneLine)
{
    EXPECT_NE(graded_->result.err.find("course: does_not_compile did not compile: main.cpp:"),
              std::string::npos)
        << graded_->result.err;
}

TEST_F(GradeClass, NothingIsLeftBehind)
{
    EXPECT_TRUE(graded_->left_running.empty());
    EXPECT_TRUE(fs::is_empty(graded_->dir.path / "tmp"));
    for (const Student& s : students())
        EXPECT_EQ(std::distance(fs::directory_iterator(graded_->dir.path / "class" / s.name),
                                fs::directory_iterator()),
                  static_cast<long>(s.files.size()))
            << s.name << ": a file was added to the submission";
}

TEST_F(GradeClass, CsvReadsBackAsTheTableAndSaysItsLanguage)
{
    const auto csv = parse_csv(read_file(graded_->dir.path / "class.csv"));
    const auto table = table_cells(graded_->result.out);
    ASSERT_EQ(csv.size(), table.size());
    for (std::size_t i = 0; i < csv.size(); ++i) {
        ASSERT_FALSE(csv[i].empty());
        EXPECT_EQ(std::vector<std::string>(csv[i].begin(), csv[i].end() - 1), table[i]);
        EXPECT_EQ(csv[i].back(), i == 0 ? "language" : "en");
    }
    EXPECT_NE(read_file(graded_->dir.path / "class.csv").find("\"Smith, \"\"Jr\"\"\""),
              std::string::npos);
}

// The page in Debian's chromium, headless: its text as the browser reads it,
// and a screenshot.
TEST_F(GradeClass, PageShowsTheTableAndEachFailureInABrowser)
{
    const fs::path page = graded_->dir.path / "class.html";
    const std::string html = read_file(page);
    // Self-contained: nothing to fetch, nothing to run.
    for (const char* outside : {"<script", "src=", "http:", "https:", "@import", "url("})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;

    std::string chromium = course::find_in_path("chromium");
    if (chromium.empty())
        GTEST_SKIP() << "chromium is not installed (Debian: chromium)";
    const fs::path& d = graded_->dir.path;
    auto browse = [&](std::vector<std::string> how) {
        std::vector<std::string> args{"--headless",
                                      "--no-sandbox",
                                      "--disable-gpu",
                                      "--no-first-run",
                                      "--user-data-dir=" + (d / "profile").string(),
                                      "--proxy-server=127.0.0.1:9",
                                      "--window-size=1200,1600"};
        args.insert(args.end(), how.begin(), how.end());
        args.push_back("file://" + page.string());
        return course::run(course::Spawn(chromium, args, {"LANG=C.UTF-8", "HOME=" + d.string()}),
                           "", 120s);
    };
    course::Result dom = browse({"--dump-dom"});
    ASSERT_EQ(dom.exit.code, 0) << dom.err;
    for (const char* text : {
             "<th>Anna</th>",                 // the table
             "Smith, \"Jr\"",                 // a student's name, escaped on the page
             "Кузнецова",                     // and in Cyrillic
             "case Boris: differs",           // a failed case
             "\"Boris\\n\"",                  // what it typed, quoted as the file does
             "− \"Name? Hello, Boris!\\n\"",  // the difference: expected
             "+ \"Name? Hi, Boris!\\n\"",     // and written
             "… and ",                        // a flood's, cut short
             "expected ‘,’ or ‘;’ before",    // the compiler's messages
         })
        EXPECT_NE(dom.out.find(text), std::string::npos) << text << "\n" << dom.out.substr(0, 8000);
    EXPECT_LT(dom.out.size(), 200000u) << "a flood is shown whole";

    course::Result shot = browse({"--screenshot=" + (d / "page.png").string()});
    ASSERT_EQ(shot.exit.code, 0) << shot.err;
    const std::string png = read_file(d / "page.png");
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_GT(png.size(), 10000u);
}

// ---- a class graded whatever it holds ------------------------------------------------

// Submissions that are no program: each is a row with a word of its own and
// a line that says what is wrong, the rest of the class is graded, the
// reports are written, and the status is 1. Root reads every folder; a
// folder of another user's is unreadable to it only from a user namespace
// of its own, so there the tool runs in one (unshare, of util-linux).
TEST(GradeOddClass, EachIsARowOfItsOwnAndTheRestIsGraded)
{
    TempDir d;
    write_files(d.path / "exercise", {{"sessions.txt", exercise_sessions}});
    write_files(d.path / "right", right);
    fs::create_directories(d.path / "empty");
    write_files(d.path / "notes", {{"readme.txt", "the program is in main.cpp\n"}});
    write_files(d.path / "single", right);
    write_files(d.path / "locked", right);
    const fs::path locked = d.path / "locked";
    std::vector<std::string> args{"grade", (d.path / "exercise").string()};
    for (const char* given : {"right", "empty", "notes", "single/main.cpp", "nobody", "locked"})
        args.push_back((d.path / given).string());
    for (std::string report : {"csv", "html"})
        args.insert(args.end(), {"--" + report, (d.path / ("class." + report)).string()});
    course::Spawn tool(course::build_paths::course_tool, args, {"LANG=C.UTF-8"});
    if (geteuid() == 0) {
        const std::string unshare = course::find_in_path("unshare");
        if (unshare.empty())
            GTEST_SKIP() << "root reads every folder, and unshare (util-linux) is missing";
        ASSERT_EQ(chown(locked.c_str(), 65534, 65534), 0);
        args.insert(args.begin(), {"--user", "--map-root-user", course::build_paths::course_tool});
        tool = course::Spawn(unshare, args, {"LANG=C.UTF-8"});
    }
    fs::permissions(locked, fs::perms::none);
    auto r = course::run(tool, "", 300s);
    fs::permissions(locked, fs::perms::owner_all);

    EXPECT_EQ(r.exit.code, 1) << r.err;
    std::map<std::string, std::vector<std::string>> rows;
    for (const auto& row : table_cells(r.out))
        rows[row.front()] = std::vector<std::string>(row.begin() + 1, row.end());
    const std::map<std::string, std::vector<std::string>> expected = {
        {"student", {"Anna", "Boris", "total"}},
        {"right", {"✓", "✓", "2/2"}},
        {"empty", {"empty", "empty", "0/2"}},
        {"notes", {"no .cpp", "no .cpp", "0/2"}},
        {"main.cpp", {"not a folder", "not a folder", "0/2"}},
        {"nobody", {"not a folder", "not a folder", "0/2"}},
        {"locked", {"unreadable", "unreadable", "0/2"}},
    };
    EXPECT_EQ(rows, expected) << r.out;
    const std::string dir = d.path.string();
    for (const std::string& line :
         {"course: " + dir + "/empty is empty\n", "course: " + dir + "/notes holds no .cpp file\n",
          "course: " + dir + "/single/main.cpp is a file, not a folder\n",
          "course: " + dir + "/nobody is not there: no file or folder by that name\n",
          "course: " + dir + "/locked cannot be read: Permission denied\n"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
    EXPECT_EQ(parse_csv(read_file(d.path / "class.csv")).size(), expected.size());
    const std::string page = read_file(d.path / "class.html");
    EXPECT_NE(page.find("the submission&#39;s folder is empty"), std::string::npos);
    EXPECT_NE(page.find(html_text(dir + "/locked cannot be read")), std::string::npos);
}

// ---- what cannot be used: status 2, one line, nothing built ----------------------

struct Refusal {
    const char* name;
    std::vector<std::string> args;  // after "grade"; $ is the folder
    course::Env env;
    std::string err;  // the line, after "course: "; $ is the folder
};
void PrintTo(const Refusal& r, std::ostream* os)
{
    *os << r.name;
}

const course::Env english = {"LANG=C.UTF-8"};
const course::Env russian = {"LANG=C.UTF-8", "COURSE_LANGUAGE=ru"};

const Refusal refusals[] = {
    {"NoSubmission",
     {"$/exercise"},
     english,
     "usage: ./course grade EXERCISE SUBMISSION... [--csv FILE] [--html FILE]"},
    {"NoSessionsFile",
     {"$/empty", "$/right"},
     english,
     "$/empty has no sessions.txt: an exercise is a folder with its cases in sessions.txt"},
    {"NoSessionsFile_Russian",
     {"$/empty", "$/right"},
     russian,
     "в $/empty нет sessions.txt: задание — это папка, где в sessions.txt записаны его случаи"},
    {"UnknownOption",
     {"$/exercise", "$/right", "--pdf", "x"},
     english,
     "grade has no option '--pdf'"},
    {"ReportNameMissing", {"$/exercise", "$/right", "--csv"}, english, "--csv needs a file name"},
    {"ReportCannotBeWritten",
     {"$/exercise", "$/right", "--html", "$/nowhere/class.html"},
     english,
     "cannot write $/nowhere/class.html"},
};

class GradeRefuses : public testing::TestWithParam<Refusal> {};

std::string with_dir(std::string text, const std::string& dir)
{
    for (auto at = text.find('$'); at != std::string::npos; at = text.find('$', at + dir.size()))
        text.replace(at, 1, dir);
    return text;
}

TEST_P(GradeRefuses, WithOneLineAndStatus2)
{
    TempDir d;
    write_files(d.path / "exercise", {{"sessions.txt", exercise_sessions}});
    write_files(d.path / "right", right);
    fs::create_directories(d.path / "empty");
    std::vector<std::string> args{"grade"};
    for (const std::string& a : GetParam().args)
        args.push_back(with_dir(a, d.path.string()));
    auto r = course::run(course::Spawn(course::build_paths::course_tool, args, GetParam().env), "");
    EXPECT_EQ(r.exit.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "course: " + with_dir(GetParam().err, d.path.string()) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Table, GradeRefuses, testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a program that hangs holds up one check -----------------------------------------

// Four cases whose program goes on only once the test has seen all four
// running at once: they end, and match, only where grade checks them side by
// side (grade.cpp's workers; tests/unit/pool_test.cpp holds its pool to
// that). Checked one after another, the first would hang until its limit
// and be the only one running, and the test's wait would fail.
TEST(GradeHanging, HoldsUpOneCheckAndNotTheOthers)
{
    TempDir d;
    write_files(d.path / "exercise", {{"sessions.txt", waiting_sessions}});
    write_files(d.path / "waits", waits_for_signal);
    fs::create_directories(d.path / "tmp");
    course::Process tool(
        course::Spawn(course::build_paths::course_tool,
                      {"grade", (d.path / "exercise").string(), (d.path / "waits").string()},
                      {"LANG=C.UTF-8", "TMPDIR=" + (d.path / "tmp").string()}));
    ASSERT_TRUE(wait_running(tool, d.path / "tmp", 4)) << tool.out() << tool.err();
    const course::Exit e = release_waiters(tool, d.path / "tmp");
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0) << tool.out() << tool.err();
    EXPECT_EQ(table_cells(tool.out()).at(1),
              (std::vector<std::string>{"waits", "✓", "✓", "✓", "✓", "4/4"}))
        << tool.out();
}

// ---- Ctrl-C ---------------------------------------------------------------------------

// The class and a program that waits for a signal that never comes; Ctrl-C
// once its four cases run, with the rest of the class built or building.
TEST(GradeInterrupted, EndsEverythingAndRemovesItsScratchFolder)
{
    TempDir d;
    write_files(d.path / "exercise", {{"sessions.txt", waiting_sessions}});
    fs::create_directories(d.path / "tmp");
    std::vector<std::string> args{"grade", (d.path / "exercise").string()};
    for (const Student& s : students()) {
        write_files(d.path / "class" / s.name, s.files);
        args.push_back((d.path / "class" / s.name).string());
    }
    write_files(d.path / "class/waits", waits_for_signal);
    args.push_back((d.path / "class/waits").string());
    course::Process tool(course::Spawn(course::build_paths::course_tool, args,
                                       {"LANG=C.UTF-8", "TMPDIR=" + (d.path / "tmp").string()}));
    ASSERT_TRUE(wait_running(tool, d.path / "tmp", 4)) << tool.err();
    ASSERT_FALSE(fs::is_empty(d.path / "tmp")) << "no scratch folder while it works";
    kill(tool.pid(), SIGINT);
    // Ended before the waiting programs' own limit (three minutes by the
    // clock) could end them: grade ends them, it does not wait them out.
    course::Exit e = tool.wait_exit(std::chrono::seconds(90));
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 128 + SIGINT);
    EXPECT_EQ(tool.out(), "");
    EXPECT_TRUE(fs::is_empty(d.path / "tmp"));
    EXPECT_TRUE(running_from(d.path / "tmp").empty());
}

// ---- through ./course, from the user's folder -------------------------------------

using GradeCommand = course_tree::CourseTree;

TEST_F(GradeCommand, TakesTheUsersPathsAndLeavesTheTreeAsItWas)
{
    TempDir user;
    write_files(user.path / "exercise", {{"sessions.txt", exercise_sessions}});
    write_files(user.path / "right", right);
    write_files(user.path / "endless_loop", students()[4].files);
    ASSERT_STREQ(students()[4].name, "endless_loop");
    auto tree_files = [this] {
        auto all = files();
        for (auto it = all.begin(); it != all.end();)
            it = it->first.rfind("build", 0) == 0 ? all.erase(it) : std::next(it);
        return all;
    };
    const auto before = tree_files();
    auto grade = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "grade");
        return course::run(course(args, course::utf8_env(), "."), "", course_tree::build_time);
    };
    // From the user's folder: relative paths are the user's.
    auto from_user = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "grade");
        return course(args, course::utf8_env(), user.path.string());
    };
    auto first = course::run(from_user({"exercise", "right", "--html", "page.html"}), "",
                             course_tree::build_time);
    ASSERT_EQ(first.exit.code, 0) << first.err;
    EXPECT_EQ(table_cells(first.out).at(1), (std::vector<std::string>{"right", "✓", "✓", "2/2"}));
    EXPECT_TRUE(fs::exists(user.path / "page.html"));

    // Paths from the tree's folder, and a program that hangs: stopped at
    // its limit, and the rest graded.
    const std::string ex = (user.path / "exercise").string();
    auto r = grade({ex, (user.path / "right").string(), (user.path / "endless_loop").string()});
    EXPECT_EQ(r.exit.code, 1) << r.err;
    const auto rows = table_cells(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;
    EXPECT_EQ(rows[1], (std::vector<std::string>{"endless_loop", "time", "time", "0/2"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"right", "✓", "✓", "2/2"}));

    // One student's program, checked against the exercise: what fails is
    // told case by case, a crash in plain words at the student's line (the
    // run build's sanitizers find it), the report as it was written below.
    const std::string crashing = "#include <iostream>\n#include <string>\n#include <vector>\n"
                                 "int main()\n{\n    std::vector<int> v(3);\n"
                                 "    std::cout << \"Name? \";\n    std::string name;\n"
                                 "    std::getline(std::cin, name);\n"
                                 "    std::cout << v[name.size() + 3] << \"\\n\";\n}\n";
    write_files(user.path / "crash", {{"main.cpp", crashing}});
    auto one = grade({ex, (user.path / "crash").string()});
    EXPECT_EQ(one.exit.code, 1) << one.err;
    EXPECT_EQ(table_cells(one.out).at(1),
              (std::vector<std::string>{"crash", "crash", "crash", "0/2"}));
    for (const char* told :
         {"course: crash, case Anna: ", "  typed:\n    \"Anna\\n\"\n", "crash/main.cpp:10",
          "  the report as it was written (standard error):\n"})
        EXPECT_NE(one.err.find(told), std::string::npos) << told << "\n" << one.err;
    EXPECT_EQ(one.err.find("./course debug"), std::string::npos)
        << "a submission is no program of the course's\n"
        << one.err;

    EXPECT_EQ(tree_files(), before);
    EXPECT_TRUE(course::started_by(getpid()).empty());
}

}  // namespace
