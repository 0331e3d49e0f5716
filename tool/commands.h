// The commands of course_tool, one function each: ./course runs them once
// it has built what they need. Each returns the tool's exit status: 0 all is
// well, 1 something checked is wrong, 2 a file or the command cannot be used.
#pragma once

#include <string>
#include <vector>

// hints MESSAGES_FILE COURSE_DIR: a line "course: FILE:LINE: hint" on
// standard error for each compiler message in the file that
// COURSE_DIR/hints.txt knows.
int hints_command(const std::vector<std::string>& args);

// suggest TYPED NAME...: the names nearest to TYPED, one a line.
int suggest_command(const std::vector<std::string>& args);

// explain STATUS REPORT_FILE PROGRAM_DIR [--program FILE] [--shown TEXT]
// [--course DIR] [--debugger]: after a program of the checked build ended with
// the shell's STATUS (128 + N for a signal) and perhaps left the sanitizer's
// report in REPORT_FILE (empty: none), "course: " lines on standard error that
// say what happened, where in PROGRAM_DIR's sources (seen from DIR, the
// course's directory), where the report is (TEXT, as the
// student would name the file) and how to look closer (crash.h). FILE is the
// program, whose layouts of its locals name a local too big for the stack.
// With --debugger, the lines for gdb's stop at the fault (STATUS 0). Nothing
// when it ended by itself with no report.
int explain_command(const std::vector<std::string>& args);

// built NAME --messages FILE --log FILE --course DIR --program DIR --build DIR
// --kept FILE [--failed]: after a build of program NAME (its sources in the
// directory PROGRAM, the course's in COURSE), on standard error: the
// compiler's messages (FILE, Ninja's output without its progress) that a
// student can act on, their hints, and, after a build that did not fail, the
// warnings of earlier builds of the objects that this one did not compile
// again (Ninja's whole output LOG, of the build in BUILD), with their hints.
// KEPT is where those warnings are kept between runs; it is removed when there
// are none (build_output.h).
int built_command(const std::vector<std::string>& args);
