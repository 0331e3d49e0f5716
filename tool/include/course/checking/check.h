// A program held to one case of its sessions (sessions.h): the bytes it
// writes, where it reads each `in` (the prompt comes before the read), where
// it waits for a key, and that it asks for nothing more than the case gives.
// Each run is a limited one, by the runner (runner.h).
//
// The bytes come from a run on pipes. Where the program reads and waits is
// seen in a second run on a pseudo-terminal, watched (process.h): each read
// of its standard input that finds nothing typed, and each key wait it
// begins, stops it until the screen holds all it wrote before; there the
// next `in` is typed, the key pressed, or the end of input (Ctrl-D) given
// where it reads past the case's input. So where it reads is known exactly,
// however busy the machine. `record` writes a case from the same two runs,
// so what it writes, check holds.
//
// Only standard output is compared; what a program writes to standard
// error (debug lines, a sanitizer's report) is kept beside the case and
// fails nothing. On the terminal it goes to a pipe of its own, so the screen
// is standard output alone, as through pipes.
//
// The limits are the exercise's (Sessions::limits): processor time, time by
// the clock, memory and an output cap of ten times the case's output (at
// least 1 MiB); each run is in a sandbox of its own.
//
// Errors: a run that cannot be made throws SandboxError (runner.h),
// WatchError where the terminal cannot be watched, or, where the process
// library cannot start a child, std::runtime_error; what the program itself
// does wrong is a verdict, never an exception. The rest throws nothing but
// std::bad_alloc. Threads: every function may be called from several threads
// at once (./course grade checks many cases in parallel), once the program
// has called prepare_process() (process.h).
#pragma once

#include "course/limits/limits.h"
#include "course/process/process.h"
#include "course/runner/runner.h"
#include "course/sessions/case_result.h"
#include "course/sessions/sessions.h"

#include <string>

namespace course {

// The program as the tool runs it: LANG=C.UTF-8 whatever the user's locale,
// so a recording made on one machine checks on another.
Spawn lesson_spawn(const std::string& program);

// Runs the program (its path) on the case, within `limits` (the output cap
// made to fit the case).
CaseResult check_case(const std::string& program, const Case& c, const Limits& limits = {});

// Whether every `in` of the case can be typed on a terminal as it is: lines
// that fit the terminal's line editor, and no byte that it would take as an
// editing key. A case that cannot is held to its bytes only.
bool typeable(const Case& c);

// The program's run on a watched pseudo-terminal with the case's input, in
// a sandbox of its own, within the limits (runner.h, run_on_terminal): each
// `in` typed where it asks, a key where it waits for one, the end of input
// (Ctrl-D) where it reads past the case's input; stopped (Ending::Stopped)
// where it keeps asking after that.
TerminalRun run_case_on_terminal(const std::string& program, const Case& c, const Limits& limits);

}  // namespace course
