// A stand-in for a case's check until it lands: the bytes only, on pipes.
#include "check.h"

#include "messages.h"

namespace course {

// The case's expected output sets the limits through limits_for, and the program gets the case's
// input on a pipe.
CaseResult check_case(const std::string& program, const Case& c)
{
    CaseResult r;
    const std::string expected = c.output();
    const Limits limits = limits_for(expected.size());
    r.run = run_limited(Spawn(program, {}, {"LANG=C.UTF-8"}), c.input(), limits);
    switch (r.run.ending) {
    case Ending::Time: r.fault = Fault::Time; break;
    case Ending::Output: r.fault = Fault::Output; break;
    case Ending::Memory: r.fault = Fault::Memory; break;
    case Ending::Signal: r.fault = Fault::Crash; break;
    case Ending::Exited:
        // A wrong output is reported before a nonzero status, and only a matching output with a
        // nonzero status counts as a crash.
        r.fault = r.run.out != expected ? Fault::Differs
                  : r.run.code != 0     ? Fault::Crash
                                        : Fault::None;
        break;
    }
    // A difference gets a fixed sentence, any other fault is described from the run and its
    // limits, and None leaves reason empty.
    if (r.fault == Fault::Differs)
        r.reason = tr("the output differs", "вывод не совпадает");
    else if (r.fault != Fault::None)
        r.reason = describe_ending(r.run, limits);
    return r;
}

std::string fault_word(Fault f)
{
    switch (f) {
    case Fault::None: return "✓";
    case Fault::Differs: return tr("differs", "вывод");
    case Fault::Time: return tr("time", "время");
    case Fault::Output: return tr("output", "поток");
    case Fault::Memory: return tr("memory", "память");
    case Fault::Crash: return tr("crash", "сбой");
    case Fault::Key: return tr("key", "клавиша");
    case Fault::Input: return tr("input", "ввод");
    case Fault::Build: return tr("build", "сборка");
    }
    // Reached only by a value outside the listed faults.
    return {};
}

}  // namespace course
