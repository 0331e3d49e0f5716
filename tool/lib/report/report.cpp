// The three ways report.h writes a class's results.
#include "course/report/report.h"

#include "course/advice/crash.h"
#include "course/sessions/difference.h"
#include "course/sessions/shown.h"
#include "course/support/messages.h"
#include "course/support/text.h"

#include <algorithm>
#include <iterator>

namespace course {

// A case counts as passed only when its verdict is None.
std::size_t Graded::passed() const
{
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(),
                      [](const CaseResult& r) { return r.verdict == Verdict::None; }));
}

namespace {

// This divides by the number of cases, not of results, so a row with fewer results is still shown
// against all cases: 3 passed of 5 cases gives "3/5".
std::string total(const Grades& g, const Graded& row)
{
    return std::to_string(row.passed()) + "/" + std::to_string(g.cases.size());
}

// The table's cells, header first: student, a cell per case, the total.
std::vector<std::vector<std::string>> cells(const Grades& g)
{
    // The header has a cell per case plus student and total. A row has a cell per result, so a row
    // with no results is shorter than the header.
    std::vector<std::vector<std::string>> table;
    std::vector<std::string> header{localized({"student", "ученик"})};
    for (const Case& c : g.cases)
        header.push_back(c.name);
    header.push_back(localized({"total", "итог"}));
    table.push_back(std::move(header));
    for (const Graded& row : g.rows) {
        std::vector<std::string> line{row.student};
        for (const CaseResult& r : row.results)
            line.push_back(verdict_word(r.verdict));
        line.push_back(total(g, row));
        table.push_back(std::move(line));
    }
    return table;
}

// Where a failed case's details stand on the page.
std::string anchor(std::size_t row, std::size_t column)
{
    // Row and column are written as plain numbers: row 2, column 0 gives "r2c0". The table's links
    // and the details' headings must build it alike.
    return "r" + std::to_string(row) + "c" + std::to_string(column);
}

const char* const page_style = R"(
body { font: 15px/1.45 system-ui, "Segoe UI", "DejaVu Sans", sans-serif; color: #1d232a;
       max-width: 72rem; margin: 2rem auto; padding: 0 1.5rem; background: #fbfbfa; }
h1 { font-size: 1.6rem; margin: 0 0 .3rem; }
h2 { font-size: 1.2rem; margin: 2.2rem 0 .6rem; padding-bottom: .2rem; border-bottom: 1px solid #d5d9de; }
h3 { font-size: 1rem; margin: 1.4rem 0 .4rem; }
p.summary { color: #57606a; margin: 0 0 1.4rem; }
div.wide { overflow-x: auto; padding: 2px; }
table { border-collapse: collapse; background: #fff; box-shadow: 0 1px 3px rgba(0,0,0,.08); }
th, td { border: 1px solid #d5d9de; padding: .35rem .8rem; text-align: center; }
th { background: #eef1f4; font-weight: 600; }
td.student, th.student { text-align: left; }
td.ok { color: #1a7f37; background: #eaf7ee; font-weight: 700; }
td.verdict { background: #fdecea; }
td.verdict a { color: #b3261e; font-weight: 600; text-decoration: none; }
td.ok a { color: #1a7f37; text-decoration: none; }
p.explained { margin: .4rem 0; font-weight: 500; }
details { margin: .4rem 0; }
summary { color: #57606a; cursor: pointer; }
table.legend td { text-align: left; }
td.meaning { color: #57606a; }
td.total { font-weight: 600; font-variant-numeric: tabular-nums; }
td.all { color: #1a7f37; }
tr.failed td { font-weight: 600; border-top: 2px solid #8c959f; }
.reason { color: #57606a; font-weight: 400; }
.label { margin: .5rem 0 .2rem; color: #57606a; }
pre { background: #f4f5f7; border: 1px solid #e1e4e8; border-radius: 4px; padding: .5rem .8rem;
      margin: 0; overflow-x: auto; font: 13px/1.45 "DejaVu Sans Mono", Consolas, monospace;
      white-space: pre-wrap; word-break: break-all; }
.expected { color: #b3261e; background: #fdecea; display: block; }
.written { color: #1a7f37; background: #eaf7ee; display: block; }
.skipped { color: #8c959f; display: block; }
)";

// Lines of a difference shown on the page, and bytes of standard error.
constexpr std::size_t diff_lines_shown = 40;
// This cap in bytes applies to standard error shown on the page.
constexpr std::size_t errors_shown = 4096;

// Whether a row has anything to show below the table: a case that failed,
// or one that wrote to standard error.
bool has_details(const Graded& row)
{
    // An unbuilt row always has details, namely its build messages.
    return !row.built ||
           std::any_of(row.results.begin(), row.results.end(), [](const CaseResult& r) {
               return r.verdict != Verdict::None || !r.run.err.empty();
           });
}

// Lists each typed line of the case, using the step's source where it has one and its quoted text
// otherwise; "nothing" is shown when the case types nothing.
void append_input(std::string& page, const Case& c)
{
    std::string lines;
    for (const Step& st : c.steps)
        if (st.kind == Step::In)
            lines += html_escape(st.source.empty() ? quote(st.text) : st.source) + "\n";
    page += "<div class=\"label\">" + html_escape(localized({"typed:", "набрано:"})) + "</div>\n";
    page += "<pre>" + (lines.empty() ? html_escape(localized({"nothing", "ничего"})) : lines) +
            "</pre>\n";
}

void append_difference(std::string& page, const Case& c, const CaseResult& r)
{
    // The label says "on a terminal" when terminal_out marks the output as taken from a terminal.
    page += "<div class=\"label\">" +
            html_escape(r.terminal_out ? localized({"expected (−) and written on a terminal (+):",
                                                    "ожидалось (−) и выведено на терминале (+):"})
                                       : localized({"expected (−) and written (+):",
                                                    "ожидалось (−) и выведено (+):"})) +
            "</div>\n<pre>";
    // A flood differs in every line: the first lines tell it.
    const std::vector<DiffLine> lines = difference(c.output(), r.shown_out());
    // Example: 100 difference lines show as 40, followed by a note of 60 lines more.
    const std::size_t shown = std::min(lines.size(), diff_lines_shown);
    for (std::size_t i = 0; i < shown; ++i) {
        const DiffLine& d = lines[i];
        switch (d.kind) {
        case DiffLine::Same: page += "  " + html_escape(quote(d.text)) + "\n"; break;
        case DiffLine::Expected:
            page += "<span class=\"expected\">− " + html_escape(quote(d.text)) + "</span>";
            break;
        case DiffLine::Written:
            page += "<span class=\"written\">+ " + html_escape(quote(d.text)) + "</span>";
            break;
        case DiffLine::Skipped: page += "<span class=\"skipped\">  …</span>"; break;
        }
    }
    if (shown < lines.size())
        page +=
            "<span class=\"skipped\">  " +
            html_escape(localized({"… and ", "… и ещё "}) + std::to_string(lines.size() - shown) +
                        localized({" lines more", " строк"})) +
            "</span>";
    // out_more counts bytes of output that were not kept, so it is reported apart from the lines.
    if (r.run.out_more > 0)
        page += "<span class=\"skipped\">  " +
                html_escape(localized({"… and ", "… и ещё "}) + std::to_string(r.run.out_more) +
                            localized({" bytes more", " байт"})) +
                "</span>";
    page += "</pre>\n";
}

}  // namespace

namespace {

// The columns a code point takes on a terminal: none for a mark that combines
// with the letter before it (an accent, a variation selector) or a zero-width
// character, two for the wide letters of East Asian scripts, the full-width
// forms and the emoji, one for the rest.
int columns(char32_t c)
{
    // A closed range, with both ends included.
    struct Range {
        char32_t first, last;
    };
    // none is tried before two, and a code point in neither takes one column: U+0301 gives 0,
    // U+4E2D gives 2, and 'a' gives 1.
    static constexpr Range none[] = {
        {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
        {0x064B, 0x065F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
        {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
    };
    static constexpr Range two[] = {
        {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
        {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
        {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
    };
    auto in = [c](const auto& ranges) {
        return std::any_of(std::begin(ranges), std::end(ranges),
                           [c](const Range& r) { return c >= r.first && c <= r.last; });
    };
    return in(none) ? 0 : in(two) ? 2 : 1;
}

// The code point that begins at utf8[i], and its length in bytes; a byte that
// begins none, or one cut short, is a code point of its own (`whole` false).
struct CodePoint {
    char32_t c;
    std::size_t length;
    bool whole;
};
CodePoint code_point_at(std::string_view utf8, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The length comes from the lead byte alone: below 0x80 one byte, from 0xF0 four, from 0xE0
    // three, else two. The two-byte case also catches a stray continuation byte 0x80..0xBF.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For example, "é" as C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    std::size_t n = 1;
    // The loop stops at the expected length, at the end of the text, or at a byte that is no
    // continuation byte.
    for (; n < length && i + n < utf8.size() &&
           (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80;
         ++n)
        c = (c << 6) | (static_cast<unsigned char>(utf8[i + n]) & 0x3F);
    // A continuation byte as the lead, or too few continuation bytes, gives the lead byte alone
    // with length 1, so the caller always advances.
    const bool whole = n == length && (lead & 0xC0) != 0x80;
    return whole ? CodePoint{c, length, true} : CodePoint{lead, 1, false};
}

// A name as a person orders it, one key a code point: the letter's small
// form first (Latin, then Cyrillic, where Ё stands with Е), then whether it
// was Ё, then whether it was a capital. A run of digits is one key, its
// value: "2" before "10".
struct NameKey {
    std::vector<std::u32string> digits_or_letters;  // primary
    std::vector<int> yo;                            // Ё after Е
    std::vector<int> capital;                       // a small letter before its capital
};
// Each key is one u32string per code point or per run of digits, with a matching entry in yo and
// capital, so the three vectors always have one length.
NameKey name_key(std::string_view name)
{
    NameKey key;
    for (std::size_t i = 0; i < name.size();) {
        if (name[i] >= '0' && name[i] <= '9') {
            std::size_t end = i;
            while (end < name.size() && name[end] >= '0' && name[end] <= '9')
                ++end;
            std::size_t first = i;
            // Leading zeros are skipped but the run's last digit is kept, so "000" reads as "0".
            while (first + 1 < end && name[first] == '0')
                ++first;
            // Longer numbers are greater: the length first, then the digits.
            std::u32string number(1, static_cast<char32_t>(end - first));
            number.insert(number.end(), name.begin() + static_cast<std::ptrdiff_t>(first),
                          name.begin() + static_cast<std::ptrdiff_t>(end));
            // "2" keys as {'0', 1, '2'} and "10" as {'0', 2, '1', '0'}; the length 1 < 2 decides,
            // so "2" comes first. "007" keys like "7", and name_before then orders the two by
            // bytes.
            number.insert(number.begin(), U'0');  // digits before letters
            key.digits_or_letters.push_back(number);
            key.yo.push_back(0);
            key.capital.push_back(0);
            i = end;
            continue;
        }
        const CodePoint p = code_point_at(name, i);
        char32_t c = p.c;
        int yo = 0, capital = 0;
        // Only ASCII Latin capitals and the basic Cyrillic А..Я are folded to small letters; Ё
        // lies outside А..Я and is folded on its own. Any other code point, and any stray byte, is
        // its own key unchanged.
        if (c >= U'A' && c <= U'Z') {
            c += U'a' - U'A';
            capital = 1;
        } else if (c >= U'А' && c <= U'Я') {
            c += U'а' - U'А';
            capital = 1;
        } else if (c == U'Ё') {
            c = U'ё';
            capital = 1;
        }
        // Both ё and the folded Ё key as е with yo set, so "Ёлкин" sorts among the Е names, right
        // after "Елкин".
        if (c == U'ё') {
            c = U'е';
            yo = 1;
        }
        key.digits_or_letters.emplace_back(1, c);
        key.yo.push_back(yo);
        key.capital.push_back(capital);
        i += p.length;
    }
    return key;
}

}  // namespace

std::size_t display_width(std::string_view utf8)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // A byte that begins no code point, or one cut short, takes a column
        // of its own, as a terminal shows it.
        const CodePoint p = code_point_at(utf8, i);
        width += p.whole ? static_cast<std::size_t>(columns(p.c)) : 1;
        i += p.length;
    }
    return width;
}

bool name_before(std::string_view a, std::string_view b)
{
    // Part by part at '/', so that a group's rows stay together.
    const std::size_t a_end = std::min(a.find('/'), a.size());
    const std::size_t b_end = std::min(b.find('/'), b.size());
    const NameKey ka = name_key(a.substr(0, a_end));
    const NameKey kb = name_key(b.substr(0, b_end));
    // Within a part, letters decide first, then Ё against Е, then capitals, then raw bytes; only
    // parts equal byte for byte go on to the next part. For example, "петров" comes before
    // "Петров", whose capital vector begins with 1.
    if (ka.digits_or_letters != kb.digits_or_letters)
        return ka.digits_or_letters < kb.digits_or_letters;
    if (ka.yo != kb.yo)
        return ka.yo < kb.yo;
    if (ka.capital != kb.capital)
        return ka.capital < kb.capital;
    if (a.substr(0, a_end) != b.substr(0, b_end))
        return a.substr(0, a_end) < b.substr(0, b_end);
    // Where one name has no more parts, it comes first: "ivanov" before "ivanov/x". Two names that
    // both end here are equal, so the result is false.
    if (a_end == a.size() || b_end == b.size())
        return a_end == a.size() && b_end != b.size();
    return name_before(a.substr(a_end + 1), b.substr(b_end + 1));
}

std::string csv_field(std::string_view text)
{
    // A spreadsheet reads a cell that begins so as a formula, which may
    // fetch, link or run: a folder named =HYPERLINK(...) stays text.
    // Control characters as the terminal and the page show them: a folder
    // named with an ESC or a CR must not reach a spreadsheet raw either.
    const std::string shown = visible(text);
    std::string field;
    // The test is made on the text as shown: "=HYPERLINK(...)" is written as "'=HYPERLINK(...)".
    if (!shown.empty() && std::string_view("=+-@\t").find(shown.front()) != std::string_view::npos)
        field = "'";
    field += shown;
    // Only a field holding a comma, quote, CR or LF is quoted, with each quote doubled: a"b,c
    // becomes "a""b,c".
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string out = "\"";
    for (char ch : field) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    return out + "\"";
}

std::string html_escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // visible runs first, so the escaping applies to the text as shown; the five characters
    // escaped let the result stand both inside elements and inside quoted attribute values.
    for (char ch : visible(text)) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += ch;
        }
    }
    return out;
}

std::vector<std::string> row_names(const std::vector<std::filesystem::path>& folders)
{
    // Each row takes as many of its path's last parts as tell it from every
    // other row: "ivanov", or "group1/ivanov" beside "group2/ivanov".
    auto parts = [](const std::filesystem::path& p) {
        std::vector<std::string> v;
        // Parts are taken after lexical normalisation, dropping the root and "." parts, so
        // "/a/./b" gives "a" and "b".
        for (const auto& part : p.lexically_normal())
            if (!part.empty() && part != "/" && part != ".")
                v.push_back(part.string());
        return v;
    };
    auto last = [](const std::vector<std::string>& v, std::size_t n) {
        std::string name;
        // An n larger than the part count takes all the parts, joined by '/'.
        for (std::size_t i = v.size() - std::min(n, v.size()); i < v.size(); ++i)
            name += (name.empty() ? "" : "/") + v[i];
        return name;
    };
    std::vector<std::vector<std::string>> all;
    all.reserve(folders.size());
    for (const std::filesystem::path& f : folders)
        all.push_back(parts(f));
    std::vector<std::string> names;
    names.reserve(all.size());
    // For each row, n grows from 1 until no other row's last n parts are the same, or all its own
    // parts are used. For example, a/g1/ivanov, a/g2/ivanov and a/g1/petrov give "g1/ivanov",
    // "g2/ivanov" and "petrov". Two equal paths keep equal names.
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::size_t n = 1;
        for (;; ++n) {
            bool alike = false;
            for (std::size_t j = 0; j < all.size() && !alike; ++j)
                alike = j != i && last(all[j], n) == last(all[i], n);
            if (!alike || n >= all[i].size())
                break;
        }
        names.push_back(last(all[i], n));
    }
    return names;
}

std::string table_text(const Grades& g)
{
    auto table = cells(g);
    for (auto& line : table)
        for (std::string& cell : line)
            cell = visible(cell);
    // Widths are counted in terminal columns of the visible text, and there are as many as the
    // header's cells, which has one for every column.
    std::vector<std::size_t> widths(table.front().size(), 0);
    for (const auto& line : table)
        for (std::size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], display_width(line[i]));
    std::string out;
    for (const auto& line : table) {
        std::string text;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i > 0)
                text += "  ";
            text += line[i];
            // Each cell is padded to its column's width and cells are parted by two spaces.
            // Trailing spaces are then trimmed, so the last column carries no padding.
            text.append(widths[i] - display_width(line[i]), ' ');
        }
        text.erase(text.find_last_not_of(' ') + 1);
        out += text + "\n";
    }
    return out;
}

std::string table_csv(const Grades& g)
{
    std::string out;
    bool header = true;
    for (const auto& line : cells(g)) {
        for (std::size_t i = 0; i < line.size(); ++i)
            out += (i > 0 ? "," : "") + csv_field(line[i]);
        // Which language the words are in: a CSV may be read where the
        // other is spoken.
        out += "," + (header ? localized({"language", "язык"}) : localized({"en", "ru"})) + "\r\n";
        header = false;
    }
    return out;
}

// Returns explanation lines only for a crash by a signal whose standard error holds a report that
// read_report can place by kind or by line; anything else gives none.
std::vector<std::string> crash_words(const CaseResult& r, const std::string& sources,
                                     bool in_course)
{
    // Without a sanitizer's report the signal's words (the reason) say all
    // there is to say.
    if (r.verdict != Verdict::Crash || r.run.ending == Ending::Exited)
        return {};
    const Crash crash = read_report(r.run.err, sources);
    if (crash.kind == CrashKind::None && crash.line == 0)
        return {};
    CrashContext context;
    context.program_dir = sources;
    context.debug_advice = in_course;
    // 128 plus the signal number is the status a shell reports for a death by signal: SIGSEGV, 11,
    // gives 139.
    return explain(128 + r.run.signal, r.run.err, context, russian());
}

// A passed case gives an empty string unless it wrote to standard error. A failed one gives the
// headline, the typed input, the output or a difference, the rest of any explanation, and the
// standard error.
std::string case_text(const std::string& name, const Case& c, const CaseResult& r)
{
    const std::string head =
        "course: " + name + localized({", case ", ", случай "}) + c.name + ": ";
    if (r.verdict == Verdict::None) {
        if (r.run.err.empty())
            return {};
        return visible(
            head +
            localized({"matches; it wrote to standard error, which is not compared:\n",
                       "совпадает; программа писала в поток ошибок, а он не сравнивается:\n"}) +
            r.run.err + (r.run.err.back() == '\n' ? "" : "\n"));
    }
    // A crash explained says more than the signal's name.
    std::string out = head + (r.explained.empty() ? r.reason : r.explained.front()) + "\n";
    out += typed_text(c);
    if (r.verdict == Verdict::Output) {
        // The output as far as it was kept, past the cap only its first lines.
        out += localized({"  written:\n", "  выведено:\n"});
        std::vector<std::string> lines = lines_of(r.run.out);
        // The note counts every byte of the kept output not in the shown lines' text, plus
        // out_more for what was never kept; it is printed even when that sum is 0.
        if (lines.size() > 20)
            lines.resize(20);
        std::size_t kept = 0;
        for (const std::string& line : lines) {
            out += "    + " + quote(line) + "\n";
            kept += line.size();
        }
        const std::string more = std::to_string(r.run.out.size() - kept + r.run.out_more);
        out +=
            localized({"    … and " + more + " bytes more\n", "    … и ещё " + more + " байт\n"});
    } else if (r.shown_out() != c.output()) {
        out += r.terminal_out ? localized({"  expected (-) and written on a terminal (+):\n",
                                           "  ожидалось (-) и выведено на терминале (+):\n"})
                              : localized({"  expected (-) and written (+):\n",
                                           "  ожидалось (-) и выведено (+):\n"});
        out += difference_text(c.output(), r.shown_out());
    }
    for (std::size_t i = 1; i < r.explained.size(); ++i)
        out += "  " + r.explained[i] + "\n";
    // Without an explanation, the standard error goes through error_text; with one, the raw report
    // follows under its own label.
    if (r.explained.empty())
        out += error_text(r.run.err);
    else if (!r.run.err.empty())
        out += localized({"  the report as it was written (standard error):\n",
                          "  отчёт, как он был выведен (поток ошибок):\n"}) +
               r.run.err + (r.run.err.back() == '\n' ? "" : "\n");
    // The program's words, and the folder's name, reach the terminal as text.
    return visible(out);
}

// An unbuilt row counts as failing every case. A built row with fewer results than cases fails
// only cases it holds results for.
std::vector<std::size_t> failed_per_case(const Grades& g)
{
    std::vector<std::size_t> failed(g.cases.size(), 0);
    for (const Graded& row : g.rows)
        for (std::size_t c = 0; c < failed.size(); ++c)
            if (!row.built || (c < row.results.size() && row.results[c].verdict != Verdict::None))
                ++failed[c];
    return failed;
}

// Builds one page with its style inline: a summary, the grade table with a row of failures per
// case, a section per row that has something to show, and a legend of the verdict words. Links in
// the table lead by anchor to the headings below.
std::string page_html(const Grades& g)
{
    const auto table = cells(g);
    std::size_t all_passed = 0;
    // A row counts only when it passed as many cases as there are.
    for (const Graded& row : g.rows)
        all_passed += row.passed() == g.cases.size() ? 1 : 0;
    const std::string title = localized({"Grades: ", "Оценки: "}) + g.exercise;

    std::string page = "<!DOCTYPE html>\n<html lang=\"" + localized({"en", "ru"}) +
                       "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + html_escape(title) +
                       "</title>\n<style>" + page_style + "</style>\n</head>\n<body>\n";
    page += "<h1>" + html_escape(title) + "</h1>\n<p class=\"summary\">" +
            html_escape(localized({"Students: ", "Учеников: "}) + std::to_string(g.rows.size()) +
                        localized({", cases: ", ", случаев: "}) + std::to_string(g.cases.size()) +
                        localized({", every case right: ", ", все случаи верны: "}) +
                        std::to_string(all_passed)) +
            "</p>\n";

    page += "<div class=\"wide\"><table>\n<tr>";
    for (std::size_t i = 0; i < table.front().size(); ++i)
        page += std::string(i == 0 ? "<th class=\"student\">" : "<th>") +
                html_escape(table.front()[i]) + "</th>";
    page += "</tr>\n";
    for (std::size_t r = 0; r < g.rows.size(); ++r) {
        const Graded& row = g.rows[r];
        page += "<tr><td class=\"student\">" + html_escape(row.student) + "</td>";
        for (std::size_t c = 0; c < row.results.size(); ++c) {
            const std::string word = html_escape(verdict_word(row.results[c].verdict));
            // There are three kinds of cell: a pass with no standard error is plain, a pass that
            // wrote to it links to its note, and a failure links to its details.
            if (row.results[c].verdict == Verdict::None && row.results[c].run.err.empty())
                page += "<td class=\"ok\">" + word + "</td>";
            else if (row.results[c].verdict == Verdict::None)
                page += "<td class=\"ok\"><a href=\"#" + anchor(r, c) + "\">" + word + "</a></td>";
            else
                page += "<td class=\"verdict\"><a href=\"#" + anchor(r, row.built ? c : 0) + "\">" +
                        word + "</a></td>";
        }
        page += std::string("<td class=\"total") + (row.passed() == g.cases.size() ? " all" : "") +
                "\">" + html_escape(total(g, row)) + "</td></tr>\n";
    }
    // Which case the class got wrong: how many failed each.
    if (!g.rows.empty()) {
        page += "<tr class=\"failed\"><td class=\"student\">" +
                html_escape(localized({"failed", "не прошли"})) + "</td>";
        for (const std::size_t n : failed_per_case(g))
            page += std::string("<td") + (n == 0 ? ">" : " class=\"verdict\">") +
                    std::to_string(n) + "</td>";
        page += "<td></td></tr>\n";
    }
    page += "</table></div>\n";

    for (std::size_t r = 0; r < g.rows.size(); ++r) {
        const Graded& row = g.rows[r];
        if (!has_details(row))
            continue;
        page += "<h2>" + html_escape(row.student) + "</h2>\n";
        if (!row.built) {
            // A build failure gets its own words; another unbuilt verdict is told by its meaning
            // as the legend gives it.
            const std::string what = row.unbuilt == Verdict::Build
                                         ? localized({"did not compile", "не компилируется"})
                                         : localized({words_of(row.unbuilt).meaning_en,
                                                      words_of(row.unbuilt).meaning_ru});
            page += "<h3 id=\"" + anchor(r, 0) + "\">" + html_escape(what) + "</h3>\n";
            for (const std::string& hint : row.hints)
                page += "<p>" + html_escape(hint) + "</p>\n";
            // The build messages are shown whole, not cut at errors_shown.
            page += "<pre>" + html_escape(row.messages) + "</pre>\n";
            continue;
        }
        for (std::size_t c = 0; c < row.results.size(); ++c) {
            const CaseResult& result = row.results[c];
            const bool ok = result.verdict == Verdict::None;
            // This is the same choice as the table's links: a clean pass has no heading, so no
            // link points to one.
            if (ok && result.run.err.empty())
                continue;
            // A crash explained says more than the signal's name.
            const std::string reason =
                ok ? localized({"it wrote to standard error, which is not compared",
                                "программа писала в поток ошибок, а он не сравнивается"})
                : result.explained.empty() ? result.reason
                                           : result.explained.front();
            page += "<h3 id=\"" + anchor(r, c) + "\">" +
                    html_escape(localized({"case ", "случай "}) + g.cases[c].name + ": " +
                                verdict_word(result.verdict)) +
                    " <span class=\"reason\">" + html_escape(reason) + "</span></h3>\n";
            if (!ok) {
                append_input(page, g.cases[c]);
                // The input is shown for every failure, and the difference only where the output
                // differs.
                if (result.shown_out() != g.cases[c].output())
                    append_difference(page, g.cases[c], result);
            }
            for (std::size_t i = 1; i < result.explained.size(); ++i)
                page += "<p class=\"explained\">" + html_escape(result.explained[i]) + "</p>\n";
            if (result.run.err.empty())
                continue;
            // The cut comes before escaping, so the cap counts bytes of the report, not of the
            // page.
            const std::string err = html_escape(result.run.err.substr(0, errors_shown));
            // The raw standard error is in plain view when nothing explains it, and folded away
            // under the explanation when something does.
            if (result.explained.empty())
                page += "<div class=\"label\">" +
                        html_escape(localized({"on standard error:", "в поток ошибок:"})) +
                        "</div>\n<pre>" + err + "</pre>\n";
            else
                page += "<details><summary>" +
                        html_escape(localized({"the report as it was written (standard error)",
                                               "отчёт, как он был выведен (поток ошибок)"})) +
                        "</summary>\n<pre>" + err + "</pre></details>\n";
        }
    }

    page += "<h2>" + html_escape(localized({"What the words mean", "Что значат слова"})) +
            "</h2>\n<table class=\"legend\">\n";
    // The legend lists every verdict word with its meaning, in the chosen language.
    for (const VerdictWords& w : verdict_words())
        page += "<tr><td>" + html_escape(localized({w.en, w.ru})) + "</td><td class=\"meaning\">" +
                html_escape(localized({w.meaning_en, w.meaning_ru})) + "</td></tr>\n";
    page += "</table>\n";
    page += "</body>\n</html>\n";
    return page;
}

// report.h says what it is.
std::string first_error(const std::string& messages)
{
    // Looks line by line for the first line holding "error" or "ошибка". With none, the result is
    // the first line; for empty messages it is an empty string.
    std::size_t start = 0;
    while (start < messages.size()) {
        std::size_t end = messages.find('\n', start);
        // With end at npos the length is huge and substr takes the rest, so the last line needs no
        // newline.
        std::string line = messages.substr(start, end - start);
        if (line.find("error") != std::string::npos || line.find("ошибка") != std::string::npos)
            return line;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return messages.substr(0, messages.find('\n'));
}

}  // namespace course
