// Every console lesson once under valgrind's memcheck, with ordinary input,
// failed reads and the end of input: no invalid access, no leak, and no
// uninitialised byte reaching the output (memcheck checks what write() is
// given). The output under valgrind is the same as without it.
#include "lessons.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

#ifndef VALGRIND
#error "VALGRIND must name the valgrind program"
#endif

namespace {

struct Case {
    std::string lesson;
    std::string name;
    std::string input;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.lesson << "/" << c.name;
}

// Failed reads, and bytes that are no text.
const Case more[] = {
    {"russian_echo", "InvalidBytes", "\xff\xd0\n"},
    {"builtin_types", "FailedRead", "x\nabc\n"},
    {"var_decl", "FailedRead", "q abc\n"},
};

// Every console lesson with its usual input; one that reads also with none
// at all, and with the cases above.
std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const std::string& lesson : course::console_lessons()) {
        const course::Case& session = course::usual(lesson);
        if (session.input().empty()) {
            all.push_back({lesson, "NoInput", ""});
            continue;
        }
        all.push_back({lesson, "Usual", session.input()});
        all.push_back({lesson, "EndOfInput", ""});
        for (const Case& c : more)
            if (c.lesson == lesson)
                all.push_back(c);
    }
    return all;
}

class Memcheck : public testing::TestWithParam<Case> {};

TEST_P(Memcheck, CleanRun)
{
    const Case& c = GetParam();
    auto plain = course::run_lesson(c.lesson, c.input);
    auto checked =
        course::run(course::Spawn(VALGRIND, {"--quiet", "--error-exitcode=99", "--leak-check=full",
                                             "--show-leak-kinds=definite,indirect,possible",
                                             "--errors-for-leak-kinds=definite,indirect,possible",
                                             "--track-origins=yes", course::program(c.lesson)}),
                    c.input, 120s);
    ASSERT_TRUE(checked.exit.exited);
    EXPECT_EQ(checked.exit.code, 0) << checked.err;
    EXPECT_EQ(checked.err, "");
    EXPECT_EQ(checked.out, plain.out);
}

INSTANTIATE_TEST_SUITE_P(Lessons, Memcheck, testing::ValuesIn(cases()), [](const auto& info) {
    return info.param.lesson + "_" + info.param.name;
});

}  // namespace
