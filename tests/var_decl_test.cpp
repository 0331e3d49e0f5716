// var_decl: five values read narrowly (a char, an int, a long, a float and a
// double), then six lines. A value that no read could set -- after a failed
// read or at the end of input -- prints as 0, and ch as a blank.
#include "expected.h"
#include "tables.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    std::string input;
    std::string ch, x, y, z, d;  // as printed
};

const Case cases[] = {
    {"OneLine", "q 12 -7 2.50 3.25\n", "q", "12", "-7", "2.5", "3.25"},
    {"LineEndsAndTabsSkipped", "\n\n\nq\n12\t-7\n\n2.50\n3.25\n", "q", "12", "-7", "2.5", "3.25"},
    {"CharGluedToNumber", "q12 -7 2.5 3\n", "q", "12", "-7", "2.5", "3"},
    {"DigitAsChar", "78 9 1 2\n", "7", "8", "9", "1", "2"},
    // y takes the whole part; the rest, .5, is read as z.
    {"FractionForY", "a 1 7.5 9\n", "a", "1", "7", "0.5", "9"},
    // x takes 2; y meets the point, gets 0 and the stream fails.
    {"FractionForX", "a 2.5 3 4 5\n", "a", "2", "0", "0", "0"},
    {"LettersForX", "a abc 3 4 5\n", "a", "0", "0", "0", "0"},
    {"LettersForZ", "a 1 2 abc 5\n", "a", "1", "2", "0", "0"},
    {"EndOfInputAtOnce", "", " ", "0", "0", "0", "0"},
    {"OnlyLineEnds", "\n\n", " ", "0", "0", "0", "0"},
    {"EndOfInputAfterChar", "q", "q", "0", "0", "0", "0"},
    {"EndOfInputAfterX", "q 5\n", "q", "5", "0", "0", "0"},
    {"SixSignificantDigits", "q 1 2 1234567 3.14159265\n", "q", "1", "2", "1.23457e+06", "3.14159"},
    {"WholeNumbersForZAndD", "q 1 2 4 5\n", "q", "1", "2", "4", "5"},
    {"ExponentsAndSigns", "q +1 -2 -2.5e-3 1e10\n", "q", "1", "-2", "-0.0025", "1e+10"},
    // Out of range: the nearest value is stored and the stream fails.
    {"XBeyondInt", "q 3000000000 5 1 2\n", "q", "2147483647", "0", "0", "0"},
    // long is 64 bits here (32 on the course's home platform, where this
    // value fails): it is accepted.
    {"YBeyond32Bits", "q 1 3000000000 1 2\n", "q", "1", "3000000000", "1", "2"},
    {"YBeyond64Bits", "q 1 99999999999999999999 1 2\n", "q", "1", "9223372036854775807", "0", "0"},
};

// Test names say which case failed; the bytes are in the failure itself.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class VarDecl : public testing::TestWithParam<std::tuple<Case, harness::Locale>> {};

TEST_P(VarDecl, PrintsTheValuesRead)
{
    const auto& [c, locale] = GetParam();
    auto r = harness::run_lesson("var_decl", c.input, locale.env);
    EXPECT_EQ(r.out, harness::expected::var_decl(c.ch, c.x, c.y, c.z, c.d));
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.exit.exited);
    EXPECT_EQ(r.exit.code, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, VarDecl,
                         testing::Combine(testing::ValuesIn(cases),
                                          testing::ValuesIn(harness::locales)),
                         harness::JoinedNames());

}  // namespace
