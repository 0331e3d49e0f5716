// Where the repository and this build are, as full paths, for the tables
// that read the repository's files (the guides, hints.txt) or the list of
// programs the build wrote. Written by tests/unit/CMakeLists.txt into one
// small source, so that the tables' own sources name no path of a clone and
// the compiler cache serves them to the next clone. Constants; any thread
// may read them.
#pragma once

namespace unit {

extern const char* const source_dir;
extern const char* const build_dir;

}  // namespace unit
