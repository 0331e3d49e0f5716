// ./course grade EXERCISE SUBMISSION... [--csv FILE] [--html FILE]
//
// Builds each student's submission (a folder of .cpp and .h files, named
// after the student) in a scratch directory outside the course, with the
// build's compiler and flags and the course's frame, all at once on every
// core; checks each program on every case of EXERCISE/sessions.txt; prints
// the table of report.h and writes its CSV and its page where asked.
//
// Exit status: 0 when every case of every submission matches, 1 when one
// differs or a submission does not compile, 2 when a file or the command
// cannot be used. Nothing is left behind, also on Ctrl-C: no scratch
// directory, no compiler, no program.
//
// grade() says what went wrong on standard error and returns its status: it
// throws nothing but std::bad_alloc. It takes SIGINT, SIGTERM and SIGHUP for
// itself while it works, and starts threads of its own: call it from the main
// thread, once the program has called prepare_process() (process.h), and not
// from several threads at once.
#pragma once

#include <string>
#include <vector>

namespace course {

// The arguments after "grade".
int grade(const std::vector<std::string>& args);

}  // namespace course
