// `./course record NAME`: what the program writes now, written into its
// sessions file (sessions.h) as the `out` lines of each case, starting the
// file with one case of empty input when there is none, and what changed
// shown.
//
// Each case is run as check runs it (check.h): the bytes come from a run on
// pipes, and where each `in` is read and where the key wait begins from a
// run on a pseudo-terminal. A program that asks for input that a case does
// not give is named, with what to write; that case is not recorded past it.
// The decision for a case, from its runs, is record_case(): it starts
// nothing, so it can be held to a table of runs without running anything.
//
// record_case() throws nothing but std::bad_alloc and may be called from
// several threads; record() throws SessionsError for a broken file and
// SandboxError where the sandbox cannot start, and writes on standard error.
#pragma once

#include "course/runner/runner.h"
#include "course/sessions/check.h"
#include "course/sessions/sessions.h"
#include "course/support/messages.h"

#include <iosfwd>
#include <string>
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

// Records program PROGRAM, called NAME, into FILE, and says on standard
// error what changed; 0 when every case was recorded or kept, 1 when one
// failed, 2 when the file could not be written.
int record(const std::string& name, const std::string& file, const std::string& program);

// How a case's input and a difference are shown under a "course:" line:
// the one way check, record and grade show them. The typed text, each line
// quoted ("  typed: nothing" for none); the lines of a difference, "- " for
// the expected, "+ " for the written, an unchanged line of context cut after
// 160 bytes.
std::string typed_text(const Case& c);
std::string difference_text(std::string_view expected, std::string_view written);
// "course: NAME, case CASE: WHAT" on standard error.
void say_case(const std::string& name, const Case& c, const Text& what);

}  // namespace course
