// ./course grade EXERCISE SUBMISSION... [--csv FILE] [--html FILE]
//
// Builds each student's submission (a folder of .cpp and .h files, named
// after the student) in a scratch directory outside the course, with the
// build's compiler and flags and the course's frame, all at once on every
// core; checks each program on every case of EXERCISE/sessions.txt; prints
// the table of report.h and writes its CSV and its page where asked.
//
// A submission that cannot be built at all (an empty folder, one with no
// .cpp, a file or nothing where a folder is expected, a folder that cannot
// be read) is a row with a word of its own (verdict.h), and the rest of the
// class is graded. The same folder given twice is graded once; rows of
// folders with the same name are told apart by their parents. With one
// submission, what fails is told case by case, as check tells it: that is
// how one student's program is checked against an exercise.
//
// Exit status: 0 when every case of every submission matches, 1 when one
// does not (or a submission could not be built), 2 when the exercise, a
// report's file or the command cannot be used. Nothing is left behind, also
// on Ctrl-C: no scratch directory, no compiler, no program.
//
// The command line is read by parse_grade_arguments(), which throws
// GradeUsage with the line to say. grade() says what went wrong on standard
// error and returns its status: it throws nothing but std::bad_alloc. It
// takes SIGINT, SIGTERM and SIGHUP for itself while it works, and starts
// threads of its own: call it from the main thread, once the program has
// called prepare_process() (process.h), and not from several threads at once.
#pragma once

#include "course/support/messages.h"

#include <filesystem>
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

// The rows' names for these folders (absolute, each once): the folder's
// name, with as many of its parents as tell it from the others.
std::vector<std::string> row_names(const std::vector<std::filesystem::path>& folders);

}  // namespace course
