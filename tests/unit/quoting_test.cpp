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

}  // namespace
