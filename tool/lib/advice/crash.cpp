#include "course/advice/crash.h"

#include "course/support/messages.h"

#include "course/support/signals.h"
#include "course/support/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace course {

namespace {

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// ---- the report, read ----------------------------------------------------------------

// One line of a stack: "#N 0x... in FUNCTION FILE:LINE[:COLUMN]", or with
// "(MODULE+0x...)" where the place is not known.
struct Frame {
    std::string function;  // empty where the report names none
    std::string file;      // empty where only a module is known
    int line = 0;
    bool own = false;  // in the student's files
};

struct Report {
    std::string asan_kind;      // "heap-use-after-free", "SEGV", "ABRT", ...
    std::string runtime_error;  // UndefinedBehaviorSanitizer's text after "runtime error: "
    std::uint64_t bp = 0, sp = 0;
    long long address = -1;    // "on unknown address ..."
    std::vector<Frame> stack;  // where the fault happened
    std::vector<Frame> freed;  // where the memory was freed
    Frame gone_frame;          // the frame a local variable that is gone belonged to
    std::string gone_name;     // ... and the variable, with its line
    int gone_line = 0;
    std::string exception_type, exception_what;  // written before the report by the frame
    std::string assertion;                       // assert()'s condition
    std::string library_condition;               // the C++ library's check's condition
};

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
bool read_frame(const std::string& text, const std::string& below, Frame& frame)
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
    frame = Frame{};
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

Report read(std::string_view text, const std::string& student_dir)
{
    const std::string below =
        student_dir.empty() || student_dir.back() == '/' ? student_dir : student_dir + "/";
    Report r;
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
            Frame f;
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

// The plain name of FUNCTION: "stoi", "at", "deeper".
std::string short_name(const std::string& function)
{
    return name_parts(function).back();
}

// The class a member FUNCTION belongs to, without its namespace and template
// arguments: "vector", "basic_string"; empty for a free function.
std::string class_of(const std::string& function)
{
    auto parts = name_parts(function);
    return parts.size() >= 2 ? parts[parts.size() - 2] : std::string();
}

// ---- the student's source -----------------------------------------------------------

bool holds_word(const std::string& line, const std::string& word)
{
    for (auto at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
        const bool starts = at == 0 || !is_name_char(line[at - 1]);
        const bool ends = at + word.size() >= line.size() || !is_name_char(line[at + word.size()]);
        if (starts && ends)
            return true;
    }
    return false;
}

// Whether line TO of FILE is still inside the braces that open at or after
// line FROM (a function that starts there), as far as the braces outside
// quotes and comments tell.
bool within_braces(const SourceLine& line_of, const std::string& file, int from, int to)
{
    int depth = 0;
    bool opened = false, in_comment = false;
    for (int number = from; number < to; ++number) {
        const std::string text = line_of(file, number);
        char quote = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            if (in_comment) {
                if (c == '*' && next == '/') {
                    in_comment = false;
                    ++i;
                }
            } else if (quote != 0) {
                if (c == '\\')
                    ++i;
                else if (c == quote)
                    quote = 0;
            } else if (c == '/' && next == '/') {
                break;
            } else if (c == '/' && next == '*') {
                in_comment = true;
                ++i;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '{') {
                ++depth;
                opened = true;
            } else if (c == '}') {
                --depth;
                if (depth < 0 || (opened && depth == 0))
                    return false;
            }
        }
    }
    return true;
}

// ---- the kind of fault --------------------------------------------------------------

// What UndefinedBehaviorSanitizer says, by its words.
CrashKind undefined_kind(const std::string& text)
{
    if (contains(text, " out of bounds for type "))
        return CrashKind::ArrayIndex;
    if (contains(text, "division by zero"))
        return CrashKind::DivisionByZero;
    if (starts_with(text, "shift exponent "))
        return CrashKind::ShiftTooFar;
    if (contains(text, "null pointer"))
        return CrashKind::NullPointer;
    if (contains(text, "execution reached the end of a value-returning function"))
        return CrashKind::MissingReturn;
    if (contains(text, "cannot be represented in type") &&
        (contains(text, "signed integer overflow") || starts_with(text, "negation of ") ||
         starts_with(text, "division of ") || starts_with(text, "left shift of ")))
        return CrashKind::SignedOverflow;
    return CrashKind::OtherUndefined;
}

// What UndefinedBehaviorSanitizer's handler in the stack says: the part of
// "__ubsan_handle_NAME" that names the check (a report of the abort() that
// ended a report of its own).
CrashKind undefined_handler_kind(std::string_view report)
{
    const std::string_view head = "__ubsan_handle_";
    auto at = report.find(head);
    if (at == std::string_view::npos)
        return CrashKind::None;
    const std::string_view name = report.substr(at + head.size());
    if (starts_with(name, "out_of_bounds"))
        return CrashKind::ArrayIndex;
    if (starts_with(name, "add_overflow") || starts_with(name, "sub_overflow") ||
        starts_with(name, "mul_overflow") || starts_with(name, "negate_overflow"))
        return CrashKind::SignedOverflow;
    if (starts_with(name, "divrem_overflow"))
        return CrashKind::DivisionByZero;
    if (starts_with(name, "shift_out_of_bounds"))
        return CrashKind::ShiftTooFar;
    if (starts_with(name, "type_mismatch") || starts_with(name, "nonnull") ||
        starts_with(name, "nullability"))
        return CrashKind::NullPointer;
    if (starts_with(name, "missing_return"))
        return CrashKind::MissingReturn;
    return CrashKind::OtherUndefined;
}

std::ptrdiff_t first_own(const std::vector<Frame>& frames)
{
    auto it = std::find_if(frames.begin(), frames.end(), [](const Frame& f) { return f.own; });
    return it == frames.end() ? -1 : it - frames.begin();
}

void place_at(Crash& crash, const Frame& frame)
{
    crash.file = frame.file;
    crash.line = frame.line;
}

// The frame just above the student's first, the library's function that
// they called; none where the student's frame is the first.
const Frame* called_from_own(const std::vector<Frame>& frames)
{
    const std::ptrdiff_t own = first_own(frames);
    return own > 0 ? &frames[static_cast<std::size_t>(own - 1)] : nullptr;
}

bool frame_named(const std::vector<Frame>& frames, std::string_view part)
{
    return std::any_of(frames.begin(), frames.end(),
                       [&](const Frame& f) { return contains(f.function, part); });
}

// A stack overflow: a frame too big (its size is the distance between the
// frame's base and the stack pointer at the fault), a function that comes
// again and again, or neither.
void read_stack_overflow(const Report& r, const std::vector<StackObject>& objects,
                         const SourceLine& line_of, Crash& crash)
{
    constexpr std::uint64_t big_frame = std::uint64_t{256} * 1024;
    constexpr std::uint64_t big_alone = std::uint64_t{1024} * 1024;
    const std::ptrdiff_t own = first_own(r.stack);
    const std::uint64_t frame_size = r.bp > r.sp ? r.bp - r.sp : 0;
    const bool frame_is_big = own == 0 && frame_size >= big_frame;
    if (!frame_is_big) {
        // The student's function that comes most often, at its second frame:
        // a call that it makes, again and again.
        std::map<std::string, int> times;
        std::string repeated;
        int most = 0;
        for (const Frame& f : r.stack) {
            if (f.own && ++times[f.function] > most) {
                most = times[f.function];
                repeated = f.function;
            }
        }
        if (most >= 3) {
            int seen = 0;
            for (const Frame& f : r.stack) {
                if (f.own && f.function == repeated && ++seen == 2) {
                    crash.kind = CrashKind::EndlessCalls;
                    crash.name = short_name(repeated);
                    place_at(crash, f);
                    return;
                }
            }
        }
    }
    if (own < 0) {
        crash.kind = CrashKind::StackOverflow;
        return;
    }
    const Frame& frame = r.stack[static_cast<std::size_t>(own)];
    place_at(crash, frame);
    // The big local itself: of the layouts, the nearest below the frame's
    // line that is big enough, inside the same function, and named on its line.
    const std::uint64_t enough = frame_is_big ? frame_size / 2 : big_alone;
    const StackObject* found = nullptr;
    if (line_of) {
        for (const StackObject& o : objects) {
            if (o.size < enough || o.line < frame.line - 1 ||
                (found != nullptr && o.line >= found->line))
                continue;
            if (!holds_word(line_of(frame.file, o.line), o.name) ||
                !within_braces(line_of, frame.file, std::min(frame.line, o.line), o.line))
                continue;
            found = &o;
        }
    }
    if (found != nullptr) {
        crash.kind = CrashKind::BigLocal;
        crash.name = found->name;
        crash.bytes = found->size;
        crash.line = found->line;
        crash.other_line = found->line;
    } else if (frame_is_big) {
        crash.kind = CrashKind::BigLocal;
        crash.owner = short_name(frame.function);
        crash.bytes = frame_size;
    } else {
        crash.kind = CrashKind::StackOverflow;
    }
}

// Memory freed by a vector's own growth: the member the student called, in
// the stack of the free, is one that makes room.
bool read_vector_growth(const Report& r, Crash& crash)
{
    const Frame* member = called_from_own(r.freed);
    if (member == nullptr || class_of(member->function) != "vector")
        return false;
    static const char* const growing[] = {"push_back", "emplace_back", "insert",
                                          "emplace",   "resize",       "reserve"};
    const std::string name = short_name(member->function);
    if (std::find(std::begin(growing), std::end(growing), name) == std::end(growing))
        return false;
    crash.kind = CrashKind::VectorGrew;
    crash.name = name;
    const Frame& call = r.freed[static_cast<std::size_t>(first_own(r.freed))];
    if (call.file == crash.file)
        crash.other_line = call.line;
    return true;
}

void read_abort(const Report& r, std::string_view report, Crash& crash)
{
    const CrashKind undefined = undefined_handler_kind(report);
    if (undefined != CrashKind::None) {
        crash.kind = undefined;
        return;
    }
    if (frame_named(r.stack, "__glibcxx_assert_fail") ||
        frame_named(r.stack, "__replacement_assert") ||
        frame_named(r.stack, "__libcpp_verbose_abort")) {
        const Frame* checked = called_from_own(r.stack);
        const std::string name = checked != nullptr ? short_name(checked->function) : "";
        crash.kind = name == "operator[]" ? CrashKind::LibraryIndex : CrashKind::LibraryCheck;
        crash.name = name;
        crash.text = r.library_condition;
        return;
    }
    if (frame_named(r.stack, "__assert_fail")) {
        crash.kind = CrashKind::FailedAssert;
        crash.text = r.assertion;
        return;
    }
    // The C++ runtime's stand-in for a pure virtual function's body, which
    // ends the program through std::terminate(): no exception was thrown.
    if (frame_named(r.stack, "__cxa_pure_virtual")) {
        crash.kind = CrashKind::PureVirtualCall;
        return;
    }
    const auto thrown = std::find_if(r.stack.begin(), r.stack.end(), [](const Frame& f) {
        return f.function == "__cxa_throw" || f.function == "__cxa_rethrow";
    });
    if (thrown != r.stack.end() || frame_named(r.stack, "std::terminate")) {
        crash.owner = r.exception_type;
        const std::ptrdiff_t own = first_own(r.stack);
        const std::ptrdiff_t throw_at = thrown == r.stack.end() ? -1 : thrown - r.stack.begin();
        // Frames between the throw and the student's: the library threw.
        if (own > 0 && throw_at >= 0 && own > throw_at + 1) {
            crash.kind = CrashKind::LibraryException;
            crash.name = short_name(r.stack[static_cast<std::size_t>(own - 1)].function);
        } else {
            crash.kind = CrashKind::UncaughtException;
            crash.text = r.exception_what;
        }
        return;
    }
    crash.kind = CrashKind::Abort;
}

}  // namespace

// ---- the programs' layouts of their locals ---------------------------------------------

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

Crash read_report(std::string_view report, const std::string& student_dir,
                  const std::vector<StackObject>& objects, const SourceLine& line_of)
{
    Crash crash;
    if (report.empty())
        return crash;
    const Report r = read(report, student_dir);
    if (const std::ptrdiff_t own = first_own(r.stack); own >= 0)
        place_at(crash, r.stack[static_cast<std::size_t>(own)]);
    const std::string& kind = r.asan_kind;
    if (!r.runtime_error.empty()) {
        crash.kind = undefined_kind(r.runtime_error);
    } else if (kind.empty()) {
        crash.kind = undefined_handler_kind(report);
    } else if (contains(kind, "buffer-overflow") || contains(kind, "buffer-underflow") ||
               kind == "container-overflow") {
        crash.kind = CrashKind::ArrayIndex;
    } else if (kind == "stack-use-after-return" || kind == "stack-use-after-scope") {
        crash.kind = CrashKind::DanglingLocal;
        crash.name = r.gone_name;
        if (r.gone_frame.file == crash.file || r.gone_frame.own)
            crash.other_line = r.gone_line;
        if (kind == "stack-use-after-return")
            crash.owner = short_name(r.gone_frame.function);
    } else if (kind == "heap-use-after-free") {
        if (!read_vector_growth(r, crash))
            crash.kind = CrashKind::UseAfterFree;
    } else if (kind == "attempting" && contains(report, "attempting double-free")) {
        crash.kind = CrashKind::DoubleFree;
    } else if (kind == "stack-overflow") {
        read_stack_overflow(r, objects, line_of ? line_of : SourceLine(source_line), crash);
    } else if (kind == "FPE") {
        crash.kind = CrashKind::DivisionByZero;
    } else if (kind == "SEGV") {
        // The first page is never mapped: there is a null pointer, or a
        // member reached through one.
        crash.kind = r.address >= 0 && r.address < 4096 ? CrashKind::NullPointer : CrashKind::Segv;
    } else if (kind == "ABRT") {
        read_abort(r, report, crash);
    } else {
        crash.kind = CrashKind::OtherMemory;
    }
    return crash;
}

// ---- the words ------------------------------------------------------------------------

namespace {

std::string megabytes(std::uint64_t bytes)
{
    constexpr std::uint64_t megabyte = std::uint64_t{1024} * 1024;
    return std::to_string(std::max<std::uint64_t>(1, (bytes + megabyte / 2) / megabyte));
}

bool converts_text(const std::string& function)
{
    static const char* const names[] = {"stoi",   "stol", "stoll", "stoul",
                                        "stoull", "stof", "stod",  "stold"};
    return std::find(std::begin(names), std::end(names), function) != std::end(names);
}

// What a library's function that threw TYPE means, for the student.
std::string exception_words(const Crash& c, bool ru)
{
    const std::string& type = c.owner;
    const bool invalid = type == "std::invalid_argument";
    const bool out_of_range = type == "std::out_of_range";
    std::string meaning;
    if (converts_text(c.name) && invalid) {
        meaning = Text{"the text is not a number: it must begin with digits (spaces and a sign "
                       "before them are allowed)",
                       "текст не является числом: он должен начинаться с цифр (пробелы и знак "
                       "перед ними допустимы)"}
                      .in(ru);
    } else if (converts_text(c.name) && out_of_range) {
        meaning = Text{"the number in the text is too big for its type",
                       "число в тексте слишком велико для своего типа"}
                      .in(ru);
    } else if (c.name == "at" && out_of_range) {
        meaning = Text{"the index is past the end: at(i) needs i less than size()",
                       "индекс за концом: для at(i) нужно, чтобы i было меньше size()"}
                      .in(ru);
    } else if (c.name == "substr" && out_of_range) {
        meaning = Text{"the start is past the end of the string: it must be at most size()",
                       "начало за концом строки: оно должно быть не больше size()"}
                      .in(ru);
    } else if (out_of_range) {
        meaning = Text{"a position or an index outside what it holds (std::out_of_range)",
                       "позиция или индекс вне того, что в нём есть (std::out_of_range)"}
                      .in(ru);
    } else if (invalid) {
        meaning = Text{"a value it cannot take (std::invalid_argument)",
                       "значение, которое она не принимает (std::invalid_argument)"}
                      .in(ru);
    } else if (type == "std::length_error") {
        meaning =
            Text{"a size too big (std::length_error)", "слишком большой размер (std::length_error)"}
                .in(ru);
    } else {
        meaning = type.empty() ? Text{"see the report", "см. отчёт"}.in(ru) : type;
    }
    const std::string function =
        c.name.empty() ? Text{"a function of the library", "функция библиотеки"}.in(ru)
                       : c.name + "()";
    return filled(Text{"{1} threw an exception that nothing caught: {2}",
                       "{1} бросила исключение, которое никто не перехватил: {2}"}
                      .in(ru),
                  {function, meaning});
}

std::string fault_words(const Crash& c, bool ru)
{
    const std::string line = std::to_string(c.other_line);
    switch (c.kind) {
    case CrashKind::ArrayIndex:
        return Text{"an index past the end of an array: it used an element that the array does "
                    "not have",
                    "индекс за границей массива: программа обратилась к элементу, которого в "
                    "массиве нет"}
            .in(ru);
    case CrashKind::LibraryIndex:
        return Text{"an index past the end of a vector or a string: v[i] needs i less than "
                    "v.size()",
                    "индекс за границей vector или string: в v[i] нужно, чтобы i было меньше "
                    "v.size()"}
            .in(ru);
    case CrashKind::LibraryCheck:
        if (!c.name.empty() && c.text.find("empty()") != std::string::npos)
            return filled(
                Text{"{1}() of an empty vector or string: there is no element to give; "
                     "check that it is not empty first",
                     "{1}() у пустого vector или string: элемента нет; сначала проверьте, "
                     "что он не пуст"}
                    .in(ru),
                {c.name});
        if (!c.name.empty() && !c.text.empty())
            return filled(Text{"a check of the C++ library failed in {1}(): {2} is false",
                               "не прошла проверка библиотеки C++ в {1}(): условие {2} ложно"}
                              .in(ru),
                          {c.name, c.text});
        return Text{"a check of the C++ library failed (the report says which)",
                    "не прошла проверка библиотеки C++ (какая — сказано в отчёте)"}
            .in(ru);
    case CrashKind::NullPointer:
        return Text{"a null pointer: it used a pointer that points to nothing",
                    "нулевой указатель: программа обратилась по указателю, который ни на что не "
                    "указывает"}
            .in(ru);
    case CrashKind::UseAfterFree:
        return Text{"use after free: it used memory that was already given back (by delete, or "
                    "by the container that held it)",
                    "обращение к освобождённой памяти: программа использовала память, уже "
                    "отданную (через delete или контейнером, который её держал)"}
            .in(ru);
    case CrashKind::VectorGrew:
        return filled(
            c.other_line > 0
                ? Text{"a vector grew while it was in use: {1}() at line {2} moved its "
                       "elements to new memory, and this line used their old place; do not "
                       "add to a vector while a loop walks it",
                       "vector вырос, пока его использовали: {1}() в строке {2} перенёс его "
                       "элементы на новое место, а эта строка обратилась к старому; не "
                       "добавляйте в vector, пока цикл идёт по нему"}
                      .in(ru)
                : Text{"a vector grew while it was in use: {1}() moved its elements to new "
                       "memory, and this line used their old place; do not add to a vector "
                       "while a loop walks it",
                       "vector вырос, пока его использовали: {1}() перенёс его элементы на "
                       "новое место, а эта строка обратилась к старому; не добавляйте в "
                       "vector, пока цикл идёт по нему"}
                      .in(ru),
            {c.name, line});
    case CrashKind::DoubleFree:
        return Text{"the same memory freed twice: delete of a pointer that was deleted already",
                    "одна и та же память освобождена дважды: delete указателя, который уже "
                    "удалён"}
            .in(ru);
    case CrashKind::DanglingLocal: {
        const std::string name = c.name.empty()
                                     ? Text{"a local variable", "локальная переменная"}.in(ru)
                                     : "'" + c.name + "'";
        const std::string where =
            c.other_line > 0 ? filled(Text{" (line {1})", " (строка {1})"}.in(ru), {line}) : "";
        if (!c.owner.empty())
            return filled(
                Text{"a pointer or reference to a local variable that is gone: {1}{2} "
                     "belonged to {3}(), which had already returned; return the value "
                     "itself, not its address or a reference to it",
                     "указатель или ссылка на локальную переменную, которой уже нет: {1}{2} "
                     "принадлежала функции {3}(), а та уже вернула управление; "
                     "возвращайте само значение, а не его адрес или ссылку на него"}
                    .in(ru),
                {name, where, c.owner});
        return filled(
            Text{"a pointer or reference to a variable that is gone: {1}{2} ended with the "
                 "block { } it was declared in",
                 "указатель или ссылка на переменную, которой уже нет: {1}{2} кончилась "
                 "вместе с блоком { }, в котором объявлена"}
                .in(ru),
            {name, where});
    }
    case CrashKind::SignedOverflow:
        return Text{"signed overflow: the result does not fit in its type (an int holds "
                    "-2147483648 to 2147483647)",
                    "переполнение знакового целого: результат не помещается в свой тип (int "
                    "вмещает от -2147483648 до 2147483647)"}
            .in(ru);
    case CrashKind::DivisionByZero:
        return Text{"division by zero: an integer divided by 0",
                    "деление на ноль: целое число разделено на 0"}
            .in(ru);
    case CrashKind::ShiftTooFar:
        return Text{"a shift too far: a shift by a negative number, or by as many bits as the "
                    "type has (32 for int) or more",
                    "слишком далёкий сдвиг: сдвиг на отрицательное число или на столько битов, "
                    "сколько их в типе (32 у int), или больше"}
            .in(ru);
    case CrashKind::MissingReturn:
        return Text{"a function that must return a value reached its end without return",
                    "функция, которая должна вернуть значение, дошла до конца без return"}
            .in(ru);
    case CrashKind::BigLocal:
        if (!c.name.empty())
            return filled(
                Text{"stack overflow: the local variable '{1}' takes {2} MB, more than the "
                     "stack holds (usually 8 MB); make it a vector instead of an array, or "
                     "declare it static",
                     "переполнение стека: локальная переменная '{1}' занимает {2} МБ, "
                     "больше, чем вмещает стек (обычно 8 МБ); сделайте её vector вместо "
                     "массива или объявите static"}
                    .in(ru),
                {c.name, megabytes(c.bytes)});
        return filled(
            Text{"stack overflow: the local variables of {1}() take {2} MB, more than the "
                 "stack holds (usually 8 MB); make a big array there a vector",
                 "переполнение стека: локальные переменные {1}() занимают {2} МБ, больше, "
                 "чем вмещает стек (обычно 8 МБ); большой массив там сделайте vector"}
                .in(ru),
            {c.owner, megabytes(c.bytes)});
    case CrashKind::EndlessCalls:
        return filled(
            Text{"stack overflow: a call that never ends: {1}() is called again and again "
                 "from this line, and each call waits for the next until the stack is "
                 "full; make the calls stop at some point",
                 "переполнение стека: вызов, который никогда не кончается: {1}() "
                 "вызывается снова и снова из этой строки, и каждый вызов ждёт следующего, "
                 "пока стек не переполнится; сделайте так, чтобы вызовы где-то "
                 "останавливались"}
                .in(ru),
            {c.name});
    case CrashKind::StackOverflow:
        return Text{"stack overflow: either a local variable too big for the stack, or a call "
                    "that never ends",
                    "переполнение стека: либо локальная переменная слишком велика для стека, "
                    "либо вызов никогда не кончается"}
            .in(ru);
    case CrashKind::PureVirtualCall:
        return Text{"a pure virtual function was called while its object was being made or "
                    "destroyed: in a base class's constructor or destructor the object is of "
                    "that class only, and there the function has no body; call no virtual "
                    "function from a constructor or destructor",
                    "вызвана чисто виртуальная функция, пока её объект создавался или "
                    "уничтожался: в конструкторе и деструкторе базового класса объект — только "
                    "этого класса, и там у функции нет тела; не вызывайте виртуальные функции "
                    "из конструктора и деструктора"}
            .in(ru);
    case CrashKind::LibraryException: return exception_words(c, ru);
    case CrashKind::UncaughtException:
        if (!c.owner.empty() && !c.text.empty())
            return filled(Text{"an exception that nothing caught: this line throws {1} (\"{2}\"), "
                               "and no try/catch around it catches it",
                               "исключение, которое никто не перехватил: эта строка бросает {1} "
                               "(«{2}»), и ни один try/catch вокруг неё его не ловит"}
                              .in(ru),
                          {c.owner, c.text});
        return Text{"an exception that nothing caught: no try/catch around this line catches it",
                    "исключение, которое никто не перехватил: ни один try/catch вокруг этой "
                    "строки его не ловит"}
            .in(ru);
    case CrashKind::FailedAssert:
        if (!c.text.empty())
            return filled(Text{"an assert failed: its condition {1} is false",
                               "не выполнено условие assert: {1} ложно"}
                              .in(ru),
                          {c.text});
        return Text{"an assert failed: its condition is false", "не выполнено условие assert"}.in(
            ru);
    case CrashKind::OtherUndefined:
        return Text{"undefined behaviour (the report says which)",
                    "неопределённое поведение (какое — сказано в отчёте)"}
            .in(ru);
    case CrashKind::OtherMemory:
        return Text{"a memory error (the report says which)",
                    "ошибка работы с памятью (какая — сказано в отчёте)"}
            .in(ru);
    case CrashKind::Segv: return describe_signal(SIGSEGV, ru);
    case CrashKind::Abort: return describe_signal(SIGABRT, ru);
    case CrashKind::None: break;
    }
    return {};
}

std::string trimmed(const std::string& line)
{
    auto start = line.find_first_not_of(" \t");
    auto end = line.find_last_not_of(" \t\r");
    return start == std::string::npos ? std::string() : line.substr(start, end - start + 1);
}

}  // namespace

std::vector<std::string> explain(int status, std::string_view report, const CrashContext& context,
                                 bool ru)
{
    const SourceLine line_of = context.line_of ? context.line_of : SourceLine(source_line);
    const Crash crash = read_report(report, context.program_dir, context.objects, line_of);
    std::string what = fault_words(crash, ru);
    const int sig = status > 128 ? status - 128 : 0;
    if (what.empty() && sig == 0)
        return {};
    if (what.empty())
        what = describe_signal(sig, ru);
    const std::string head =
        context.in_debugger
            ? (ru ? "программа остановилась на ошибке: " : "the program stopped at a fault: ")
            : (ru ? "программа аварийно завершилась: " : "the program crashed: ");
    std::vector<std::string> lines{head + what};
    // Ended from outside: nothing in the program to look at.
    if (crash.kind == CrashKind::None &&
        (sig == SIGKILL || sig == SIGTERM || sig == SIGINT || sig == SIGHUP))
        return lines;
    std::string dir = context.program_dir;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    const std::string name = dir.substr(dir.rfind('/') + 1);
    std::string parent =
        context.shown_from.empty() ? dir.substr(0, dir.rfind('/') + 1) : context.shown_from;
    if (!parent.empty() && parent.back() != '/')
        parent += '/';
    if (crash.line > 0) {
        std::string shown = crash.file;
        if (shown.compare(0, parent.size(), parent) == 0)
            shown.erase(0, parent.size());
        std::string where = (ru ? "где: " : "where: ") + shown + ":" + std::to_string(crash.line);
        const std::string text = trimmed(line_of(crash.file, crash.line));
        if (!text.empty())
            where += ": " + text;
        lines.push_back(where);
    }
    if (!report.empty() && !context.report_shown.empty())
        lines.push_back((ru ? "весь отчёт: " : "the whole report: ") + context.report_shown);
    if (context.in_debugger) {
        lines.push_back(ru ? "p x показывает переменную x, bt — вызовы, которые привели сюда; "
                             "дальше ошибки программа идти не может: c завершает её, run "
                             "запускает заново"
                           : "p x shows the variable x, bt the calls that led here; the program "
                             "cannot go on past the fault: c ends it, run starts it again");
    } else if (context.debug_advice) {
        lines.push_back(ru ? "подробнее: ./course debug " + name + ", затем c, затем bt"
                           : "to look closer: ./course debug " + name + ", then c, then bt");
    }
    return lines;
}

std::vector<std::string> explain(int status, std::string_view report,
                                 const std::string& program_dir, bool in_russian)
{
    CrashContext context;
    context.program_dir = program_dir;
    return explain(status, report, context, in_russian);
}

}  // namespace course
