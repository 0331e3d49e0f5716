// The signals' names and words: Linux's numbers in a table of their own,
// so that they read the same on every system the tool is built for.
#include "course/support/signals.h"

#include "course/support/messages.h"

#include <array>

namespace course {

namespace {

// One row of the table below; a signal's number is its place in the table plus 1.
struct SignalRow {
    const char* name;  // without "SIG"
    const char* text;
};

// Signals 1 to 31, as glibc names and words them.
constexpr std::array<SignalRow, 31> standard = {{
    {"HUP", "Hangup"},
    {"INT", "Interrupt"},
    {"QUIT", "Quit"},
    {"ILL", "Illegal instruction"},
    {"TRAP", "Trace/breakpoint trap"},
    {"ABRT", "Aborted"},
    {"BUS", "Bus error"},
    {"FPE", "Floating point exception"},
    {"KILL", "Killed"},
    {"USR1", "User defined signal 1"},
    {"SEGV", "Segmentation fault"},
    {"USR2", "User defined signal 2"},
    {"PIPE", "Broken pipe"},
    {"ALRM", "Alarm clock"},
    {"TERM", "Terminated"},
    {"STKFLT", "Stack fault"},
    {"CHLD", "Child exited"},
    {"CONT", "Continued"},
    {"STOP", "Stopped (signal)"},
    {"TSTP", "Stopped"},
    {"TTIN", "Stopped (tty input)"},
    {"TTOU", "Stopped (tty output)"},
    {"URG", "Urgent I/O condition"},
    {"XCPU", "CPU time limit exceeded"},
    {"XFSZ", "File size limit exceeded"},
    {"VTALRM", "Virtual timer expired"},
    {"PROF", "Profiling timer expired"},
    {"WINCH", "Window changed"},
    {"POLL", "I/O possible"},
    {"PWR", "Power failure"},
    {"SYS", "Bad system call"},
}};

// The real-time signals that programs may use: glibc keeps 32 and 33 for
// itself.
constexpr int first_real_time = 34;
// Together with the first, it covers the real-time signals 34 to 64.
constexpr int last_real_time = 64;

const SignalRow* row_of(int sig)
{
    // Numbers 1 to 31 map to the table, row sig - 1; anything else, 0 and 32 included, gets no
    // row.
    return sig >= 1 && sig <= static_cast<int>(standard.size())
               ? &standard[static_cast<std::size_t>(sig - 1)]
               : nullptr;
}

}  // namespace

// For example 34 gives "SIGRTMIN", 40 gives "SIGRTMIN+6", 11 gives "SIGSEGV", and 32 or 99, which
// have no row, give "SIG32" or "SIG99".
std::string signal_name(int sig)
{
    if (sig >= first_real_time && sig <= last_real_time)
        return sig == first_real_time ? "SIGRTMIN"
                                      : "SIGRTMIN+" + std::to_string(sig - first_real_time);
    const SignalRow* row = row_of(sig);
    return row != nullptr ? std::string("SIG") + row->name : "SIG" + std::to_string(sig);
}

// Real-time signals are numbered from SIGRTMIN, so 34 reads "Real-time signal 0"; a number with no
// row reads "Unknown signal" and the number.
std::string signal_text(int sig)
{
    if (sig >= first_real_time && sig <= last_real_time)
        return "Real-time signal " + std::to_string(sig - first_real_time);
    const SignalRow* row = row_of(sig);
    return row != nullptr ? row->text : "Unknown signal " + std::to_string(sig);
}

// The common signals get a sentence of their own naming a likely cause; any other gets its name
// and, in English, its words from the table. `ru` picks the language, so the call does not depend
// on the environment.
std::string describe_signal(int sig, bool ru)
{
    const std::string name = signal_name(sig);
    switch (sig) {
    case signals::segv:
        return Text{"segmentation fault (SIGSEGV): it read or wrote memory that is not its own",
                    "ошибка сегментации (SIGSEGV): она читала или писала чужую память"}
            .in(ru);
    case signals::arithmetic:
        return Text{"division by zero (SIGFPE): an integer divided by 0, or another arithmetic "
                    "fault",
                    "деление на ноль (SIGFPE): целое число разделено на 0, или другая "
                    "арифметическая ошибка"}
            .in(ru);
    case signals::abort:
        return Text{"abort (SIGABRT): it stopped itself, for example at a failed assert or an "
                    "exception that nothing caught",
                    "аварийное завершение (SIGABRT): она остановила себя сама, например на "
                    "невыполненном assert или на неперехваченном исключении"}
            .in(ru);
    case signals::bus:
        return Text{"bus error (SIGBUS): it used memory that cannot be there, for example a "
                    "mapped file past its end",
                    "ошибка шины (SIGBUS): она обратилась к памяти, которой быть не может, "
                    "например за концом отображённого файла"}
            .in(ru);
    case signals::illegal:
        return Text{"illegal instruction (SIGILL): the processor met an instruction it cannot "
                    "run, often one the compiler put where the code has undefined behaviour",
                    "недопустимая инструкция (SIGILL): процессор встретил команду, которую не "
                    "может выполнить; часто её ставит компилятор там, где в коде "
                    "неопределённое поведение"}
            .in(ru);
    case signals::kill:
        return Text{"killed (SIGKILL): something outside ended it, for example the system when "
                    "memory ran out",
                    "убита (SIGKILL): её завершили извне, например система, когда кончилась "
                    "память"}
            .in(ru);
    case signals::terminate:
        return Text{"terminated (SIGTERM): something outside asked it to end",
                    "завершена (SIGTERM): её извне попросили завершиться"}
            .in(ru);
    default:
        return Text{"ended by the signal " + name + " (" + signal_text(sig) +
                        "): sent from outside, or by the program itself",
                    "завершена сигналом " + name + ": он пришёл извне или от самой программы"}
            .in(ru);
    }
}

}  // namespace course
