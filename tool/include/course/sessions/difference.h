// What a program wrote against what its case expects, line by line: the
// lines both have at the start and the end are left out but for two of
// context; the rest is paired by their longest common subsequence. It throws
// nothing but std::bad_alloc, and may be called from several threads at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace course {

struct DiffLine {
    enum Kind : unsigned char {
        Same,      // a line both have
        Expected,  // only expected
        Written,   // only written
        Skipped,   // lines both have, left out
    } kind;
    std::string text;  // the line with its line end (empty for Skipped)
};

std::vector<DiffLine> difference(std::string_view expected, std::string_view written);

}  // namespace course
