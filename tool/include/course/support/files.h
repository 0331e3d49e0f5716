// A whole file read at once. It does not throw but for std::bad_alloc, and
// may be called from several threads at once.
#pragma once

#include <string>

namespace course {

// The file's bytes, whole; empty when it cannot be read.
std::string read_file(const std::string& path);

}  // namespace course
