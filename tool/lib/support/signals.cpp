// A signal's name and what it means for the program it ended, in both
// languages.
#include "course/support/signals.h"

#include "course/support/messages.h"

#include <csignal>
#include <cstring>

namespace course {

std::string signal_name(int sig)
{
    if (sig >= SIGRTMIN && sig <= SIGRTMAX)
        return sig == SIGRTMIN ? "SIGRTMIN" : "SIGRTMIN+" + std::to_string(sig - SIGRTMIN);
    const char* abbrev = sigabbrev_np(sig);
    return abbrev != nullptr ? std::string("SIG") + abbrev : "SIG" + std::to_string(sig);
}

std::string describe_signal(int sig, bool ru)
{
    const std::string name = signal_name(sig);
    switch (sig) {
    case SIGSEGV:
        return Text{"segmentation fault (SIGSEGV): it read or wrote memory that is not its own",
                    "ошибка сегментации (SIGSEGV): она читала или писала чужую память"}
            .in(ru);
    case SIGFPE:
        return Text{"division by zero (SIGFPE): an integer divided by 0, or another arithmetic "
                    "fault",
                    "деление на ноль (SIGFPE): целое число разделено на 0, или другая "
                    "арифметическая ошибка"}
            .in(ru);
    case SIGABRT:
        return Text{"abort (SIGABRT): it stopped itself, for example at a failed assert or an "
                    "exception that nothing caught",
                    "аварийное завершение (SIGABRT): она остановила себя сама, например на "
                    "невыполненном assert или на неперехваченном исключении"}
            .in(ru);
    case SIGBUS:
        return Text{"bus error (SIGBUS): it used memory that cannot be there, for example a "
                    "mapped file past its end",
                    "ошибка шины (SIGBUS): она обратилась к памяти, которой быть не может, "
                    "например за концом отображённого файла"}
            .in(ru);
    case SIGILL:
        return Text{"illegal instruction (SIGILL): the processor met an instruction it cannot "
                    "run, often one the compiler put where the code has undefined behaviour",
                    "недопустимая инструкция (SIGILL): процессор встретил команду, которую не "
                    "может выполнить; часто её ставит компилятор там, где в коде "
                    "неопределённое поведение"}
            .in(ru);
    case SIGKILL:
        return Text{"killed (SIGKILL): something outside ended it, for example the system when "
                    "memory ran out",
                    "убита (SIGKILL): её завершили извне, например система, когда кончилась "
                    "память"}
            .in(ru);
    case SIGTERM:
        return Text{"terminated (SIGTERM): something outside asked it to end",
                    "завершена (SIGTERM): её извне попросили завершиться"}
            .in(ru);
    default:
        return Text{"ended by the signal " + name + " (" + strsignal(sig) +
                        "): sent from outside, or by the program itself",
                    "завершена сигналом " + name + ": он пришёл извне или от самой программы"}
            .in(ru);
    }
}

}  // namespace course
