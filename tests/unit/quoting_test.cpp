// The sessions file's text quoting and its lines, read as the tool reads
// them: what each byte becomes in the file, and what each kind of line
// makes of a case.
#include "course/sessions/sessions.h"

#include <gtest/gtest.h>

namespace {

struct Quoted {
    const char* name;
    std::string bytes;
    std::string text;  // as the file writes it
};
void PrintTo(const Quoted& q, std::ostream* os)
{
    *os << q.name;
}

const Quoted quoted[] = {
    {"LineEnd", "a\n", "\"a\\n\""},
    {"BlankAtTheEnd", "a \n", "\"a \\n\""},
    {"TabAndReturn", "\t\r", "\"\\t\\r\""},
    {"QuoteAndBackslash", "\"\\", "\"\\\"\\\\\""},
    {"ControlByte", std::string("\x01\x00", 2), "\"\\x01\\x00\""},
    {"Delete", "\x7f", "\"\\x7f\""},
    {"Cyrillic", "Ёж", "\"Ёж\""},
    {"InvalidUtf8", "\xd0", "\"\\xd0\""},
    {"OtherUtf8", "€", "\"\\xe2\\x82\\xac\""},
    {"Empty", "", "\"\""},
};

class Quoting : public testing::TestWithParam<Quoted> {};

TEST_P(Quoting, WritesEachByteVisiblyAndReadsItBack)
{
    EXPECT_EQ(course::quote(GetParam().bytes), GetParam().text);
    auto s = course::parse_sessions("case A\nout " + GetParam().text + "\n", "f");
    ASSERT_EQ(s.cases.size(), 1U);
    EXPECT_EQ(s.cases[0].output(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Quoting, testing::ValuesIn(quoted),
                         [](const auto& info) { return std::string(info.param.name); });

// What a case's lines make of it: the typed input, the output before and
// after the key, the Windows output, a repeated text.
TEST(SessionsLines, MakeTheCase)
{
    auto s = course::parse_sessions("# head\n\n"
                                    "case Sum\n"
                                    "out \"a? \"\n"
                                    "in  \"3 4\\n\"\n"
                                    "out \"7\\n\"\n"
                                    "key\n"
                                    "out \"bye\\n\"\n"
                                    "windows \"w\\n\"\n"
                                    "# why\n"
                                    "case Long\n"
                                    "in \"ab\" * 3\n",
                                    "f");
    ASSERT_EQ(s.cases.size(), 2U);
    const course::Case& sum = s.cases[0];
    EXPECT_EQ(s.header, "# head\n\n");
    EXPECT_EQ(s.cases[1].comment, "# why\n");
    EXPECT_EQ(sum.input(), "3 4\n");
    EXPECT_EQ(sum.before_key(), "a? 7\n");
    EXPECT_EQ(sum.after_key(), "bye\n");
    EXPECT_TRUE(sum.waits());
    EXPECT_TRUE(sum.has_windows);
    EXPECT_EQ(sum.windows, "w\n");
    EXPECT_EQ(sum.screen(), "a? 3 4\r\n7\r\n");
    EXPECT_EQ(s.cases[1].input(), "ababab");
    EXPECT_FALSE(s.cases[1].waits());
    // Written back, the file is as it was.
    EXPECT_EQ(course::format_sessions(s),
              course::format_sessions(course::parse_sessions(course::format_sessions(s), "f")));
}

// An exercise's own limits, above its cases: what each line sets, and
// that a file without them has the defaults.
struct Setting {
    const char* name;
    std::string lines;
    std::chrono::milliseconds time;
    std::size_t memory;
};
void PrintTo(const Setting& s, std::ostream* os)
{
    *os << s.name;
}

const course::Limits defaults;
const Setting settings[] = {
    {"None", "", defaults.time, defaults.memory},
    {"Time", "time 2 s\n", std::chrono::seconds(2), defaults.memory},
    {"Memory", "memory 64 MiB\n", defaults.time, std::size_t{64} << 20},
    {"MemoryInGiB", "memory 2 GiB\n", defaults.time, std::size_t{2} << 30},
    {"BothWithComments", "# a long computation\ntime 20 s\n\n# a big table\nmemory 512 MiB\n",
     std::chrono::seconds(20), std::size_t{512} << 20},
};

class SessionsLimits : public testing::TestWithParam<Setting> {};

TEST_P(SessionsLimits, SetTheExercisesOwn)
{
    const std::string text = "# head\n" + GetParam().lines + "case A\nout \"a\"\n";
    auto s = course::parse_sessions(text, "f");
    EXPECT_EQ(s.limits.time, GetParam().time);
    EXPECT_EQ(s.limits.memory, GetParam().memory);
    EXPECT_EQ(s.limits.wall(), 3 * GetParam().time) << "the clock allows three times as long";
    EXPECT_EQ(course::format_sessions(s), text) << "written back as it was";
}

INSTANTIATE_TEST_SUITE_P(Lines, SessionsLimits, testing::ValuesIn(settings),
                         [](const auto& info) { return std::string(info.param.name); });

struct BrokenSetting {
    const char* name;
    std::string text;
    std::string error;
};
void PrintTo(const BrokenSetting& b, std::ostream* os)
{
    *os << b.name;
}

const BrokenSetting broken_settings[] = {
    {"TimeWithoutUnit", "time 2\n", "f:1: `time` takes whole seconds from 1 to 60: time 2 s"},
    {"TimeZero", "time 0 s\n", "f:1: `time` takes whole seconds from 1 to 60: time 2 s"},
    {"TimeTooLong", "time 61 s\n", "f:1: `time` takes whole seconds from 1 to 60: time 2 s"},
    {"TimeInMilliseconds", "time 500 ms\n",
     "f:1: `time` takes whole seconds from 1 to 60: time 2 s"},
    {"MemoryInMegabytes", "memory 64 MB\n",
     "f:1: `memory` takes MiB or GiB, a whole number: memory 64 MiB"},
    {"InsideACase", "case A\ntime 2 s\n",
     "f:2: `time` stands above the first case: it holds for all of them"},
};

class BrokenSessionsLimits : public testing::TestWithParam<BrokenSetting> {};

TEST_P(BrokenSessionsLimits, AreNamedByLine)
{
    try {
        course::parse_sessions(GetParam().text, "f");
        FAIL() << "taken";
    } catch (const course::SessionsError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, BrokenSessionsLimits, testing::ValuesIn(broken_settings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
