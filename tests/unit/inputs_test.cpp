// What a built program is made from, as Ninja's record names it; whether it
// is up to date, from the times of its files alone; and Ninja's output as a
// student is shown it.
#include "course/building/inputs.h"
#include "course/building/run_build.h"

#include "fixture.h"

#include <gtest/gtest.h>

namespace {

using course::Inputs;

// Of the three records, only those whose object path begins with one of the given directories are
// read, so the record for lessons/other leaves no trace in the result.
TEST(Inputs, FromNinjasRecordOfTheProgramsObjects)
{
    // Records as Ninja lists them: the object's path and a header, then each file it depends on
    // indented by four spaces, with an empty line between records.
    const std::string deps =
        "lessons/echo/CMakeFiles/echo.dir/main.cpp.o: #deps 4, deps mtime 17 (VALID)\n"
        "    /c/lessons/echo/main.cpp\n"
        "    /usr/include/c++/12/iostream\n"
        "    /usr/include/c++/12/ostream\n"
        "    ../../frame/console.h\n"
        "\n"
        "lessons/other/CMakeFiles/other.dir/main.cpp.o: #deps 1, deps mtime 17 (VALID)\n"
        "    /c/lessons/other/main.cpp\n"
        "\n"
        "frame/CMakeFiles/frame.dir/posix/key_wait.cpp.o: #deps 3, deps mtime 17 (VALID)\n"
        "    /c/frame/posix/key_wait.cpp\n"
        "    /c/frame/console.h\n"
        "    /usr/include/termios.h\n";
    // The third argument is the build directory and the fourth the source tree: files under /c go
    // to made_from, and all the others go to configured_from.
    const Inputs inputs = course::inputs_from_deps(
        deps, {"lessons/echo/CMakeFiles/echo.dir/", "frame/CMakeFiles/frame.dir/"}, "/c/build/run",
        "/c");
    // Paths come in the order they are first seen. A relative path is joined onto the build
    // directory as written, without "..", so it stands apart from /c/frame/console.h and both are
    // kept.
    EXPECT_EQ(
        inputs.made_from,
        (std::vector<std::string>{"/c/lessons/echo/main.cpp", "/c/build/run/../../frame/console.h",
                                  "/c/frame/posix/key_wait.cpp", "/c/frame/console.h"}));
    // Files outside the tree are kept by their directory, each directory once: iostream and
    // ostream both give /usr/include/c++/12/, and termios.h gives /usr/include/.
    EXPECT_EQ(inputs.configured_from,
              (std::vector<std::string>{"/usr/include/c++/12/", "/usr/include/"}));
}

TEST(Inputs, WrittenAndReadBack)
{
    const Inputs inputs{{"/c/a.cpp", "/c/b.h"}, {"/usr/include/", "/c/CMakeLists.txt"}};
    // Each made_from path gets a line of its own, then each configured_from path follows on a line
    // that begins with "~ ", and every line ends with a newline.
    EXPECT_EQ(course::format_inputs(inputs),
              "/c/a.cpp\n/c/b.h\n~ /usr/include/\n~ /c/CMakeLists.txt\n");
    // Parsing the formatted text gives back both lists in their order.
    const Inputs back = course::parse_inputs(course::format_inputs(inputs));
    EXPECT_EQ(back.made_from, inputs.made_from);
    EXPECT_EQ(back.configured_from, inputs.configured_from);
}

// A program, its list, a source it is made from and a file it is configured
// from, each with its time (-1: missing).
struct Times {
    const char* name;
    // Each value is the time the file is written with; -1 leaves the file unwritten.
    int program, list, source, configure;
    // The result up_to_date must return for these times.
    bool up_to_date;
};
void PrintTo(const Times& t, std::ostream* os)
{
    *os << t.name;
}

// Read together, the rows show that any missing file means a rebuild, and so does a source newer
// than the program or a program newer than the list. A configured-from file counts only against
// the list: at 110 it is too new beside a list of 100, but it passes beside a list of 120 even
// though the program is 100.
const Times times[] = {
    {"NothingChangedSince", 100, 100, 90, 90, true},
    {"SourceEditedSince", 100, 100, 110, 90, false},
    {"SourceGone", 100, 100, -1, 90, false},
    {"ConfiguredFromChangedSinceTheList", 100, 100, 90, 110, false},
    // The list was written after a configure that rebuilt nothing.
    {"ConfiguredFromChangedBeforeTheList", 100, 120, 90, 110, true},
    {"ConfiguredFromGone", 100, 100, 90, -1, false},
    {"RebuiltSinceTheList", 110, 100, 90, 90, false},
    {"NotBuilt", -1, 100, 90, 90, false},
    {"NoList", 100, -1, 90, 90, false},
};

// path() and write() come from unit::TreeFixture.
class UpToDate : public unit::TreeFixture, public testing::WithParamInterface<Times> {};

TEST_P(UpToDate, FromTheTimesAlone)
{
    const Times& t = GetParam();
    // The list written into inputs/echo names exactly the two files whose times the row sets.
    const Inputs inputs{{path("main.cpp")}, {path("CMakeLists.txt")}};
    for (const auto& [file, time] : {std::pair<std::string, int>{"bin/echo", t.program},
                                     {"inputs/echo", t.list},
                                     {"main.cpp", t.source},
                                     {"CMakeLists.txt", t.configure}}) {
        // Only the list needs real content; the program and the other files stay empty, since only
        // their times are compared.
        if (time >= 0)
            write(file, file == "inputs/echo" ? course::format_inputs(inputs) : "", time);
    }
    EXPECT_EQ(course::up_to_date(path("bin/echo"), path("inputs/echo")), t.up_to_date);
}

// Each case is named after its row, so a failure shows as, for example,
// Files/UpToDate.FromTheTimesAlone/SourceGone.
INSTANTIATE_TEST_SUITE_P(Files, UpToDate, testing::ValuesIn(times),
                         [](const auto& info) { return std::string(info.param.name); });

// Ninja's lines: which the student sees, and where Ninja had work to do.
struct Line {
    const char* name;
    // The lines are given to take() one at a time, in this order.
    std::vector<std::string> lines;
    // What messages() must return at the end, each kept line followed by "\n".
    std::string messages;
    int progress;  // lines of progress among them
};
void PrintTo(const Line& l, std::ostream* os)
{
    *os << l.name;
}

// Ninja's own lines, CMake's "-- " lines, a FAILED line and the command that follows it are all
// dropped. "[n/m]" lines count as progress, including CMake's "[0/1] Re-running CMake...". A
// bracket without numbers is neither dropped nor counted.
const Line lines[] = {
    {"NoWork", {"ninja: Entering directory `build/run'", "ninja: no work to do."}, "", 0},
    {"BuiltQuietly",
     {"[1/2] Building CXX object lessons/echo/CMakeFiles/echo.dir/main.cpp.o",
      "[2/2] Linking CXX executable bin/echo"},
     "",
     2},
    {"AWarning",
     {"[1/2] Building CXX object x.o", "../../lessons/echo/main.cpp:5:9: warning: unused variable",
      "    5 |     int x;", "[2/2] Linking CXX executable bin/echo"},
     "../../lessons/echo/main.cpp:5:9: warning: unused variable\n    5 |     int x;\n",
     2},
    {"AnErrorWithoutItsCommand",
     {"[1/2] Building CXX object x.o", "FAILED: x.o ", "/usr/bin/c++ -c main.cpp -o x.o",
      "main.cpp:3:1: error: expected ';'", "ninja: build stopped: subcommand failed."},
     "main.cpp:3:1: error: expected ';'\n",
     1},
    {"CMakesOwnLines",
     {"[0/1] Re-running CMake...", "-- Configuring done", "CMake Warning at CMakeLists.txt:3:"},
     "CMake Warning at CMakeLists.txt:3:\n",
     1},
    {"BracketThatIsNoProgress", {"[x/y] not ninja's"}, "[x/y] not ninja's\n", 0},
};

class NinjaOutput : public testing::TestWithParam<Line> {};

TEST_P(NinjaOutput, KeepsTheCompilersMessages)
{
    course::BuildOutput output;
    int progress = 0;
    for (const std::string& line : GetParam().lines)
        progress += output.take(line) == course::BuildOutput::Line::Progress ? 1 : 0;
    EXPECT_EQ(output.messages(), GetParam().messages);
    EXPECT_EQ(progress, GetParam().progress);
}

INSTANTIATE_TEST_SUITE_P(Lines, NinjaOutput, testing::ValuesIn(lines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
