// What a build said, as the student is shown it (course/advice/build_output.h):
// the messages without the analyzer's noise, Ninja's output by compile, and
// the warnings kept between runs until the code they are about changes. The
// outputs are cut from real ones of GCC 12 and Ninja.
#include "course/advice/build_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// GCC's analyzer inside the C++ library's own code, with no line of any file,
// around a warning of the student's own.
const std::string analyzer_noise =
    "/c/my/mine/main.cpp: In function \u2018int deeper(int)\u2019:\n"
    "/c/my/mine/main.cpp:10:5: warning: infinite recursion detected [-Winfinite-recursion]\n"
    "   10 | int deeper(int n) { return deeper(n + 1); }\n"
    "      |     ^~~~~~\n"
    "In member function \u2018void std::__cxx11::basic_string<_CharT, _Traits, "
    "_Alloc>::_M_construct(_InIterator, _InIterator, std::forward_iterator_tag)\u2019:\n"
    "cc1plus: warning: use of uninitialized value \u2018<unknown>\u2019 [CWE-457] "
    "[-Wanalyzer-use-of-uninitialized-value]\n";

TEST(StudentMessages, LeaveOutTheAnalyzersWarningsAboutNoLine)
{
    EXPECT_EQ(course::student_messages(analyzer_noise),
              "/c/my/mine/main.cpp: In function \u2018int deeper(int)\u2019:\n"
              "/c/my/mine/main.cpp:10:5: warning: infinite recursion detected "
              "[-Winfinite-recursion]\n"
              "   10 | int deeper(int n) { return deeper(n + 1); }\n"
              "      |     ^~~~~~\n");
}

TEST(StudentMessages, KeepTheAnalyzersWarningsAboutTheStudentsLines)
{
    const std::string own =
        "/c/my/mine/main.cpp: In function \u2018int main()\u2019:\n"
        "/c/my/mine/main.cpp:8:13: warning: use of uninitialized value \u2018sum\u2019 [CWE-457] "
        "[-Wanalyzer-use-of-uninitialized-value]\n"
        "    8 |         sum += i;\n";
    EXPECT_EQ(course::student_messages(own), own);
}

// Ninja's output without a terminal: each compile's line when it has ended,
// then what the compiler wrote; a failed one named again with its command.
const std::string ninja_output =
    "[1/4] Building CXX object frame/CMakeFiles/frame.dir/posix/codepage.cpp.o\n"
    "[2/4] Building CXX object my/mine/CMakeFiles/mine.dir/util.cpp.o\n"
    "/c/my/mine/util.cpp:3:9: warning: unused variable \u2018n\u2019 [-Wunused-variable]\n"
    "    3 |     int n;\n"
    "[3/4] Building CXX object my/mine/CMakeFiles/mine.dir/main.cpp.o\n"
    "FAILED: my/mine/CMakeFiles/mine.dir/main.cpp.o\n"
    "/usr/bin/c++ -I/c/frame -g -c /c/my/mine/main.cpp\n"
    "/c/my/mine/main.cpp:5:5: error: \u2018x\u2019 was not declared in this scope\n"
    "ninja: build stopped: subcommand failed.\n";

TEST(Compiles, AreReadFromNinjasOutputWithTheirMessages)
{
    const std::vector<course::Compile> compiles = course::compiles_of(ninja_output);
    ASSERT_EQ(compiles.size(), 3U);
    EXPECT_EQ(compiles[0].object, "frame/CMakeFiles/frame.dir/posix/codepage.cpp.o");
    EXPECT_EQ(compiles[0].messages, "");
    EXPECT_FALSE(compiles[0].failed);
    EXPECT_EQ(compiles[1].object, "my/mine/CMakeFiles/mine.dir/util.cpp.o");
    EXPECT_EQ(compiles[1].messages,
              "/c/my/mine/util.cpp:3:9: warning: unused variable \u2018n\u2019 "
              "[-Wunused-variable]\n"
              "    3 |     int n;\n");
    EXPECT_EQ(compiles[2].object, "my/mine/CMakeFiles/mine.dir/main.cpp.o");
    EXPECT_TRUE(compiles[2].failed);
    EXPECT_EQ(compiles[2].messages,
              "/c/my/mine/main.cpp:5:5: error: \u2018x\u2019 was not declared in this scope\n");
}

// Builds one after another, and what each run is reminded of.
struct Build {
    const char* name;
    std::string ninja;                           // this build's output
    std::map<std::string, std::int64_t> stamps;  // the objects' stamps after it
    std::vector<std::string> kept;               // the objects kept after it
    std::string remind;                          // the kept messages it is reminded of
};

const std::string main_object = "my/mine/CMakeFiles/mine.dir/main.cpp.o";
const std::string util_object = "my/mine/CMakeFiles/mine.dir/util.cpp.o";
const std::string main_warns =
    "/c/my/mine/main.cpp:8:11: warning: suggest parentheses around assignment used as truth "
    "value [-Wparentheses]\n";
const std::string util_warns =
    "/c/my/mine/util.cpp:3:9: warning: unused variable \u2018n\u2019 [-Wunused-variable]\n";

const Build builds[] = {
    {"BothWarn",
     "[1/3] Building CXX object " + main_object + "\n" + main_warns + "[2/3] Building CXX object " +
         util_object + "\n" + util_warns + "[3/3] Linking CXX executable bin/mine\n",
     {{main_object, 1}, {util_object, 1}},
     {main_object, util_object},
     ""},
    {"NothingBuiltRemindsOfBoth",
     "ninja: no work to do.\n",
     {{main_object, 1}, {util_object, 1}},
     {main_object, util_object},
     main_warns + util_warns},
    {"MainMendedRemindsOfUtil",
     "[1/2] Building CXX object " + main_object + "\n[2/2] Linking CXX executable bin/mine\n",
     {{main_object, 2}, {util_object, 1}},
     {util_object},
     util_warns},
    {"TheFramesWarningsAreNotTheStudents",
     "[1/2] Building CXX object frame/CMakeFiles/frame.dir/posix/codepage.cpp.o\n" + main_warns,
     {{main_object, 2}, {util_object, 1}},
     {util_object},
     util_warns},
    {"UtilBuiltElsewhereIsForgotten",
     "ninja: no work to do.\n",
     {{main_object, 2}, {util_object, 3}},
     {},
     ""},
};

TEST(KeptWarnings, AreRemindedOfUntilTheirCodeChanges)
{
    course::KeptWarnings kept;
    for (const Build& b : builds) {
        SCOPED_TRACE(b.name);
        auto stamp_of = [&b](const std::string& object) -> std::int64_t {
            auto it = b.stamps.find(object);
            return it == b.stamps.end() ? 0 : it->second;
        };
        std::string remind;
        kept = course::remember(kept, course::compiles_of(b.ninja), "my/mine/CMakeFiles/mine.dir/",
                                stamp_of, remind);
        std::vector<std::string> objects;
        for (const course::KeptCompile& c : kept.compiles)
            objects.push_back(c.object);
        std::sort(objects.begin(), objects.end());
        EXPECT_EQ(objects, b.kept);
        EXPECT_EQ(remind, b.remind);
        // As the file keeps it, between two runs.
        kept = course::KeptWarnings::parse(kept.text());
    }
}

TEST(KeptWarnings, AFileThatIsNoneKeepsNothing)
{
    EXPECT_TRUE(course::KeptWarnings::parse("object twelve my.o\n| text\n").empty());
    EXPECT_TRUE(course::KeptWarnings::parse("| text before any object\n").empty());
}

TEST(WarningLines, AreOneLineEachWithoutTheSourceAndNotes)
{
    const std::string messages =
        "/c/my/mine/main.cpp: In function \u2018int main()\u2019:\n" + main_warns +
        "    8 |     if (x = 5)\n"
        "/c/my/mine/main.cpp:9:1: note: something more\n"
        "/c/my/mine/main.cpp:12:3: предупреждение: неиспользуемая переменная «y" +
        "» [-Wunused-variable]\n";
    EXPECT_EQ(course::warning_lines(messages, "/c"),
              (std::vector<std::string>{
                  "my/mine/main.cpp:8: warning: suggest parentheses around assignment used as "
                  "truth value [-Wparentheses]",
                  "my/mine/main.cpp:12: предупреждение: неиспользуемая переменная «y» "
                  "[-Wunused-variable]"}));
}

}  // namespace
