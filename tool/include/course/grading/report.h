// A class's results on an exercise, written three ways for `./course grade`:
// a table for the terminal, the same table as CSV for a spreadsheet, and a
// page that holds the table and, for each failed case, what was typed and
// how the output differs.
//
// The table has a row per student and a column per case; a cell is ✓ or the
// fault's short word (fault_word), and a total ("3/4") ends each row. The
// page is one file that needs nothing else: no script, no network, only
// inline style, in the user's language.
//
// Nothing here throws but std::bad_alloc, and every function may be called
// from several threads at once.
#pragma once

#include "course/sessions/check.h"
#include "course/sessions/sessions.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace course {

// One student's submission, graded.
struct Graded {
    std::string student;  // the folder's name
    bool built = false;
    std::string messages;             // the compiler's, when it did not build
    std::vector<std::string> hints;   // what those messages likely mean
    std::vector<CaseResult> results;  // one per case of the exercise

    std::size_t passed() const;
};

struct Grades {
    std::string exercise;     // the exercise folder's name
    std::vector<Case> cases;  // the exercise's, in the file's order
    std::vector<Graded> rows;
};

// The terminal's table, its columns aligned by display width.
std::string table_text(const Grades& g);
// The same table as CSV (RFC 4180): a header row (student, the case names,
// total), then a row per student; lines end in CR LF.
std::string table_csv(const Grades& g);
// The self-contained page.
std::string page_html(const Grades& g);

// The columns UTF-8 text takes on a terminal: one per code point, but none for
// a combining mark or a zero-width one, and two for a wide letter (Chinese,
// Japanese, Korean, a full-width form, an emoji). A byte that is not UTF-8
// takes one.
std::size_t display_width(std::string_view utf8);
// A CSV field, quoted where it holds a comma, a quote or a line end.
std::string csv_field(std::string_view text);
// Text as HTML shows it: & < > " ' escaped.
std::string html_escape(std::string_view text);

}  // namespace course
