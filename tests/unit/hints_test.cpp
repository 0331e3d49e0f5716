// The hint matcher on the compilers' own message lines, with the course's
// hints.txt: which line gets which hint, in which language, and which gets
// none. (tests/course_hints_test.cpp builds broken lessons with the real
// compilers; this is the matcher alone.)
#include "hints.h"

#include <gtest/gtest.h>

namespace {

const course::Hints& table()
{
    static const course::Hints hints = course::read_hints(COURSE_SOURCE_DIR "/hints.txt");
    return hints;
}

// The hint NAME's text, {1} filled in.
std::string text(const char* name, bool russian, const std::string& value = {})
{
    const course::Hint* h = table().find(name);
    std::string t = h == nullptr ? "no hint " + std::string(name) : russian ? h->ru : h->en;
    for (std::size_t at; (at = t.find("{1}")) != std::string::npos;)
        t.replace(at, 3, value);
    return t;
}

struct Output {
    const char* name;
    std::string messages;  // what the compiler wrote
    bool russian;
    std::vector<std::string> hints;   // "FILE:LINE: " and the hint's name
    std::vector<std::string> values;  // {1} of each
};
void PrintTo(const Output& o, std::ostream* os)
{
    *os << o.name;
}

const Output outputs[] = {
    {"GccSemicolon",
     "/c/a/main.cpp:14:40: error: expected ';' before 'wcout'\n",
     false,
     {"a/main.cpp:14: semicolon"},
     {""}},
    {"GccRussianQuotes",
     "/c/a/main.cpp:18:5: ошибка: нет декларации «wcuot» в этой области видимости\n",
     true,
     {"a/main.cpp:18: undeclared"},
     {"wcuot"}},
    {"GccUtf8Quotes",
     "/c/a/main.cpp:18:5: error: \u2018wcuot\u2019 was not declared in this scope\n",
     false,
     {"a/main.cpp:18: undeclared"},
     {"wcuot"}},
    {"ClangInColour",
     "\x1b[1m/c/a/main.cpp:14:40: \x1b[0m\x1b[0;1;31merror: \x1b[0m\x1b[1mexpected ';' after "
     "expression\x1b[0m\n",
     false,
     {"a/main.cpp:14: semicolon"},
     {""}},
    {"OutsideTheCourseKeepsItsPath",
     "/elsewhere/x.cpp:3:1: error: expected '}' at end of input\n",
     false,
     {"/elsewhere/x.cpp:3: brace"},
     {""}},
    {"OnceForAFile",
     "/c/a/main.cpp:5:1: error: 'cout' was not declared in this scope; did you mean 'std::cout'?\n"
     "/c/a/main.cpp:6:1: error: 'cout' was not declared in this scope; did you mean 'std::cout'?\n",
     false,
     {"a/main.cpp:5: std_name"},
     {"cout"}},
    {"NoFollowOnAfterAMissingSemicolon",
     "/c/a/main.cpp:14:40: error: expected ';' before 'int'\n"
     "/c/a/main.cpp:16:5: error: 'x' was not declared in this scope\n",
     false,
     {"a/main.cpp:14: semicolon"},
     {""}},
    {"UnknownMessageGetsNone",
     "/c/a/main.cpp:14:16: error: expected primary-expression before ';' token\n",
     false,
     {},
     {}},
    {"NotAMessageLine", "In function 'int main(int, char**)':\n", false, {}, {}},
};

class HintMatcher : public testing::TestWithParam<Output> {};

TEST_P(HintMatcher, GivesTheHintOfEachKnownMessage)
{
    const Output& o = GetParam();
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < o.hints.size(); ++i) {
        const std::string& h = o.hints[i];
        auto colon = h.rfind(": ");
        expected.push_back(h.substr(0, colon + 2) +
                           text(h.substr(colon + 2).c_str(), o.russian, o.values[i]));
    }
    EXPECT_EQ(course::hint_lines(table(), o.messages, "/c", o.russian), expected);
}

INSTANTIATE_TEST_SUITE_P(Messages, HintMatcher, testing::ValuesIn(outputs),
                         [](const auto& info) { return std::string(info.param.name); });

// A broken row of the table is named by its line.
TEST(HintsTable, BrokenRowIsNamedByItsLine)
{
    const std::pair<std::string, std::string> rows[] = {
        {"hint a | only English\n", "f:1: a hint row is: hint NAME | English | Russian"},
        {"# c\nmatch a | GCC | (\n", "f:2: the pattern is not a valid extended regular expression"},
        {"match b | GCC | x\n", "f: a match names the hint 'b', which has no hint row"},
        {"hnit a | b | c\n", "f:1: a row begins with hint, match or after"},
    };
    for (const auto& [text, error] : rows) {
        try {
            course::parse_hints(text, "f");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const course::HintsError& e) {
            EXPECT_EQ(std::string(e.what()), error);
        }
    }
}

}  // namespace
