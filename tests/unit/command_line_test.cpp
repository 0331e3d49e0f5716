// The command line before any work: which lines the usage alone answers,
// the usage's own text, and grade's arguments.
#include "course/cli/cli.h"
#include "course/grading/grade.h"

#include <gtest/gtest.h>

namespace {

using course::cli::UsageAnswer;

// One command line and how the usage should answer it, if at all.
struct UsageLine {
    const char* name;
    std::vector<std::string> args;
    // False when usage_answer returns nothing and the line is left to its command.
    bool answered;
    // True only for asking for help, which goes to standard output with status 0. Errors go to
    // standard error with status 2.
    bool on_standard_output;
    int status;
    std::string said = "";  // the lines said first, each "\n"-ended
    // Unknown commands get their lines and the help hint but not the whole usage text.
    bool with_usage = true;
};
void PrintTo(const UsageLine& l, std::ostream* os)
{
    *os << l.name;
}

// Ends every unknown-command answer.
const std::string see_help = "./course help names them all.\n";

// Suggestions ignore letter case ("Run" gives run) and may name several commands ("lst" gives list
// and test). A lone option gets none. "grade exercise" is not answered here: grade's own parser
// refuses it later (see NoSubmission).
const UsageLine usage_lines[] = {
    {"NoCommand", {}, true, false, 2},
    {"Help", {"help"}, true, true, 0},
    {"DashH", {"-h"}, true, true, 0},
    {"DashDashHelp", {"--help"}, true, true, 0},
    {"UnknownCommand_NothingNear",
     {"frobnicate"},
     true,
     false,
     2,
     "there is no command named 'frobnicate'.\n" + see_help,
     false},
    {"UnknownCommand_Mistyped",
     {"lst"},
     true,
     false,
     2,
     "there is no command named 'lst'. Did you mean: list, test?\n" + see_help,
     false},
    {"UnknownCommand_WithItsArguments",
     {"chek", "builtin_types"},
     true,
     false,
     2,
     "there is no command named 'chek'. Did you mean: check?\n" + see_help,
     false},
    {"UnknownCommand_LetterCaseAside",
     {"Run", "hello"},
     true,
     false,
     2,
     "there is no command named 'Run'. Did you mean: run?\n" + see_help,
     false},
    {"UnknownCommand_AFormsOptionAlone",
     {"--lesson", "a"},
     true,
     false,
     2,
     "there is no command named '--lesson'.\n" + see_help,
     false},
    {"UnknownCommand_Empty",
     {""},
     true,
     false,
     2,
     "there is no command named ''.\n" + see_help,
     false},
    {"RunWithoutName", {"run"}, true, false, 2},
    {"RunWithAnEmptyName", {"run", ""}, true, false, 2},
    {"RunWithArguments", {"run", "echo", "1", "2"}, false, false, 0},
    {"DebugWithoutName", {"debug"}, true, false, 2},
    {"NewWithoutName", {"new"}, true, false, 2},
    {"NewWithTwoNames", {"new", "a", "b"}, true, false, 2},
    {"NewLesson", {"new", "--lesson", "a"}, false, false, 0},
    {"NewLessonWithoutName", {"new", "--lesson"}, true, false, 2},
    {"RecordWithoutName", {"record"}, true, false, 2},
    {"RecordTwoNames", {"record", "a", "b"}, true, false, 2},
    {"RecordAFile", {"record", "--sessions", "s.txt", "--program", "p", "a"}, false, false, 0},
    {"GradeAlone", {"grade"}, true, false, 2},
    {"GradeWithTooFewIsGradesOwn", {"grade", "exercise"}, false, false, 0},
    {"CheckEveryLesson", {"check"}, false, false, 0},
    {"List", {"list"}, false, false, 0},
    {"TestAPreset", {"test", "unit"}, false, false, 0},
    {"Bench", {"bench"}, false, false, 0},
};

class UsageChosen : public testing::TestWithParam<UsageLine> {};

TEST_P(UsageChosen, ForTheLine)
{
    const UsageLine& l = GetParam();
    const std::optional<UsageAnswer> a = course::cli::usage_answer(l.args);
    ASSERT_EQ(a.has_value(), l.answered);
    if (!a)
        return;
    EXPECT_EQ(a->on_standard_output, l.on_standard_output);
    EXPECT_EQ(a->status, l.status);
    std::string said;
    for (const course::Text& line : a->lines)
        said += line.en + "\n";
    EXPECT_EQ(said, l.said);
    EXPECT_EQ(a->with_usage, l.with_usage);
}

INSTANTIATE_TEST_SUITE_P(Lines, UsageChosen, testing::ValuesIn(usage_lines),
                         [](const auto& info) { return std::string(info.param.name); });

// Each command's line, and its description from the same column; a line too
// long for the column stands alone above its description.
TEST(Usage, ListsEachCommandInBothLanguages)
{
    const course::Text usage = course::cli::usage();
    EXPECT_EQ(usage.en.substr(0, 25), "Usage: ./course COMMAND\n\n");
    // Descriptions start at column 20 (counted in characters). "  run NAME [ARG...]" fills 19, so
    // one space follows. The Russian form is 18 wide, so two spaces follow. The grade form is too
    // wide and its description goes on the next line after 20 spaces.
    EXPECT_NE(usage.en.find("\n  run NAME [ARG...] build the program NAME"), std::string::npos);
    EXPECT_NE(usage.en.find("\n  grade EXERCISE SUBMISSION... [--csv FILE] [--html FILE]\n"
                            "                    check students' submissions"),
              std::string::npos);
    EXPECT_NE(usage.ru.find("\n  run ИМЯ [АРГ...]  собрать программу ИМЯ"), std::string::npos);
    const std::string last = "\n  help              this text\n";
    EXPECT_EQ(usage.en.substr(usage.en.size() - last.size()), last);
    EXPECT_EQ(course::cli::synopsis("grade").ru,
              "grade ЗАДАНИЕ РАБОТА... [--csv ФАЙЛ] [--html ФАЙЛ]");
}

// Every form of every command is a line of the usage, in both languages, and
// its command is no unknown one; the name is the form's first word.
TEST(Usage, ShowsEveryFormOfEveryCommand)
{
    const course::Text usage = course::cli::usage();
    // At a line's start, whole: its description follows, on it or below.
    auto shown = [](const std::string& text, const std::string& form) {
        // The form must start a line after two spaces and be followed by a space or a line end, so
        // a shorter form is not taken as found inside a longer one. The check on at is made first,
        // so after is only used when the form was found.
        const std::size_t at = text.find("\n  " + form);
        const std::size_t after = at + 3 + form.size();
        return at != std::string::npos && after < text.size() &&
               (text[after] == ' ' || text[after] == '\n');
    };
    for (const std::string& name : course::cli::command_names()) {
        SCOPED_TRACE(name);
        const std::vector<course::Text> forms = course::cli::synopses(name);
        EXPECT_FALSE(forms.empty());
        for (const course::Text& form : forms) {
            // The command name is the form's first word, up to the first space.
            EXPECT_EQ(form.en.substr(0, form.en.find(' ')), name);
            EXPECT_TRUE(shown(usage.en, form.en)) << form.en;
            EXPECT_TRUE(shown(usage.ru, form.ru)) << form.ru;
        }
        const std::optional<UsageAnswer> a = course::cli::usage_answer({name});
        // A bare command name is either left to the command or answered with the usage alone, as
        // "run" is, never with an error line.
        EXPECT_TRUE(!a || a->lines.empty());
    }
    EXPECT_TRUE(course::cli::synopses("frobnicate").empty());
}

// ---- grade's arguments ------------------------------------------------------------

struct GradeLine {
    const char* name;
    std::vector<std::string> args;
    std::string exercise;
    std::vector<std::string> submissions;
    std::string csv, html;
    // Empty when the arguments are read. Otherwise it is the English text of the GradeUsage
    // thrown, and the other fields go unchecked.
    std::string refused;  // what it is told instead
};
void PrintTo(const GradeLine& g, std::ostream* os)
{
    *os << g.name;
}

// Options may come before or among the paths, in either the "--opt file" or the "--opt=file" form.
// "-" counts as a path. Option names must match whole, so "--csvx" is refused. An empty file name
// after '=' is refused like a missing one.
const GradeLine grade_lines[] = {
    {"PathsOnly", {"ex", "a", "b"}, "ex", {"a", "b"}, "", "", ""},
    {"ReportsAfter",
     {"ex", "a", "--csv", "c.csv", "--html", "p.html"},
     "ex",
     {"a"},
     "c.csv",
     "p.html",
     ""},
    {"ReportWithEquals", {"--html=p.html", "ex", "a"}, "ex", {"a"}, "", "p.html", ""},
    {"ReportAmongPaths", {"ex", "--csv", "c.csv", "a"}, "ex", {"a"}, "c.csv", "", ""},
    {"DashAloneIsAPath", {"ex", "-"}, "ex", {"-"}, "", "", ""},
    {"UnknownOption", {"ex", "a", "--pdf", "x"}, "", {}, "", "", "grade has no option '--pdf'"},
    {"OptionNamedLonger", {"ex", "a", "--csvx"}, "", {}, "", "", "grade has no option '--csvx'"},
    {"ReportWithoutFile", {"ex", "a", "--csv"}, "", {}, "", "", "--csv needs a file name"},
    {"ReportWithAnEmptyFile", {"ex", "a", "--html="}, "", {}, "", "", "--html needs a file name"},
    {"NoSubmission", {"ex"}, "", {}, "", "", "usage: ./course grade EXERCISE SUBMISSION..."},
};

class GradeArguments : public testing::TestWithParam<GradeLine> {};

TEST_P(GradeArguments, AreReadOrRefused)
{
    const GradeLine& g = GetParam();
    // When no submission follows the exercise, this English text is what the caller is told.
    const course::Text usage{"usage: ./course grade EXERCISE SUBMISSION...", "использование"};
    try {
        const course::GradeRequest r = course::parse_grade_arguments(g.args, usage);
        EXPECT_EQ(g.refused, "") << "read";
        EXPECT_EQ(r.exercise, g.exercise);
        EXPECT_EQ(r.submissions, g.submissions);
        EXPECT_EQ(r.csv, g.csv);
        EXPECT_EQ(r.html, g.html);
    } catch (const course::GradeUsage& e) {
        EXPECT_EQ(e.text.en, g.refused);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, GradeArguments, testing::ValuesIn(grade_lines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
