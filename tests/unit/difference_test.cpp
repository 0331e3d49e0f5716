// The line-by-line difference that check shows: only what differs, with two
// lines of context, and every line compared with its line end.
#include "course/sessions/difference.h"

#include <gtest/gtest.h>

namespace {

using course::DiffLine;

// The difference as text: "  " both, "- " expected only, "+ " written only,
// "..." left out.
std::string shown(const std::vector<DiffLine>& lines)
{
    std::string out;
    for (const DiffLine& d : lines) {
        static const char* const marks[] = {"  ", "- ", "+ ", "..."};
        out += marks[d.kind] + d.text;
        if (d.kind == DiffLine::Skipped)
            out += "\n";
    }
    return out;
}

struct Diff {
    const char* name;
    std::string expected, written, shown;
};
void PrintTo(const Diff& d, std::ostream* os)
{
    *os << d.name;
}

const Diff diffs[] = {
    {"OneLineChanged", "a\nb\nc\n", "a\nB\nc\n", "  a\n- b\n+ B\n  c\n"},
    {"ContextOfTwo", "1\n2\n3\n4\nx\n5\n6\n7\n", "1\n2\n3\n4\ny\n5\n6\n7\n",
     "...\n  3\n  4\n- x\n+ y\n  5\n  6\n...\n"},
    {"LineMissing", "a\nb\n", "a\n", "  a\n- b\n"},
    {"LineAdded", "a\n", "a\nb\n", "  a\n+ b\n"},
    {"LastLineEndMissing", "a\n", "a", "- a\n+ a"},
    {"BlankAtTheEnd", "a\n", "a \n", "- a\n+ a \n"},
    {"NothingWritten", "a\n", "", "- a\n"},
    {"LineInsertedKeepsTheRestPaired", "a\nb\nc\nd\n", "a\nX\nb\nc\nd\n",
     "  a\n+ X\n  b\n  c\n...\n"},
};

class Difference : public testing::TestWithParam<Diff> {};

TEST_P(Difference, ShowsWhatDiffers)
{
    EXPECT_EQ(shown(course::difference(GetParam().expected, GetParam().written)), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, Difference, testing::ValuesIn(diffs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
