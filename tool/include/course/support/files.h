// Files and programs on this machine: a whole file read at once, and a
// program found on PATH. Neither throws; both may be called from several
// threads at once.
#pragma once

#include <string>

namespace course {

// The file's bytes, whole; empty when it cannot be read.
std::string read_file(const std::string& path);

// The full path of the executable NAME in a directory of PATH (or of
// "/usr/bin:/bin" where PATH is unset); empty when there is none.
std::string find_in_path(const std::string& name);

}  // namespace course
