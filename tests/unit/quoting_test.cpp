// The sessions file's text quoting and its lines, read as the tool reads
// them: what each byte becomes in the file, what each kind of line makes of
// a case, what a line that breaks the rules is told, and that a file written
// back is the file that was read.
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

// The comment lines above the first case are the file's up to the last empty
// line among them, and the case's after it (all of them where there is no
// empty line), as above any other case: an exercise's first case has its
// hint there.
struct FirstComment {
    const char* name;
    std::string above, header, comment;
};
void PrintTo(const FirstComment& f, std::ostream* os)
{
    *os << f.name;
}

const FirstComment first_comments[] = {
    {"HeaderThenTheCasesComment", "# head\n\n# en: why\n", "# head\n\n", "# en: why\n"},
    {"HeaderOnly", "# head\n\n", "# head\n\n", ""},
    {"NoEmptyLineIsAllTheCases", "# en: a\n# ru: б\n", "", "# en: a\n# ru: б\n"},
    {"TheLastEmptyLineSplits", "# a\n\n# b\n\n# c\n", "# a\n\n# b\n\n", "# c\n"},
    {"BlanksCountAsEmpty", "# a\n  \n# c\n", "# a\n  \n", "# c\n"},
    {"Nothing", "", "", ""},
};

class FirstCaseComment : public testing::TestWithParam<FirstComment> {};

TEST_P(FirstCaseComment, IsTheCasesAfterTheLastEmptyLine)
{
    const FirstComment& f = GetParam();
    const std::string text = f.above + "case A\nout \"x\"\n";
    const course::Sessions s = course::parse_sessions(text, "f");
    ASSERT_EQ(s.cases.size(), 1U);
    EXPECT_EQ(s.header, f.header);
    EXPECT_EQ(s.cases[0].comment, f.comment);
    EXPECT_EQ(course::format_sessions(s), text);
}

INSTANTIATE_TEST_SUITE_P(Comments, FirstCaseComment, testing::ValuesIn(first_comments),
                         [](const auto& info) { return std::string(info.param.name); });

// A line that breaks the file's rules: the file and the line's number, and
// what is wrong, in words a teacher acts on. (tests/sessions_file_test.cpp
// shows what check and record do with such a file.)
struct Broken {
    const char* name;
    std::string text;
    std::string error;  // after "FILE:"
};
void PrintTo(const Broken& b, std::ostream* os)
{
    *os << b.name;
}

const Broken broken[] = {
    {"NoClosingQuote", "case A\nin \"abc\n", "2: the text has no closing \""},
    {"NoQuotes", "case A\nout abc\n", "2: a text in double quotes is missing"},
    {"UnknownEscape", "case A\nin \"a\\qb\"\n",
     "2: unknown escape \\q; use \\n \\t \\r \\\\ \\\" or \\xHH"},
    {"ShortHexEscape", "case A\nin \"\\x4\"\n", "2: \\x takes two hex digits: \\x0a, \\xff"},
    {"TwoTextsOnALine", "case A\nin \"a\" \"b\"\n", "2: more after the text: one text a line"},
    {"NoCountAfterStar", "case A\nin \"a\" * x\n",
     "2: after * comes how many times, a whole number from 1"},
    {"StepBeforeCase", "# head\nin \"a\"\n", "2: `in` before the first `case NAME`"},
    {"UnknownLine", "case A\nkey\nwait\n",
     "3: unknown line `wait`; a line is case, in, out, key, eof, windows, time, memory or a # "
     "comment"},
    {"TwoKeys", "case A\nkey\nkey\n", "3: a second `key` in the case"},
    {"InputAfterItsEnd", "case A\neof\nin \"a\"\n", "3: an `in` after `eof`: the input has ended"},
    {"TwoCasesOneName", "case A\ncase A\n", "2: a second case named A"},
    {"CaseNameWithBlank", "case A b\n",
     "1: a case is named with Latin letters, digits and _: case Sum"},
    {"CommentInsideACase", "case A\nin \"a\\n\"\n# why\nout \"a\\n\"\n",
     "4: a comment inside a case; put it above the case's `case` line"},
    // An exercise's own limits, above its cases.
    {"TimeWithoutUnit", "time 2\n", "1: `time` takes whole seconds from 1 to 60: time 2 s"},
    {"TimeZero", "time 0 s\n", "1: `time` takes whole seconds from 1 to 60: time 2 s"},
    {"TimeTooLong", "time 61 s\n", "1: `time` takes whole seconds from 1 to 60: time 2 s"},
    {"TimeInMilliseconds", "time 500 ms\n", "1: `time` takes whole seconds from 1 to 60: time 2 s"},
    {"MemoryInMegabytes", "memory 64 MB\n",
     "1: `memory` takes MiB or GiB, a whole number: memory 64 MiB"},
    {"LimitInsideACase", "case A\ntime 2 s\n",
     "2: `time` stands above the first case: it holds for all of them"},
};

class BrokenLine : public testing::TestWithParam<Broken> {};

TEST_P(BrokenLine, IsNamedByFileAndLine)
{
    try {
        course::parse_sessions(GetParam().text, "lessons/x/sessions.txt");
        ADD_FAILURE() << "read without a word";
    } catch (const course::SessionsError& e) {
        EXPECT_EQ(std::string(e.what()), "lessons/x/sessions.txt:" + GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, BrokenLine, testing::ValuesIn(broken),
                         [](const auto& info) { return std::string(info.param.name); });

// A file in the form record writes (`in  ` aligned with `out `), read and
// written back, is the same file byte for byte: each text, comment and
// repetition stays as the teacher wrote it.
struct Written {
    const char* name;
    std::string text;
};
void PrintTo(const Written& w, std::ostream* os)
{
    *os << w.name;
}

const Written written[] = {
    {"Empty", ""},
    {"CommentsOnly", "# only a head\n\n"},
    {"HeadCaseAndTrailer", "# head\n\ncase A\nout \"a\\n\"\n\n# trailer\n"},
    {"RepeatedText", "case Long\nin  \"ab\" * 3\nout \"x\"*2\n"},
    {"EscapesAsWritten", "case E\nin  \"\\x41\\t\"\nout \"\\xd0\\x81\"\n"},
    {"KeyEofAndWindows", "case K\nout \"a? \"\nin  \"1\\n\"\neof\nkey\nout \"b\\n\"\n"
                         "windows \"a? b\\n\"\n"},
    {"CommentAboveEachCase", "# first\ncase A\nout \"a\"\n# second\ncase B\nout \"b\"\n"},
};

class WrittenBack : public testing::TestWithParam<Written> {};

TEST_P(WrittenBack, IsTheFileThatWasRead)
{
    EXPECT_EQ(course::format_sessions(course::parse_sessions(GetParam().text, "f")),
              GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Files, WrittenBack, testing::ValuesIn(written),
                         [](const auto& info) { return std::string(info.param.name); });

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

}  // namespace
