// `./course record NAME`: what the program writes now, written into its
// sessions file (sessions.h) as the `out` lines of each case, starting the
// file with one case of empty input when there is none, and what changed
// told.
//
// Each case is run as check runs it (check.h): the bytes come from a run on
// pipes, and where each `in` is read and where the key wait begins from a
// run on a pseudo-terminal. What is made of those runs is record_case()
// (recording.h), which starts nothing.
//
// record() throws SessionsError for a broken file, SandboxError where the
// sandbox cannot start, and std::runtime_error where no child can be
// started; it writes the file and prints nothing. It may be called from
// several threads for different files, once the program has called
// prepare_process() (process.h).
#pragma once

#include <string>

namespace course {

// What record did, for the command to show.
struct Recording {
    // "course: " lines and their details, in the user's language: each case
    // that failed or changed, then what became of the file.
    std::string text;
    int status = 0;  // 0: every case recorded or kept; 1: one failed; 2: FILE cannot be written
};

// Records program PROGRAM (its path), called NAME, into FILE, which the
// messages name SHOWN.
Recording record(const std::string& name, const std::string& file, const std::string& shown,
                 const std::string& program);

}  // namespace course
