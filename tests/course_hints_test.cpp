// The hints ./course run prints after the compiler's messages: a lesson
// broken in the ways beginners break it, built with GCC and with Clang, in
// English and in Russian. Each broken edit gives exactly its hint lines, after
// the compiler's messages and before the line that says the build failed; an
// edit whose message no pattern knows gives none.
#include "course_tree.h"
#include "hints.h"

#include <regex>
#include <sstream>

#include <gtest/gtest.h>

namespace {

using course_tree::read_file;

// A hint's text in both languages, from hints.txt as the tool reads it, with
// {1} filled in.
struct Hint {
    std::string en;
    std::string ru;
};

Hint hint(const char* name, const std::string& value = {})
{
    static const course::Hints table = course::read_hints(COURSE_SOURCE_DIR "/hints.txt");
    const course::Hint* h = table.find(name);
    if (h == nullptr)
        throw std::runtime_error(std::string("hints.txt has no hint ") + name);
    auto fill = [&](std::string text) {
        for (std::size_t at; (at = text.find("{1}")) != std::string::npos;)
            text.replace(at, 3, value);
        return text;
    };
    return {fill(h->en), fill(h->ru)};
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
// broken build exits with 1, a warning lets the lesson run (0).
struct Broken {
    const char* name;
    std::string program;
    std::string file;
    std::string from;
    std::string to;
    int code;
    std::vector<Expected> gcc;
    std::vector<Expected> clang;
};

const std::string echo = "russian_echo/main.cpp";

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
        // wstr either.
        {"NoUsingNamespaceStd",
         "russian_echo",
         echo,
         "using namespace std;",
         "",
         1,
         {{echo + ":14", std_name("wcout")},
          {echo + ":14", std_name("endl")},
          {echo + ":16", undeclared("wstring")},
          {echo + ":17", std_name("wcin")},
          {echo + ":17", undeclared("wstr")}},
         {{echo + ":14", std_name("wcout")},
          {echo + ":14", std_name("endl")},
          {echo + ":16", std_name("wstring")},
          {echo + ":17", std_name("wcin")}}},
        // Each hint once for a file, at its first line.
        {"MissingInclude",
         "copy_ctor",
         "copy_ctor/main.cpp",
         "#include <cstring>",
         "",
         1,
         {{"copy_ctor/main.cpp:21", undeclared("strlen")},
          {"copy_ctor/main.cpp:7", include("cstring")},
          {"copy_ctor/main.cpp:23", undeclared("strcpy")}},
         {{"copy_ctor/main.cpp:21", undeclared("strlen")},
          {"copy_ctor/main.cpp:23", undeclared("strcpy")}}},
        {"MisspeltHeader",
         "russian_echo",
         echo,
         "#include <iostream>",
         "#include <iostrem>",
         1,
         {{echo + ":3", no_header("iostrem")}},
         {{echo + ":3", no_header("iostrem")}}},
        {"UnclosedBrace",
         "russian_echo",
         echo,
         "    return 0;\n}\n",
         "    return 0;\n",
         1,
         {{echo + ":20", brace}},
         {{echo + ":20", brace}}},
        {"UnclosedParenthesis",
         "func_input",
         "func_input/main.cpp",
         "pow(x, 4);",
         "pow(x, 4;",
         1,
         {{"func_input/main.cpp:29", paren}},
         {{"func_input/main.cpp:29", paren}}},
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
         "func_input/main.cpp",
         "    sub();",
         "    sub(1);",
         1,
         {{"func_input/main.cpp:24", arguments}},
         {{"func_input/subprog.h:4", arguments}}},
        {"ConstChanged",
         "copy_ctor",
         "copy_ctor/main.cpp",
         "void myclass::show()\n{\n",
         "void myclass::show()\n{\n    b = 0;\n",
         1,
         {{"copy_ctor/main.cpp:38", constant}},
         {{"copy_ctor/main.cpp:38", constant}}},
        {"AssignmentForComparison",
         "logic_ops",
         "logic_ops/main.cpp",
         "if (z < 18)",
         "if (z = 18)",
         0,
         {{"logic_ops/main.cpp:21", assign_compare}},
         {{"logic_ops/main.cpp:21", assign_compare}}},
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

// A compiler and a language, one copy of the tree for all the edits.
struct Build {
    const char* name;
    const char* cxx;  // what the build is configured with (CXX)
    bool clang;
    bool russian;
};

const Build builds[] = {
    {"Gcc_English", "g++", false, false},
    {"Gcc_Russian", "g++", false, true},
    {"Clang_English", "clang++", true, false},
    {"Clang_Russian", "clang++", true, true},
};

void PrintTo(const Build& b, std::ostream* os)
{
    *os << b.name;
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

class CourseHints : public course_tree::CourseTree, public testing::WithParamInterface<Build> {};

TEST_P(CourseHints, EachBrokenEditGetsItsHints)
{
    const Build& b = GetParam();
    if (course_tree::find_in_path(b.cxx).empty())
        GTEST_SKIP() << b.cxx << " is not installed";
    course::Env env = {b.russian ? "LANG=ru_RU.UTF-8" : "LANG=C.UTF-8",
                       std::string("CXX=") + b.cxx};
    const bool russian_messages = b.russian && !b.clang && gcc_speaks_russian();
    for (const Broken& e : broken_edits()) {
        SCOPED_TRACE(e.name);
        std::string source = read_file(dir_ / e.file);
        edit(e.file, e.from, e.to);
        auto r = run({"run", e.program}, "", env);
        std::string expected;
        for (const Expected& x : b.clang ? e.clang : e.gcc)
            expected += "course: " + x.where + ": " + (b.russian ? x.hint.ru : x.hint.en) + "\n";
        EXPECT_EQ(hint_lines(r.err), expected) << r.err;
        // The compiler's own messages come first, the hints after them, and
        // then the line that says the build failed.
        EXPECT_NE(r.err.find(e.file + ":"), std::string::npos) << r.err;
        std::string last =
            e.code == 0 ? ""
            : b.russian
                ? "course: " + e.program + " не собрался; почему — сказано в сообщениях выше\n"
                : "course: " + e.program + " did not build; the messages above say why\n";
        std::string tail = expected + last;
        EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), tail.size())), tail);
        if (russian_messages) {
            EXPECT_NE(r.err.find(e.code == 0 ? "предупреждение: " : "ошибка: "), std::string::npos)
                << r.err;
        }
        EXPECT_TRUE(r.exit.exited);
        EXPECT_EQ(r.exit.code, e.code);
        std::ofstream(dir_ / e.file, std::ios::binary | std::ios::trunc) << source;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CourseHints, testing::ValuesIn(builds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
