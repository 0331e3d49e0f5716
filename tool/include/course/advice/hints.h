// Plain-language hints for the compiler's messages a beginner meets most.
//
// The table is hints.txt in the course's directory (its head says how to
// write a row). For each message of the compiler's output that a pattern
// knows, hint_lines() gives one line "FILE:LINE: hint" in the user's
// language, in the order of the messages: each hint once for a file, and none
// of those that an "after" row says follow from an earlier one in the same
// file. LINE is the message's, or that of a note after it that an "at" row
// names (the '{' that is never closed). A name that mixes Russian and Latin
// letters gets a hint that names the odd letters, whatever the message about
// it, at the first line of the file that holds the name so written (its
// declaration); the names a declaration of an unknown type would have
// declared get no "not declared" hint (hints.txt's head says these rules). A
// message no pattern knows gets no line: a wrong hint is worse than none.
//
// A table that cannot be read or breaks its rules throws HintsError; nothing
// else here throws but std::bad_alloc (and what a caller's SourceLine
// throws). Every function may be called from several threads at once, and
// threads may share a Hints to read it.
#pragma once

#include "course/advice/source.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace course {

struct HintsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Hint {
    std::string name;
    std::string en, ru;  // {1} stands for the pattern's first group
};

struct HintMatch {
    std::string hint;     // the name of a Hint
    std::string pattern;  // a POSIX extended regular expression
    std::string line;     // the same, for the source line; empty: any line
    std::string above;    // the same, for the nearest line above that is not blank; empty: any
};

// A hint given at the line of a note that follows its message instead, as
// another hint: the '{' that a "expected '}' at end of input" means.
struct HintPlace {
    std::string hint;   // the name of the hint of the message
    std::string note;   // a POSIX extended regular expression for the note's text
    std::string there;  // the name of the hint given at the note's line
};

struct Hints {
    std::vector<Hint> hints;
    std::vector<HintMatch> matches;  // in the table's order: the first that matches wins
    std::vector<HintPlace> places;
    std::vector<std::string> confusing;  // hints after which the file's later...
    std::vector<std::string> follow_on;  // ...hints of these names are dropped

    const Hint* find(std::string_view name) const;
};

// Reads hints.txt; a broken row is "FILE:LINE: what is wrong" (HintsError).
Hints parse_hints(std::string_view text, const std::string& file);
Hints read_hints(const std::string& file);

// The hint lines for the compiler's output, in Russian or in English; FILE
// as the compiler wrote it, seen from `base_dir` when it lies in it.
std::vector<std::string> hint_lines(const Hints& hints, std::string_view compiler_output,
                                    const std::string& base_dir, bool russian,
                                    const SourceLine& line_of = source_line);

}  // namespace course
