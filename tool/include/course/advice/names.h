// The names nearest to one that was mistyped, for "did you mean". Nothing
// here throws but std::bad_alloc; it may be called from several threads at
// once.
#pragma once

#include "course/support/messages.h"

#include <string>
#include <string_view>
#include <vector>

namespace course {

// Up to three of `names` nearest to `typed`, nearest first (ties in the
// order given): by edit distance, letter case aside, when that is at most 2
// or a third of the name; else a name that holds the typed text or is held
// in it (3 letters or more); else a name whose start is near it.
std::vector<std::string> nearest_names(std::string_view typed,
                                       const std::vector<std::string>& names);

// What follows "there is no ... named 'TYPED'.": " Did you mean: a, b?" with
// the nearest of `names`, in both languages; empty when none is near.
Text did_you_mean(std::string_view typed, const std::vector<std::string>& names);

}  // namespace course
