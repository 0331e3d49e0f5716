// The messages' places and replacements: "{1}" filled once with its value,
// whatever the value holds (a student's folder may be named "{2}"), and a
// replacement that holds what it replaces taken once.
#include "course/support/text.h"

#include <gtest/gtest.h>

namespace {

struct Fill {
    const char* name;
    const char* text;
    std::vector<std::string> values;
    const char* filled;
};
void PrintTo(const Fill& f, std::ostream* os)
{
    *os << f.name;
}

const Fill fills[] = {
    {"InOrder", "{1} at line {2}", {"main", "7"}, "main at line 7"},
    {"PlaceTwice", "{1} and {1}", {"x"}, "x and x"},
    {"ValueLooksLikeAPlace", "{1} then {2}", {"{2}", "b"}, "{2} then b"},
    {"PlaceWithoutValue", "{1} {3}", {"a"}, "a {3}"},
    {"BracesThatAreNoPlace", "{} {x} {1", {"a"}, "{} {x} {1"},
    {"TenthPlace", "{10}", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
};

class Filled : public testing::TestWithParam<Fill> {};

TEST_P(Filled, PutsEachValueInItsPlaceOnce)
{
    EXPECT_EQ(course::filled(GetParam().text, GetParam().values), GetParam().filled);
}

INSTANTIATE_TEST_SUITE_P(Texts, Filled, testing::ValuesIn(fills),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Replaced, TakesEachOccurrenceOnceAndNothingForAnEmptyPattern)
{
    EXPECT_EQ(course::replaced("a@NAME@b@NAME@", "@NAME@", "x"), "axbx");
    EXPECT_EQ(course::replaced("aa", "a", "aa"), "aaaa");
    EXPECT_EQ(course::replaced("abc", "", "x"), "abc");
}

}  // namespace
