// A program's recorded sessions: for each case, what is typed and the exact
// bytes the program writes, kept in NAME/sessions.txt beside its source (or
// in an exercise's folder). ./course check, record and grade, the tests and
// the bench read them through this one reader.
//
// The file is plain text that a teacher edits by hand and reviews in a diff;
// its lines (case, in, out, key, eof, windows, comments; above the cases
// time and memory) and the quoting of TEXT are described for its writers in
// TEACHERS.md, "The sessions file". Parsing and writing are pure functions;
// read_sessions reads the file. Here:
// a Case is its steps in the order a terminal shows them; `windows` is what
// the Windows build writes up to its key wait, where that differs.
//
// Reading a file that breaks its rules, or cannot be read, throws
// SessionsError; nothing else here throws but std::bad_alloc. Every function
// may be called from several threads at once, and threads may share a
// Sessions to read it.
#pragma once

#include "course/limits/limits.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace course {

// A step of a case, in the order a terminal shows them.
struct Step {
    enum Kind : unsigned char { In, Out, Key, Eof } kind;
    std::string text;    // the bytes (In, Out)
    std::string source;  // the quoted text as the file has it
};

// Where a program does something other than write: how many bytes of output
// it has written by then. In: it reads the next `in`; Eof: it reads past the
// input; Key: it waits for a key.
struct Mark {
    Step::Kind kind;
    std::size_t at;
};
inline bool operator==(const Mark& a, const Mark& b)
{
    return a.kind == b.kind && a.at == b.at;
}

struct Case {
    std::string name;
    std::string comment;  // the comment lines before it, as in the file
    std::vector<Step> steps;
    bool has_windows = false;
    std::string windows;  // the Windows output, as "\n" text (has_windows)
    std::vector<std::string> windows_source;

    std::string input() const;   // every `in`, joined
    std::string output() const;  // every `out`, joined
    bool waits() const;          // it has a `key`
    bool ends_input() const;     // it has an `eof`
    // Where the case has the program read each `in`, meet the end of input
    // and wait for a key, in the order of its steps.
    std::vector<Mark> marks() const;
    std::string before_key() const;  // the `out` before the key (all of it without one)
    std::string after_key() const;   // the `out` after the key
    // Everything a terminal shows up to the key wait (or the end): the
    // output with each typed `in` where it stands, "\n" as CR LF.
    std::string screen() const;

private:
    std::string joined(Step::Kind kind) const;  // the text of every step of a kind
};

struct Sessions {
    std::string header;  // the comment lines at the top of the file
    // The exercise's own limits: `time N s` and `memory N MiB` above the
    // first case; the defaults where the file says nothing.
    Limits limits;
    std::string settings;  // those lines as the file has them, with their comments
    std::vector<Case> cases;
    std::string trailer;  // comment lines after the last case

    const Case* find(std::string_view name) const;
};

// A line of the file that breaks the rules above: "FILE:LINE: what is wrong".
struct SessionsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Sessions parse_sessions(std::string_view text, const std::string& file);
// Throws SessionsError. SHOWN: the file's name in its messages, where that
// is not FILE (a path from elsewhere than the user's directory).
Sessions read_sessions(const std::string& file, const std::string& shown = {});
std::string format_sessions(const Sessions& s);
// TEXT as the file writes it, quotes included.
std::string quote(std::string_view bytes);
// A case's steps for an output and the marks of a run, in the order they
// came: each In mark takes the next of `inputs`. Input typed but never read
// stands after all the output, before the key. Output lines are split after
// each line end.
std::vector<Step> steps_for(std::string_view output, const std::vector<Step>& inputs,
                            const std::vector<Mark>& marks);

}  // namespace course
