// Which program a user means, by name or by path from wherever they are,
// what a name that is none is told (with the nearest names), and which
// names a new program may not take.
#include "course/programs/resolve.h"

#include "fixture.h"

#include <gtest/gtest.h>

namespace {

using course::Catalog;
using course::Found;
using course::NoProgram;

// Checks how a command-line argument is turned into a program of the course, and how a refusal is
// worded, against the catalog text below and a small directory tree. SetUp parses the catalog and
// lays out files so that some folders exist on disk without a program line, and some own lines
// meet folders under my/. resolve and told wrap resolve_program: the first returns what was found,
// the second the English lines of the NoProgram it throws. Parameterized suites then cover
// arguments that resolve, arguments that are refused, and names offered for a new program.
const char* const list =
    "places|lessons/programs.txt|my\n"
    "rule|^[A-Za-z_][A-Za-z0-9_]*$|cannot name a program|не годится в имя программы\n"
    "program|russian_echo|lesson|echoes|повторяет\n"
    "program|func_math|lesson|powers|степени\n"
    "program|arg_recv|qt|receives|принимает\n"
    "own|mine|mine|built\n"
    "own|copied|russian_echo|other\n"
    "own|nothing||none\n"
    "reserved|frame\n"
    "reserved|clean\n";

// The course: two lessons, programs of one's own, and other folders.
class Programs : public unit::TreeFixture {
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        // Every file is created empty, since only the paths matter: lessons/wip is a folder the
        // catalog does not list, frame lies outside lessons and my, my/a_file is a plain file, and
        // my/bare has a main.cpp but no CMakeLists.txt.
        for (const char* f : {"lessons/programs.txt", "lessons/russian_echo/main.cpp",
                              "lessons/func_math/main.cpp", "lessons/func_math/powers.h",
                              "lessons/wip/main.cpp", "my/mine/main.cpp", "my/mine/CMakeLists.txt",
                              "my/copied/main.cpp", "my/nothing/main.cpp", "my/bare/main.cpp",
                              "my/a_file", "frame/console.h", "tool/templates/CMakeLists.txt.in"})
            write(f, "", -1);
        // The template is written again, now with content, after the loop created it empty;
        // cmake_line is expected to yield "add_lesson(hello main.cpp)" from this @NAME@ line.
        write("tool/templates/CMakeLists.txt.in", "add_lesson(@NAME@ main.cpp)\n", -1);
        catalog_ = course::parse_catalog(list, "programs.list");
    }

    // FROM names the user's directory inside the tree and goes through path(), while root() is
    // passed as well, so each case can pair an argument with the directory it is typed from.
    Found resolve(const std::string& arg, const std::string& from = ".") const
    {
        return course::resolve_program(catalog_, arg, path(from), root());
    }
    // What resolving ARG is told, in English, a line each.
    std::string told(const std::string& arg, const std::string& from = ".") const
    {
        // Only NoProgram is caught, so any other exception fails the test. When nothing is thrown,
        // the result "(found)" matches no expected message, so a missing refusal shows up in the
        // comparison.
        try {
            resolve(arg, from);
        } catch (const NoProgram& e) {
            std::string lines;
            for (const course::Text& t : e.lines)
                lines += t.en + "\n";
            return lines;
        }
        return "(found)";
    }

    Catalog catalog_;
};

struct Meant {
    const char* name;
    std::string arg;
    std::string from;  // the user's directory, in the course's
    std::string program, dir;
    bool own;
};
void PrintTo(const Meant& m, std::ostream* os)
{
    *os << m.name;
}

// One program is reached in several spellings: a trailing slash, a ./ prefix, a file inside its
// folder, a path from another directory, or an own name without my/.
// SeenFromTheCourseWhereverTheUserIs expects lessons/func_math to resolve even from frame, where
// that relative path does not exist.
const Meant meant[] = {
    {"Name", "russian_echo", ".", "russian_echo", "lessons/russian_echo", false},
    {"TabCompleted", "lessons/russian_echo/", ".", "russian_echo", "lessons/russian_echo", false},
    {"Relative", "./lessons/russian_echo", ".", "russian_echo", "lessons/russian_echo", false},
    {"SourceFile", "lessons/func_math/powers.h", ".", "func_math", "lessons/func_math", false},
    {"FromAnotherDirectory", "../lessons/russian_echo", "frame", "russian_echo",
     "lessons/russian_echo", false},
    {"FromItsOwnDirectory", ".", "lessons/func_math", "func_math", "lessons/func_math", false},
    {"FromTheLessonsDirectory", "russian_echo/main.cpp", "lessons", "russian_echo",
     "lessons/russian_echo", false},
    {"SeenFromTheCourseWhereverTheUserIs", "lessons/func_math", "frame", "func_math",
     "lessons/func_math", false},
    {"OwnByName", "mine", ".", "mine", "my/mine", true},
    {"OwnByItsDirectory", "my/mine/", ".", "mine", "my/mine", true},
    {"OwnByItsFileWithoutMy", "mine/main.cpp", ".", "mine", "my/mine", true},
    {"QtProgram", "arg_recv", ".", "arg_recv", "lessons/arg_recv", false},
};

// The suites also derive from Programs, so each parameter gets a fresh tree and catalog.
class ProgramMeant : public Programs, public testing::WithParamInterface<Meant> {};

TEST_P(ProgramMeant, IsFound)
{
    const Meant& m = GetParam();
    const Found f = resolve(m.arg, m.from);
    EXPECT_EQ(f.name, m.program);
    EXPECT_EQ(f.dir, m.dir);
    EXPECT_EQ(f.own, m.own);
}

INSTANTIATE_TEST_SUITE_P(Args, ProgramMeant, testing::ValuesIn(meant),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Programs, TheQtPairIsKnownAsSuch)
{
    EXPECT_TRUE(resolve("arg_recv").is_qt());
    EXPECT_FALSE(resolve("russian_echo").is_qt());
}

struct Refused {
    const char* name;
    std::string arg;
    std::string told;  // "$" is the course's directory
};
void PrintTo(const Refused& r, std::ostream* os)
{
    *os << r.name;
}

const std::string see_list = "./course list names them all.\n";

// A name that is not found ends with see_list and gets "Did you mean" only when a name is near. A
// path outside lessons and my, or to nothing, is told both places. An own folder whose build does
// not fit is told the line to write. The 100000-character name must get no suggestion.
const Refused refused[] = {
    {"Mistyped", "russian_eco",
     "there is no program named 'russian_eco'. Did you mean: russian_echo?\n" + see_list},
    {"NearOneOfOnesOwn", "mien",
     "there is no program named 'mien'. Did you mean: mine?\n" + see_list},
    {"NothingNear", "qqq", "there is no program named 'qqq'.\n" + see_list},
    {"DirectoryThatIsNoProgram", "frame/", "there is no program named 'frame'.\n" + see_list},
    {"LessonNotInTheList", "lessons/wip", "there is no program named 'wip'.\n" + see_list},
    {"PathOutsideTheProgramsFolders", "./frame",
     "'./frame' is not a program of this course: a program is a directory in $/lessons or $/my\n"},
    {"PathToNothing", "lessons/nosuch/",
     "'lessons/nosuch/' is not a program of this course: a program is a directory in $/lessons "
     "or $/my\n"},
    {"FolderCopiedUnderANewName", "copied",
     "my/copied/CMakeLists.txt builds the program 'russian_echo', not 'copied'; write there: "
     "add_lesson(copied main.cpp)\n"},
    {"CMakeListsBuildsNothing", "my/nothing",
     "my/nothing/CMakeLists.txt builds no program; write into it the line: add_lesson(nothing "
     "main.cpp)\n"},
    {"LongerThanAnyFolderName", std::string(100000, 'x'),
     "there is no program named '" + std::string(100000, 'x') + "'.\n" + see_list},
    {"NoCMakeLists", "bare",
     "my/bare/ has a main.cpp but no CMakeLists.txt; write into my/bare/CMakeLists.txt the line: "
     "add_lesson(bare main.cpp)\n"},
};

class ProgramRefused : public Programs, public testing::WithParamInterface<Refused> {};

TEST_P(ProgramRefused, IsToldWhy)
{
    // Each $ becomes root() here, because the messages name the course's directory, which a
    // constant table cannot spell out.
    std::string expected = GetParam().told;
    for (auto at = expected.find('$'); at != std::string::npos; at = expected.find('$'))
        expected.replace(at, 1, root());
    EXPECT_EQ(told(GetParam().arg), expected);
}

INSTANTIATE_TEST_SUITE_P(Args, ProgramRefused, testing::ValuesIn(refused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Programs, AreToldWhyInRussianToo)
{
    try {
        resolve("point");
        FAIL() << "found";
    } catch (const NoProgram& e) {
        // A name with nothing near it gives exactly two lines, and each line carries Russian
        // beside English.
        ASSERT_EQ(e.lines.size(), 2u);
        EXPECT_EQ(e.lines[0].ru, "программы с именем 'point' нет.");
        EXPECT_EQ(e.lines[1].ru, "./course list перечисляет их все.");
    }
}

// ---- the name of a new program -------------------------------------------------------

struct NewName {
    const char* name;
    std::string typed;
    bool as_lesson;
    std::string told;  // empty: taken as it is
};
void PrintTo(const NewName& n, std::ostream* os)
{
    *os << n.name;
}

// Refusals are expected for a name that breaks the catalog's rule, a program of the course,
// anything already under my/ or lessons/ (file or directory), and the reserved words.
// LessonOverOnesOwn and TargetOfCMake show that as_lesson lifts none of these.
const NewName new_names[] = {
    {"Free", "hello", false, ""},
    {"FreeForALesson", "hello", true, ""},
    {"BreaksTheRule", "my-prog", false,
     "'my-prog' cannot name a program (for example: my_program)"},
    {"ProgramOfTheCourse", "russian_echo", false,
     "'russian_echo' is taken: it is a program of the course (./course run russian_echo runs "
     "it). Choose another name."},
    {"DirectoryOfOnesOwn", "mine", false,
     "'mine' is taken: there is already a directory my/mine/. Choose another name."},
    {"FileOfOnesOwn", "a_file", false,
     "'a_file' is taken: there is already a file my/a_file. Choose another name."},
    {"LessonBeingWritten", "wip", false,
     "'wip' is taken: there is already a directory lessons/wip/. Choose another name."},
    {"LessonOverOnesOwn", "mine", true,
     "'mine' is taken: there is already a directory my/mine/. Choose another name."},
    {"TargetOfTheBuild", "frame", false, "'frame' is reserved for the build. Choose another name."},
    {"TargetOfCMake", "clean", true, "'clean' is reserved for the build. Choose another name."},
};

class NewProgramName : public Programs, public testing::WithParamInterface<NewName> {};

TEST_P(NewProgramName, IsTakenOrToldWhyNot)
{
    const NewName& n = GetParam();
    // An accepted name yields no text, so it is compared as the empty string.
    const auto told = course::name_refused(catalog_, n.typed, root(), n.as_lesson);
    EXPECT_EQ(told ? told->en : "", n.told);
}

INSTANTIATE_TEST_SUITE_P(Names, NewProgramName, testing::ValuesIn(new_names),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Programs, TheLineOfCMakeListsComesFromTheTemplate)
{
    EXPECT_EQ(course::cmake_line(root(), "hello"), "add_lesson(hello main.cpp)");
}

}  // namespace
