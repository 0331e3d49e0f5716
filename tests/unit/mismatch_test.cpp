// A difference of outputs named by its kind, for a beginner: the first group
// of lines that differ decides, and the most particular kind wins.
#include "course/sessions/mismatch.h"

#include <gtest/gtest.h>

namespace {

using course::Mismatch;

// One row holds an expected output, what the program wrote, the kind name_mismatch must report,
// and the English advice.
struct Named {
    const char* name;
    std::string expected, written;
    Mismatch kind;
    std::string words;  // in English; "" for none
};
void PrintTo(const Named& n, std::ostream* os)
{
    *os << n.name;
}

// FirstGroupDecides shows that once the first differing group ("1" against "2") is found, a later
// case difference ("b" against "B") no longer counts. NumberAndWordsDiffer shows that a changed
// number gives Number only when nothing else in the group differs. Both Latin letters and question
// marks in place of Cyrillic count as Garbled.
const Named named[] = {
    {"LastLineEndMissing", "Сумма 5\n", "Сумма 5", Mismatch::LineEnd,
     "a line end is missing after \"Сумма 5\": end the line with endl (or \"\\n\")"},
    {"TwoLinesJoined", "Сумма 5\nГотово\n", "Сумма 5Готово\n", Mismatch::LineEnd,
     "a line end is missing after \"Сумма 5\": end the line with endl (or \"\\n\")"},
    {"LineEndTooMany", "a: 1\n", "a:\n 1\n", Mismatch::LineEnd,
     "a line end too many after \"a:\": the case goes on in the same line there"},
    {"EmptyLineTooMany", "x\ny\n", "x\n\ny\n", Mismatch::LineEnd,
     "a line end too many after \"\": the case goes on in the same line there"},
    {"SpaceMissing", "Сумма: 5\n", "Сумма:5\n", Mismatch::Blanks,
     "only blanks differ: a space too many or too few, or one at the end of the line"},
    {"BlankAtTheEnd", "5\n", "5 \n", Mismatch::Blanks,
     "only blanks differ: a space too many or too few, or one at the end of the line"},
    {"TabForSpace", "a b\n", "a\tb\n", Mismatch::Blanks,
     "only blanks differ: a space too many or too few, or one at the end of the line"},
    {"RussianCase", "Сумма Ёлки\n", "сумма ёлки\n", Mismatch::Case,
     "only upper and lower case letters differ"},
    {"LatinCase", "Max = 3\n", "max = 3\n", Mismatch::Case,
     "only upper and lower case letters differ"},
    {"TransliteratedWithoutTheCodepage", "Сумма: 5\n", "Summa: 5\n", Mismatch::Garbled,
     "the Russian letters came out as other characters: usually setup_codepage() is missing as "
     "the first line of main, or Russian text goes to cout where it needs wcout and L\"...\""},
    {"QuestionMarks", "Привет\n", "??????\n", Mismatch::Garbled,
     "the Russian letters came out as other characters: usually setup_codepage() is missing as "
     "the first line of main, or Russian text goes to cout where it needs wcout and L\"...\""},
    {"NumberDiffers", "Сумма 9, наибольшее 7\n", "Сумма 9, наибольшее 4\n", Mismatch::Number,
     "a number differs: 7 is expected, 4 is written"},
    {"NegativeNumber", "x = -3\n", "x = 3\n", Mismatch::Number,
     "a number differs: -3 is expected, 3 is written"},
    {"FirstGroupDecides", "a\n1\nsame\nb\n", "a\n2\nsame\nB\n", Mismatch::Number,
     "a number differs: 1 is expected, 2 is written"},
    {"OtherWords", "Сумма 5\n", "Итого 5\n", Mismatch::Other, ""},
    {"NothingWritten", "Сумма 5\n", "", Mismatch::Other, ""},
    {"NumberAndWordsDiffer", "Сумма 5\n", "Итог 6\n", Mismatch::Other, ""},
};

class NameMismatch : public testing::TestWithParam<Named> {};

TEST_P(NameMismatch, SaysWhatKindOfDifferenceItIs)
{
    const Named& n = GetParam();
    // Every row has outputs that differ, so a value must come back.
    const auto m = course::name_mismatch(n.expected, n.written);
    // ASSERT ends the case on an empty result, before m-> would be read.
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->kind, n.kind);
    // Only the English words are compared; the rows for Other expect them to be empty.
    EXPECT_EQ(m->words.en, n.words);
}

INSTANTIATE_TEST_SUITE_P(Outputs, NameMismatch, testing::ValuesIn(named),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NameMismatch, NoneForTheSameOutput)
{
    // Identical outputs give no value at all, not a value with some kind.
    EXPECT_FALSE(course::name_mismatch("a\n", "a\n").has_value());
}

}  // namespace
