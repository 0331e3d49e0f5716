// ./course debug as a student meets it at a terminal: gdb stopped at the
// first line of main with that line shown, a few lines stepped over, a
// variable printed, the rest run, a key at the lesson's key wait, the lesson's
// end and gdb's quit. The lesson's output is complete, the key went to the
// lesson and not to gdb, and the terminal is as it was before. `step` stays
// in the student's files, out of the libraries and the course's frame;
// `watch` stops where the variable changes; a crash, before the key wait or
// after it, stops at the fault with the student's line shown and explained,
// `bt` shows that line first and `continue` ends the program, as the advice
// says; Ctrl-C in a loop leaves the student at their own line, and a new run
// does not stop where the last one was to.
#include "course/process/foreground.h"
#include "course_tree.h"
#include "lessons.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class CourseDebug : public course_tree::CourseTree {
protected:
    void SetUp() override
    {
        if (course::find_in_path("gdb").empty())
            GTEST_SKIP() << "gdb is not installed";
        CourseTree::SetUp();
        build_tool();
        share_compiles_ = false;  // gdb shows the copy's own source lines
    }
};

// What the screen shows after a line typed at gdb's prompt, in order, and
// whether gdb then prompts again (not while the program reads a line).
struct Step {
    const char* typed;  // a command for gdb, or a line for the program
    std::vector<std::string> shown;
    bool prompt = true;
};

// The screen without the terminal's control sequences (gdb colours what it
// shows on a terminal that has colours, and marks where a pasted line would
// begin and end).
std::string plain(const std::string& screen)
{
    std::string text;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (screen[i] != '\x1b' || i + 1 >= screen.size() || screen[i + 1] != '[') {
            text += screen[i];
            continue;
        }
        i += 2;
        while (i < screen.size() && !(screen[i] >= '@' && screen[i] <= '~'))
            ++i;
    }
    return text;
}

// Waits until the screen (as plain text) holds TEXT after FROM, and moves
// FROM past it.
bool wait_after(course::Terminal& t, const std::string& text, std::size_t& from,
                course::ms timeout = course::wait_limit)
{
    auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto at = plain(t.screen()).find(text, from);
        if (at != std::string::npos) {
            from = at + text.size();
            return true;
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
        t.collect(course::ms(20));
    }
}

// Types each step and waits for what it shows, after FROM on the screen.
void play(course::Terminal& t, const std::vector<Step>& steps, std::size_t& from)
{
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        t.type(s.typed);
        for (const std::string& text : s.shown)
            ASSERT_TRUE(wait_after(t, text, from)) << plain(t.screen()).substr(from);
        if (s.prompt) {
            ASSERT_TRUE(wait_after(t, "(gdb) ", from)) << plain(t.screen()).substr(from);
            continue;
        }
        // The program runs and reads the terminal: what is typed now is
        // for it. (gdb's own process group is the one the test started.)
        auto until = std::chrono::steady_clock::now() + course::wait_limit;
        while (t.foreground_group() == t.pid() && std::chrono::steady_clock::now() < until)
            t.collect(course::ms(20));
        ASSERT_NE(t.foreground_group(), t.pid()) << plain(t.screen()).substr(from);
    }
}

// `continue` runs the program on to its key wait: the program has the
// terminal, in the wait's mode.
void continue_to_key_wait(course::Terminal& t, std::size_t from)
{
    t.type("continue\r");
    // gdb's line editor has a mode without echo of its own: the key wait is
    // the program's once the program has the terminal.
    auto until = std::chrono::steady_clock::now() + course::wait_limit;
    while ((t.foreground_group() == t.pid() || !course::key_wait_mode(t.settings())) &&
           std::chrono::steady_clock::now() < until)
        t.collect(course::ms(10));
    ASSERT_NE(t.foreground_group(), t.pid()) << plain(t.screen()).substr(from);
    ASSERT_TRUE(course::key_wait_mode(t.settings())) << plain(t.screen()).substr(from);
}

// gdb has ended, and left the terminal as it found it.
void expect_terminal_as_before(course::Terminal& t)
{
    EXPECT_EQ(t.unread_input(), "");
    termios mode = t.settings();
    EXPECT_FALSE(course::key_wait_mode(mode));
    EXPECT_TRUE(mode.c_lflag & ICANON);
    EXPECT_TRUE(mode.c_lflag & ECHO);
    EXPECT_TRUE(mode.c_oflag & OPOST);
}

// `continue` runs the rest of the program, which shows OUTPUT and waits for a
// key; a key ends it, and `quit` ends gdb. The key went to the program, and
// gdb left the terminal as it found it.
void finish(course::Terminal& t, std::size_t from, const std::string& output)
{
    continue_to_key_wait(t, from);
    if (testing::Test::HasFatalFailure())
        return;
    t.type("x");
    ASSERT_TRUE(wait_after(t, course::crlf(output) + "[Inferior 1 (process ", from))
        << plain(t.screen());
    ASSERT_TRUE(wait_after(t, "exited normally]", from)) << plain(t.screen());
    ASSERT_TRUE(wait_after(t, "(gdb) ", from)) << plain(t.screen());
    t.type("quit\r");
    auto exit = t.wait_exit();
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.code, 0);
    expect_terminal_as_before(t);
}

// Stopped at the first line of main (LINE of FILE), with that line shown.
void wait_start(course::Terminal& t, const std::string& file, const std::string& line,
                std::size_t& from)
{
    ASSERT_TRUE(wait_after(t, "Temporary breakpoint 1, main ()", from, course_tree::build_time))
        << plain(t.screen());
    ASSERT_TRUE(wait_after(t, file + ":" + line + "\r\n", from)) << plain(t.screen());
    ASSERT_TRUE(wait_after(t, line + "\t    setup_codepage();", from)) << plain(t.screen());
    ASSERT_TRUE(wait_after(t, "(gdb) ", from)) << plain(t.screen());
}

TEST_F(CourseDebug, StepsThroughALesson)
{
    course::Terminal t(course({"debug", "logic_ops"}, {"LANG=ru_RU.UTF-8"}));
    std::size_t from = 0;
    wait_start(t, (dir_ / "lessons/logic_ops/main.cpp").string(), "10", from);
    // The caption's line as the source has it, and the caption as the
    // recorded session has it: a teacher may change either.
    const std::string all = course::usual("logic_ops").output();
    const std::string caption = all.substr(0, all.find('\n') + 1);
    play(t,
         {
             {"next\r", {"14\t" + source_line("lessons/logic_ops/main.cpp", 14) + "\r\n"}},
             {"next\r", {course::crlf(caption) + "15\t    x = 4;\r\n"}},
             {"next\r", {"16\t    y = 5;\r\n"}},
             {"next\r", {"17\t    z = (y - x) + (y / x) + (x * y);"}},
             {"next\r", {"18\t    n = 1;\r\n"}},
             {"print z\r", {"$1 = 22\r\n"}},
             {"info locals\r", {"x = 4\r\n", "y = 5\r\n", "z = 22\r\n"}},
         },
         from);
    // The rest of what the lesson writes, as its recorded session has it.
    finish(t, from, all.substr(caption.size()));
}

// A program of one's own, with no locale at all: it reads the line typed at
// the terminal, and gdb shows the wide string's Cyrillic letters.
TEST_F(CourseDebug, ShowsAWideStringOfAProgramOfOnesOwn)
{
    ASSERT_EQ(run({"new", "my_prog"}).exit.code, 0);
    course::Terminal t(course({"debug", "my_prog"}, course::no_lang_env()));
    std::size_t from = 0;
    wait_start(t, (dir_ / "my/my_prog/main.cpp").string(), "11", from);
    play(t,
         {
             {"next\r", {"13\t"}},
             {"next\r", {"Моя программа my_prog\r\n14\t"}},
             {"next\r", {"Как тебя зовут?\r\n16\t    wstring name;"}},
             {"next\r", {"17\t    getline(wcin, name);"}},
             {"next\r", {}, false},
             {"Мир\r", {"18\t"}},
             {"print name\r", {"$1 = L\"Мир\"\r\n"}},
         },
         from);
    finish(t, from, "Привет, Мир!\n");
}

// gdb's quit ends the program too.
void quit(course::Terminal& t)
{
    t.type("quit\r");
    auto exit = t.wait_exit();
    EXPECT_TRUE(exit.exited);
}

// `step` at sqrt goes over the C library (whose sources are not there) and
// stays in main.cpp.
TEST_F(CourseDebug, StepGoesOverTheLibraries)
{
    course::Terminal t(course({"debug", "func_math"}, {"LANG=C.UTF-8"}));
    std::size_t from = 0;
    wait_start(t, (dir_ / "lessons/func_math/main.cpp").string(), "13", from);
    play(t,
         {
             {"break 22\r", {"Breakpoint 2 at "}},
             {"continue\r", {"22\t    double d = pow(x, 4);"}},
             {"step\r", {"23\t    double c = sqrt(d);"}},
             {"step\r", {"25\t    cout << \"TestConsole \" << endl;"}},
         },
         from);
    EXPECT_EQ(plain(t.screen()).find("No such file"), std::string::npos) << plain(t.screen());
    quit(t);
}

// `step` at the template's setup_codepage() goes over the course's frame.
TEST_F(CourseDebug, StepGoesOverTheCoursesFrame)
{
    ASSERT_EQ(run({"new", "my_prog"}).exit.code, 0);
    course::Terminal t(course({"debug", "my_prog"}, {"LANG=C.UTF-8"}));
    std::size_t from = 0;
    wait_start(t, (dir_ / "my/my_prog/main.cpp").string(), "11", from);
    play(t, {{"step\r", {"13\t    wcout << L\"Моя программа my_prog\" << endl;"}}}, from);
    EXPECT_EQ(plain(t.screen()).find("codepage.cpp"), std::string::npos) << plain(t.screen());
    quit(t);
}

// `watch z` stops where z changes, with its old and new value.
TEST_F(CourseDebug, WatchStopsWhereTheVariableChanges)
{
    course::Terminal t(course({"debug", "logic_ops"}, {"LANG=C.UTF-8"}));
    std::size_t from = 0;
    wait_start(t, (dir_ / "lessons/logic_ops/main.cpp").string(), "10", from);
    play(t,
         {
             {"break 16\r", {"Breakpoint 2 at "}},
             {"continue\r", {"16\t    y = 5;"}},
             {"watch z\r", {"atchpoint 3: z"}},
             {"continue\r", {"Old value = ", "New value = 22", "18\t    n = 1;"}},
         },
         from);
    quit(t);
}

// The text gdb shows after a typed line, up to its next prompt.
std::string shown_after(course::Terminal& t, const std::string& typed, std::size_t& from)
{
    t.type(typed + "\r");
    const std::size_t start = from;
    if (!wait_after(t, "(gdb) ", from))
        return plain(t.screen()).substr(start) + " [no prompt]";
    return plain(t.screen()).substr(start, from - start);
}

// A program of one's own that writes through a null pointer: gdb stops where
// the report of the fault is written, in the sanitizer's library, with the
// student's line selected and shown and the fault in plain words; bt shows
// that line among its first three; continue ends the program, as the advice
// says, without a second report; run stops at the same fault again.
TEST_F(CourseDebug, CrashStopsAtTheFaultAndDoesWhatTheAdviceSays)
{
    ASSERT_EQ(run({"new", "crash"}).exit.code, 0);
    edit("my/crash/main.cpp",
         "    wstring name;\n    getline(wcin, name);\n"
         "    wcout << L\"Привет, \" << name << L\"!\" << endl;\n",
         "    int* p = nullptr;\n    *p = 1;\n");
    const std::string file = (dir_ / "my/crash/main.cpp").string();
    // The run builds the course's tool, which explains the fault in gdb too.
    auto crashed = course::run(course({"run", "crash"}), "", std::chrono::minutes(10));
    ASSERT_GT(crashed.exit.code, 128) << crashed.err;
    course::Terminal t(course({"debug", "crash"}, {"LANG=C.UTF-8"}));
    std::size_t from = 0;
    wait_start(t, file, "11", from);
    const std::vector<std::string> stop = {
        " in main () at " + file + ":17\r\n",
        "17\t    *p = 1;",
        "course: the program stopped at a fault: a null pointer",
        "course: where: my/crash/main.cpp:17: *p = 1;",
        "course: the whole report: ",
        "the program cannot go on past the fault: c ends it, run starts it again"};
    play(t, {{"continue\r", stop}}, from);
    const std::string bt = shown_after(t, "bt", from);
    std::istringstream lines(bt);
    int frames = 0;
    bool own = false;
    for (std::string line; std::getline(lines, line) && frames < 3;) {
        if (line.rfind("#", 0) != 0)
            continue;
        ++frames;
        own = own || line.find(" in main () at " + file + ":17") != std::string::npos;
    }
    EXPECT_TRUE(own) << bt;
    play(t, {{"continue\r", {"Program terminated with signal SIGABRT"}}}, from);
    play(t, {{"run\r", stop}}, from);
    const std::string screen = plain(t.screen());
    for (const char* english : {"runtime error", "Sanitizer", "Temporary breakpoint -"})
        EXPECT_EQ(screen.find(english), std::string::npos) << english << " in:\n" << screen;
    quit(t);
}

// A fault after a real key wait, in a destructor of main's locals: the
// same memory freed twice. The wait has ended, and gdb still stops at the
// fault, with the student's line; the key went to the program, and gdb
// leaves the terminal as it found it.
TEST_F(CourseDebug, AFaultAfterTheKeyWaitStopsThere)
{
    ASSERT_EQ(run({"new", "twice"}).exit.code, 0);
    std::ofstream(dir_ / "my/twice/main.cpp", std::ios::binary | std::ios::trunc)
        << "#include <iostream>\n"
           "\n"
           "#include \"console.h\"\n"
           "\n"
           "using namespace std;\n"
           "\n"
           "struct Box {\n"
           "    int* value;\n"
           "    Box(int v) : value(new int(v)) {}\n"
           "    ~Box() { delete value; }\n"
           "};\n"
           "\n"
           "int main()\n"
           "{\n"
           "    setup_codepage();\n"
           "    Box a(5);\n"
           "    Box b = a;\n"
           "    cout << *a.value << \" \" << *b.value << endl;\n"
           "    wait_key();\n"
           "    return 0;\n"
           "}\n";
    const std::string file = (dir_ / "my/twice/main.cpp").string();
    course::Terminal t(course({"debug", "twice"}, {"LANG=C.UTF-8"}));
    std::size_t from = 0;
    ASSERT_TRUE(wait_after(t, "Temporary breakpoint 1, main ()", from, course_tree::build_time))
        << plain(t.screen());
    ASSERT_TRUE(wait_after(t, "(gdb) ", from)) << plain(t.screen());
    continue_to_key_wait(t, from);
    ASSERT_FALSE(HasFatalFailure());
    t.type("x");
    const std::vector<std::string> stop = {
        "5 5\r\n",
        " in Box::~Box (",
        file + ":10\r\n",
        "10\t    ~Box() { delete value; }",
        "course: the program stopped at a fault: the same memory freed twice",
        "course: where: my/twice/main.cpp:10: ~Box() { delete value; }",
        "(gdb) "};
    for (const std::string& text : stop)
        ASSERT_TRUE(wait_after(t, text, from)) << text << " in:\n" << plain(t.screen());
    quit(t);
    expect_terminal_as_before(t);
}

// Ctrl-C while a loop runs stops the program in the C library (it sleeps);
// the student is shown their own line, where `print` knows their variables,
// and `continue` comes back to it.
TEST_F(CourseDebug, CtrlCInALoopShowsTheStudentsLine)
{
    ASSERT_EQ(run({"new", "loop"}).exit.code, 0);
    edit("my/loop/main.cpp", "#include <string>\n", "#include <string>\n#include <thread>\n");
    edit("my/loop/main.cpp",
         "    wstring name;\n    getline(wcin, name);\n"
         "    wcout << L\"Привет, \" << name << L\"!\" << endl;\n",
         "    for (int i = 0; i < 100000; i++) {\n"
         "        cout << i << endl;\n"
         "        this_thread::sleep_for(chrono::milliseconds(20));\n"
         "    }\n");
    const std::string file = (dir_ / "my/loop/main.cpp").string();
    course::Terminal t(course({"debug", "loop"}, {"LANG=C.UTF-8"}));
    std::size_t from = 0;
    wait_start(t, file, "12", from);
    t.type("continue\r");
    ASSERT_TRUE(wait_after(t, "\r\n5\r\n", from)) << plain(t.screen());
    play(t,
         {
             {"\x03",
              {"Program received signal SIGINT", "in main () at " + file + ":19",
               "course: the program stopped inside a library; above is your line"}},
             {"print i >= 5\r", {"$1 = true"}},
             {"continue\r", {"main () at " + file + ":"}},
             {"next\r", {"\t"}},
             {"print i >= 5\r", {"$2 = true"}},
             // Stopped in the library again, with the way back set; a new
             // run goes on past it.
             {"continue\r", {}, false},
             {"\x03", {"Program received signal SIGINT"}},
         },
         from);
    t.type("run\r");
    ASSERT_TRUE(wait_after(t, "\r\n0\r\n1\r\n2\r\n3\r\n", from)) << plain(t.screen());
    EXPECT_EQ(plain(t.screen()).find("Temporary breakpoint -"), std::string::npos)
        << plain(t.screen());
    play(t, {{"\x03", {"Program received signal SIGINT"}}}, from);
    quit(t);
}

}  // namespace
