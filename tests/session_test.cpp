// Every recorded case of every console lesson (LESSON/sessions.txt), through
// pipes and in both locales: the exact bytes of its `out` lines, nothing on
// standard error, status 0. A terminal shows UTF-8 in both locales, so the
// bytes must be the same.
//
// stdout is a pipe, so lines ended by "\n" alone sit in the C library's
// buffer: they must still come out, in program order -- the greeting that
// func_input writes with puts and func_math with printf stands between
// captions written through the streams.
#include "course/support/text.h"
#include "lessons.h"
#include "tables.h"

#include <gtest/gtest.h>

namespace {

using course::LessonCase;

class Recorded : public testing::TestWithParam<std::tuple<LessonCase, course::Locale>> {};

TEST_P(Recorded, WritesTheRecordedBytes)
{
    const auto& [lc, locale] = GetParam();
    auto r = course::run_lesson(lc.lesson, lc.c.input(), locale.env);
    EXPECT_EQ(r.out, lc.c.output());
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.exit.exited);
    EXPECT_EQ(r.exit.code, 0);
}

INSTANTIATE_TEST_SUITE_P(Lessons, Recorded,
                         testing::Combine(testing::ValuesIn(course::all_cases()),
                                          testing::ValuesIn(course::locales)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name() + "_" +
                                    std::get<1>(info.param).name;
                         });

// A lesson that reads nothing writes the same whatever is typed -- more
// than a pipe holds, too: it ends without reading it, and that must not
// upset it either. A row holds its text once, as the table copies its rows
// many times over.
struct Typed {
    const char* name;
    const char* text;
    int times;
    std::string input() const { return course::repeat(text, times); }
};
void PrintTo(const Typed& t, std::ostream* os)
{
    *os << t.name;
}
const Typed typed[] = {{"TextTyped", "текст 12 x\n\n", 1}, {"MoreThanAPipeHolds", "x", 1 << 20}};

std::vector<std::string> lessons_without_input()
{
    std::vector<std::string> found;
    for (const std::string& name : course::console_lessons())
        if (course::usual(name).input().empty())
            found.push_back(name);
    return found;
}

class ReadsNothing : public testing::TestWithParam<std::tuple<std::string, course::Locale, Typed>> {
};

TEST_P(ReadsNothing, WritesTheSameWhateverIsTyped)
{
    const auto& [lesson, locale, input] = GetParam();
    auto r = course::run_lesson(lesson, input.input(), locale.env);
    EXPECT_EQ(r.out, course::usual(lesson).output());
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.exit.exited);
    EXPECT_EQ(r.exit.code, 0);
}

INSTANTIATE_TEST_SUITE_P(Lessons, ReadsNothing,
                         testing::Combine(testing::ValuesIn(lessons_without_input()),
                                          testing::ValuesIn(course::locales),
                                          testing::ValuesIn(typed)),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param).name +
                                    "_" + std::get<2>(info.param).name;
                         });

}  // namespace
