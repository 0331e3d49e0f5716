// A class's results as ./course grade writes them (tool/lib/report/report.cpp):
// the columns a name takes on a terminal, the table aligned by them, a CSV
// field and a page's text escaped, and the words of the verdicts. The
// tool's messages are in English here (CTest sets COURSE_LANGUAGE=en).
#include "course/report/report.h"
#include "course/support/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

namespace {

using course::Verdict;

struct Width {
    const char* name;
    std::string text;
    std::size_t columns;
};
void PrintTo(const Width& w, std::ostream* os)
{
    *os << w.name;
}

const Width widths[] = {
    {"Empty", "", 0},
    {"Latin", "ivanov", 6},
    {"Cyrillic", "Кузнецова", 9},
    {"CheckMark", "✓", 1},
    {"Chinese", "王小明", 6},
    {"Korean", "김민준", 6},
    {"FullWidthLatin", "ＡＢ", 4},
    {"Emoji", "🙂", 2},
    {"CombiningAccent", "е\u0301ж", 2},  // е with an accent, then ж
    {"ZeroWidthSpace", "a\u200Bb", 2},
    {"ByteThatIsNotUtf8",
     "a\xff"
     "b",
     3},
    {"CodePointCutShort", "a\xd0", 2},
    {"ContinuationAlone", "\x80", 1},
};

class DisplayWidth : public testing::TestWithParam<Width> {};

TEST_P(DisplayWidth, CountsTheColumnsATerminalShows)
{
    EXPECT_EQ(course::display_width(GetParam().text), GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(Texts, DisplayWidth, testing::ValuesIn(widths),
                         [](const auto& info) { return std::string(info.param.name); });

struct Field {
    const char* name;
    std::string text, csv;
};
void PrintTo(const Field& f, std::ostream* os)
{
    *os << f.name;
}

const Field fields[] = {
    {"Plain", "ivanov", "ivanov"},
    {"Empty", "", ""},
    {"Cyrillic", "Кузнецова", "Кузнецова"},
    {"Blanks", " a b ", " a b "},
    {"Comma", "Smith, Jr", "\"Smith, Jr\""},
    {"Quotes", "say \"hi\"", "\"say \"\"hi\"\"\""},
    {"LineEnd", "a\nb", "\"a\nb\""},
    // Control characters as the terminal and the page show them.
    {"Return", "a\rb", "a\\x0db"},
    {"Escape", "\x1b[2Jivanov", "\\x1b[2Jivanov"},
    {"Bell", "a\ab", "a\\x07b"},
    // What a spreadsheet would take for a formula stays text.
    {"Formula", "=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
    {"Plus", "+7 900", "'+7 900"},
    {"Minus", "-1", "'-1"},
    {"At", "@SUM(A1)", "'@SUM(A1)"},
    {"TabFirst", "\t=1", "'\t=1"},
    {"ReturnFirst", "\r=1", "\\x0d=1"},
    {"SignInside", "a=b-c", "a=b-c"},
};

class CsvField : public testing::TestWithParam<Field> {};

TEST_P(CsvField, IsQuotedOnlyWhereItMustBe)
{
    EXPECT_EQ(course::csv_field(GetParam().text), GetParam().csv);
}

INSTANTIATE_TEST_SUITE_P(Texts, CsvField, testing::ValuesIn(fields),
                         [](const auto& info) { return std::string(info.param.name); });

// Row names as a person orders them: each row's first name comes first.
struct Ordered {
    const char* name;
    std::string first, second;
};
void PrintTo(const Ordered& o, std::ostream* os)
{
    *os << o.name;
}

const Ordered ordered[] = {
    {"Alphabet", "Абрамов", "Бойко"},
    {"YoOrderedAsYe", "Ёжиков", "Елисеев"},
    {"YoBeforeZhe", "Ёжиков", "Жуков"},
    {"YoOnlyAfterItsYe", "Федоров", "Фёдоров"},
    {"CapitalWithItsLetter", "иванов", "Ильин"},
    {"CapitalAfterWhereAllElseIsAlike", "petrov", "Petrov"},
    {"LatinBeforeCyrillic", "Zhukov", "Абрамов"},
    {"NumberByItsValue", "student2", "student10"},
    {"LeadingZeros", "student02", "student3"},
    {"DigitsBeforeLetters", "7a", "a"},
    {"ShorterFirst", "Иван", "Иванов"},
    {"GroupsKeptTogether", "group1/Яковлев", "group2/Абрамов"},
    {"GroupOrderedWithin", "group1/Абрамов", "group1/Яковлев"},
    {"GroupNumberByItsValue", "group9/Яковлев", "group10/Абрамов"},
    {"FolderBeforeItsGroup", "Петров", "Петров/сдача"},
};

class NameOrder : public testing::TestWithParam<Ordered> {};

TEST_P(NameOrder, PutsTheFirstBeforeTheSecondAndNotTheOtherWay)
{
    EXPECT_TRUE(course::name_before(GetParam().first, GetParam().second));
    EXPECT_FALSE(course::name_before(GetParam().second, GetParam().first));
    EXPECT_FALSE(course::name_before(GetParam().first, GetParam().first));
}

INSTANTIATE_TEST_SUITE_P(Names, NameOrder, testing::ValuesIn(ordered),
                         [](const auto& info) { return std::string(info.param.name); });

struct Escaped {
    const char* name;
    std::string text, html;
};
void PrintTo(const Escaped& e, std::ostream* os)
{
    *os << e.name;
}

const Escaped escaped[] = {
    {"Plain", "Hello, Anna!", "Hello, Anna!"},
    {"Cyrillic", "Привет", "Привет"},
    {"Markup", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
    {"Ampersand", "a && b", "a &amp;&amp; b"},
    {"Quotes", "\"x\" 'y'", "&quot;x&quot; &#39;y&#39;"},
    {"AlreadyAnEntity", "&lt;", "&amp;lt;"},
    {"ControlCharacters", "a\x1b[8mb\x07", "a\\x1b[8mb\\x07"},
    {"LineEndAndTab", "a\n\tb", "a\n\tb"},
};

class HtmlEscape : public testing::TestWithParam<Escaped> {};

TEST_P(HtmlEscape, LeavesNoMarkup)
{
    EXPECT_EQ(course::html_escape(GetParam().text), GetParam().html);
}

INSTANTIATE_TEST_SUITE_P(Texts, HtmlEscape, testing::ValuesIn(escaped),
                         [](const auto& info) { return std::string(info.param.name); });

// Two cases, and a row for each student given: VERDICTS one a case.
course::Grades grades(const std::vector<std::pair<std::string, std::vector<Verdict>>>& rows)
{
    course::Grades g;
    g.exercise = "greet";
    g.cases = course::parse_sessions("case Anna\nin \"Anna\\n\"\nout \"Hello, Anna!\\n\"\n"
                                     "case Boris\nin \"Boris\\n\"\nout \"Hello, Boris!\\n\"\n",
                                     "sessions.txt")
                  .cases;
    for (const auto& [student, verdicts] : rows) {
        course::Graded row;
        row.student = student;
        row.built = true;
        for (Verdict v : verdicts) {
            course::CaseResult r;
            r.verdict = v;
            r.run.out = v == Verdict::None ? "Hello, Anna!\n" : "Hi!\n";
            row.results.push_back(r);
        }
        g.rows.push_back(row);
    }
    return g;
}

struct Shown {
    const char* name;
    std::string raw, shown;
};
void PrintTo(const Shown& s, std::ostream* os)
{
    *os << s.name;
}

const Shown texts_shown[] = {
    {"HiddenText", "\x1b[8msecret\x1b[0m", "\\x1b[8msecret\\x1b[0m"},
    {"AlternateScreen", "\x1b[?1049h", "\\x1b[?1049h"},
    {"Clipboard", "\x1b]52;c;aGk=\x07", "\\x1b]52;c;aGk=\\x07"},
    {"ReturnOverwrites", "wrong\rright", "wrong\\x0dright"},
    {"Delete", "a\x7f", "a\\x7f"},
    {"Cyrillic", "Деление на ноль", "Деление на ноль"},
    {"Tab", "a\tb", "a\tb"},
};

class TerminalText : public testing::TestWithParam<Shown> {};

// A program's standard error and a student's folder name reach the teacher's
// terminal: no control character of theirs may act on it.
TEST_P(TerminalText, ShowsControlCharactersAsText)
{
    const std::string& raw = GetParam().raw;
    const course::Case c =
        course::parse_sessions("case A\nout \"1\\n\"\n", "sessions.txt").cases[0];
    auto acts = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(), [](char ch) {
            const auto b = static_cast<unsigned char>(ch);
            return (b < 0x20 && ch != '\n' && ch != '\t') || b == 0x7f;
        });
    };
    for (Verdict v : {Verdict::None, Verdict::Differs}) {
        course::CaseResult r;
        r.verdict = v;
        r.run.out = v == Verdict::None ? "1\n" : "2\n";
        r.run.err = raw + "\n";
        const std::string text = course::case_text(raw, c, r);
        EXPECT_NE(text.find(GetParam().shown + "\n"), std::string::npos) << text;
        EXPECT_FALSE(acts(text)) << text;
    }
    const std::string table = course::table_text(grades({{raw, {Verdict::None, Verdict::None}}}));
    EXPECT_NE(table.find(GetParam().shown), std::string::npos) << table;
    EXPECT_FALSE(acts(table)) << table;
}

INSTANTIATE_TEST_SUITE_P(Texts, TerminalText, testing::ValuesIn(texts_shown),
                         [](const auto& info) { return std::string(info.param.name); });

// Where each column of the line begins, in terminal columns: after each run
// of two blanks.
std::vector<std::size_t> column_starts(const std::string& line)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = line.find("  "); at != std::string::npos; at = line.find("  ", at)) {
        at = line.find_first_not_of(' ', at);
        if (at == std::string::npos)
            break;
        starts.push_back(course::display_width(line.substr(0, at)));
    }
    return starts;
}

TEST(GradesTable, ColumnsLineUpWhateverTheNamesLetters)
{
    const std::string text =
        course::table_text(grades({{"ivanov", {Verdict::None, Verdict::None}},
                                   {"Кузнецова", {Verdict::Differs, Verdict::None}},
                                   {"王小明", {Verdict::Time, Verdict::Crash}}}));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "every line ends: " << text;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 4U) << text;  // the header and a line a student
    for (const std::string& line : lines) {
        EXPECT_EQ(column_starts(line), column_starts(lines[0])) << text;
        EXPECT_NE(line.back(), ' ') << "no blanks at a line's end: " << text;
    }
    EXPECT_EQ(lines[3].rfind("0/2"), lines[3].size() - 3) << text;
}

TEST(GradesTable, AsCsvIsARowAStudentWithLineEndsOfCrLf)
{
    const std::string language = course::russian() ? "ru" : "en";
    EXPECT_EQ(course::table_csv(grades({{"Smith, \"Jr\"", {Verdict::None, Verdict::Input}},
                                        {"Кузнецова", {Verdict::None, Verdict::None}}})),
              "student,Anna,Boris,total,language\r\n"
              "\"Smith, \"\"Jr\"\"\",✓," +
                  course::verdict_word(Verdict::Input) + ",1/2," + language +
                  "\r\n"
                  "Кузнецова,✓,✓,2/2," +
                  language + "\r\n");
}

// The page's last row says how many failed each case, so that the case the
// class got wrong stands out.
TEST(GradesPage, CountsWhoFailedEachCase)
{
    const course::Grades g = grades({{"ivanov", {Verdict::None, Verdict::Differs}},
                                     {"petrov", {Verdict::Time, Verdict::Differs}},
                                     {"sidorov", {Verdict::None, Verdict::None}}});
    EXPECT_EQ(course::failed_per_case(g), (std::vector<std::size_t>{1, 2}));
    const std::string page = course::page_html(g);
    EXPECT_NE(page.find("<tr class=\"failed\"><td class=\"student\">" +
                        course::localized({"failed", "не прошли"}) +
                        "</td><td class=\"verdict\">1</td><td class=\"verdict\">2</td>"),
              std::string::npos)
        << page;
}

// A student's folder may be named anything: on the page it is text.
TEST(GradesPage, ShowsEveryNameAsText)
{
    const std::string page = course::page_html(
        grades({{"<img src=x onerror=alert(1)>", {Verdict::Differs, Verdict::None}}}));
    EXPECT_EQ(page.find("<img"), std::string::npos) << page;
    EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos) << page;
}

// Each class the page's markup uses has a style of its own: a cell that is
// wrong shows so in its colour, not in the browser's plain link.
TEST(GradesPage, StylesEveryClassItUses)
{
    const std::string page =
        course::page_html(grades({{"ivanov", {Verdict::None, Verdict::Differs}},
                                  {"petrov", {Verdict::None, Verdict::None}}}));
    const std::string style = page.substr(0, page.find("</style>"));
    const std::regex used("class=\"([^\"]+)\"");
    std::set<std::string> classes;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), used);
         it != std::sregex_iterator(); ++it) {
        const std::string names = (*it)[1];
        for (std::size_t at = 0; at < names.size();) {
            const std::size_t end = std::min(names.find(' ', at), names.size());
            classes.insert(names.substr(at, end - at));
            at = end + 1;
        }
    }
    EXPECT_FALSE(classes.empty());
    for (const std::string& c : classes)
        EXPECT_TRUE(std::regex_search(style, std::regex("\\." + c + "\\b")))
            << "class " << c << " has no style";
}

// The table's words: ✓ for a case that matches, and a word of its own for
// each way a case fails, so that a cell says which.
TEST(VerdictWords, EachVerdictHasAWordOfItsOwn)
{
    const Verdict all[] = {Verdict::None,   Verdict::Differs, Verdict::Time,
                           Verdict::Output, Verdict::Memory,  Verdict::Crash,
                           Verdict::Key,    Verdict::Input,   Verdict::Build};
    std::set<std::string> words;
    for (Verdict v : all) {
        const std::string word = course::verdict_word(v);
        EXPECT_FALSE(word.empty());
        EXPECT_EQ(word.find_first_of(", \"\n"), std::string::npos) << word << ": one plain word";
        words.insert(word);
    }
    EXPECT_EQ(words.size(), std::size(all));
    EXPECT_EQ(course::verdict_word(Verdict::None), "✓");
}

// Where only the terminal's output differs, check's text and the page show
// that output against the case's, control characters as text.
TEST(TerminalOutput, DiffersAndIsShownAgainstTheCase)
{
    course::Case c;
    c.name = "Usual";
    c.steps = {{course::Step::Out, "Hi\n", {}}};
    course::CaseResult r;
    r.verdict = Verdict::Differs;
    r.reason = "on a terminal it writes other bytes than through pipes";
    r.run.out = "Hi\n";
    r.terminal_out = "\x1b[2JHi\n";
    const std::string text = course::case_text("lesson", c, r);
    EXPECT_NE(text.find("    - \"Hi\\n\"\n    + \"\\x1b[2JHi\\n\"\n"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    course::Grades g;
    g.exercise = "hi";
    g.cases = {c};
    course::Graded row;
    row.student = "ivanov";
    row.built = true;
    row.results = {r};
    g.rows = {row};
    const std::string page = course::page_html(g);
    EXPECT_NE(page.find("\\x1b[2JHi"), std::string::npos) << page;
}

// check's difference: a line that differs is shown whole, a line around it
// (which may be a megabyte long) only as far as a screen's width, cut where
// a letter begins.
TEST(CaseText, ShowsALongLineAroundADifferenceByItsBeginning)
{
    std::string long_line;
    for (int i = 0; i < 1000; ++i)
        long_line += "Длинная строка ";
    course::Case c;
    c.name = "Long";
    c.steps = {{course::Step::Out, "старое\n", {}}, {course::Step::Out, long_line + "\n", {}}};
    course::CaseResult r;
    r.verdict = Verdict::Differs;
    r.reason = "differs";
    r.run.out = "новое\n" + long_line + "\n";
    const std::string text = course::case_text("lesson", c, r);
    EXPECT_NE(text.find("    - \"старое\\n\""), std::string::npos) << text;
    EXPECT_NE(text.find("    + \"новое\\n\""), std::string::npos) << text;
    EXPECT_LT(text.size(), 1000u) << text;
    // "      "BEGINNING" … and N bytes more": BEGINNING and N make up the line.
    const std::size_t open = text.find("      \"Длинная");
    const std::size_t more = text.find("\" … and ");
    ASSERT_NE(open, std::string::npos) << text;
    ASSERT_NE(more, std::string::npos) << text;
    const std::string shown = text.substr(open + 7, more - open - 7);
    EXPECT_EQ(long_line.compare(0, shown.size(), shown), 0) << shown;
    EXPECT_LE(shown.size(), 160u);
    EXPECT_NE(text.find(" … and " + std::to_string(long_line.size() + 1 - shown.size()) +
                        " bytes more\n"),
              std::string::npos)
        << text;
}

}  // namespace
