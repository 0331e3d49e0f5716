// The verdicts' one vocabulary (verdict.h).
#include "course/sessions/verdict.h"

#include "course/limits/limits.h"
#include "course/support/messages.h"

namespace course {

namespace {

// The words below name the limits in words; they are the limits' own.
static_assert(Limits::clock_factor == 3, "the time verdict says \"three times\" (\"втрое\")");
// Ties the words in the table below to the limits: changing either constant stops the build until
// the words are changed too.
static_assert(output_factor == 10 && Limits{}.output == std::size_t{1} << 20,
              "the flood verdict says \"1 MiB and ten times\"");

// clang-format off
const std::array<VerdictWords, 13> table = {{
    {Verdict::None, "✓", "✓",
     "matches",
     "совпадает"},
    {Verdict::Differs, "differs", "расходится",
     "writes other bytes to standard output than the case has",
     "выводит в стандартный вывод не те байты, что в случае"},
    {Verdict::Time, "time", "время",
     "stopped at a time limit: it used its processor time (an endless loop), or three times as "
     "long by the clock while it slept or waited",
     "остановлена по времени: израсходовала своё процессорное время (бесконечный цикл) или втрое "
     "больше по часам, пока спала или ждала"},
    {Verdict::Output, "flood", "лавина",
     "wrote more than the larger of 1 MiB and ten times the case's output, and was stopped",
     "вывела больше, чем 1 МиБ или десять выводов случая (что больше), и была остановлена"},
    {Verdict::Memory, "memory", "память",
     "used more memory than its limit, and was stopped",
     "заняла больше памяти, чем ей положено, и была остановлена"},
    {Verdict::Crash, "crash", "сбой",
     "ended by a signal (segmentation fault, division by zero, abort, a fault the sanitizers "
     "caught) or with a status other than 0",
     "завершилась по сигналу (ошибка сегментации, деление на ноль, abort, ошибка, пойманная "
     "санитайзерами) или с кодом, отличным от 0"},
    {Verdict::Key, "key", "клавиша",
     "waits for a key where the case has none, or does not where it has one",
     "ждёт клавишу там, где в случае ожидания нет, или не ждёт там, где оно есть"},
    {Verdict::Input, "input", "ввод",
     "reads before its prompt, or asks for more input than the case gives",
     "читает ввод раньше подсказки или просит больше ввода, чем даёт случай"},
    {Verdict::Build, "build", "сборка",
     "did not compile",
     "не компилируется"},
    {Verdict::Empty, "empty", "пусто",
     "the submission's folder is empty",
     "папка работы пуста"},
    {Verdict::NoSource, "no .cpp", "нет .cpp",
     "the submission's folder holds no .cpp file",
     "в папке работы нет файла .cpp"},
    {Verdict::NotFolder, "not a folder", "не папка",
     "there is no folder by that name: a file, or nothing",
     "папки с таким именем нет: там файл или ничего"},
    {Verdict::Unreadable, "unreadable", "нет доступа",
     "the submission's folder cannot be read",
     "папку работы не удаётся прочитать"},
}};
// clang-format on

}  // namespace

const std::array<VerdictWords, 13>& verdict_words()
{
    return table;
}

const VerdictWords& words_of(Verdict v)
{
    // Indexes by the enum's number, so the table's rows must stand in the order of Verdict's
    // values, counting from 0.
    return table[static_cast<std::size_t>(v)];
}

std::string verdict_word(Verdict v, bool ru)
{
    return ru ? words_of(v).ru : words_of(v).en;
}

std::string verdict_word(Verdict v)
{
    // Takes the language that russian() decided once from the environment.
    return verdict_word(v, russian());
}

}  // namespace course
