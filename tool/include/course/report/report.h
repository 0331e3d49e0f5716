// A class's results on an exercise, written three ways for `./course grade`:
// a table for the terminal, the same table as CSV for a spreadsheet, and a
// page that holds the table and, for each failed case, what was typed and
// how the output differs.
//
// The table has a row per student and a column per case; a cell is ✓ or the
// verdict's short word (verdict.h), and a total ("3/4") ends each row. The
// page is one file that needs nothing else: no script, no network, only
// inline style, in the user's language.
//
// Nothing here throws but std::bad_alloc, and every function may be called
// from several threads at once.
#pragma once

#include "course/sessions/case_result.h"
#include "course/sessions/sessions.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace course {

// One student's submission, graded.
struct Graded {
    std::string student;  // the row's name (row_names)
    std::string folder;   // the path it was given by
    bool built = false;
    // Why it was not built: Build (the compiler's messages) or what is wrong
    // with the folder (Empty, NoSource, NotFolder, Unreadable; its words).
    Verdict unbuilt = Verdict::Build;
    std::string messages;             // the compiler's, or the folder's fault in words
    std::vector<std::string> hints;   // what those messages likely mean
    std::vector<CaseResult> results;  // one per case of the exercise

    std::size_t passed() const;
};

struct Grades {
    std::string exercise;     // the exercise folder's name
    std::vector<Case> cases;  // the exercise's, in the file's order
    std::vector<Graded> rows;
};

// The rows' names for these folders (absolute, each once): the folder's
// name, with as many of its parents as tell it from the others.
std::vector<std::string> row_names(const std::vector<std::filesystem::path>& folders);

// Whether row name A comes before B as a person orders names: a capital
// with its small letter and Ё with Е (each after the other where that is
// all that differs), a run of digits by its value ("2" before "10"), and
// part by part at '/', so that a group's rows stay together. A strict weak
// order that tells every two different names apart.
bool name_before(std::string_view a, std::string_view b);

// The terminal's table, its columns aligned by display width; a name's
// control characters shown as text (text.h's visible).
std::string table_text(const Grades& g);
// The same table as CSV (RFC 4180): a header row (student, the case names,
// total, language), then a row per student; lines end in CR LF. The words
// are the user's language's, and the last column says which ("en", "ru").
std::string table_csv(const Grades& g);
// How many students failed each case, in the order of the cases (a
// submission that was not built fails them all).
std::vector<std::size_t> failed_per_case(const Grades& g);
// The self-contained page: the table with a row of how many failed each
// case, each failed case's details, what each case wrote to standard error,
// and a legend of the words.
std::string page_html(const Grades& g);

// The first line of a compiler's messages that says what is wrong (the
// first that names an error, in English or Russian), else the first line.
std::string first_error(const std::string& messages);

// A crash in plain words, as ./course run tells it, at the line of the
// program's sources (in `sources`, an absolute folder) where the sanitizers'
// report names one; none for a case that did not end by a signal or left
// no report (its reason says what the signal means).
// `in_course`: the program is one of the course's tree, and the advice to
// look closer with ./course debug stays.
std::vector<std::string> crash_words(const CaseResult& r, const std::string& sources,
                                     bool in_course);

// What check says of one case, "course: " lines and their details: for a
// case that fails, the fault, what was typed, the difference (or the output
// of a flood), a crash explained and what went to standard error; for one
// that matches, only what went to standard error, if anything. Empty when
// there is nothing to say. `name` is the program's. What the program wrote
// comes with its control characters shown as text (text.h's visible): none
// of them reaches the terminal.
std::string case_text(const std::string& name, const Case& c, const CaseResult& r);

// The columns UTF-8 text takes on a terminal: one per code point, but none for
// a combining mark or a zero-width one, and two for a wide letter (Chinese,
// Japanese, Korean, a full-width form, an emoji). A byte that is not UTF-8
// takes one.
std::size_t display_width(std::string_view utf8);
// A CSV field, its control characters but the line end and the tab shown as
// text (text.h's visible), as on the terminal and the page; quoted where it
// holds a comma, a quote or a line end; one that begins with = + - @ or a
// tab, which a spreadsheet would take for a formula, after a ' that keeps it
// text.
std::string csv_field(std::string_view text);
// Text as HTML shows it: & < > " ' escaped, and control characters but the
// line end and the tab shown as text (text.h's visible).
std::string html_escape(std::string_view text);

}  // namespace course
