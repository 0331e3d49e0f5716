// A stand-in for the sandbox until it lands: the program runs as it is, with
// no isolation and no memory cap; only the time limit and the output cap hold.
#include "sandbox.h"

#include "messages.h"

#include <chrono>

namespace course {

LimitedRun run_limited(const Spawn& program, std::string_view input, const Limits& limits)
{
    LimitedRun r;
    Process p(program);
    p.send(input);
    p.close_stdin();
    const auto until = std::chrono::steady_clock::now() + limits.time;
    Exit e;
    while (std::chrono::steady_clock::now() < until) {
        e = p.wait_exit(std::chrono::milliseconds(50));
        if (e.exited)
            break;
        if (p.out().size() > limits.output || p.err().size() > limits.output) {
            r.ending = Ending::Output;
            break;
        }
    }
    r.out = p.out().substr(0, limits.output);
    r.err = p.err().substr(0, limits.output);
    r.out_more = p.out().size() - r.out.size();
    if (r.ending == Ending::Output)
        return r;
    if (!e.exited)
        r.ending = Ending::Time;
    else if (e.signal != 0)
        r.ending = Ending::Signal;
    r.code = e.code;
    r.signal = e.signal;
    return r;
}

std::string describe_ending(const LimitedRun& run, const Limits& /*limits*/)
{
    switch (run.ending) {
    case Ending::Exited:
        return run.code == 0
                   ? std::string()
                   : tr("ended with status ", "завершилась с кодом ") + std::to_string(run.code);
    case Ending::Signal:
        return tr("ended by signal ", "завершена сигналом ") + std::to_string(run.signal);
    case Ending::Time: return tr("did not end in time", "не завершилась вовремя");
    case Ending::Output: return tr("wrote too much", "вывела слишком много");
    case Ending::Memory: return tr("used too much memory", "заняла слишком много памяти");
    }
    return {};
}

}  // namespace course
