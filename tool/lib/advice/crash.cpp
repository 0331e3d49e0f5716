#include "course/advice/crash.h"

#include "course/support/messages.h"

#include "course/support/signals.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace course {

namespace {

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The kind a sanitizer names after "ERROR: AddressSanitizer: ", up to its
// first space: "heap-use-after-free", "SEGV", "ABRT", ...
std::string asan_kind(std::string_view report)
{
    const std::string_view head = "ERROR: AddressSanitizer: ";
    auto at = report.find(head);
    if (at == std::string_view::npos)
        return {};
    at += head.size();
    auto end = report.find_first_of(" \n", at);
    return std::string(report.substr(at, end == std::string_view::npos ? end : end - at));
}

// What UndefinedBehaviorSanitizer's handler in the stack says: the part of
// "__ubsan_handle_NAME" that names the check.
CrashKind undefined_fault(std::string_view report)
{
    const std::string_view head = "__ubsan_handle_";
    auto at = report.find(head);
    if (at == std::string_view::npos)
        return CrashKind::None;
    const std::string_view name = report.substr(at + head.size());
    auto starts = [name](std::string_view s) { return name.substr(0, s.size()) == s; };
    if (starts("out_of_bounds"))
        return CrashKind::ArrayIndex;
    if (starts("add_overflow") || starts("sub_overflow") || starts("mul_overflow") ||
        starts("negate_overflow"))
        return CrashKind::SignedOverflow;
    if (starts("divrem_overflow"))
        return CrashKind::DivisionByZero;
    if (starts("shift_out_of_bounds"))
        return CrashKind::ShiftTooFar;
    if (starts("type_mismatch") || starts("nonnull") || starts("nullability"))
        return CrashKind::NullPointer;
    if (starts("missing_return"))
        return CrashKind::MissingReturn;
    return CrashKind::OtherUndefined;
}

// The address of "... on unknown address 0x...", or -1 where there is none.
long long fault_address(std::string_view report)
{
    const std::string_view head = "on unknown address ";
    auto at = report.find(head);
    if (at == std::string_view::npos)
        return -1;
    return std::strtoll(std::string(report.substr(at + head.size(), 20)).c_str(), nullptr, 16);
}

// A report's ABRT: which abort it was, by what the stack holds above the
// call.
CrashKind abort_fault(std::string_view report)
{
    CrashKind undefined = undefined_fault(report);
    if (undefined != CrashKind::None)
        return undefined;
    if (contains(report, "__glibcxx_assert_fail") || contains(report, "__replacement_assert") ||
        contains(report, "__libcpp_verbose_abort"))
        return contains(report, "::operator[]") ? CrashKind::LibraryIndex : CrashKind::LibraryCheck;
    if (contains(report, "__cxa_throw") || contains(report, "__cxa_rethrow") ||
        contains(report, "std::terminate"))
        return CrashKind::UncaughtException;
    return CrashKind::Abort;
}

CrashKind fault_of(std::string_view report)
{
    const std::string kind = asan_kind(report);
    if (kind.empty())
        return undefined_fault(report);
    if (contains(kind, "buffer-overflow") || contains(kind, "buffer-underflow") ||
        kind == "container-overflow")
        return CrashKind::ArrayIndex;
    if (contains(kind, "use-after"))
        return CrashKind::UseAfterFree;
    if (kind == "attempting" && contains(report, "attempting double-free"))
        return CrashKind::DoubleFree;
    if (kind == "stack-overflow")
        return CrashKind::StackOverflow;
    if (kind == "FPE")
        return CrashKind::DivisionByZero;
    if (kind == "SEGV") {
        // The first page is never mapped: there is a null pointer, or a
        // member reached through one.
        long long address = fault_address(report);
        return address >= 0 && address < 4096 ? CrashKind::NullPointer : CrashKind::Segv;
    }
    if (kind == "ABRT")
        return abort_fault(report);
    return CrashKind::OtherMemory;
}

// The first frame in the student's files: "#N 0x... in FUNCTION FILE:LINE"
// or "FILE:LINE:COLUMN", FILE below `dir`.
void find_place(std::string_view report, const std::string& dir, Crash& crash)
{
    const std::string below = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    std::istringstream lines{std::string(report)};
    std::string line;
    while (std::getline(lines, line)) {
        auto hash = line.find_first_not_of(' ');
        if (hash == std::string::npos || line[hash] != '#')
            continue;
        auto at = line.find(" " + below);
        if (at == std::string::npos)
            continue;
        std::string place = line.substr(at + 1);
        place = place.substr(0, place.find(' '));
        // FILE:LINE or FILE:LINE:COLUMN; a file name may hold ':' itself.
        auto colon = place.rfind(':');
        if (colon == std::string::npos)
            continue;
        auto before = place.rfind(':', colon - 1);
        if (before != std::string::npos && before > below.size() &&
            place.find_first_not_of("0123456789", before + 1) == colon) {
            place.resize(colon);
            colon = before;
        }
        const std::string number = place.substr(colon + 1);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        crash.file = place.substr(0, colon);
        crash.line = std::atoi(number.c_str());
        return;
    }
}

std::string fault_words(CrashKind f, bool ru)
{
    switch (f) {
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
        return Text{"a check of the C++ library failed (its line above says which): for "
                    "example front() or back() of an empty vector",
                    "не прошла проверка библиотеки C++ (какая — в строке выше): например, "
                    "front() или back() пустого vector"}
            .in(ru);
    case CrashKind::NullPointer:
        return Text{"a null pointer: it used a pointer that points to nothing",
                    "нулевой указатель: программа обратилась по указателю, который ни на что не "
                    "указывает"}
            .in(ru);
    case CrashKind::UseAfterFree:
        return Text{"use after free: it used memory that was already given back (delete)",
                    "обращение к освобождённой памяти: программа использовала память, уже "
                    "отданную через delete"}
            .in(ru);
    case CrashKind::DoubleFree:
        return Text{"the same memory freed twice: delete of a pointer that was deleted already",
                    "одна и та же память освобождена дважды: delete указателя, который уже "
                    "удалён"}
            .in(ru);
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
    case CrashKind::StackOverflow:
        return Text{"stack overflow: most likely a function that calls itself without end",
                    "переполнение стека: скорее всего, функция вызывает сама себя без конца"}
            .in(ru);
    case CrashKind::UncaughtException:
        return Text{"an exception that nothing caught (the line above names it): put a "
                    "try/catch around the call, or do not throw",
                    "исключение, которое никто не перехватил (оно названо в строке выше): "
                    "оберните вызов в try/catch или не бросайте его"}
            .in(ru);
    case CrashKind::OtherUndefined:
        return Text{"undefined behaviour: the runtime error line above says which",
                    "неопределённое поведение: какое — сказано в строке runtime error выше"}
            .in(ru);
    case CrashKind::OtherMemory:
        return Text{"a memory error: the AddressSanitizer report says which",
                    "ошибка работы с памятью: какая — сказано в отчёте AddressSanitizer"}
            .in(ru);
    case CrashKind::Segv: return describe_signal(SIGSEGV, ru);
    case CrashKind::Abort: return describe_signal(SIGABRT, ru);
    case CrashKind::None: break;
    }
    return {};
}

// Line NUMBER of FILE without its indentation; empty when it cannot be read.
std::string source_line(const std::string& file, int number)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    for (int i = 0; i < number && std::getline(in, line); ++i) {}
    if (!in)
        return {};
    auto start = line.find_first_not_of(" \t");
    auto end = line.find_last_not_of(" \t\r");
    return start == std::string::npos ? std::string() : line.substr(start, end - start + 1);
}

}  // namespace

Crash read_report(std::string_view report, const std::string& student_dir)
{
    Crash crash;
    if (report.empty())
        return crash;
    crash.kind = fault_of(report);
    find_place(report, student_dir, crash);
    return crash;
}

std::vector<std::string> explain(int status, std::string_view report,
                                 const std::string& program_dir, bool ru)
{
    const Crash crash = read_report(report, program_dir);
    std::string what = fault_words(crash.kind, ru);
    const int sig = status > 128 ? status - 128 : 0;
    if (what.empty() && sig == 0)
        return {};
    if (what.empty())
        what = describe_signal(sig, ru);
    std::vector<std::string> lines{
        Text{"the program crashed: ", "программа аварийно завершилась: "}.in(ru) + what};
    // Ended from outside: nothing in the program to look at.
    if (crash.kind == CrashKind::None &&
        (sig == SIGKILL || sig == SIGTERM || sig == SIGINT || sig == SIGHUP))
        return lines;
    std::string dir = program_dir;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    const std::string course_dir = dir.substr(0, dir.rfind('/') + 1);
    const std::string name = dir.substr(dir.rfind('/') + 1);
    if (crash.line > 0) {
        std::string shown = crash.file;
        if (shown.compare(0, course_dir.size(), course_dir) == 0)
            shown.erase(0, course_dir.size());
        std::string where =
            Text{"where: ", "где: "}.in(ru) + shown + ":" + std::to_string(crash.line);
        const std::string text = source_line(crash.file, crash.line);
        if (!text.empty())
            where += ": " + text;
        lines.push_back(where);
    }
    lines.push_back(Text{"to look closer: ./course debug " + name + ", then c, then bt",
                         "подробнее: ./course debug " + name + ", затем c, затем bt"}
                        .in(ru));
    return lines;
}

}  // namespace course
