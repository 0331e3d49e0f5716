// A program held to one case of its sessions (sessions.h): the bytes it
// writes, where it reads each `in` (the prompt comes before the read), where
// it waits for a key, and that it asks for nothing more than the case gives.
// Each run is a limited one, in the sandbox (sandbox.h).
//
// The bytes come from a run on pipes. Where the program reads and waits is
// seen in a second run on a pseudo-terminal, where each `in` is typed once
// the program reads, a key pressed once it waits, and the end of input
// (Ctrl-D) given where it reads past the case's input. `record` writes a
// case from the same two runs, so what it writes, check holds.
//
// Errors: a run that cannot be made throws SandboxError (sandbox.h) or, where
// the process library cannot start a child, std::runtime_error; what the
// program itself does wrong is a verdict, never an exception. The rest throws
// nothing but std::bad_alloc. Threads: every function may be called from
// several threads at once (./course grade checks many cases in parallel), once
// the program has called prepare_process() (process.h).
#pragma once

#include "course/process/process.h"
#include "course/sandbox/limits.h"
#include "course/sandbox/sandbox.h"
#include "course/sessions/sessions.h"

#include <string>
#include <string_view>
#include <vector>

namespace course {

// The verdict on a case: why it failed, or None; one short word each in
// the grading table.
enum class Verdict : unsigned char {
    None,     // the case matches
    Differs,  // other bytes than the case's
    Time,     // did not end within the time limit
    Output,   // wrote past the output cap
    Memory,   // used memory past the cap
    Crash,    // ended by a signal, or with a status other than 0
    Key,      // a key wait where the case has none, or none where it has one
    Input,    // read before its prompt, or asked for input the case does not give
    Build,    // did not compile (set by the caller)
};

struct CaseResult {
    Verdict verdict = Verdict::None;
    std::string reason;  // the fault in plain words, in the user's language
    LimitedRun run;      // the run on pipes: what the difference is shown from
};

// The program as the tool runs it: LANG=C.UTF-8 whatever the user's locale,
// so a recording made on one machine checks on another.
Spawn lesson_spawn(const std::string& program);

// Runs the program (its path) on the case.
CaseResult check_case(const std::string& program, const Case& c);

// The short word of a verdict for the table ("differs", "time", ...), in the
// user's language.
std::string verdict_word(Verdict v);

// Whether every `in` of the case can be typed on a terminal as it is: lines
// that fit the terminal's line editor, and no byte that it would take as an
// editing key. A case that cannot is held to its bytes only.
bool typeable(const Case& c);

// Where in the output a mark stands, in words: "after \"LINE\"", the last
// line written by then (or "before it writes anything").
std::string place_in(std::string_view output, std::size_t at);

// The program's run on a pseudo-terminal with the case's input, in a
// sandbox of its own, within the time limit.
struct TerminalRun {
    bool ended = false;  // false: it neither ended nor asked for anything in time
    std::string screen;  // what it wrote (the terminal adds nothing to it)
    // What it did besides writing, in order. Reads past the input after
    // the first (each finds the end of input again) are left out.
    std::vector<Mark> marks;
    bool endless = false;  // it kept reading past the end of input
};
TerminalRun run_on_terminal(const std::string& program, const Case& c, const Limits& limits);

}  // namespace course
