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
// The command line is read by parse_grade_arguments(), which throws
// GradeUsage with the line to say; grade() says what stops it itself and
// throws nothing but std::bad_alloc. Neither may run in two threads at once
// (grade() handles Ctrl-C for the process).
#pragma once

#include "course/support/messages.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace course {

// What to grade: the paths as the user gave them (a relative one is taken
// from the working directory).
struct GradeRequest {
    std::string exercise;
    std::vector<std::string> submissions;
    std::string csv, html;  // where to write them; empty: nowhere
};

// A command line that asks for no grading: what to say (exit status 2).
struct GradeUsage : std::runtime_error {
    explicit GradeUsage(Text what) : std::runtime_error(what.en), text(std::move(what)) {}
    Text text;
};

// The arguments after "grade": paths, and --csv FILE, --html FILE (or
// --csv=FILE) anywhere among them. USAGE is what a line with too few paths
// is told.
GradeRequest parse_grade_arguments(const std::vector<std::string>& args, const Text& usage);

// Grades the class; the exit status.
int grade(const GradeRequest& request);

}  // namespace course
