// The lessons that read nothing: each writes the same bytes on every run,
// in either locale and whatever is typed. stdout is a pipe, so lines ended by
// "\n" alone sit in the C library's buffer: they must still come out, in
// program order, and the greeting that func_math writes with printf must
// stand between the caption and "TestConsole ".
#include "expected.h"
#include "tables.h"

#include <gtest/gtest.h>

namespace {

struct Lesson {
    std::string name;
};

// The lessons that read nothing.
std::vector<Lesson> lessons_without_input()
{
    std::vector<Lesson> found;
    for (const std::string& name : harness::console_lessons())
        if (harness::expected::session(name).typed.empty())
            found.push_back({name});
    return found;
}

struct Typed {
    const char* name;
    std::string input;
};

// Test names say which case failed; the bytes are in the failure itself.
void PrintTo(const Lesson& l, std::ostream* os)
{
    *os << l.name;
}
void PrintTo(const Typed& t, std::ostream* os)
{
    *os << t.name;
}

// More than a pipe holds: the lesson ends without reading it, and that must
// not upset the test either.
const Typed typed[] = {{"NothingTyped", ""},
                       {"TextTyped", "текст 12 x\n\n"},
                       {"MoreThanAPipeHolds", std::string(1 << 20, 'x')}};

class FixedOutput : public testing::TestWithParam<std::tuple<Lesson, harness::Locale, Typed>> {};

TEST_P(FixedOutput, WritesTheSameBytesEveryRun)
{
    const auto& [lesson, locale, input] = GetParam();
    auto r = harness::run_lesson(lesson.name, input.input, locale.env);
    EXPECT_EQ(r.out, harness::expected::session(lesson.name).output());
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.exit.exited);
    EXPECT_EQ(r.exit.code, 0);
}

INSTANTIATE_TEST_SUITE_P(Lessons, FixedOutput,
                         testing::Combine(testing::ValuesIn(lessons_without_input()),
                                          testing::ValuesIn(harness::locales),
                                          testing::ValuesIn(typed)),
                         harness::JoinedNames());

}  // namespace
