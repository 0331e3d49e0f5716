// What `./course record` makes of one case from its runs (case_result.h):
// the `out` lines anew from what the program writes now, kept where nothing
// changed, or why the case cannot be recorded. A program that asks for input
// that a case does not give is named, with what to write; that case is not
// recorded past it. The runs come from the checking layer (record.h); this
// starts nothing, so it can be held to a table of runs.
//
// Nothing here throws but std::bad_alloc; any thread may call it.
#pragma once

#include "course/limits/ending.h"
#include "course/sessions/case_result.h"
#include "course/sessions/sessions.h"
#include "course/support/messages.h"

#include <vector>

namespace course {

// What record makes of one case.
struct CaseRecording {
    enum class What : unsigned char {
        Kept,    // it writes and reads as the case says: nothing to write
        Anew,    // the case gets `steps`
        Failed,  // `reason` says why; the case stays as it was...
        Begun,   // ...or, in a file begun now, gets `steps` up to where it asks
    };
    What what = What::Kept;
    std::vector<Step> steps;
    Text reason;
};

// The decision for case C of a file (FRESH: one begun now, whose one case
// is the usual one of empty input), from the case's runs: ENDING, how the
// run on pipes ended when that was not by itself with status 0 (empty:
// it was); PIPES, that run; TERMINAL, the run on a pseudo-terminal, or null
// when there was none (the case's input cannot be typed); OTHERS_WAIT,
// whether a case of the file waits for a key.
CaseRecording record_case(const Case& c, const Text& ending, const LimitedRun& pipes,
                          const TerminalRun* terminal, bool fresh, bool others_wait);

}  // namespace course
