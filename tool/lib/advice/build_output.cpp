// What a build said, made fit for the student: the compiler's messages
// without the build tools' lines, and the warnings kept from build to build.
#include "course/advice/build_output.h"

#include "course/support/text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace course {

namespace {

// Strips every trailing CR and LF, not just one, so a CRLF line end leaves nothing behind; a line
// of only line ends becomes empty.
std::string without_line_end(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// "PLACE: KIND: TEXT" with KIND a message's kind, in English or GCC's Russian;
// PLACE in `place`. False for any other line.
bool message_line(const std::string& line, std::string& place, std::string& kind)
{
    static const char* const kinds[] = {
        "fatal error",      "error",  "warning",        "note",
        "фатальная ошибка", "ошибка", "предупреждение", "замечание"};
    // A line that begins with a space is a quoted source or caret line, never a message; the place
    // before the mark must also be non-empty (at > 0).
    if (line.empty() || line[0] == ' ')
        return false;
    // The first kind in this list that occurs anywhere in the line wins, not the earliest
    // occurrence: "a.cpp:1:2: note: x: error: y" gives kind "error" and place "a.cpp:1:2: note:
    // x".
    for (const char* k : kinds) {
        const std::string mark = std::string(": ") + k + ": ";
        auto at = line.find(mark);
        if (at != std::string::npos && at > 0) {
            place = line.substr(0, at);
            kind = k;
            return true;
        }
    }
    return false;
}

bool is_warning(const std::string& kind)
{
    return kind == "warning" || kind == "предупреждение";
}

// PLACE is FILE:LINE:COLUMN.
bool names_a_line(const std::string& place)
{
    // Only the last two colons count, so colons earlier in the path do no harm:
    // "C:/p/main.cpp:12:5" passes with "12" and "5", while "main.cpp:12", with one colon, fails.
    auto colon = place.rfind(':');
    auto before =
        colon == std::string::npos || colon == 0 ? std::string::npos : place.rfind(':', colon - 1);
    if (before == std::string::npos)
        return false;
    auto digits = [&](std::size_t from, std::size_t to) {
        return to > from &&
               std::all_of(place.begin() + static_cast<std::ptrdiff_t>(from),
                           place.begin() + static_cast<std::ptrdiff_t>(to),
                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    };
    return digits(before + 1, colon) && digits(colon + 1, place.size());
}

// A line that only says where the messages after it are: "FILE: In function
// 'f':", "In member function '...':", "At global scope:".
bool context_line(const std::string& line)
{
    // Only a line that ends in ':' can be a heading, whatever phrase it contains.
    const bool ends = !line.empty() && line.back() == ':';
    return ends && (line.find("In function ") != std::string::npos ||
                    line.find("In member function ") != std::string::npos ||
                    line.find("In constructor ") != std::string::npos ||
                    line.find("In destructor ") != std::string::npos ||
                    line.find("In lambda function") != std::string::npos ||
                    line.find("В функции ") != std::string::npos ||
                    line.find("В функции-члене ") != std::string::npos ||
                    line.find("At global scope") != std::string::npos);
}

}  // namespace

// Returns the compiler's lines without their CR/LF, each ended by one "\n". Analyzer messages that
// do not point at a line outside /usr/ are removed with the quote lines after them. Headings left
// with nothing under them are removed too.
std::string student_messages(std::string_view compiler_output)
{
    std::vector<std::string> lines;
    for (const std::string& l : lines_of(compiler_output))
        lines.push_back(without_line_end(l));
    // Each message with the lines that quote its source after it.
    std::vector<bool> keep(lines.size(), true);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string place, kind;
        // Only messages tagged "[-Wanalyzer-" are candidates for removal; every other line is
        // kept.
        if (!message_line(lines[i], place, kind) ||
            lines[i].find("[-Wanalyzer-") == std::string::npos)
            continue;
        // An analyzer message stays only when its place is FILE:LINE:COLUMN outside /usr/. One in
        // a system header, or without a line number, goes.
        if (names_a_line(place) && !starts_with(place, "/usr/"))
            continue;
        keep[i] = false;
        // The lines after it (quoted source, carets) go too, up to the next message or heading,
        // which is not touched.
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            std::string p, k;
            if (message_line(lines[j], p, k) || context_line(lines[j]))
                break;
            keep[j] = false;
        }
    }
    // A line that says where the messages are, with none left after it.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!keep[i] || !context_line(lines[i]))
            continue;
        std::size_t next = i + 1;
        while (next < lines.size() && !keep[next])
            ++next;
        // A heading goes when the next kept line is the end or another heading.
        if (next == lines.size() || context_line(lines[next]))
            keep[i] = false;
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (keep[i])
            out.append(lines[i]).append("\n");
    }
    return out;
}

// Each "[N/M] Building C/CXX object OBJ" line opens a Compile for OBJ, and the lines after it are
// its messages. Any other progress line, such as a link step, stops the collecting, so its output
// goes to no compile.
std::vector<Compile> compiles_of(std::string_view ninja_output)
{
    std::vector<Compile> out;
    bool in_compile = false, command_next = false;
    for (const std::string& with_end : lines_of(ninja_output)) {
        const std::string line = without_line_end(with_end);
        // The line after "FAILED: OBJ" is the command ninja ran, not a message, so it is skipped.
        if (command_next) {
            command_next = false;
            continue;
        }
        if (line.size() > 1 && line[0] == '[' &&
            std::isdigit(static_cast<unsigned char>(line[1]))) {
            const auto close = line.find("] ");
            const std::string what = close == std::string::npos ? "" : line.substr(close + 2);
            // The `find(" object ")` below always succeeds because `what` begins with one of these
            // phrases; 8 is the length of " object ".
            in_compile = starts_with(what, "Building CXX object ") ||
                         starts_with(what, "Building C object ");
            if (in_compile)
                out.push_back({what.substr(what.find(" object ") + 8), {}, false});
            continue;
        }
        if (starts_with(line, "FAILED: ")) {
            // Ninja names what failed before the command and its messages.
            const std::string object = line.substr(8);
            // A failed object already opened by its progress line is moved to the end, and one not
            // seen before is appended. Either way the messages that follow land on it; rotate
            // keeps the others in their order.
            auto it = std::find_if(out.begin(), out.end(),
                                   [&](const Compile& c) { return c.object == object; });
            if (it == out.end())
                it = out.insert(out.end(), Compile{object, {}, false});
            std::rotate(it, it + 1, out.end());  // it goes last
            out.back().failed = true;
            in_compile = true;
            command_next = true;
            continue;
        }
        // Ninja's own lines belong to no compile.
        if (starts_with(line, "ninja: "))
            continue;
        if (in_compile && !out.empty())
            out.back().messages.append(line).append("\n");
    }
    return out;
}

// Writes one block per compile: "object STAMP OBJECT", then each message line behind "| ", so an
// empty message line becomes "| ". parse() reads this form back.
std::string KeptWarnings::text() const
{
    std::string out;
    for (const KeptCompile& c : compiles) {
        out.append("object ").append(std::to_string(c.stamp)).append(" ").append(c.object);
        out.append("\n");
        for (const std::string& line : lines_of(c.messages))
            out.append("| ").append(without_line_end(line)).append("\n");
    }
    return out;
}

KeptWarnings KeptWarnings::parse(std::string_view text)
{
    KeptWarnings kept;
    for (const std::string& with_end : lines_of(text)) {
        const std::string line = without_line_end(with_end);
        if (starts_with(line, "object ")) {
            std::istringstream fields(line.substr(7));
            KeptCompile c;
            // The stamp is the first field, read by >>, and the object is the rest of the line,
            // spaces included. A missing stamp or an empty object makes the whole text unreadable.
            if (!(fields >> c.stamp) || !std::getline(fields >> std::ws, c.object) ||
                c.object.empty())
                return {};
            kept.compiles.push_back(std::move(c));
        } else if (starts_with(line, "| ") && !kept.compiles.empty()) {
            kept.compiles.back().messages.append(line.substr(2)).append("\n");
        } else if (line == "|" && !kept.compiles.empty()) {
            kept.compiles.back().messages.append("\n");
        } else {
            // Any other line, such as a blank one or a "| " line before the first object, makes
            // parse() return no compiles at all, not a part of them.
            return {};
        }
    }
    return kept;
}

// Returns the kept entries that are still valid first, then this build's own. `remind` gets those
// kept messages appended, so warnings of objects not recompiled can be shown again.
KeptWarnings remember(const KeptWarnings& kept, const std::vector<Compile>& built,
                      const std::string& own, const ObjectStamp& stamp_of, std::string& remind)
{
    KeptWarnings now;
    auto compiled_now = [&](const std::string& object) {
        return std::any_of(built.begin(), built.end(),
                           [&](const Compile& c) { return c.object == object; });
    };
    for (const KeptCompile& c : kept.compiles) {
        // An entry is dropped when its object was compiled in this build (its new messages replace
        // it) or when stamp_of now gives another stamp.
        if (compiled_now(c.object) || stamp_of(c.object) != c.stamp)
            continue;
        remind += c.messages;
        now.compiles.push_back(c);
    }
    for (const Compile& c : built) {
        // Failed compiles are not remembered, nor are objects whose path does not begin with
        // `own`.
        if (c.failed || !starts_with(c.object, own))
            continue;
        const std::string messages = student_messages(c.messages);
        // An object is remembered only when its filtered messages hold something besides spaces
        // and line ends.
        if (messages.find_first_not_of(" \n") != std::string::npos)
            now.compiles.push_back({c.object, stamp_of(c.object), messages});
    }
    return now;
}

// Keeps only warnings whose place is FILE:LINE:COLUMN, with the column cut and base_dir taken off
// the front. Base "/work/p" and "/work/p/main.cpp:12:5: warning: unused" give "main.cpp:12:
// warning: unused".
std::vector<std::string> warning_lines(std::string_view messages, const std::string& base_dir)
{
    // A base without a trailing '/' gets one, so base "p" does not strip the front of
    // "pq/main.cpp".
    const std::string prefix =
        base_dir.empty() || base_dir.back() == '/' ? base_dir : base_dir + "/";
    std::vector<std::string> out;
    for (const std::string& with_end : lines_of(messages)) {
        const std::string line = without_line_end(with_end);
        std::string place, kind;
        if (!message_line(line, place, kind) || !is_warning(kind) || !names_a_line(place))
            continue;
        std::string shown = place.substr(0, place.rfind(':'));
        if (!prefix.empty() && starts_with(shown, prefix))
            shown.erase(0, prefix.size());
        out.push_back(shown + line.substr(place.size()));
    }
    return out;
}

}  // namespace course
