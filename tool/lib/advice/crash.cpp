// Placing a sanitizer's report in the student's code: the kind of fault,
// the line of their own files that matters, and what the words will name.
#include "course/advice/crash.h"

#include "course/support/text.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace course {

namespace {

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

std::ptrdiff_t first_own(const std::vector<ReportFrame>& frames)
{
    auto it =
        std::find_if(frames.begin(), frames.end(), [](const ReportFrame& f) { return f.own; });
    return it == frames.end() ? -1 : it - frames.begin();
}

void place_at(Crash& crash, const ReportFrame& frame)
{
    crash.file = frame.file;
    crash.line = frame.line;
}

// The frame just above the student's first, the library's function that
// they called; none where the student's frame is the first.
const ReportFrame* called_from_own(const std::vector<ReportFrame>& frames)
{
    const std::ptrdiff_t own = first_own(frames);
    return own > 0 ? &frames[static_cast<std::size_t>(own - 1)] : nullptr;
}

bool frame_named(const std::vector<ReportFrame>& frames, std::string_view part)
{
    return std::any_of(frames.begin(), frames.end(),
                       [&](const ReportFrame& f) { return contains(f.function, part); });
}

// A stack overflow: a frame too big (its size is the distance between the
// frame's base and the stack pointer at the fault), a function that comes
// again and again, or neither.
void read_stack_overflow(const FaultReport& r, const std::vector<StackObject>& objects,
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
        for (const ReportFrame& f : r.stack) {
            if (f.own && ++times[f.function] > most) {
                most = times[f.function];
                repeated = f.function;
            }
        }
        if (most >= 3) {
            int seen = 0;
            for (const ReportFrame& f : r.stack) {
                if (f.own && f.function == repeated && ++seen == 2) {
                    crash.kind = CrashKind::EndlessCalls;
                    crash.name = function_name(repeated);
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
    const ReportFrame& frame = r.stack[static_cast<std::size_t>(own)];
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
        crash.owner = function_name(frame.function);
        crash.bytes = frame_size;
    } else {
        crash.kind = CrashKind::StackOverflow;
    }
}

// Memory freed by a vector's own growth: the member the student called, in
// the stack of the free, is one that makes room.
bool read_vector_growth(const FaultReport& r, Crash& crash)
{
    const ReportFrame* member = called_from_own(r.freed);
    if (member == nullptr || function_class(member->function) != "vector")
        return false;
    static const char* const growing[] = {"push_back", "emplace_back", "insert",
                                          "emplace",   "resize",       "reserve"};
    const std::string name = function_name(member->function);
    if (std::find(std::begin(growing), std::end(growing), name) == std::end(growing))
        return false;
    crash.kind = CrashKind::VectorGrew;
    crash.name = name;
    const ReportFrame& call = r.freed[static_cast<std::size_t>(first_own(r.freed))];
    if (call.file == crash.file)
        crash.other_line = call.line;
    return true;
}

// Whether the memory was freed by a container's erase() (or another member
// that removes elements) called from the student's code: an iterator kept
// past it.
bool read_erased(const FaultReport& r, Crash& crash)
{
    const ReportFrame* member = called_from_own(r.freed);
    if (member == nullptr)
        return false;
    static const char* const removing[] = {"erase", "pop_back", "pop_front", "clear", "remove"};
    const std::string name = function_name(member->function);
    if (std::find(std::begin(removing), std::end(removing), name) == std::end(removing))
        return false;
    crash.kind = CrashKind::ErasedElement;
    crash.name = function_class(member->function);
    crash.owner = name;
    const ReportFrame& call = r.freed[static_cast<std::size_t>(first_own(r.freed))];
    if (call.file == crash.file)
        crash.other_line = call.line;
    return true;
}

void read_abort(const FaultReport& r, std::string_view report, Crash& crash)
{
    const CrashKind undefined = undefined_handler_kind(report);
    if (undefined != CrashKind::None) {
        crash.kind = undefined;
        return;
    }
    if (frame_named(r.stack, "__glibcxx_assert_fail") ||
        frame_named(r.stack, "__replacement_assert") ||
        frame_named(r.stack, "__libcpp_verbose_abort")) {
        const ReportFrame* checked = called_from_own(r.stack);
        const std::string name = checked != nullptr ? function_name(checked->function) : "";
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
    const auto thrown = std::find_if(r.stack.begin(), r.stack.end(), [](const ReportFrame& f) {
        return f.function == "__cxa_throw" || f.function == "__cxa_rethrow";
    });
    if (thrown != r.stack.end() || frame_named(r.stack, "std::terminate")) {
        crash.owner = r.exception_type;
        const std::ptrdiff_t own = first_own(r.stack);
        const std::ptrdiff_t throw_at = thrown == r.stack.end() ? -1 : thrown - r.stack.begin();
        // Frames between the throw and the student's: the library threw.
        if (own > 0 && throw_at >= 0 && own > throw_at + 1) {
            crash.kind = CrashKind::LibraryException;
            crash.name = function_name(r.stack[static_cast<std::size_t>(own - 1)].function);
            crash.text = r.exception_what;
        } else {
            crash.kind = CrashKind::UncaughtException;
            crash.text = r.exception_what;
        }
        return;
    }
    crash.kind = CrashKind::Abort;
}

// A C function of strings that wrote past the array: the report's first
// frame is the sanitizer's stand-in for a C function of strings or memory
// (named __interceptor_strcpy by GCC 12's, strcpy by GCC 14's, in its own
// sources), the next the student's, and the student's line calls a C
// function of strings. The compiler makes memcpy() of a strcpy() or strcat()
// of a text it knows, so the function is named as the line names it, the
// stand-in's own name first; a memcpy() that the student wrote is an index
// past the end.
void read_string_copy(const FaultReport& r, const SourceLine& line_of, Crash& crash)
{
    static const std::string_view writers[] = {"strcpy", "strcat", "strncpy", "strncat", "sprintf"};
    static const std::string_view stand_ins[] = {"strcpy",  "strcat",   "strncpy", "strncat",
                                                 "sprintf", "vsprintf", "memcpy",  "memmove"};
    if (r.stack.size() < 2 || first_own(r.stack) != 1)
        return;
    std::string name = r.stack.front().function;
    bool prefixed = false;
    for (std::string_view prefix : {"___interceptor_", "__interceptor_", "__asan_"}) {
        if (starts_with(name, prefix)) {
            name.erase(0, prefix.size());
            prefixed = true;
        }
    }
    const bool sanitizers = prefixed || contains(r.stack.front().file, "libsanitizer/");
    if (!sanitizers ||
        std::find(std::begin(stand_ins), std::end(stand_ins), name) == std::end(stand_ins))
        return;
    const std::string line = line_of(crash.file, crash.line);
    auto called = [&line](std::string_view writer) {
        for (std::size_t at = line.find(writer); at != std::string::npos;
             at = line.find(writer, at + 1)) {
            const std::size_t end = at + writer.size();
            if ((at == 0 || !is_name_char(line[at - 1])) && end < line.size() &&
                !is_name_char(line[end]))
                return true;
        }
        return false;
    };
    std::vector<std::string_view> candidates = {name};
    candidates.insert(candidates.end(), std::begin(writers), std::end(writers));
    for (std::string_view writer : candidates) {
        if (std::find(std::begin(writers), std::end(writers), writer) != std::end(writers) &&
            called(writer)) {
            crash.kind = CrashKind::StringPastArray;
            crash.name = std::string(writer);
            return;
        }
    }
}

// How the memory was made and how it was freed, from the report's
// "(operator new [] vs operator delete)".
void read_freed_other_way(std::string_view report, Crash& crash)
{
    const std::size_t open = report.find("alloc-dealloc-mismatch (");
    if (open == std::string_view::npos)
        return;
    const std::size_t from = open + std::string_view("alloc-dealloc-mismatch (").size();
    const std::size_t close = report.find(')', from);
    const std::size_t vs = report.find(" vs ", from);
    if (close == std::string_view::npos || vs == std::string_view::npos || vs > close)
        return;
    auto said = [](std::string_view how) {
        if (starts_with(how, "operator "))
            how.remove_prefix(std::string_view("operator ").size());
        std::string out(how);
        return replaced(out, " []", "[]");
    };
    crash.name = said(report.substr(from, vs - from));
    crash.owner = said(report.substr(vs + 4, close - vs - 4));
}

}  // namespace

Crash read_report(std::string_view report, const std::string& student_dir,
                  const std::vector<StackObject>& objects, const SourceLine& line_of)
{
    Crash crash;
    if (report.empty())
        return crash;
    const FaultReport r = read_fault_report(report, student_dir);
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
        read_string_copy(r, line_of ? line_of : SourceLine(source_line), crash);
    } else if (kind == "alloc-dealloc-mismatch") {
        crash.kind = CrashKind::FreedOtherWay;
        read_freed_other_way(report, crash);
    } else if (kind == "stack-use-after-return" || kind == "stack-use-after-scope") {
        crash.kind = CrashKind::DanglingLocal;
        crash.name = r.gone_name;
        if (r.gone_frame.file == crash.file || r.gone_frame.own)
            crash.other_line = r.gone_line;
        if (kind == "stack-use-after-return")
            crash.owner = function_name(r.gone_frame.function);
    } else if (kind == "heap-use-after-free") {
        if (!read_vector_growth(r, crash) && !read_erased(r, crash))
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

}  // namespace course
