// The hints ./course run prints after the compiler's messages: a lesson
// broken in the ways beginners break it, built with GCC and with Clang, in
// English and in Russian. Each broken edit gives exactly its hint lines; an
// edit whose message no pattern knows gives none. Every edit is compiled as
// ./course run compiles it; two of them go through ./course run itself, which
// prints the hints after the compiler's messages and before the line that
// says the build failed.
#include "build_paths.h"
#include "course/advice/hints.h"
#include "course/process/foreground.h"
#include "course/support/files.h"
#include "course_tree.h"

#include <algorithm>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

namespace {

using course::read_file;

// A hint's text in both languages, from hints.txt as the tool reads it, with
// {1} filled in.
struct Hint {
    std::string en;
    std::string ru;
};

const course::Hints& hints_table()
{
    static const course::Hints table =
        course::read_hints(std::string(course::build_paths::repository) + "/tool/hints.txt");
    return table;
}

Hint hint(const char* name, const std::string& value = {})
{
    const course::Hint* h = hints_table().find(name);
    if (h == nullptr)
        throw std::runtime_error(std::string("hints.txt has no hint ") + name);
    auto fill = [&](std::string text) {
        for (std::size_t at; (at = text.find("{1}")) != std::string::npos;)
            text.replace(at, 3, value);
        return text;
    };
    return {fill(h->en), fill(h->ru)};
}

// The hint for a Russian LETTER at PLACE (English, Russian) of NAME.
Hint mixed_letter(const std::string& name, const std::string& place_en, const std::string& place_ru,
                  const std::string& letter)
{
    Hint h = hint("mixed_letter", name);
    auto fill = [&](std::string text, const std::string& place) {
        for (const auto& [mark, value] :
             {std::pair<std::string, std::string>{"{2}", place}, {"{3}", "'" + letter + "'"}}) {
            for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
                text.replace(at, 3, value);
        }
        return text;
    };
    return {fill(h.en, place_en), fill(h.ru, place_ru)};
}

Hint undeclared(const std::string& name)
{
    return hint("undeclared", name);
}

Hint std_name(const std::string& name)
{
    return hint("std_name", name);
}

Hint include(const std::string& header)
{
    return hint("include", header);
}

Hint no_header(const std::string& header)
{
    return hint("no_header", header);
}

// A hint line: the file and line it is about, and its text.
struct Expected {
    std::string where;  // FILE:LINE
    Hint hint;
};

// A lesson edited the way a beginner breaks it: FROM becomes TO in FILE. A
// broken build exits with 1, a warning lets the lesson run (0); Clang may
// find an error where GCC only warns.
struct Broken {
    const char* name;
    std::string program;
    std::string file;
    std::string from;
    std::string to;
    int code;
    std::vector<Expected> gcc;
    std::vector<Expected> clang;
    int clang_code = -1;  // -1: as `code`
};

const std::string echo = "lessons/russian_echo/main.cpp";

// Made when first asked for, since the hints' texts are read from hints.txt.
const std::vector<Broken>& broken_edits()
{
    const Hint semicolon = hint("semicolon");
    const Hint brace = hint("brace");
    const Hint paren = hint("paren");
    const Hint quote = hint("quote");
    const Hint arguments = hint("arguments");
    const Hint constant = hint("const");
    const Hint assign_compare = hint("assign_compare");
    const Hint main_int = hint("main_int");
    const Hint empty_if = hint("empty_if");
    const Hint for_commas = hint("for_commas");
    const Hint excess_init = hint("excess_init");
    const Hint no_return = hint("no_return");
    const Hint string_to_number = hint("string_to_number");
    const Hint else_without_if = hint("else_without_if");
    const Hint stream_direction = hint("stream_direction");
    const Hint brace_open = hint("brace_open");
    const std::string logic = "lessons/logic_ops/main.cpp";
    const std::string types = "lessons/builtin_types/main.cpp";
    static const std::vector<Broken> broken = {
        {"MissingSemicolon",
         "russian_echo",
         echo,
         "L\"Русский вывод\" << endl;",
         "L\"Русский вывод\" << endl",
         1,
         {{echo + ":14", semicolon}},
         {{echo + ":14", semicolon}}},
        {"MisspeltName",
         "russian_echo",
         echo,
         "    wcout << wstr << endl;",
         "    wcuot << wstr << endl;",
         1,
         {{echo + ":18", undeclared("wcuot")}},
         {{echo + ":18", undeclared("wcuot")}}},
        {"UsedBeforeItsDeclaration",
         "russian_echo",
         echo,
         "    wstring wstr;\n    getline(wcin, wstr);\n",
         "    getline(wcin, wstr);\n    wstring wstr;\n",
         1,
         {{echo + ":16", undeclared("wstr")}},
         {{echo + ":16", undeclared("wstr")}}},
        // GCC does not say that wstring is std::wstring, and then does not know
        // wstr either: the hint is wstring's alone.
        {"NoUsingNamespaceStd",
         "russian_echo",
         echo,
         "using namespace std;",
         "",
         1,
         {{echo + ":14", std_name("wcout")},
          {echo + ":14", std_name("endl")},
          {echo + ":16", undeclared("wstring")},
          {echo + ":17", std_name("wcin")}},
         {{echo + ":14", std_name("wcout")},
          {echo + ":14", std_name("endl")},
          {echo + ":16", std_name("wstring")},
          {echo + ":17", std_name("wcin")}}},
        // Each hint once for a file, at its first line.
        {"MissingInclude",
         "copy_ctor",
         "lessons/copy_ctor/main.cpp",
         "#include <cstring>",
         "",
         1,
         {{"lessons/copy_ctor/main.cpp:21", undeclared("strlen")},
          {"lessons/copy_ctor/main.cpp:7", include("cstring")},
          {"lessons/copy_ctor/main.cpp:23", undeclared("strcpy")}},
         {{"lessons/copy_ctor/main.cpp:21", undeclared("strlen")},
          {"lessons/copy_ctor/main.cpp:23", undeclared("strcpy")}}},
        {"MisspeltHeader",
         "russian_echo",
         echo,
         "#include <iostream>",
         "#include <iostrem>",
         1,
         {{echo + ":3", no_header("iostrem")}},
         {{echo + ":3", no_header("iostrem")}}},
        // The hint is at the '{' that is never closed: main's.
        {"UnclosedBrace",
         "russian_echo",
         echo,
         "    return 0;\n}\n",
         "    return 0;\n",
         1,
         {{echo + ":11", brace_open}},
         {{echo + ":11", brace_open}}},
        // A function in the middle of the file never closed: the compilers
        // complain at main and at the file's end.
        {"UnclosedBraceInTheMiddle",
         "copy_ctor",
         "lessons/copy_ctor/main.cpp",
         "<< name << endl;\n}\n",
         "<< name << endl;\n",
         1,
         {{"lessons/copy_ctor/main.cpp:37", brace_open}},
         {{"lessons/copy_ctor/main.cpp:37", brace_open}}},
        {"UnclosedParenthesis",
         "func_input",
         "lessons/func_input/main.cpp",
         "pow(x, 4);",
         "pow(x, 4;",
         1,
         {{"lessons/func_input/main.cpp:29", paren}},
         {{"lessons/func_input/main.cpp:29", paren}}},
        {"UnclosedString",
         "russian_echo",
         echo,
         "L\"Русский вывод\" << endl;",
         "L\"Русский вывод << endl;",
         1,
         {{echo + ":14", quote}},
         {{echo + ":14", quote}}},
        {"WrongNumberOfArguments",
         "func_input",
         "lessons/func_input/main.cpp",
         "    sub();",
         "    sub(1);",
         1,
         {{"lessons/func_input/main.cpp:24", arguments}},
         {{"lessons/func_input/subprog.h:4", arguments}}},
        {"ConstChanged",
         "copy_ctor",
         "lessons/copy_ctor/main.cpp",
         "void myclass::show()\n{\n",
         "void myclass::show()\n{\n    b = 0;\n",
         1,
         {{"lessons/copy_ctor/main.cpp:38", constant}},
         {{"lessons/copy_ctor/main.cpp:38", constant}}},
        {"AssignmentForComparison",
         "logic_ops",
         "lessons/logic_ops/main.cpp",
         "if (z < 18)",
         "if (z = 18)",
         0,
         {{"lessons/logic_ops/main.cpp:21", assign_compare}},
         {{"lessons/logic_ops/main.cpp:21", assign_compare}}},
        {"MainWithoutInt",
         "logic_ops",
         logic,
         "int main(int /*argc*/",
         "main(int /*argc*/",
         0,
         {{logic + ":8", main_int}},
         {{logic + ":8", main_int}},
         1},
        // The lesson runs and says "z <  18" for z = 22.
        {"EmptyIfBody",
         "logic_ops",
         logic,
         "if (z < 18)",
         "if (z < 18);",
         0,
         {{logic + ":21", empty_if}},
         {{logic + ":21", empty_if}}},
        {"ForWithCommas",
         "int_vector",
         "lessons/int_vector/main.cpp",
         "for (i = 0; i < 25; i++)",
         "for (int i = 0, i < 25, i++)",
         1,
         {{"lessons/int_vector/main.cpp:14", for_commas}},
         {{"lessons/int_vector/main.cpp:14", for_commas}}},
        {"ExcessInitializers",
         "name_vector",
         "lessons/name_vector/main.cpp",
         "\"Orlek    T.V.\"}",
         "\"Orlek    T.V.\", \"Sidorov  A.A.\"}",
         1,
         {{"lessons/name_vector/main.cpp:14", excess_init}},
         {{"lessons/name_vector/main.cpp:14", excess_init}}},
        // A way through getx() without return: Clang's program would stop at
        // its end, but x is 10 and that way is not taken.
        {"MissingReturn",
         "point_class",
         "lessons/point_class/main.cpp",
         "int getx() { return x; }",
         "int getx() { if (x > 0) return x; }",
         0,
         {{"lessons/point_class/main.cpp:18", no_return}},
         {{"lessons/point_class/main.cpp:18", no_return}}},
        {"StringForANumber",
         "logic_ops",
         logic,
         "    x = 4;",
         "    x = \"4\";",
         1,
         {{logic + ":15", string_to_number}},
         {{logic + ":15", string_to_number}}},
        // GCC's analyzer sees it at -O0 (the student's build), and Clang.
        {"UninitializedSum",
         "logic_ops",
         logic,
         "    n = 1;\n",
         "    n = 1;\n    int sum;\n    for (int i = 0; i < 3; i++)\n        sum += i;\n"
         "    cout << sum << endl;\n",
         0,
         {{logic + ":21", hint("uninitialized", "sum")}},
         {{logic + ":21", hint("uninitialized", "sum")}}},
        {"ElseWithoutIf",
         "logic_ops",
         logic,
         "        cout << \"z <  18\" << endl;\n",
         "        cout << \"z <  18\" << endl;\n        cout << \"z is small\" << endl;\n"
         "    else\n        cout << \"z is not small\" << endl;\n",
         1,
         {{logic + ":24", else_without_if}},
         {{logic + ":24", else_without_if}}},
        // Instead of eighty lines of candidates, one line.
        {"ShiftTheWrongWay",
         "logic_ops",
         logic,
         "    cout << \" \" << x",
         "    cout >> \" \" << x",
         1,
         {{logic + ":19", stream_direction}},
         {{logic + ":19", stream_direction}}},
        // On the screen 'сout' with a Russian 'с' looks like cout.
        {"RussianLetterInAName",
         "builtin_types",
         types,
         "    cout << \"Set data",
         "    \xd1\x81out << \"Set data",
         1,
         {{types + ":22", mixed_letter("\xd1\x81out", "1st", "1-я", "\xd1\x81")}},
         {{types + ":22", mixed_letter("\xd1\x81out", "1st", "1-я", "\xd1\x81")}}},
        // Without std::, wstring is unknown, and GCC leaves wstr undeclared:
        // the hint is wstring's, not wstr's.
        {"NoFollowOnForTheVariableOfAnUnknownType",
         "builtin_types",
         types,
         "using namespace std;",
         "",
         1,
         {{types + ":14", std_name("wcout")},
          {types + ":14", std_name("endl")},
          {types + ":17", undeclared("wstring")},
          {types + ":18", std_name("wcin")},
          {types + ":22", std_name("cout")},
          {types + ":23", std_name("cin")}},
         {{types + ":14", std_name("wcout")},
          {types + ":14", std_name("endl")},
          {types + ":17", std_name("wstring")},
          {types + ":18", std_name("wcin")},
          {types + ":22", std_name("cout")},
          {types + ":23", std_name("cin")}}},
        // The six mistakes of the first weeks.
        {"NarrowingInBraces",
         "logic_ops",
         logic,
         "    x = 4;\n",
         "    x = 4;\n    int w{3.7};\n    cout << w << endl;\n",
         1,
         {{logic + ":16", hint("narrowing")}},
         {{logic + ":16", hint("narrowing")}}},
        {"PushBackOfText",
         "int_vector",
         "lessons/int_vector/main.cpp",
         "        v.push_back(i);",
         "        v.push_back(\"i\");",
         1,
         {{"lessons/int_vector/main.cpp:15", hint("push_back_string")}},
         {{"lessons/int_vector/main.cpp:15", hint("push_back_string")}}},
        // A warning: the lesson runs.
        {"VariableLengthArray",
         "logic_ops",
         logic,
         "    n = 1;\n",
         "    n = 1;\n    int marks[n];\n    marks[0] = n;\n    cout << marks[0] << endl;\n",
         0,
         {{logic + ":19", hint("variable_length_array")}},
         {{logic + ":19", hint("variable_length_array")}}},
        // GCC adds a hundred and seventy lines of operator== candidates.
        {"SeveralCharactersInSingleQuotes",
         "russian_echo",
         echo,
         "    wcout << wstr << endl;\n",
         "    wcout << wstr << endl;\n    string s = \"abc\";\n    if (s == 'abc')\n"
         "        cout << s;\n",
         1,
         {{echo + ":20", hint("several_characters")}},
         {{echo + ":20", hint("several_characters")}}},
        {"VoidMain",
         "logic_ops",
         logic,
         "int main(int /*argc*/",
         "void main(int /*argc*/",
         1,
         {{logic + ":8", hint("main_void")}},
         {{logic + ":8", hint("main_void")}}},
        {"SemicolonAfterTheHeader",
         "func_input",
         "lessons/func_input/subprog.cpp",
         "void sub()\n{",
         "void sub();\n{",
         1,
         {{"lessons/func_input/subprog.cpp:7", hint("semicolon_before_body")}},
         {{"lessons/func_input/subprog.cpp:7", hint("semicolon_before_body")}}},
        // A reference to a local is an error in a student's build.
        {"ReferenceToALocalReturned",
         "point_class",
         "lessons/point_class/main.cpp",
         "    int getx() { return x; }",
         "    int& getx() { int copy = x; return copy; }",
         1,
         {{"lessons/point_class/main.cpp:18", hint("return_local", "copy")}},
         {{"lessons/point_class/main.cpp:18", hint("return_local", "copy")}}},
        // The Russian 'е' is typed where the name is declared; the compilers
        // complain where it is used, typed right.
        {"RussianLetterInADeclaredName",
         "logic_ops",
         logic,
         "    n = 1;\n",
         "    n = 1;\n    int s\xd0\xb5"
         "conds = 5;\n    cout << seconds << endl;\n",
         1,
         {{logic + ":19", mixed_letter("s\xd0\xb5"
                                       "conds",
                                       "2nd", "2-я", "\xd0\xb5")}},
         {{logic + ":19", mixed_letter("s\xd0\xb5"
                                       "conds",
                                       "2nd", "2-я", "\xd0\xb5")}}},
        // GCC: "expected primary-expression before ';' token"; Clang: "expected
        // expression". Either could mean many things, so no hint.
        {"NoHintForAnUnknownMessage",
         "russian_echo",
         echo,
         "    return 0;",
         "    int broken = ;\n    return 0;",
         1,
         {},
         {}},
    };
    return broken;
}

// The lines of TEXT that are hints: "course: FILE:LINE: ...".
std::string hint_lines(const std::string& text)
{
    static const std::regex hint("^course: [^ :]+:[0-9]+: .*");
    std::istringstream lines(text);
    std::string line, hints;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, hint))
            hints += line + "\n";
    }
    return hints;
}

// Whether GCC writes its messages in Russian here: its catalog and a Russian
// UTF-8 locale are installed.
bool gcc_speaks_russian()
{
    auto version = course::run(course::Spawn("/usr/bin/env", {"g++", "-dumpversion"}), "");
    std::string major = version.out.substr(0, version.out.find_first_of(".\n"));
    auto locales = course::run(course::Spawn("/usr/bin/env", {"locale", "-a"}), "");
    return std::filesystem::exists("/usr/share/locale/ru/LC_MESSAGES/gcc-" + major + ".mo") &&
           locales.out.find("ru_RU.utf8") != std::string::npos;
}

// The hint lines an edit must get, in the language asked for, as ./course
// prints them (with "course: ") or as hint_lines() gives them (without).
std::string expected_hints(const Broken& e, bool clang, bool russian, const std::string& first)
{
    std::string expected;
    for (const Expected& x : clang ? e.clang : e.gcc)
        expected += first + x.where + ": " + (russian ? x.hint.ru : x.hint.en) + "\n";
    return expected;
}

int expected_code(const Broken& e, bool clang)
{
    return clang && e.clang_code != -1 ? e.clang_code : e.code;
}

// ---- every edit, with each compiler ------------------------------------------------
//
// Each broken edit compiled as ./course run compiles it: the object of the
// edited file built by Ninja in the copy's own run build (the preset run,
// configured with the compiler), and the hints read from Ninja's output by
// the same matcher that ./course run gives it to. The build's other steps
// (linking, running the lesson) add nothing to the messages.

struct Compiler {
    const char* name;
    const char* cxx;  // what the build is configured with (CXX)
    bool clang;
};

const Compiler compilers[] = {
    {"Gcc", "g++", false},
    {"Clang", "clang++", true},
};

void PrintTo(const Compiler& c, std::ostream* os)
{
    *os << c.name;
}

class CompilerHints : public course_tree::CourseTree, public testing::WithParamInterface<Compiler> {
protected:
    // Ninja's output and status for the object of FILE (lessons/NAME/X.cpp)
    // of PROGRAM, in the locale of LANG. The object is removed first, so that
    // every call compiles: an edit that only warns leaves an object that is
    // up to date, and its second compile (in Russian, where GCC speaks it)
    // would be Ninja's "no work to do", with no message to read.
    course::Result compile(const std::string& program, const std::string& file,
                           const std::string& lang) const
    {
        const std::string object = "lessons/" + program + "/CMakeFiles/" + program + ".dir/" +
                                   std::filesystem::path(file).filename().string() + ".o";
        std::filesystem::remove(run_build() / object);
        return course::run(course::Spawn(course::find_in_path("ninja"),
                                         {"-C", run_build().string(), object}, {lang}),
                           "", course_tree::build_time);
    }
};

TEST_P(CompilerHints, EachBrokenEditGetsItsHints)
{
    const Compiler& c = GetParam();
    if (course::find_in_path(c.cxx).empty())
        GTEST_SKIP() << c.cxx << " is not installed";
    auto configured =
        course::run(course::Spawn(course::find_in_path("cmake"), {"--preset", "run"},
                                  {"LANG=C.UTF-8", std::string("CXX=") + c.cxx}, dir_.string()),
                    "", course_tree::build_time);
    ASSERT_EQ(configured.exit.code, 0) << configured.out << configured.err;
    const bool russian_messages = !c.clang && gcc_speaks_russian();
    for (const Broken& e : broken_edits()) {
        SCOPED_TRACE(e.name);
        const int code = expected_code(e, c.clang);
        const std::string source = read_file(dir_ / e.file);
        edit(e.file, e.from, e.to);
        course::Result english = compile(e.program, e.file, "LANG=C.UTF-8");
        for (bool russian : {false, true}) {
            const course::Result built = russian && russian_messages
                                             ? compile(e.program, e.file, "LANG=ru_RU.UTF-8")
                                             : english;
            std::string hints;
            for (const std::string& line :
                 course::hint_lines(hints_table(), built.out + built.err, dir_.string(), russian))
                hints += line + "\n";
            EXPECT_EQ(hints, expected_hints(e, c.clang, russian, "")) << built.out << built.err;
            EXPECT_NE(built.out.find(e.file + ":"), std::string::npos) << built.out;
            EXPECT_TRUE(built.exit.exited);
            EXPECT_EQ(built.exit.code == 0, code == 0) << built.out;
            if (russian && russian_messages) {
                EXPECT_NE(built.out.find(code == 0 ? "предупреждение: " : "ошибка: "),
                          std::string::npos)
                    << built.out;
            }
        }
        std::ofstream(dir_ / e.file, std::ios::binary | std::ios::trunc) << source;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CompilerHints, testing::ValuesIn(compilers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- through ./course run ------------------------------------------------------------
//
// What only ./course run shows: the hints printed after the compiler's own
// messages and before the line that says the build failed, in the user's
// language, and the run's status; a warning lets the lesson run. A compiler
// and a language a row, an edit that breaks the build and one that warns.

struct ThroughRun {
    const char* name;
    const char* cxx;
    bool clang;
    bool russian;
};

const ThroughRun runs[] = {
    {"Gcc_Russian", "g++", false, true},
    {"Clang_English", "clang++", true, false},
};

void PrintTo(const ThroughRun& r, std::ostream* os)
{
    *os << r.name;
}

class CourseHints : public course_tree::CourseTree,
                    public testing::WithParamInterface<ThroughRun> {};

TEST_P(CourseHints, RunShowsThemAfterTheCompilersMessages)
{
    const ThroughRun& b = GetParam();
    if (course::find_in_path(b.cxx).empty())
        GTEST_SKIP() << b.cxx << " is not installed";
    course::Env env = {b.russian ? "LANG=ru_RU.UTF-8" : "LANG=C.UTF-8",
                       std::string("CXX=") + b.cxx};
    build_tool(env);
    share_compiles_ = false;  // the messages name the copy's own files
    const bool russian_messages = b.russian && !b.clang && gcc_speaks_russian();
    for (const char* name : {"MissingSemicolon", "AssignmentForComparison"}) {
        const Broken& e =
            *std::find_if(broken_edits().begin(), broken_edits().end(),
                          [&](const Broken& x) { return x.name == std::string(name); });
        SCOPED_TRACE(e.name);
        const int code = expected_code(e, b.clang);
        std::string source = read_file(dir_ / e.file);
        edit(e.file, e.from, e.to);
        auto r = run({"run", e.program}, "", env);
        const std::string expected = expected_hints(e, b.clang, b.russian, "course: ");
        EXPECT_EQ(hint_lines(r.err), expected) << r.err;
        // The compiler's own messages come first, the hints after them, and
        // then the line that says the build failed.
        EXPECT_NE(r.err.find(e.file + ":"), std::string::npos) << r.err;
        std::string last =
            code == 0 ? ""
            : b.russian
                ? "course: " + e.program + " не собрался; почему — сказано в сообщениях выше\n"
                : "course: " + e.program + " did not build; the messages above say why\n";
        std::string tail = expected + last;
        EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), tail.size())), tail);
        if (russian_messages) {
            EXPECT_NE(r.err.find(code == 0 ? "предупреждение: " : "ошибка: "), std::string::npos)
                << r.err;
        }
        EXPECT_TRUE(r.exit.exited);
        EXPECT_EQ(r.exit.code, code);
        std::ofstream(dir_ / e.file, std::ios::binary | std::ios::trunc) << source;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CourseHints, testing::ValuesIn(runs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
