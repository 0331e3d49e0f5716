// ./course as a student meets it: a name it does not know, help, a program of
// one's own, a lesson edited with an error or a warning, the Qt pair without a
// locale. Every case runs the script in a copy of the repository's files (a
// fresh clone, as far as the script can tell), so no case changes the
// checkout; the copy is removed at the end.
#include "course/process/foreground.h"
#include "course/process/proc.h"
#include "course/support/files.h"
#include "course_tree.h"
#include "qt_pair.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace fs = std::filesystem;

namespace {

using course::find_in_path;
using course::read_file;
using course_tree::build_time;
using course_tree::russian;
using CourseCommand = course_tree::CourseTree;

// ---- what the script refuses, with its message; nothing is built, and
// nothing in the tree changes ------------------------------------------------

struct Refusal {
    const char* name;
    std::vector<std::string> args;
    course::Env env;
    std::string err;
};

const std::string see_list = "course: ./course list names them all.\n";

// What the first command in a fresh tree says first: the script builds the
// course's tool, which answers every command.
const std::string tool_first =
    "course: building the course's tool (the first build takes a while) ...\n";
const std::string tool_first_russian =
    "course: собираю инструмент курса (первая сборка идёт дольше) ...\n";

// A name that is no program: the nearest names are suggested.
const Refusal unknown_names[] = {
    {"UnknownName_NearestSuggested",
     {"run", "buitin_types"},
     course::utf8_env(),
     "course: there is no program named 'buitin_types'. Did you mean: builtin_types?\n" + see_list},
    {"UnknownName_EveryNearOneSuggested",
     {"run", "vector"},
     course::utf8_env(),
     "course: there is no program named 'vector'. Did you mean: int_vector, name_vector?\n" +
         see_list},
    {"UnknownName_BegunAndMistyped",
     {"run", "buitin"},
     course::utf8_env(),
     "course: there is no program named 'buitin'. Did you mean: builtin_types?\n" + see_list},
    {"UnknownName_LetterCaseAside",
     {"run", "Logic_Ops"},
     course::utf8_env(),
     "course: there is no program named 'Logic_Ops'. Did you mean: logic_ops?\n" + see_list},
    {"UnknownName_NothingNear",
     {"run", "qqq"},
     course::utf8_env(),
     "course: there is no program named 'qqq'.\n" + see_list},
    {"UnknownName_Russian",
     {"run", "point"},
     russian,
     "course: программы с именем 'point' нет. Может быть, вы имели в виду: point_struct, "
     "point_class?\ncourse: ./course list перечисляет их все.\n"},
    {"UnknownName_LcAllBeforeLang",
     {"run", "qqq"},
     {"LANG=ru_RU.UTF-8", "LC_ALL=C.UTF-8"},
     "course: there is no program named 'qqq'.\n" + see_list},
    {"UnknownName_LcMessagesBeforeLang",
     {"run", "qqq"},
     {"LANG=C.UTF-8", "LC_MESSAGES=ru_RU.UTF-8"},
     "course: программы с именем 'qqq' нет.\ncourse: ./course list перечисляет их все.\n"},
    {"DirectoryThatIsNoProgram",
     {"run", "frame/"},
     course::utf8_env(),
     "course: there is no program named 'frame'.\n" + see_list},
};

// What `./course new` refuses.
const Refusal refusals[] = {
    {"NewTakenByProgram",
     {"new", "builtin_types"},
     course::utf8_env(),
     "course: 'builtin_types' is taken: it is a program of the course (./course run builtin_types "
     "runs it). Choose another name.\n"},
    {"NewTakenByTheFrame",
     {"new", "frame"},
     course::utf8_env(),
     "course: 'frame' is reserved for the build. Choose another name.\n"},
    {"NewTakenByTheTool",
     {"new", "course_tool"},
     course::utf8_env(),
     "course: 'course_tool' is reserved for the build. Choose another name.\n"},
    {"NewTakenByTheBuild",
     {"new", "clean"},
     course::utf8_env(),
     "course: 'clean' is reserved for the build. Choose another name.\n"},
    {"NewTaken_Russian",
     {"new", "frame"},
     russian,
     "course: имя 'frame' занято под сборку. Выберите другое имя.\n"},
    {"NewNotAName_LeadingDigit",
     {"new", "2nd"},
     course::utf8_env(),
     "course: '2nd' cannot name a program: use Latin letters, digits and _, and do not start with "
     "a digit (for example: my_program)\n"},
    {"NewNotAName_Dash",
     {"new", "my-prog"},
     course::utf8_env(),
     "course: 'my-prog' cannot name a program: use Latin letters, digits and _, and do not start "
     "with a digit (for example: my_program)\n"},
    {"NewNotAName_Path",
     {"new", "../outside"},
     course::utf8_env(),
     "course: '../outside' cannot name a program: use Latin letters, digits and _, and do not "
     "start with a digit (for example: my_program)\n"},
};

// The refusals in one copy of the tree: the first command builds the
// course's tool; none changes a file of the tree.
TEST_F(CourseCommand, NewRefusesWhatItCannotTake)
{
    ASSERT_EQ(run({"list"}).err, tool_first);
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.name);
        auto before = files(false);
        auto r = course::run(course(c.args, c.env), "", 20s);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.exit.exited);
        EXPECT_EQ(r.exit.code, 1);
        EXPECT_EQ(files(false), before);
    }
}

// The unknown names in one copy of the tree: the first builds the course's
// tool (once; its build is no change of the tree's files), and from then on
// each is refused at once, changing nothing.
TEST_F(CourseCommand, UnknownNamesGetTheNearestSuggested)
{
    auto first = course::run(course({"run", "qqq"}), "", course_tree::build_time);
    EXPECT_EQ(first.err, tool_first + "course: there is no program named 'qqq'.\n" + see_list);
    for (const Refusal& c : unknown_names) {
        SCOPED_TRACE(c.name);
        auto before = files(false);
        auto r = course::run(course(c.args, c.env), "", 20s);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.exit.exited);
        EXPECT_EQ(r.exit.code, 1);
        EXPECT_EQ(files(false), before);
    }
}

// ---- help, and a command line that is not one ---------------------------------

struct Usage {
    const char* name;
    std::vector<std::string> args;
    course::Env env;
    int code;
    std::string out_begins;
    std::string err_begins;
};

const std::string usage_line = "Usage: ./course COMMAND\n";

const Usage usages[] = {
    {"Help", {"help"}, course::utf8_env(), 0, usage_line, ""},
    {"DashH", {"-h"}, course::utf8_env(), 0, usage_line, ""},
    {"DashDashHelp", {"--help"}, course::utf8_env(), 0, usage_line, ""},
    {"Help_Russian", {"help"}, russian, 0, "Использование: ./course КОМАНДА\n", ""},
    {"NoCommand", {}, course::utf8_env(), 2, "", usage_line},
    {"RunWithoutName", {"run"}, course::utf8_env(), 2, "", usage_line},
    {"NewWithoutName", {"new"}, course::utf8_env(), 2, "", usage_line},
};

// A name that is no command: the nearest commands are suggested, in the
// user's language, and no usage follows.
const Refusal unknown_commands[] = {
    {"UnknownCommand_NothingNear",
     {"frobnicate"},
     course::utf8_env(),
     "course: there is no command named 'frobnicate'.\ncourse: ./course help names them all.\n"},
    {"UnknownCommand_Russian",
     {"chek", "builtin_types"},
     russian,
     "course: команды с именем 'chek' нет. Может быть, вы имели в виду: check?\n"
     "course: ./course help перечисляет их все.\n"},
};

// What the usage alone answers, in one copy of the tree: once the first
// command has built the course's tool, each line gets the usage whole on
// the stream and with the status it should, and nothing else; a name that
// is no command gets its two lines and the usage's status.
TEST_F(CourseCommand, UsageShownWithItsExitStatus)
{
    ASSERT_EQ(run({"list"}).err, tool_first);
    for (const Refusal& c : unknown_commands) {
        SCOPED_TRACE(c.name);
        auto r = course::run(course(c.args, c.env), "", 20s);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.exit.exited);
        EXPECT_EQ(r.exit.code, 2);
    }
    for (const Usage& c : usages) {
        SCOPED_TRACE(c.name);
        auto r = course::run(course(c.args, c.env), "", 20s);
        EXPECT_EQ(r.out.substr(0, c.out_begins.size()), c.out_begins);
        EXPECT_EQ(r.err.substr(0, c.err_begins.size()), c.err_begins);
        // The usage goes to one of the two, whole: its last line is help's.
        EXPECT_NE((c.code == 0 ? r.out : r.err).find("help"), std::string::npos);
        EXPECT_EQ((c.code == 0 ? r.err : r.out), "");
        EXPECT_TRUE(r.exit.exited);
        EXPECT_EQ(r.exit.code, c.code);
    }
}

// ---- programs.txt: a broken line is refused where the list is read ----------

// A line put in place of func_math's; the build and the script say the same
// about it, with its line number. REMOVE: a file taken away first.
struct BrokenLine {
    const char* name;
    std::string lines;
    std::string problem;  // "{L}": the number of the line replaced
    int offset = 0;       // of the line the problem is on, from that line
    std::string remove = "";
};

void PrintTo(const BrokenLine& b, std::ostream* os)
{
    *os << b.name;
}

const std::string grammar = ": a program's line is name | kind | English | Russian";

const BrokenLine broken_lines[] = {
    {"LeadingBlank", " func_math | lesson | powers | степени",
     "the line begins with a blank; a program's line begins with its name"},
    {"LeadingTab", "\tfunc_math | lesson | powers | степени",
     "the line begins with a blank; a program's line begins with its name"},
    {"MissingField", "func_math | lesson | powers", "a field is missing" + grammar},
    {"EmptyField", "func_math | lesson | powers |  ", "the Russian description is empty" + grammar},
    {"BarInDescription", "func_math | lesson | powers | roots | степени",
     "5 fields, not four (a '|' in a description?)" + grammar},
    {"UnknownKind", "func_math | Lesson | powers | степени",
     "func_math has the kind 'Lesson'; a kind is lesson or qt"},
    {"InvalidName", "func-math | lesson | powers | степени",
     "'func-math' cannot name a program: use Latin letters, digits and _, and do not start with a "
     "digit"},
    {"RepeatedName", "func_math | lesson | powers | степени\nfunc_math | lesson | again | снова",
     "func_math is listed already, on line {L}", 1},
    {"NoDirectory", "func_maths | lesson | powers | степени",
     "there is no directory lessons/func_maths/ for func_maths"},
    {"NoCMakeLists", "func_math | lesson | powers | степени",
     "lessons/func_math/ has no CMakeLists.txt", 0, "lessons/func_math/CMakeLists.txt"},
    {"NoMainCpp", "func_math | lesson | powers | степени", "lessons/func_math/ has no main.cpp", 0,
     "lessons/func_math/main.cpp"},
};

class CourseBrokenProgramsLine : public CourseCommand,
                                 public testing::WithParamInterface<BrokenLine> {
protected:
    // Puts LINES in place of func_math's line; returns that line's number.
    int break_list(const std::string& lines) const
    {
        int line = line_of("lessons/programs.txt", "\nfunc_math ") + 1;
        std::string text = read_file(dir_ / "lessons/programs.txt");
        auto at = text.find("\nfunc_math ") + 1;
        text.replace(at, text.find('\n', at) - at, lines);
        std::ofstream(dir_ / "lessons/programs.txt", std::ios::binary | std::ios::trunc) << text;
        return line;
    }
};

TEST_P(CourseBrokenProgramsLine, RefusedByTheBuildAndTheScriptWithItsLine)
{
    const BrokenLine& b = GetParam();
    if (!b.remove.empty())
        fs::remove(dir_ / b.remove);
    int line = break_list(b.lines);
    std::string problem = b.problem;
    if (auto at = problem.find("{L}"); at != std::string::npos)
        problem.replace(at, 3, std::to_string(line));
    const std::string where = "lessons/programs.txt:" + std::to_string(line + b.offset) + ": ";

    for (const auto& args : {std::vector<std::string>{"list"}, {"run", "russian_echo"}}) {
        SCOPED_TRACE(args[0]);
        auto r = course::run(course(args), "", build_time);
        EXPECT_EQ(r.err, tool_first + "course: " + where + problem + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.exit.exited);
        EXPECT_EQ(r.exit.code, 1);
    }
    EXPECT_FALSE(fs::exists(run_build() / "tool")) << "the script went on to build";

    auto configure = course::run(course::Spawn(find_in_path("cmake"), {"--preset", "run"},
                                               course::utf8_env(), dir_.string()),
                                 "", build_time);
    EXPECT_NE(configure.err.find("\n   " + where + problem + "\n"), std::string::npos)
        << configure.err;
    EXPECT_TRUE(configure.exit.exited);
    EXPECT_EQ(configure.exit.code, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CourseBrokenProgramsLine, testing::ValuesIn(broken_lines),
                         [](const auto& info) { return std::string(info.param.name); });

// The script says it in the user's language; CMake, as all it says, in English.
TEST_F(CourseCommand, BrokenProgramsLineInRussian)
{
    int line = line_of("lessons/programs.txt", "\nfunc_math ") + 1;
    edit("lessons/programs.txt", "\nfunc_math ", "\nfunc_math | урок |");
    auto r = course::run(course({"list"}, russian), "", build_time);
    EXPECT_EQ(r.err, tool_first_russian + "course: lessons/programs.txt:" + std::to_string(line) +
                         ": полей 6, а не четыре (знак '|' в описании?): строка программы — это "
                         "имя | вид | по-английски | по-русски\n");
    EXPECT_EQ(r.exit.code, 1);
}

// Empty lines, lines of blanks and comments are no programs; the build
// writes the checked list, which the tool and the tests read.
TEST_F(CourseCommand, BlankAndCommentLinesAreNoPrograms)
{
    edit("lessons/programs.txt", "\nfunc_math ",
         "\n\n   \n# a comment | with | bars | too\nfunc_math ");
    auto listed = run({"list"});
    EXPECT_EQ(listed.exit.code, 0) << listed.err;
    EXPECT_NE(listed.out.find("\n  func_input       "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("\n  func_math        "), std::string::npos) << listed.out;

    auto configure = course::run(course::Spawn(find_in_path("cmake"), {"--preset", "run"},
                                               course::utf8_env(), dir_.string()),
                                 "", build_time);
    ASSERT_EQ(configure.exit.code, 0) << configure.err;
    std::vector<std::string> names;
    for (const course::Program& p : course::read_catalog(run_build().string()).programs)
        names.push_back(p.name + (p.kind == course::ProgramKind::Qt ? " qt" : ""));
    const std::vector<std::string> first = {"russian_echo", "builtin_types", "func_input",
                                            "func_math"};
    ASSERT_GE(names.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4), first);
    const auto pair = std::find(names.begin(), names.end(), "arg_recv qt");
    ASSERT_NE(pair, names.end());
    EXPECT_EQ(pair + 1 == names.end() ? "" : *(pair + 1), "arg_launch qt");

    // With run's build there the tool reads the list the build wrote; a
    // changed programs.txt is read again, by a configure.
    ASSERT_EQ(run({"list"}).exit.code, 0);
    int line = line_of("lessons/programs.txt", "\nfunc_math ") + 1;
    edit("lessons/programs.txt", "\nfunc_math ", "\n func_math ");
    auto broken = run({"list"});
    EXPECT_EQ(broken.err, "course: lessons/programs.txt:" + std::to_string(line) +
                              ": the line begins with a blank; a program's line begins with its "
                              "name\n");
    EXPECT_EQ(broken.exit.code, 1);
}

// ---- the READMEs' table of programs ---------------------------------------------

// The check that holds each README's table to programs.txt (a CTest test of
// its own) names the row that is wrong.
TEST_F(CourseCommand, ReadmeTableCheckNamesTheWrongRow)
{
    auto check = [&] {
        return course::run(course::Spawn(find_in_path("cmake"),
                                         {"-P", (dir_ / "cmake/check-readme.cmake").string()}),
                           "", 20s);
    };
    auto passed = check();
    EXPECT_EQ(passed.exit.code, 0) << passed.err;

    // A lesson added to the list, and no row for it in either README.
    const std::string added = unused_name("my_lesson");
    fs::create_directory(dir_ / "lessons" / added);
    std::ofstream(dir_ / "lessons" / added / "main.cpp") << "int main() {}\n";
    std::ofstream(dir_ / "lessons" / added / "CMakeLists.txt")
        << "add_lesson(" + added + " main.cpp)\n";
    edit("lessons/programs.txt", "\nvar_decl ", "\n" + added + " | lesson | mine | моё\nvar_decl ");
    // And in the Russian one a row of no program.
    edit("README.ru.md", "| `point_class` |", "| `point_klass` |");
    auto failed = check();
    for (const std::string& problem :
         {"README.md:" + std::to_string(line_of("README.md", "| `var_decl` |")) + ": the row of `" +
              added + "` is missing before this one\n",
          "README.ru.md:" + std::to_string(line_of("README.ru.md", "| `var_decl` |")) +
              ": the row of `" + added + "` is missing before this one\n"}) {
        EXPECT_NE(failed.err.find("\n   " + problem), std::string::npos) << failed.err;
    }
    EXPECT_EQ(failed.exit.code, 1);

    edit("README.md", "| `var_decl` |", "| `" + added + "` | mine | | |\n| `var_decl` |");
    edit("README.ru.md", "| `var_decl` |", "| `" + added + "` | моё | | |\n| `var_decl` |");
    failed = check();
    EXPECT_NE(failed.err.find("\n   README.ru.md:" +
                              std::to_string(line_of("README.ru.md", "| `point_klass` |")) +
                              ": `point_klass` is no program of programs.txt\n"),
              std::string::npos)
        << failed.err;
    EXPECT_EQ(failed.err.find("README.md:"), std::string::npos) << failed.err;
    EXPECT_EQ(failed.exit.code, 1);
}

// ---- runs that build --------------------------------------------------------------

// The first run in a fresh tree builds the course's tool, then the program.
std::string first_build(const std::string& program)
{
    return tool_first + "course: building " + program + " ...\n";
}

// `./course new` and then `./course run`, with no other edit anywhere.
TEST_F(CourseCommand, NewProgramRunsWithNoOtherEdit)
{
    auto made = run({"new", "my_prog"});
    EXPECT_EQ(made.err, tool_first +
                            "course: made my/my_prog/main.cpp and my/my_prog/CMakeLists.txt; edit "
                            "main.cpp, then: ./course run my_prog\n");
    EXPECT_EQ(made.exit.code, 0);

    // The list shows it after the course's programs, and each program's files.
    std::string own = "\nPrograms of your own:\n\n  my_prog          my/my_prog/main.cpp\n";
    auto listed = run({"list"});
    EXPECT_EQ(listed.out.substr(listed.out.size() - std::min(listed.out.size(), own.size())), own);
    EXPECT_NE(listed.out.find(" lessons/func_input/main.cpp lessons/func_input/subprog.cpp "
                              "lessons/func_input/subprog.h\n"),
              std::string::npos)
        << listed.out;

    auto r = run({"run", "my_prog"}, "Мир\n");
    EXPECT_EQ(r.out, "Моя программа my_prog\nКак тебя зовут?\nПривет, Мир!\n");
    EXPECT_EQ(r.err, "course: building my_prog ...\n");
    EXPECT_TRUE(r.exit.exited);
    EXPECT_EQ(r.exit.code, 0);

    // Its name is taken now, and what is there stays as it was.
    std::string source = read_file(dir_ / "my/my_prog/main.cpp");
    auto again = run({"new", "my_prog"});
    EXPECT_EQ(again.exit.code, 1);
    EXPECT_EQ(read_file(dir_ / "my/my_prog/main.cpp"), source);
}

// `./course check` of several programs takes each on its own: one that does
// not compile, a folder copied under a new name whose CMakeLists.txt still
// names the old program, and a name it does not know are each reported, and
// the others are still checked. The exit status says the worst: 2 for what
// cannot be used, 1 for a build that failed, 0 when all match.
TEST_F(CourseCommand, CheckTakesEachProgramOnItsOwn)
{
    namespace fs = std::filesystem;
    ASSERT_EQ(run({"new", "broken"}).exit.code, 0);
    edit("my/broken/main.cpp", "return 0;", "return 0");
    fs::create_directory(dir_ / "my/copied");
    for (const char* f : {"main.cpp", "CMakeLists.txt", "sessions.txt"})
        fs::copy_file(dir_ / "lessons/russian_echo" / f, dir_ / "my/copied" / f);

    // The first check builds the tool too; then each build is small.
    EXPECT_EQ(run({"check", "russian_echo"}).exit.code, 0);
    auto r = run({"check", "broken", "russian_echo", "copied"});
    EXPECT_EQ(r.exit.code, 2) << r.err;
    EXPECT_NE(r.err.find("course: broken did not build; the messages above say why\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("course: russian_echo: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("course: my/copied/CMakeLists.txt builds the program 'russian_echo', not "
                         "'copied'; write there: add_lesson(copied main.cpp)\n"),
              std::string::npos)
        << r.err;
    // Refused before anything runs: the copy never stood in the build.
    EXPECT_FALSE(fs::exists(run_build() / "bin/copied"));

    EXPECT_EQ(run({"check", "russian_echo", "broken"}).exit.code, 1);
    EXPECT_EQ(run({"check", "nosuch", "russian_echo"}).exit.code, 2);
}

// A program by its name as Tab completes it, or by a path to its directory or
// to its source, from the course's directory or another one. Once built, a run
// says nothing of its own.
TEST_F(CourseCommand, RunsByNameOrDirectory)
{
    struct Form {
        const char* name;
        std::string arg;
        std::string cwd;
    };
    const Form forms[] = {
        {"TabCompleted", "lessons/russian_echo/", "."},
        {"Relative", "./lessons/russian_echo", "."},
        {"Absolute", (dir_ / "lessons/russian_echo").string(), "."},
        {"SourceFile", "lessons/russian_echo/main.cpp", "."},
        {"FromAnotherDirectory", "../lessons/russian_echo", "frame"},
        {"FromItsOwnDirectory", ".", "lessons/russian_echo"},
    };
    bool first = true;
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        auto r =
            course::run(course({"run", f.arg}, course::utf8_env(), f.cwd), "Эхо\n", build_time);
        EXPECT_EQ(r.out, "Русский вывод\nЭхо\n");
        EXPECT_EQ(r.err, first ? first_build("russian_echo") : "");
        EXPECT_EQ(r.exit.code, 0);
        first = false;
    }
}

// A built program starts without the build being asked again, whoever built
// it last. Only a run that asks Ninja writes its log, so a run that leaves no
// log started the program at once.
TEST_F(CourseCommand, BuiltProgramStartsWithoutAskingTheBuild)
{
    const fs::path log = run_build() / "course-build.log";
    auto run_without_build = [&](const char* after) {
        SCOPED_TRACE(after);
        fs::remove(log);
        auto r = run({"run", "russian_echo"}, "Эхо\n");
        EXPECT_EQ(r.out, "Русский вывод\nЭхо\n");
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(fs::exists(log)) << "the build was asked";
    };
    ASSERT_EQ(run({"run", "russian_echo"}, "Эхо\n").exit.code, 0);
    run_without_build("built by ./course run");

    // Rebuilt by hand: the first run finds the program newer than its list
    // of what it is made from, asks the build, and writes the list anew.
    edit("lessons/russian_echo/main.cpp", "    return 0;\n", "    // edited\n    return 0;\n");
    auto built = course::run(course::Spawn(find_in_path("cmake"), {"--build", run_build().string(),
                                                                   "--target", "russian_echo"}),
                             "", build_time);
    ASSERT_EQ(built.exit.code, 0) << built.out << built.err;
    ASSERT_EQ(run({"run", "russian_echo"}, "Эхо\n").exit.code, 0);
    run_without_build("rebuilt by hand");

    // A file the build is configured from changed, and the program is the
    // same: configured anew once, and then it starts at once again.
    fs::last_write_time(dir_ / "lessons/programs.txt", fs::file_time_type::clock::now());
    ASSERT_EQ(run({"run", "russian_echo"}, "Эхо\n").exit.code, 0);
    run_without_build("configured anew");
}

// A lesson a student has edited: a compiler error stops the run with the
// compiler's own messages on the screen; a warning is shown and the lesson
// runs.
struct Edit {
    const char* name;
    std::string line;  // put before the lesson's `return 0;`
    int code;
    std::string out;
    std::vector<std::string> err_holds;
};

void PrintTo(const Edit& e, std::ostream* os)
{
    *os << e.name;
}

const Edit edits[] = {
    {"SyntaxError",
     "    int broken = ;\n",
     1,
     "",
     {"lessons/russian_echo/main.cpp:", "error: expected primary-expression before",
      "int broken = ;", "course: russian_echo did not build; the messages above say why\n"}},
    {"UnusedVariable",
     "    int unused = 0;\n",
     0,
     "Русский вывод\nЭхо\n",
     {"lessons/russian_echo/main.cpp:", "warning: unused variable", "[-Wunused-variable]",
      "int unused = 0;"}},
};

class CourseEditedLesson : public CourseCommand, public testing::WithParamInterface<Edit> {};

TEST_P(CourseEditedLesson, ShowsTheCompilersMessages)
{
    build_tool();
    share_compiles_ = false;  // the messages name the copy's own files
    const Edit& e = GetParam();
    edit("lessons/russian_echo/main.cpp", "    return 0;\n", e.line + "    return 0;\n");
    auto r = run({"run", "russian_echo"}, "Эхо\n");
    EXPECT_EQ(r.out, e.out);
    const std::string building = "course: building russian_echo ...\n";
    EXPECT_EQ(r.err.substr(0, building.size()), building);
    for (const auto& text : e.err_holds)
        EXPECT_NE(r.err.find(text), std::string::npos) << "missing: " << text << "\nin:\n" << r.err;
    // The build tools' own lines are not the student's business.
    EXPECT_EQ(r.err.find("ninja"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("FAILED"), std::string::npos) << r.err;
    EXPECT_TRUE(r.exit.exited);
    EXPECT_EQ(r.exit.code, e.code);
}

INSTANTIATE_TEST_SUITE_P(Cases, CourseEditedLesson, testing::ValuesIn(edits),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the Qt pair with no locale at all ---------------------------------------------

// Qt 6.8 warns on standard error when the locale is not UTF-8; through
// ./course the student sees the receiver's message and nothing of Qt's.
struct PairRun {
    const char* name;
    std::vector<std::string> args;
    std::string err;  // after the build's line, once the receiver has written
};

void PrintTo(const PairRun& p, std::ostream* os)
{
    *os << p.name;
}

const PairRun pair_runs[] = {
    {"Receiver",
     {"run", "arg_recv", "1.5", "2"},
     "course: arg_recv waits for Enter, then stays in Qt's event loop until Ctrl-C\n" +
         qt_pair::message("1.5", "2")},
    {"Launcher",
     {"run", "arg_launch"},
     "course: arg_launch starts arg_recv.bin, which writes its message below and waits for "
     "Enter;\ncourse: both then stay in Qt's event loop until Ctrl-C, which ends the two of "
     "them\n" +
         qt_pair::launched_message()},
};

class CourseQtPairWithoutLocale : public CourseCommand,
                                  public testing::WithParamInterface<PairRun> {};

TEST_P(CourseQtPairWithoutLocale, ShowsOnlyTheReceiversMessage)
{
    if (!fs::exists(course::program("arg_recv.bin")))
        GTEST_SKIP() << "this build has no Qt";
    const PairRun& p = GetParam();
    course::Process course_run(course(p.args, course::no_lang_env()));
    std::string expected = first_build(p.args[1]) + p.err;
    ASSERT_TRUE(course_run.wait_for_err(expected.substr(expected.size() - 20), build_time))
        << course_run.err();
    course_run.collect(500ms);  // anything more would come now
    EXPECT_EQ(course_run.err(), expected);
    EXPECT_EQ(course_run.out(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CourseQtPairWithoutLocale, testing::ValuesIn(pair_runs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what the tool asks of the script ----------------------------------------------

// A set of packages the tool asks for: one that is there installs nothing and
// says nothing; one the script does not know is refused. Neither needs the
// tool.
TEST_F(CourseCommand, ScriptInstallsASetOnlyWhereItIsMissing)
{
    if (find_in_path("bwrap").empty())
        GTEST_SKIP() << "bubblewrap is not installed";
    auto there = course::run(course({"--install", "sandbox"}), "", 20s);
    EXPECT_EQ(there.err, "");
    EXPECT_EQ(there.exit.code, 0);
    auto unknown = course::run(course({"--install", "everything"}, russian), "", 20s);
    EXPECT_EQ(unknown.err, "course: нет набора пакетов 'everything'\n");
    EXPECT_EQ(unknown.exit.code, 2);
    EXPECT_FALSE(fs::exists(dir_ / "build"));
}

// ---- the course's tool holds itself to its sources -------------------------------

// A maintainer edits the tool: the next command rebuilds it and is answered
// by the new one; a tool that does not compile is said so, with the
// compiler's messages.
TEST_F(CourseCommand, ToolRebuildsItselfWhenItsSourcesChange)
{
    ASSERT_EQ(run({"list"}).err, tool_first);
    edit("tool/lib/cli/programs_commands.cpp", "\"The course's programs (./course run NAME)",
         "\"The programs of the course (./course run NAME)");
    auto rebuilt = run({"list"});
    EXPECT_EQ(rebuilt.err, "course: building the course's tool ...\n");
    EXPECT_EQ(rebuilt.out.substr(0, 47), "The programs of the course (./course run NAME);");
    EXPECT_EQ(rebuilt.exit.code, 0);
    auto again = run({"list"});
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(again.out, rebuilt.out);

    edit("tool/lib/cli/programs_commands.cpp", "int list_command(Course& course)",
         "int list_command(Course& course) broken");
    auto broken = run({"list"});
    EXPECT_NE(broken.err.find("programs_commands.cpp"), std::string::npos) << broken.err;
    const std::string last = "course: the course's tool did not build (the messages are above)\n";
    EXPECT_EQ(broken.err.substr(broken.err.size() - std::min(broken.err.size(), last.size())),
              last);
    EXPECT_EQ(broken.out, "");
    EXPECT_EQ(broken.exit.code, 1);
}

// ---- the Qt pair kept together ----------------------------------------------------

// The processes of the pair from the copy's build that still run (zombies,
// which only wait to be reaped, aside).
std::vector<pid_t> pair_running(const fs::path& bin)
{
    std::vector<pid_t> found;
    for (pid_t pid : course::proc::all()) {
        std::vector<std::string> argv = course::proc::cmdline(pid);
        const char state = course::proc_stat(pid).state;
        if (!argv.empty() && argv[0].rfind(bin.string(), 0) == 0 && state != 0 && state != 'Z')
            found.push_back(pid);
    }
    return found;
}

bool none_left(const fs::path& bin)
{
    auto until = std::chrono::steady_clock::now() + 5s;
    while (!pair_running(bin).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(20ms);
    return pair_running(bin).empty();
}

// `./course run arg_launch` at a terminal: the receiver the launcher lets go
// runs in a session of its own, out of reach of Ctrl-C, and the tool ends it
// with the launcher: on Ctrl-C (the shell's status 130), and when the
// launcher ends, with the launcher's status (ended by SIGTERM: 143).
TEST_F(CourseCommand, QtPairEndsTogether)
{
    if (!fs::exists(course::program("arg_recv.bin")))
        GTEST_SKIP() << "this build has no Qt";
    const fs::path bin = run_build() / "bin";
    {
        course::Terminal t(course({"run", "arg_launch"}));
        ASSERT_TRUE(t.wait_for(qt_pair::launched_message().substr(0, 20), build_time))
            << t.screen();
        ASSERT_EQ(pair_running(bin).size(), 2u) << t.screen();
        t.type("\x03");
        course::Exit e = t.wait_exit();
        EXPECT_TRUE(e.exited);
        EXPECT_EQ(e.code, 130);
        EXPECT_TRUE(none_left(bin));
    }
    {
        course::Terminal t(course({"run", "arg_launch"}));
        ASSERT_TRUE(t.wait_for(qt_pair::launched_message().substr(0, 20))) << t.screen();
        std::vector<pid_t> pair = pair_running(bin);
        ASSERT_EQ(pair.size(), 2u) << t.screen();
        for (pid_t pid : pair) {
            const std::vector<std::string> argv = course::proc::cmdline(pid);
            if (!argv.empty() && argv[0] == (bin / "arg_launch").string())
                kill(pid, SIGTERM);
        }
        course::Exit e = t.wait_exit();
        EXPECT_TRUE(e.exited);
        EXPECT_EQ(e.code, 128 + SIGTERM);
        EXPECT_TRUE(none_left(bin));
    }
}

}  // namespace
