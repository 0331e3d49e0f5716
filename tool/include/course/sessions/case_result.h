// What checking a case gives, as plain data: its verdict with the run behind
// it, and its run on a terminal with the places where it read and waited.
// The checking layer (check.h) makes them; record's decision (recording.h)
// and the reports (report.h) read them. Nothing here throws; threads may
// share them to read.
#pragma once

#include "course/limits/ending.h"
#include "course/sessions/sessions.h"
#include "course/sessions/verdict.h"

#include <optional>
#include <string>
#include <vector>

namespace course {

struct CaseResult {
    Verdict verdict = Verdict::None;
    std::string reason;  // the fault in plain words, in the user's language
    LimitedRun run;      // the run on pipes: what the difference is shown from
    // Where only the terminal's output differs (the pipes' matches): that
    // output, which the difference is shown from instead.
    std::optional<std::string> terminal_out;
    // What a crash was, in plain words and at the student's line (crash.h's
    // explain()), where the caller knows the program's sources; empty
    // otherwise.
    std::vector<std::string> explained;

    // The output that the difference is shown from.
    const std::string& shown_out() const { return terminal_out ? *terminal_out : run.out; }
};

// A program's run on a watched terminal with a case's input: each `in`
// typed where it asks, a key where it waits for one, the end of input
// (Ctrl-D) where it reads past the case's input; stopped (Ending::Stopped)
// where it keeps asking after that.
struct TerminalRun {
    LimitedRun run;  // `out` is the screen (the terminal adds nothing), `err` standard error
    // What it did besides writing, in order; each read past the input is a
    // mark of its own (the case's `eof` is one).
    std::vector<Mark> marks;
    // Whether it ended by itself (with any status, or a crash).
    bool ended() const { return run.ending == Ending::Exited || run.ending == Ending::Signal; }
};

}  // namespace course
