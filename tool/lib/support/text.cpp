// Small text helpers: names, replacements, message places, line ends, and
// bytes made visible.
#include "course/support/text.h"

#include <algorithm>
#include <cctype>

namespace course {

bool is_name_char(char c)
{
    // The cast keeps bytes above 127 from reaching std::isalnum as negative values, which is
    // undefined.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool starts_with(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    // An empty search string would match at every position, so the text is returned unchanged.
    if (from.empty())
        return text;
    // Moving past the inserted text keeps it from being searched again, so replacing "a" with "aa"
    // in "a" gives "aa" and stops.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

std::string filled(std::string_view text, const std::vector<std::string>& values)
{
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos)
            break;
        std::size_t number = 0;
        // Only one to three digits between braces count as a placeholder, so "{}" and "{1234}"
        // stay literal.
        bool digits = close > open + 1 && close - open <= 4;
        for (std::size_t i = open + 1; digits && i < close; ++i) {
            digits = text[i] >= '0' && text[i] <= '9';
            number = number * 10 + static_cast<std::size_t>(text[i] - '0');
        }
        out.append(text, at, open - at);
        // Placeholders count from one, and "{0}" or a number past the values list is copied as
        // written; with two values, "{3}" is kept.
        if (digits && number >= 1 && number <= values.size()) {
            out += values[number - 1];
            at = close + 1;
        } else {
            out += '{';
            // Scanning resumes just after the brace, so in "{{1}" the second brace can still be
            // filled.
            at = open + 1;
        }
    }
    out.append(text, std::min(at, text.size()));
    return out;
}

std::string crlf(std::string_view text)
{
    std::string out;
    for (char c : text) {
        // Each newline gets a carriage return, even one that already follows a carriage return.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string repeat(std::string_view text, int times)
{
    std::string out;
    while (times-- > 0)
        out += text;
    return out;
}

std::vector<std::string> lines_of(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        auto nl = text.find('\n');
        // Each line keeps its own newline, a final line without one is kept as it is, and empty
        // text gives no lines.
        std::size_t n = nl == std::string_view::npos ? text.size() : nl + 1;
        lines.emplace_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    return lines;
}

std::string hex_byte(unsigned char byte)
{
    static const char hex[] = "0123456789abcdef";
    return {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
}

std::string visible(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Newline and tab stay as they are, while other control bytes and 0x7f become escapes,
        // such as byte 27 becoming "\x1b".
        if ((b < 0x20 && c != '\n' && c != '\t') || b == 0x7f)
            out += hex_byte(b);
        else
            out += c;
    }
    return out;
}

}  // namespace course
