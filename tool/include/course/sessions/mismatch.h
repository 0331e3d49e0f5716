// What kind of difference a program's output has from its case's, in plain
// words for a beginner: the first place where they part, named by what
// usually causes it. Pure functions, in the user's language: nothing here
// throws but std::bad_alloc, and any thread may call them.
#pragma once

#include "course/support/messages.h"

#include <optional>
#include <string_view>

namespace course {

enum class Mismatch : unsigned char {
    LineEnd,  // a line end is missing, or one too many
    Blanks,   // only spaces or tabs differ
    Case,     // only upper and lower case differ
    Garbled,  // the Russian letters came out as other bytes
    Number,   // a number differs, the text around it is the same
    Other,    // anything else
};

struct NamedMismatch {
    Mismatch kind = Mismatch::Other;
    Text words;  // what differs and what to look at; empty for Other
};

// The first group of lines where WRITTEN differs from EXPECTED (difference.h),
// named. Nothing when they are the same.
std::optional<NamedMismatch> name_mismatch(std::string_view expected, std::string_view written);

}  // namespace course
