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
