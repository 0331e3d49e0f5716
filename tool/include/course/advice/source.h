// The student's source as the advice reads it: a line of a file by its
// number. Hints and crash words look at the line a message or a frame names;
// the tests give them a line of their own instead of a file.
//
// Nothing here throws but std::bad_alloc; both may be used from several
// threads at once.
#pragma once

#include <functional>
#include <string>

namespace course {

// Line NUMBER (from 1) of FILE, as the compiler or the report named the file,
// without its line end; empty where there is no such line.
using SourceLine = std::function<std::string(const std::string& file, int number)>;

// Reads it from the file: a regular file only, its line cut at 4 KiB (a
// report, which the program may have written itself, may name any file).
std::string source_line(const std::string& file, int number);

}  // namespace course
