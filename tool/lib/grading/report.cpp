// The three ways report.h writes a class's results.
#include "course/grading/report.h"

#include "course/sessions/difference.h"
#include "course/support/messages.h"

#include <algorithm>

namespace course {

// Counts the results whose verdict is None; the reports treat those as passed cases.
std::size_t Graded::passed() const
{
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(),
                      [](const CaseResult& r) { return r.verdict == Verdict::None; }));
}

namespace {

// The denominator is the exercise's case count, not the row's size. For example, 3 passed out of 5
// cases gives "3/5".
std::string total(const Grades& g, const Graded& row)
{
    return std::to_string(row.passed()) + "/" + std::to_string(g.cases.size());
}

// The table's cells, header first: student, a cell per case, the total.
std::vector<std::vector<std::string>> cells(const Grades& g)
{
    // table_text sizes its columns by the header row, so each row must have as many cells as the
    // header: one per case plus student and total.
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
    // Row 2, column 5 gives "r2c5". page_html uses this both for the link and for the heading's
    // id, so the two always agree.
    return "r" + std::to_string(row) + "c" + std::to_string(column);
}

// Inserted unescaped into the page's <style> element.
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
td.total { font-weight: 600; font-variant-numeric: tabular-nums; }
td.all { color: #1a7f37; }
.reason { color: #57606a; font-weight: 400; }
.label { margin: .5rem 0 .2rem; color: #57606a; }
pre { background: #f4f5f7; border: 1px solid #e1e4e8; border-radius: 4px; padding: .5rem .8rem;
      margin: 0; overflow-x: auto; font: 13px/1.45 "DejaVu Sans Mono", Consolas, monospace;
      white-space: pre-wrap; word-break: break-all; }
.expected { color: #b3261e; background: #fdecea; display: block; }
.written { color: #1a7f37; background: #eaf7ee; display: block; }
.skipped { color: #8c959f; display: block; }
)";

// Lines of a difference shown on the page.
constexpr std::size_t diff_lines_shown = 40;

// Lists only the In steps, each shown as its source if it has one and otherwise as its quoted
// text. A case with no input shows a localized "nothing".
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
    page +=
        "<div class=\"label\">" +
        html_escape(localized({"expected (−) and written (+):", "ожидалось (−) и выведено (+):"})) +
        "</div>\n<pre>";
    // A flood differs in every line: the first lines tell it.
    const std::vector<DiffLine> lines = difference(c.output(), r.run.out);
    // Shows at most diff_lines_shown lines, so 100 difference lines show 40 followed by "… and 60
    // lines more".
    const std::size_t shown = std::min(lines.size(), diff_lines_shown);
    for (std::size_t i = 0; i < shown; ++i) {
        const DiffLine& d = lines[i];
        switch (d.kind) {
        // Same lines end in a newline here. The marked spans have none because their classes make
        // them display:block.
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
    // A positive out_more is reported after the difference as that many bytes more.
    if (r.run.out_more > 0)
        page += "<span class=\"skipped\">  " +
                html_escape(localized({"… and ", "… и ещё "}) + std::to_string(r.run.out_more) +
                            localized({" bytes more", " байт"})) +
                "</span>";
    page += "</pre>\n";
}

}  // namespace

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which gives one per code
// point. "ученик" is 12 bytes and width 6, and a character that takes two columns still counts as
// one.
std::size_t display_width(std::string_view utf8)
{
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

std::string csv_field(std::string_view text)
{
    // Quotes only fields that contain a comma, quote, CR or LF, doubling each quote inside. For
    // example, a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    return out + "\"";
}

// Replaces the five characters that matter in element content and in quoted attribute values;
// every other byte, UTF-8 included, passes through unchanged.
std::string html_escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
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

std::string table_text(const Grades& g)
{
    const auto table = cells(g);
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
            // Each cell is padded to its column's width in code points. With widths 6 and 3, "ann"
            // followed by "ok" gives "ann     ok " before the trim below.
            text.append(widths[i] - display_width(line[i]), ' ');
        }
        // Removes the padding after the last cell. An all-blank line becomes empty because npos +
        // 1 wraps to 0.
        text.erase(text.find_last_not_of(' ') + 1);
        out += text + "\n";
    }
    return out;
}

std::string table_csv(const Grades& g)
{
    std::string out;
    for (const auto& line : cells(g)) {
        for (std::size_t i = 0; i < line.size(); ++i)
            out += (i > 0 ? "," : "") + csv_field(line[i]);
        // Every line, the header included, ends in CR LF, CSV's customary line ending.
        out += "\r\n";
    }
    return out;
}

std::string page_html(const Grades& g)
{
    const auto table = cells(g);
    // Counts the students with every case passed, for the summary line.
    std::size_t all_passed = 0;
    for (const Graded& row : g.rows)
        all_passed += row.passed() == g.cases.size() ? 1 : 0;
    const std::string title = localized({"Grades: ", "Оценки: "}) + g.exercise;

    // The page's lang and every visible word follow localized(). The title is escaped because the
    // exercise name comes from a folder name.
    std::string page = "<!DOCTYPE html>\n<html lang=\"" + localized({"en", "ru"}) +
                       "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + html_escape(title) +
                       "</title>\n<style>" + page_style + "</style>\n</head>\n<body>\n";
    page += "<h1>" + html_escape(title) + "</h1>\n<p class=\"summary\">" +
            html_escape(localized({"Students: ", "Учеников: "}) + std::to_string(g.rows.size()) +
                        localized({", cases: ", ", случаев: "}) + std::to_string(g.cases.size()) +
                        localized({", every case right: ", ", все случаи верны: "}) +
                        std::to_string(all_passed)) +
            "</p>\n";

    // The header comes from cells(), so its columns match the text and CSV tables, and only its
    // first cell gets the left-aligned student class.
    page += "<div class=\"wide\"><table>\n<tr>";
    for (std::size_t i = 0; i < table.front().size(); ++i)
        page += std::string(i == 0 ? "<th class=\"student\">" : "<th>") +
                html_escape(table.front()[i]) + "</th>";
    page += "</tr>\n";
    for (std::size_t r = 0; r < g.rows.size(); ++r) {
        const Graded& row = g.rows[r];
        page += "<tr><td class=\"student\">" + html_escape(row.student) + "</td>";
        // Each failed cell links to its details. A row that did not build points every cell at
        // column 0, where its single compile heading stands.
        for (std::size_t c = 0; c < row.results.size(); ++c) {
            const std::string word = html_escape(verdict_word(row.results[c].verdict));
            if (row.results[c].verdict == Verdict::None)
                page += "<td class=\"ok\">" + word + "</td>";
            else
                page += "<td class=\"fault\"><a href=\"#" + anchor(r, row.built ? c : 0) + "\">" +
                        word + "</a></td>";
        }
        // The total gets the extra class "all" when every case passed, which the style colours
        // green.
        page += std::string("<td class=\"total") + (row.passed() == g.cases.size() ? " all" : "") +
                "\">" + html_escape(total(g, row)) + "</td></tr>\n";
    }
    page += "</table></div>\n";

    for (std::size_t r = 0; r < g.rows.size(); ++r) {
        const Graded& row = g.rows[r];
        // Rows with every case passed get no details section, and their cells have no links to
        // follow.
        if (row.passed() == g.cases.size())
            continue;
        page += "<h2>" + html_escape(row.student) + "</h2>\n";
        // An unbuilt row shows its hints and compiler messages once, under the anchor its cells
        // link to, instead of details for each case.
        if (!row.built) {
            page += "<h3 id=\"" + anchor(r, 0) + "\">" +
                    html_escape(localized({"did not compile", "не компилируется"})) + "</h3>\n";
            for (const std::string& hint : row.hints)
                page += "<p>" + html_escape(hint) + "</p>\n";
            page += "<pre>" + html_escape(row.messages) + "</pre>\n";
            continue;
        }
        for (std::size_t c = 0; c < row.results.size(); ++c) {
            const CaseResult& result = row.results[c];
            if (result.verdict == Verdict::None)
                continue;
            // The heading carries the anchor id, the case name, the verdict word and, in a muted
            // span, the result's reason.
            page += "<h3 id=\"" + anchor(r, c) + "\">" +
                    html_escape(localized({"case ", "случай "}) + g.cases[c].name + ": " +
                                verdict_word(result.verdict)) +
                    " <span class=\"reason\">" + html_escape(result.reason) + "</span></h3>\n";
            append_input(page, g.cases[c]);
            // The difference appears only when the output differs, so a case that failed on other
            // grounds shows just its input and standard error.
            if (result.run.out != g.cases[c].output())
                append_difference(page, g.cases[c], result);
            // Standard error is cut to its first 4096 bytes.
            if (!result.run.err.empty())
                page += "<div class=\"label\">" +
                        html_escape(localized({"on standard error:", "в поток ошибок:"})) +
                        "</div>\n<pre>" + html_escape(result.run.err.substr(0, 4096)) + "</pre>\n";
        }
    }
    page += "</body>\n</html>\n";
    return page;
}

}  // namespace course
