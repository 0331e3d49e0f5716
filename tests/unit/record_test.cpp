// What `./course record` makes of a case from its two runs (on pipes, and on
// a terminal where the reads and the key wait are seen), without running
// anything: the steps it writes, or why it leaves the case as it was.
#include "course/sessions/recording.h"

#include <gtest/gtest.h>

namespace {

using course::CaseRecording;
using course::LimitedRun;
using course::Mark;
using course::Step;
using course::TerminalRun;

// A case as the file writes it, after "case Usual\n".
course::Case case_of(const std::string& lines)
{
    return course::parse_sessions("case Usual\n" + lines, "sessions.txt").cases.at(0);
}

// Steps as the file writes them, a line each.
std::string written(const std::vector<Step>& steps)
{
    course::Sessions s;
    s.cases.push_back({"Usual", {}, steps, false, {}, {}});
    std::string text = course::format_sessions(s);
    return text.substr(text.find('\n') + 1);
}

struct Recorded {
    const char* name;
    std::string case_lines;  // the case as it stands
    std::string ending;      // how the run on pipes ended, when not well
    std::string out;         // what it wrote on pipes
    bool terminal;           // a run on a terminal was made
    std::string screen;      // what it wrote there
    std::vector<Mark> marks;
    bool fresh;
    bool others_wait;
    CaseRecording::What what;
    std::string steps;   // the steps it gets, as the file writes them
    std::string reason;  // the start of why it fails
};
void PrintTo(const Recorded& r, std::ostream* os)
{
    *os << r.name;
}

const std::string prompt = "Name?\n";
const std::string greeting = "Hi, Ann!\n";

const Recorded recorded[] = {
    {"EndedBadly",
     "in \"Ann\\n\"\n",
     "it crashed",
     prompt,
     false,
     "",
     {},
     false,
     false,
     CaseRecording::What::Failed,
     "",
     "it crashed; the case is left as it was"},
    {"SameAsRecorded",
     "out \"Name?\\n\"\nin \"Ann\\n\"\nout \"Hi, Ann!\\n\"\n",
     "",
     prompt + greeting,
     true,
     prompt + greeting,
     {{Step::In, prompt.size()}},
     false,
     false,
     CaseRecording::What::Kept,
     "",
     ""},
    {"ReadsWhereTheTerminalShows",
     "in \"Ann\\n\"\n",
     "",
     prompt + greeting,
     true,
     prompt + greeting,
     {{Step::In, prompt.size()}},
     false,
     false,
     CaseRecording::What::Anew,
     "out \"Name?\\n\"\nin  \"Ann\\n\"\nout \"Hi, Ann!\\n\"\n",
     ""},
    {"WaitsForAKey",
     "in \"Ann\\n\"\n",
     "",
     prompt + greeting,
     true,
     prompt + greeting,
     {{Step::In, prompt.size()}, {Step::Key, (prompt + greeting).size()}},
     false,
     false,
     CaseRecording::What::Anew,
     "out \"Name?\\n\"\nin  \"Ann\\n\"\nout \"Hi, Ann!\\n\"\nkey\n",
     ""},
    {"WithoutATerminalTheInputComesFirst",
     "in \"Ann\\n\"\n",
     "",
     prompt + greeting,
     false,
     "",
     {},
     false,
     false,
     CaseRecording::What::Anew,
     "in  \"Ann\\n\"\nout \"Name?\\n\"\nout \"Hi, Ann!\\n\"\n",
     ""},
    {"WithoutATerminalTheKeyWhereOtherCasesWait",
     "in \"Ann\\n\"\n",
     "",
     prompt + greeting,
     false,
     "",
     {},
     false,
     true,
     CaseRecording::What::Anew,
     "in  \"Ann\\n\"\nout \"Name?\\n\"\nout \"Hi, Ann!\\n\"\nkey\n",
     ""},
    {"WithoutATerminalTheSameOutputKeepsItsPlaces",
     "out \"Name?\\n\"\nin \"Ann\\n\"\nout \"Hi, Ann!\\n\"\n",
     "",
     prompt + greeting,
     false,
     "",
     {},
     false,
     true,
     CaseRecording::What::Kept,
     "",
     ""},
    {"TheTerminalShowedOtherBytes",
     "in \"Ann\\n\"\n",
     "",
     prompt + greeting,
     true,
     "garbage",
     {{Step::In, 0}},
     false,
     false,
     CaseRecording::What::Anew,
     "in  \"Ann\\n\"\nout \"Name?\\n\"\nout \"Hi, Ann!\\n\"\n",
     ""},
    {"AsksForMoreThanTheCaseGives",
     "in \"Ann\\n\"\n",
     "",
     prompt + greeting + prompt,
     true,
     prompt + greeting + prompt,
     {{Step::In, prompt.size()}, {Step::Eof, (prompt + greeting + prompt).size()}},
     false,
     false,
     CaseRecording::What::Failed,
     "",
     "the program asks for input that the case does not give, after \"Name?\\n\"; write an `in"},
    {"AsksForMoreInAFileBegunNow",
     "",
     "",
     prompt,
     true,
     prompt,
     {{Step::Eof, prompt.size()}},
     true,
     false,
     CaseRecording::What::Begun,
     "out \"Name?\\n\"\n",
     "the program asks for input that the case does not give"},
    {"AsksForMoreWhereTheCaseEndsTheInput",
     "in \"Ann\\n\"\neof\n",
     "",
     prompt + greeting,
     true,
     prompt + greeting,
     {{Step::In, prompt.size()}, {Step::Eof, (prompt + greeting).size()}},
     false,
     false,
     CaseRecording::What::Anew,
     "out \"Name?\\n\"\nin  \"Ann\\n\"\nout \"Hi, Ann!\\n\"\neof\n",
     ""},
};

class RecordCase : public testing::TestWithParam<Recorded> {};

TEST_P(RecordCase, GetsItsStepsOrSaysWhyNot)
{
    const Recorded& r = GetParam();
    const course::Case c = case_of(r.case_lines);
    LimitedRun pipes;
    pipes.out = r.out;
    TerminalRun term;
    term.run.out = r.screen;
    term.marks = r.marks;
    const CaseRecording rec = course::record_case(
        c, {r.ending, r.ending}, pipes, r.terminal ? &term : nullptr, r.fresh, r.others_wait);
    EXPECT_EQ(rec.what, r.what);
    EXPECT_EQ(written(rec.steps), r.steps);
    EXPECT_EQ(rec.reason.en.substr(0, r.reason.size()), r.reason);
}

INSTANTIATE_TEST_SUITE_P(Runs, RecordCase, testing::ValuesIn(recorded),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordCase, KeepsTheWayTheFileWroteAText)
{
    // The typed line was written with \x escapes; recorded anew, it stays so.
    const course::Case c = case_of("in \"\\x41nn\\n\"\n");
    LimitedRun pipes;
    pipes.out = prompt + greeting;
    TerminalRun term;
    term.run.out = pipes.out;
    term.marks = {{Step::In, prompt.size()}};
    const CaseRecording rec = course::record_case(c, {}, pipes, &term, false, false);
    EXPECT_EQ(written(rec.steps), "out \"Name?\\n\"\nin  \"\\x41nn\\n\"\nout \"Hi, Ann!\\n\"\n");
}

}  // namespace
