// Reading a sanitizer's report: its fault's kind and details, and its
// stacks a frame a line; the names of functions as it writes them; the
// layouts of locals in a program of the checked build.
#include "course/advice/crash_report.h"

#include "course/support/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace course {

namespace {

std::uint64_t hex_after(const std::string& line, std::string_view head)
{
    auto at = line.find(head);
    if (at == std::string::npos)
        return 0;
    return std::strtoull(line.c_str() + at + head.size(), nullptr, 16);
}

// The number at the end of "FILE:LINE" or "FILE:LINE:COLUMN"; FILE itself in
// `file`.
bool split_place(std::string place, std::string& file, int& line)
{
    auto number = [](const std::string& s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    };
    auto colon = place.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    auto before = place.rfind(':', colon - 1);
    if (before != std::string::npos && number(place.substr(before + 1, colon - before - 1)) &&
        number(place.substr(colon + 1))) {
        place.resize(colon);
        colon = before;
    }
    if (colon == 0 || !number(place.substr(colon + 1)))
        return false;
    const char* const last = place.c_str() + place.size();
    const std::from_chars_result read = std::from_chars(place.c_str() + colon + 1, last, line);
    if (read.ec != std::errc() || read.ptr != last || line < 1)
        return false;
    file = place.substr(0, colon);
    return true;
}

// Whether FILE is below DIR (with its '/'), by their paths alone.
bool below_normal(const std::string& file, const std::string& dir)
{
    const std::string normal_dir = std::filesystem::path(dir).lexically_normal().string();
    return std::filesystem::path(file).lexically_normal().string().rfind(normal_dir, 0) == 0;
}

// A frame line, FILE below `below` (the student's directory with its '/');
// false when LINE is no frame.
bool read_frame(const std::string& text, const std::string& below, ReportFrame& frame)
{
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos || text[at] != '#')
        return false;
    at = text.find(' ', at);  // after "#N"
    if (at == std::string::npos)
        return false;
    at = text.find(' ', at + 1);  // after "0x..."
    std::string rest = at == std::string::npos ? std::string() : text.substr(at + 1);
    if (auto build_id = rest.find(" (BuildId: "); build_id != std::string::npos)
        rest.resize(build_id);
    const bool named = starts_with(rest, "in ");
    if (named)
        rest.erase(0, 3);
    frame = ReportFrame{};
    // Where the place starts: the student's files by their directory (their
    // path may hold spaces), a module in parentheses, or the last word.
    const std::size_t own = below.empty() ? std::string::npos : rest.find(" " + below);
    std::size_t place_at = 0;
    if (named) {
        std::size_t space = own;
        if (space == std::string::npos)
            space = !rest.empty() && rest.back() == ')' ? rest.rfind(" (") : rest.rfind(' ');
        if (space == std::string::npos) {
            frame.function = rest;
            return true;
        }
        frame.function = rest.substr(0, space);
        place_at = space + 1;
    }
    const std::string place = rest.substr(place_at);
    if (place.empty() || place[0] == '(')
        return true;
    // The student's own only where the path stays below their directory:
    // the program may have written the report itself, "/../" and all.
    if (split_place(place, frame.file, frame.line))
        frame.own = own != std::string::npos && below_normal(frame.file, below);
    return true;
}

// The index of the '(' that opens the parameters of FUNCTION ("int
// f<a>(b) const"), or npos.
std::size_t parameters_at(const std::string& function)
{
    auto close = function.rfind(')');
    if (close == std::string::npos)
        return close;
    int depth = 0;
    for (std::size_t i = close + 1; i-- > 0;) {
        if (function[i] == ')')
            ++depth;
        else if (function[i] == '(' && --depth == 0)
            return i;
    }
    return std::string::npos;
}

// FUNCTION's qualified name split at its "::" outside template arguments,
// without its parameters, template arguments and return type:
// "std::vector<int>::at(unsigned long)" gives {"std", "vector", "at"}.
std::vector<std::string> name_parts(const std::string& function)
{
    std::string name = function.substr(0, parameters_at(function));
    std::vector<std::string> parts;
    std::string part;
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (starts_with(std::string_view(name).substr(i), "operator") && depth == 0) {
            part += name.substr(i);  // operator[], operator<< ...: the rest is the name
            break;
        }
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            parts.push_back(part);
            part.clear();
            ++i;
            continue;
        } else if (depth == 0 && c == ' ') {
            part.clear();  // a return type ("int __gnu_cxx::__stoa")
            parts.clear();
            continue;
        }
        if (depth == 0 && c != '>')
            part += c;
    }
    parts.push_back(part);
    return parts;
}

}  // namespace

FaultReport read_fault_report(std::string_view text, const std::string& student_dir)
{
    const std::string below =
        student_dir.empty() || student_dir.back() == '/' ? student_dir : student_dir + "/";
    FaultReport r;
    enum class Part : std::uint8_t { None, Stack, Freed, GoneFrame } part = Part::None;
    bool first_fault = true;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (auto at = line.find("ERROR: AddressSanitizer: "); at != std::string::npos) {
            part = Part::None;
            if (!first_fault)
                continue;
            first_fault = false;
            at += std::string_view("ERROR: AddressSanitizer: ").size();
            r.asan_kind = line.substr(at, line.find(' ', at) - at);
            r.bp = hex_after(line, " bp 0x");
            r.sp = hex_after(line, " sp 0x");
            if (line.find("on unknown address 0x") != std::string::npos)
                r.address = static_cast<long long>(hex_after(line, "on unknown address 0x"));
            part = Part::Stack;
        } else if (auto at = line.find("runtime error: "); at != std::string::npos) {
            part = Part::None;
            if (!first_fault)
                continue;
            first_fault = false;
            r.runtime_error = line.substr(at + std::string_view("runtime error: ").size());
            part = Part::Stack;
        } else if (contains(line, "freed by thread ")) {
            part = Part::Freed;
        } else if (contains(line, "previously allocated by thread ") ||
                   starts_with(line, "SUMMARY:")) {
            part = Part::None;
        } else if (contains(line, " is located in stack of thread ")) {
            part = Part::GoneFrame;
        } else if (auto at = line.find("<== Memory access at offset"); at != std::string::npos) {
            // "    [32, 36) 'local' (line 21) <== Memory access at offset 32 is inside ..."
            auto open = line.find('\'');
            auto close = open == std::string::npos ? open : line.find('\'', open + 1);
            if (close != std::string::npos && close < at && r.gone_name.empty()) {
                r.gone_name = line.substr(open + 1, close - open - 1);
                auto number = line.find("(line ", close);
                if (number != std::string::npos && number < at)
                    r.gone_line = std::atoi(line.c_str() + number + 6);
            }
        } else if (starts_with(line, "terminate called after throwing an instance of '")) {
            const auto start = line.find('\'') + 1;
            r.exception_type = line.substr(start, line.rfind('\'') - start);
        } else if (starts_with(line, "  what():  ")) {
            r.exception_what = line.substr(std::string_view("  what():  ").size());
        } else if (auto at = line.find(": Assertion `"); at != std::string::npos) {
            const auto start = at + std::string_view(": Assertion `").size();
            const auto end = line.rfind("' failed.");
            if (end != std::string::npos && end >= start)
                r.assertion = line.substr(start, end - start);
        } else if (auto at = line.find(": Assertion '"); at != std::string::npos) {
            const auto start = at + std::string_view(": Assertion '").size();
            const auto end = line.rfind("' failed.");
            if (end != std::string::npos && end >= start)
                r.library_condition = line.substr(start, end - start);
        } else {
            ReportFrame f;
            if (!read_frame(line, below, f))
                continue;
            if (part == Part::Stack)
                r.stack.push_back(f);
            else if (part == Part::Freed)
                r.freed.push_back(f);
            else if (part == Part::GoneFrame) {
                r.gone_frame = f;
                part = Part::None;
            }
        }
    }
    return r;
}

// ---- names of functions, as a report writes them ----------------------------------------

// The plain name of FUNCTION: "stoi", "at", "deeper".
std::string function_name(const std::string& function)
{
    return name_parts(function).back();
}

// The class a member FUNCTION belongs to, without its namespace and template
// arguments: "vector", "basic_string"; empty for a free function.
std::string function_class(const std::string& function)
{
    auto parts = name_parts(function);
    return parts.size() >= 2 ? parts[parts.size() - 2] : std::string();
}

std::vector<StackObject> stack_objects(std::string_view program)
{
    // "N OFFSET SIZE LENGTH NAME[:LINE] ..." as a string of its own, NUL ended.
    auto parse = [](std::string_view s, std::vector<StackObject>& out) {
        auto number = [&s](std::uint64_t& value) {
            std::size_t i = 0;
            value = 0;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) != 0 && i < 19)
                value = value * 10 + static_cast<std::uint64_t>(s[i++] - '0');
            if (i == 0 || (i < s.size() && s[i] != ' '))
                return false;
            s.remove_prefix(std::min(i + 1, s.size()));
            return true;
        };
        std::uint64_t count = 0;
        if (!number(count) || count == 0 || count > 1000)
            return;
        std::vector<StackObject> found;
        for (std::uint64_t k = 0; k < count; ++k) {
            std::uint64_t offset = 0, size = 0, length = 0;
            if (!number(offset) || !number(size) || !number(length) || length == 0 ||
                length > s.size())
                return;
            std::string_view name = s.substr(0, length);
            s.remove_prefix(length);
            if (k + 1 < count) {
                if (s.empty() || s[0] != ' ')
                    return;
                s.remove_prefix(1);
            }
            StackObject o;
            o.size = size;
            auto colon = name.rfind(':');
            if (colon != std::string_view::npos && colon + 1 < name.size() &&
                std::all_of(name.begin() + static_cast<std::ptrdiff_t>(colon) + 1, name.end(),
                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
                o.line = std::atoi(std::string(name.substr(colon + 1)).c_str());
                name = name.substr(0, colon);
            }
            o.name = std::string(name);
            found.push_back(std::move(o));
        }
        if (s.empty())
            out.insert(out.end(), found.begin(), found.end());
    };
    std::vector<StackObject> objects;
    std::size_t start = 0;
    for (std::size_t i = 0; i < program.size(); ++i) {
        if (program[i] != '\0')
            continue;
        if (i - start >= 9 && std::isdigit(static_cast<unsigned char>(program[start])) != 0)
            parse(program.substr(start, i - start), objects);
        start = i + 1;
    }
    return objects;
}

}  // namespace course
