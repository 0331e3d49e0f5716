// A class of students' submissions graded on an exercise: what
// ./course grade EXERCISE SUBMISSION... [--csv FILE] [--html FILE] reports.
//
// grade_class() builds each student's submission (a folder of .cpp and .h
// files, named after the student) in a scratch directory outside the course,
// with the build's compiler and flags and the course's frame, all at once on
// every core, and checks each program on every case of EXERCISE/sessions.txt.
// It returns the graded class; it prints nothing (report.h words it).
//
// A submission that cannot be built at all (an empty folder, one with no
// .cpp, a file or nothing where a folder is expected, a folder that cannot
// be read) is a row with a word of its own (verdict.h), and the rest of the
// class is graded. The same folder given twice is graded once; rows of
// folders with the same name are told apart by their parents. Nothing is
// left behind, also on Ctrl-C: no scratch directory, no compiler, no program.
//
// Errors: the command line is read by parse_grade_arguments(), which throws
// GradeUsage with the line to say. grade_class() throws GradeError where the
// exercise or a report's file cannot be used (one line in the user's
// language), SessionsError for a broken sessions file (sessions.h) and
// SandboxError where no sandbox can be had (runner.h). It takes SIGINT,
// SIGTERM and SIGHUP for itself while it works, and starts threads of its
// own: call it from the main thread, once the program has called
// prepare_process() (process.h), and not from several threads at once.
#pragma once

#include "course/report/report.h"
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

// Where a class cannot be graded: the line to say (exit status 2).
struct GradeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A class graded: its rows in the order of their names. `signal`: the signal
// that stopped the work midway (SIGINT, SIGTERM, SIGHUP), whose rows are then
// incomplete; 0 when it was done.
struct GradedClass {
    Grades grades;
    int signal = 0;
};

GradedClass grade_class(const GradeRequest& request);

}  // namespace course
