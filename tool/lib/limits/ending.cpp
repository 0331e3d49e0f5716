// How a limited run ended, in plain words in both languages: the limits it
// passed, and what the signal that ended it means for a program.
#include "course/limits/ending.h"

#include "course/support/messages.h"
#include "course/support/signals.h"

#include <chrono>
#include <cstdio>

namespace course {

namespace {

std::string size_words(std::size_t bytes, bool ru)
{
    // Whole units only: 67108864 gives "64 MiB", while 1572864 is not whole in MiB and gives
    // "1572864 bytes".
    constexpr std::size_t mib = std::size_t{1} << 20;
    constexpr std::size_t gib = std::size_t{1} << 30;
    if (bytes >= gib && bytes % gib == 0)
        return std::to_string(bytes / gib) + Text{" GiB", " ГиБ"}.in(ru);
    if (bytes >= mib && bytes % mib == 0)
        return std::to_string(bytes / mib) + Text{" MiB", " МиБ"}.in(ru);
    return std::to_string(bytes) + Text{" bytes", " байт"}.in(ru);
}

// The tenths are cut off, not rounded. 2500 ms gives "2.5 s" or "2,5 с"; 2050 ms gives "2.0 s",
// since any remainder adds a tenths digit; 3000 ms gives "3 s".
std::string seconds_words(std::chrono::milliseconds time, bool ru)
{
    auto count = time.count();
    std::string figure = std::to_string(count / 1000);
    if (count % 1000 != 0) {
        char tenths[8];
        std::snprintf(tenths, sizeof tenths, "%c%lld", ru ? ',' : '.',
                      static_cast<long long>(count % 1000 / 100));
        figure += tenths;
    }
    return figure + Text{" s", " с"}.in(ru);
}

}  // namespace

std::string describe_ending(const LimitedRun& run, const Limits& limits)
{
    // The language comes from russian().
    return describe_ending(run, limits, russian());
}

std::string describe_ending(const LimitedRun& run, const Limits& limits, bool ru)
{
    switch (run.ending) {
    case Ending::Exited:
        // A run that exited with status 0 needs no words and gets an empty string.
        if (run.code == 0)
            return {};
        return Text{"ended with status ", "завершилась с кодом "}.in(ru) + std::to_string(run.code);
    case Ending::Time:
        // Both texts are built, and in(ru) picks one; the limit is put in each language's number
        // style.
        return Text{"used more than " + seconds_words(limits.time, false) +
                        " of processor time: an endless loop, or work far longer than the case "
                        "needs",
                    "заняла больше " + seconds_words(limits.time, true) +
                        " процессорного времени: бесконечный цикл или работа намного дольше, чем "
                        "нужно для случая"}
            .in(ru);
    case Ending::Wait:
        // This case states limits.wall(), the limit on elapsed time, not limits.time, which caps
        // processor time.
        return Text{"did not end within " + seconds_words(limits.wall(), false) +
                        ", using almost no processor time: it sleeps, or waits for something that "
                        "does not come",
                    "не завершилась за " + seconds_words(limits.wall(), true) +
                        ", почти не тратя процессорного времени: она спит или ждёт того, что не "
                        "наступает"}
            .in(ru);
    case Ending::Output:
        return Text{"wrote more than " + size_words(limits.output, false) +
                        " and was stopped: likely a loop that writes without end",
                    "вывела больше " + size_words(limits.output, true) +
                        " и была остановлена: вероятно, цикл, который пишет без конца"}
            .in(ru);
    case Ending::Memory:
        return Text{"ran out of memory: it used more than " + size_words(limits.memory, false),
                    "не хватило памяти: она заняла больше " + size_words(limits.memory, true)}
            .in(ru);
    case Ending::Stopped:
        return Text{"was stopped while it still asked for input",
                    "была остановлена, пока ещё просила ввод"}
            .in(ru);
    // A Signal ending, and any value the switch does not name, is described by its signal number.
    case Ending::Signal: break;
    }
    return describe_signal(run.signal, ru);
}

}  // namespace course
