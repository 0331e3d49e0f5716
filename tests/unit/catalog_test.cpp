// The list of programs as the build writes it and the tool reads it: its
// records, what a broken one is told, the name rule the build wrote, and
// when the list no longer says what the course's directory holds.
#include "course/programs/catalog.h"
#include "paths.h"

#include "fixture.h"

#include <gtest/gtest.h>

namespace {

using course::Catalog;
using course::CatalogError;
using course::OwnProgram;
using course::ProgramKind;

const std::string head = "places|lessons/programs.txt|my\n"
                         "rule|^[a-z_]+$|cannot name a program|не годится в имя программы\n";

TEST(Catalog, ReadsEachRecord)
{
    // The '#' line is skipped. "unbuilt|recv" marks an earlier program as not built. Own records
    // are name|target|state, and "own|empty||none" has an empty target. The list's file name is
    // passed so that errors can be told with it.
    const Catalog c =
        course::parse_catalog("# a comment\n" + head +
                                  "program|echo|lesson|echoes a line|повторяет строку\n"
                                  "program|recv|qt|Qt: receives|Qt: принимает\n"
                                  "unbuilt|recv\n"
                                  "own|mine|mine|built\n"
                                  "own|copied|echo|other\n"
                                  "own|empty||none\n"
                                  "own|frame|frame|taken\n"
                                  "reserved|frame\n"
                                  "input|lessons/programs.txt\n"
                                  "scan|my/*/main.cpp\n"
                                  "found|my/mine/main.cpp\n"
                                  "found|my/copied/main.cpp\n",
                              "programs.list");
    EXPECT_EQ(c.list_file, "lessons/programs.txt");
    EXPECT_EQ(c.lessons_dir, "lessons");
    EXPECT_EQ(c.own_dir, "my");
    // Only program records become programs. The four own records go to own, and reserved, input,
    // scan and found records go to their own fields.
    ASSERT_EQ(c.programs.size(), 2u);
    EXPECT_EQ(c.programs[0].dir, "lessons/echo");
    EXPECT_EQ(c.programs[0].about.ru, "повторяет строку");
    EXPECT_TRUE(c.programs[0].built);
    EXPECT_EQ(c.programs[1].kind, ProgramKind::Qt);
    EXPECT_FALSE(c.programs[1].built);
    ASSERT_EQ(c.own.size(), 4u);
    EXPECT_EQ(c.own[0].dir, "my/mine");
    // The state "other" reads as OtherTarget, and the target field keeps the name of the target
    // the folder's code went to, here "echo".
    EXPECT_EQ(c.own[1].state, OwnProgram::State::OtherTarget);
    EXPECT_EQ(c.own[1].target, "echo");
    EXPECT_EQ(c.own[2].state, OwnProgram::State::NoTarget);
    EXPECT_EQ(c.own[3].state, OwnProgram::State::Taken);
    EXPECT_TRUE(c.is_reserved("frame"));
    EXPECT_FALSE(c.is_reserved("echo"));
    // Names are the programs in list order, then the own ones in list order. "frame" appears even
    // though it is also reserved.
    EXPECT_EQ(c.names(),
              (std::vector<std::string>{"echo", "recv", "mine", "copied", "empty", "frame"}));
    EXPECT_EQ(c.dir_of("echo"), "lessons/echo");
    // A name the list does not hold falls back to the own folder: "new_one" gives "my/new_one".
    EXPECT_EQ(c.dir_of("new_one"), "my/new_one");
    ASSERT_EQ(c.scans.size(), 1u);
    // The found paths are attached to the scan before them and come back sorted: mine was given
    // before copied but reads after it.
    EXPECT_EQ(c.scans[0].found,
              (std::vector<std::string>{"my/copied/main.cpp", "my/mine/main.cpp"}));
}

// A list that is broken, or that says programs.txt is.
struct Broken {
    const char* name;
    // The whole list to parse, read under the name "programs.list".
    std::string text;
    // The English text of the CatalogError thrown. It is either a relayed programs.txt error or
    // "programs.list:LINE: ...; configure the build again".
    std::string error;
    std::string error_ru;
};
// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const Broken& b, std::ostream* os)
{
    *os << b.name;
}

const Broken broken[] = {
    {"ProgramsTxtBroken",
     "# broken\nerror|en|lessons/programs.txt:4: 5 fields, not four (a '|' in a description?)\n"
     "error|ru|lessons/programs.txt:4: полей 5\n",
     "lessons/programs.txt:4: 5 fields, not four (a '|' in a description?)",
     "lessons/programs.txt:4: полей 5"},
    {"ErrorWithoutLanguage", "error|lessons/programs.txt:4: broken\n",
     "programs.list:1: an error record names no language; configure the build again",
     "programs.list:1: в записи error не назван язык; настройте сборку заново"},
    {"UnknownRecord", head + "lesson|echo\n",
     "programs.list:3: unknown record 'lesson'; configure the build again",
     "programs.list:3: неизвестная запись 'lesson'; настройте сборку заново"},
    {"FieldMissing", head + "program|echo|lesson|echoes\n",
     "programs.list:3: a program record has 4 fields, not 3; configure the build again",
     "programs.list:3: полей в записи program должно быть 4, а их 3; настройте сборку заново"},
    {"UnknownKind", head + "program|echo|console|a|б\n",
     "programs.list:3: the kind 'console' is neither lesson nor qt; configure the build again",
     "programs.list:3: вид 'console' — ни lesson, ни qt; настройте сборку заново"},
    {"UnknownState", head + "own|mine|mine|maybe\n",
     "programs.list:3: the state 'maybe' is none of built, other, none, taken; configure the "
     "build again",
     "programs.list:3: состояние 'maybe' — ни одно из built, other, none, taken; настройте "
     "сборку заново"},
    {"FoundBeforeScan", head + "found|my/a/main.cpp\n",
     "programs.list:3: a found record before any scan; configure the build again",
     "programs.list:3: запись found раньше всякой записи scan; настройте сборку заново"},
    {"RuleNoRegularExpression", "places|lessons/programs.txt|my\nrule|[a-|a|б\n",
     "programs.list:2: the name rule is no regular expression; configure the build again",
     "programs.list:2: правило имён — не регулярное выражение; настройте сборку заново"},
    {"NoRule", "places|lessons/programs.txt|my\n",
     "programs.list:1: no name rule; configure the build again",
     "programs.list:1: нет правила имён; настройте сборку заново"},
    {"Empty", "", "programs.list:0: no places record; configure the build again",
     "programs.list:0: нет записи places; настройте сборку заново"},
};

class BrokenCatalog : public testing::TestWithParam<Broken> {};

TEST_P(BrokenCatalog, IsNamedByLine)
{
    // parse_catalog must throw for each of these lists. Returning normally is a failure, and both
    // language texts are compared.
    try {
        course::parse_catalog(GetParam().text, "programs.list");
        FAIL() << "read without an error";
    } catch (const CatalogError& e) {
        EXPECT_EQ(e.text.en, GetParam().error);
        EXPECT_EQ(e.text.ru, GetParam().error_ru);
    }
}

// Each case is named after its name field, so a failure reads as, for example,
// Lists/BrokenCatalog.IsNamedByLine/Empty.
INSTANTIATE_TEST_SUITE_P(Lists, BrokenCatalog, testing::ValuesIn(broken),
                         [](const auto& info) { return std::string(info.param.name); });

// With only error records, the Russian text is taken from the ru record rather than made from the
// list's name "list".
TEST(Catalog, BrokenProgramsTxtIsToldInBothLanguages)
{
    try {
        course::parse_catalog("error|en|programs.txt:2: broken\nerror|ru|programs.txt:2: сломано\n",
                              "list");
        FAIL() << "read without an error";
    } catch (const CatalogError& e) {
        EXPECT_EQ(e.text.ru, "programs.txt:2: сломано");
    }
}

// The name rule as cmake/programs.cmake has it, from the list this build wrote.
struct Named {
    const char* name;
    std::string typed;
    // Whether the rule admits the typed name.
    bool admitted;
};
void PrintTo(const Named& n, std::ostream* os)
{
    *os << n.name;
}

// The rule must match the whole name: a trailing "\n" is refused. A name of 255 letters is
// admitted but one of 100000 is not, so the rule limits length as well as letters.
const Named names[] = {
    {"Letters", "my_program", true},
    {"UnderscoreFirst", "_tmp", true},
    {"DigitsAfter", "lesson2", true},
    {"CapitalLetters", "MyProgram", true},
    {"DigitFirst", "2nd", false},
    {"Dash", "my-prog", false},
    {"Path", "../outside", false},
    {"Blank", "my prog", false},
    {"Empty", "", false},
    {"Cyrillic", "программа", false},
    {"LineEndAfter", "name\n", false},
    {"AsLongAsAFolderName", std::string(255, 'a'), true},
    {"LongerThanAnyFolderName", std::string(100000, 'a'), false},
};

class NameRule : public testing::TestWithParam<Named> {};

TEST_P(NameRule, AsTheBuildWroteIt)
{
    // Reads the list this build's configure wrote, so the rule tested is the real one, not the one
    // in head.
    const Catalog c = course::read_catalog(unit::build_dir);
    EXPECT_EQ(c.rule.admits(GetParam().typed), GetParam().admitted);
    EXPECT_NE(c.rule.breaks().en.find("cannot name a program"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Names, NameRule, testing::ValuesIn(names),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- whether the list still holds ----------------------------------------------

// A course's directory with a build in it whose list watches programs.txt
// and the folders of my/.
class CatalogHolds : public unit::TreeFixture {
protected:
    // Stamps: the sources at 100 and the list at 200, so the list is newer than everything it
    // watches. Tests make a change by writing or touching at 300.
    void SetUp() override
    {
        TreeFixture::SetUp();
        write("lessons/programs.txt", "echo | lesson | a | б\n", 100);
        write("my/mine/main.cpp", "", 100);
        write("my/mine/CMakeLists.txt", "", 100);
        // The input records name files whose stamps matter, including CMakeUserPresets.json, which
        // does not exist yet. Each scan gives a pattern, and the found records after it list what
        // matched when the list was written.
        write("build/programs.list",
              head + "input|lessons/programs.txt\ninput|CMakeUserPresets.json\n"
                     "input|my/mine/CMakeLists.txt\n"
                     "scan|my/*/main.cpp\nfound|my/mine/main.cpp\n"
                     "scan|my/*/CMakeLists.txt\nfound|my/mine/CMakeLists.txt\n",
              200);
    }
    bool holds() const { return course::catalog_current(path("build"), root()); }
};

TEST_F(CatalogHolds, WhileNothingChanged)
{
    EXPECT_TRUE(holds());
}

TEST_F(CatalogHolds, NotOnceProgramsTxtChanged)
{
    touch("lessons/programs.txt", 300);
    EXPECT_FALSE(holds());
}

TEST_F(CatalogHolds, NotOnceAPresetsFileIsMade)
{
    // The presets file is listed as an input, so its appearing counts even though it was absent
    // when the list was written.
    write("CMakeUserPresets.json", "{}", 300);
    EXPECT_FALSE(holds());
}

TEST_F(CatalogHolds, NotOnceAProgramOfOnesOwnComes)
{
    write("my/other/main.cpp", "", 100);
    EXPECT_FALSE(holds());
}

TEST_F(CatalogHolds, NotOnceAFileOfOnesOwnGoes)
{
    remove("my/mine/CMakeLists.txt");
    EXPECT_FALSE(holds());
}

TEST_F(CatalogHolds, NotOnceItsCMakeListsChanged)
{
    touch("my/mine/CMakeLists.txt", 300);
    EXPECT_FALSE(holds());
}

TEST_F(CatalogHolds, NotWithoutTheList)
{
    remove("build/programs.list");
    EXPECT_FALSE(holds());
}

TEST_F(CatalogHolds, NotWhenItSaysProgramsTxtIsBroken)
{
    // A list made only of error records never holds, even when it is newer than its inputs.
    write("build/programs.list", "error|en|a\nerror|ru|б\n", 200);
    EXPECT_FALSE(holds());
}

// The configure leaves out a folder that no name of a program can name: its
// '|' or line end would break the list's records (Windows has no such names).
TEST_F(CatalogHolds, WhenAFolderComesThatNoProgramCanBe)
{
#ifndef _WIN32
    // Folders whose names the rule refuses, such as ones containing '|', a line end, or a leading
    // digit ("2nd"), are not counted as new matches, so the list still holds.
    write("my/a|b/main.cpp", "", 100);
    write("my/a\nb/CMakeLists.txt", "", 100);
#endif
    write("my/2nd/main.cpp", "", 100);
    EXPECT_TRUE(holds());
}

TEST_F(CatalogHolds, WhenASourceChanged)
{
    // main.cpp is only found by a scan, not listed as an input, so a newer stamp on it leaves the
    // list holding.
    touch("my/mine/main.cpp", 300);
    EXPECT_TRUE(holds());
}

}  // namespace
