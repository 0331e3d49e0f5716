// How a case is shown: its typed input, a difference of outputs, a place
// in the output and the lines that name a case, for check, record and grade
// alike.
#include "course/sessions/shown.h"

#include "course/sessions/difference.h"

#include <algorithm>

namespace course {

namespace {

// An unchanged line shown for context: quoted, and a long one cut.
std::string context_line(const std::string& line)
{
    // Lines up to 200 bytes are shown whole; a longer one is cut near 160 bytes, stepping back
    // over continuation bytes so no UTF-8 letter is split. A 500-byte ASCII line shows 160 bytes
    // and "… and 340 bytes more".
    constexpr std::size_t most = 160;
    if (line.size() <= most + 40)
        return quote(line);
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    const std::string more = std::to_string(line.size() - cut);
    return quote(line.substr(0, cut)) +
           localized({" … and " + more + " bytes more", " … и ещё " + more + " байт"});
}

}  // namespace

std::string output_piece(std::string_view bytes)
{
    constexpr std::size_t most = 60;
    if (bytes.size() <= most)
        return quote(bytes);
    // Only the last 60 bytes are shown, after an ellipsis.
    return "…" + quote(bytes.substr(bytes.size() - most));
}

std::string place_in(std::string_view output, std::size_t at)
{
    // `at` past the output is taken as its end.
    std::string_view before = output.substr(0, std::min(at, output.size()));
    if (before.empty())
        return localized({"before it writes anything", "до всякого вывода"});
    // The search starts one byte before the end, so a newline that ends `before` is passed over
    // and the line it ends is shown: for "Name?\n" the place reads as after "Name?\n".
    std::size_t start = before.find_last_of('\n', before.size() - 2);
    start = start == std::string_view::npos ? 0 : start + 1;
    return localized({"after ", "после "}) + output_piece(before.substr(start));
}

std::string typed_text(const Case& c)
{
    std::string typed;
    for (const Step& st : c.steps)
        if (st.kind == Step::In)
            typed += "    " + (st.source.empty() ? quote(st.text) : st.source) + "\n";
    return typed.empty() ? localized({"  typed: nothing\n", "  набрано: ничего\n"})
                         : localized({"  typed:\n", "  набрано:\n"}) + typed;
}

std::string difference_text(std::string_view expected, std::string_view written)
{
    std::string out;
    for (const DiffLine& d : difference(expected, written)) {
        switch (d.kind) {
        case DiffLine::Same: out += "      " + context_line(d.text) + "\n"; break;
        case DiffLine::Expected: out += "    - " + quote(d.text) + "\n"; break;
        case DiffLine::Written: out += "    + " + quote(d.text) + "\n"; break;
        case DiffLine::Skipped: out += "    ...\n"; break;
        }
    }
    return out;
}

std::string case_line(const std::string& name, const Case& c, const Text& what)
{
    return "course: " + name + localized({", case ", ", случай "}) + c.name + ": " +
           localized(what) + "\n";
}

std::string error_text(const std::string& err)
{
    if (err.empty())
        return {};
    // A newline is added when the error text lacks one, so what follows starts on its own line.
    return localized({"  on standard error:\n", "  в поток ошибок:\n"}) + err +
           (err.back() == '\n' ? "" : "\n");
}

}  // namespace course
