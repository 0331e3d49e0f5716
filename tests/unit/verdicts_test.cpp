// The verdicts' one vocabulary (verdict.h): each word means one thing in
// both languages, and the teachers' guides list the same words; and the
// names of a graded class's rows (report.h), each telling its folder apart.
#include "course/report/report.h"
#include "course/sessions/verdict.h"
#include "paths.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The table from verdict_words is walked by index: each entry must sit at its enum value, be the
// very entry words_of returns, and add its words to one set shared by all verdicts and both
// languages.
TEST(Vocabulary, EachWordMeansOneThingInBothLanguages)
{
    const auto& all = course::verdict_words();
    std::set<std::string> words;  // both languages': a word is never another verdict's
    for (std::size_t i = 0; i < all.size(); ++i) {
        const course::VerdictWords& w = all[i];
        SCOPED_TRACE(w.en);
        EXPECT_EQ(static_cast<std::size_t>(w.verdict), i) << "in the order of the enum";
        // Compared by address: words_of must hand back the table's own entry, not an equal copy.
        EXPECT_EQ(&course::words_of(w.verdict), &w);
        EXPECT_TRUE(words.insert(w.en).second) << "taken by another verdict";
        // A verdict whose Russian word is spelled like its English one inserts that word once, so
        // it is not counted as a clash with itself.
        if (std::string(w.ru) != w.en) {
            EXPECT_TRUE(words.insert(w.ru).second) << w.ru << " is taken by another verdict";
        }
        EXPECT_EQ(course::verdict_word(w.verdict, false), w.en);
        EXPECT_EQ(course::verdict_word(w.verdict, true), w.ru);
        EXPECT_NE(std::string(w.meaning_en), "");
        EXPECT_NE(std::string(w.meaning_ru), "");
    }
}

// The first cells of the guide's table of verdicts: the table whose header
// row is `header`.
std::vector<std::string> guide_words(const std::string& file, const std::string& header)
{
    // A file that cannot be opened reads no lines and yields an empty list, which then fails the
    // comparison with the vocabulary.
    std::ifstream in(std::string(unit::source_dir) + "/" + file);
    std::vector<std::string> words;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // The header row turns collection on and is not itself a word; every line before it is
        // skipped.
        if (line.rfind(header, 0) == 0) {
            inside = true;
            continue;
        }
        if (!inside || line.rfind("|---", 0) == 0)
            continue;
        // The first line after the header that is not a table row ends the table, so any later
        // table in the guide is never read.
        if (line.rfind("| ", 0) != 0)
            break;
        // The first cell runs from column 2 to the next " |": for "| ok | passed |" that is
        // position 4, giving substr(2, 2), which is "ok".
        words.push_back(line.substr(2, line.find(" |", 2) - 2));
    }
    return words;
}

// One guide: its file under the source directory, the start of its verdicts table's header row,
// and whether its first cells hold the Russian words.
struct Guide {
    const char* name;
    const char* file;
    const char* header;
    bool russian;
};
void PrintTo(const Guide& g, std::ostream* os)
{
    *os << g.name;
}

class GuideVocabulary : public testing::TestWithParam<Guide> {};

// The expected list follows verdict_words' order, so the guide's table must hold every word, in
// that order, with no extra rows.
TEST_P(GuideVocabulary, ListsEveryWordInTheOrderOfTheTable)
{
    std::vector<std::string> expected;
    for (const course::VerdictWords& w : course::verdict_words())
        expected.push_back(GetParam().russian ? w.ru : w.en);
    EXPECT_EQ(guide_words(GetParam().file, GetParam().header), expected);
}

INSTANTIATE_TEST_SUITE_P(Guides, GuideVocabulary,
                         testing::Values(Guide{"English", "TEACHERS.md", "| cell |", false},
                                         Guide{"Russian", "TEACHERS.ru.md", "| клетка |", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Class {
    const char* name;
    std::vector<std::string> folders;
    std::vector<std::string> rows;
};
void PrintTo(const Class& c, std::ostream* os)
{
    *os << c.name;
}

// Each row pairs folders with the names row_names must give them; for example, the two ivanov
// folders under group1 and group2 keep their parent's name to differ, while petrov, unique, keeps
// only its own, and a trailing slash adds no empty part.
const Class classes[] = {
    {"NamesApart", {"/home/t/class/anna", "/home/t/class/boris"}, {"anna", "boris"}},
    {"SameNameUnderTwoParents",
     {"/home/t/group1/ivanov", "/home/t/group2/ivanov", "/home/t/group1/petrov"},
     {"group1/ivanov", "group2/ivanov", "petrov"}},
    {"SameParentNameFurtherUp",
     {"/a/x/class/ivanov", "/b/x/class/ivanov"},
     {"a/x/class/ivanov", "b/x/class/ivanov"}},
    {"TrailingSlash", {"/home/t/class/anna/", "/home/t/old/anna"}, {"class/anna", "old/anna"}},
    {"OneInsideAnother", {"/t/ivanov", "/t/ivanov/ivanov"}, {"t/ivanov", "ivanov/ivanov"}},
};

class RowNames : public testing::TestWithParam<Class> {};

TEST_P(RowNames, TellEachFolderApart)
{
    // row_names takes filesystem paths, so the case's strings are converted first.
    std::vector<std::filesystem::path> folders(GetParam().folders.begin(),
                                               GetParam().folders.end());
    EXPECT_EQ(course::row_names(folders), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Classes, RowNames, testing::ValuesIn(classes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
