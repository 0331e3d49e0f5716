// A program held to one case of its sessions (sessions.h): the bytes it
// writes, where it reads each `in` (the prompt comes before the read), where
// it waits for a key, and that it asks for nothing more than the case gives.
// Each run is a limited one, in the sandbox (sandbox.h).
#pragma once

#include "limits.h"
#include "sandbox.h"
#include "sessions.h"

#include <string>

namespace course {

// Why a case failed; one short word each in the grading table.
enum class Fault : unsigned char {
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
    Fault fault = Fault::None;
    std::string reason;  // the fault in plain words, in the user's language
    LimitedRun run;      // the run on pipes: what the difference is shown from
};

// Runs the program (its path, with LANG=C.UTF-8) on the case.
CaseResult check_case(const std::string& program, const Case& c);

// The short word of a fault for the table ("differs", "time", ...), in the
// user's language.
std::string fault_word(Fault f);

}  // namespace course
