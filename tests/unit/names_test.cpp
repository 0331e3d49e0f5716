// The names nearest to a mistyped one, as `./course run` suggests them.
#include "course/advice/names.h"

#include <gtest/gtest.h>

namespace {

// The order of this list decides between names that are equally near.
const std::vector<std::string> programs = {"russian_echo", "builtin_types", "func_input",
                                           "func_math",    "var_decl",      "logic_ops",
                                           "point_struct", "point_class",   "my_program"};

struct Typed {
    const char* name;
    std::string typed;
    // The names expected, nearest first; an empty list when nothing is near enough.
    std::vector<std::string> nearest;
};
void PrintTo(const Typed& t, std::ostream* os)
{
    *os << t.name;
}

// The rows show that letter case is ignored, and that a name is found from a part of it, from its
// start, or with a swap or a missing letter. Ties keep the list's order, so point_struct comes
// before point_class, just as in programs.
const Typed typed[] = {
    {"TwoLettersSwapped", "bulitin_types", {"builtin_types"}},
    {"LetterCase", "Builtin_Types", {"builtin_types"}},
    {"PartOfTheName", "echo", {"russian_echo"}},
    {"StartOfTwoNames", "func", {"func_input", "func_math"}},
    {"BegunAndMistyped", "builtn", {"builtin_types"}},
    {"ProgramOfOnesOwn", "my_progam", {"my_program"}},
    {"NothingNear", "zzzzzz", {}},
    {"StartOfTwoNamesInTheListsOrder", "point_", {"point_struct", "point_class"}},
};

class NearestNames : public testing::TestWithParam<Typed> {};

TEST_P(NearestNames, AreSuggestedNearestFirst)
{
    // nearest_names is compared against the whole expected list, including its order.
    EXPECT_EQ(course::nearest_names(GetParam().typed, programs), GetParam().nearest);
}

INSTANTIATE_TEST_SUITE_P(Names, NearestNames, testing::ValuesIn(typed),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
