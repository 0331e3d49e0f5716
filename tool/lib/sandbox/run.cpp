// A run held to its limits: the program on pipes in a fresh sandbox, watched
// until it ends or passes a limit, and everything it started ended.
#include "course/sandbox/sandbox.h"

#include <algorithm>
#include <csignal>

using namespace std::chrono_literals;

namespace course {

LimitedRun run_limited(const Spawn& program, std::string_view input, const Limits& limits,
                       MemoryCap wanted)
{
    Sandbox sandbox(limits, wanted);
    LimitedRun run;
    Exit exit;
    {
        Process p(sandbox.wrap(program, false));
        p.cap_output(limits.output);
        p.send(input);
        p.close_stdin();
        // The limits are the program's: they count from when the sandbox
        // has started it (Limits::start).
        const auto start_by = std::chrono::steady_clock::now() + limits.start;
        bool counting = false;
        // The watch looks often; the kernel's cap needs only a look now and then.
        const ms slice = sandbox.memory_cap() == MemoryCap::Watch ? 20ms : 50ms;
        for (;;) {
            if (!counting && sandbox.started()) {
                counting = true;
                sandbox.start_clock();
            }
            exit = p.wait_exit(slice);
            if (exit.exited)
                break;
            if (p.capped()) {
                run.ending = Ending::Output;
                break;
            }
            if (sandbox.memory_exceeded()) {
                run.ending = Ending::Memory;
                break;
            }
            if (counting && sandbox.time_exceeded()) {
                run.ending = Ending::Time;
                break;
            }
            if (counting && sandbox.clock_exceeded()) {
                run.ending = Ending::Wait;
                break;
            }
            if (!counting && std::chrono::steady_clock::now() >= start_by) {
                run.ending = Ending::Wait;  // never started: confirm_started() says why
                break;
            }
        }
        run.out = p.out();
        run.err = p.err();
        run.out_more = p.out_dropped();
        run.err_more = p.err_dropped();
    }  // ends bubblewrap, and with it everything in the sandbox
    sandbox.confirm_started(run.err);
    if (!exit.exited || run.ending != Ending::Exited)
        return run;
    if (run.out_more > 0 || run.err_more > 0) {
        run.ending = Ending::Output;  // wrote past the cap, then ended
    } else if (sandbox.memory_exceeded()) {
        run.ending = Ending::Memory;  // the kernel ended it at the cap
    } else if (exit.signal != 0) {
        run.ending = Ending::Signal;  // bubblewrap itself, from outside
        run.signal = exit.signal;
    } else if (exit.code > 128 && exit.code - 128 < NSIG) {
        run.ending = Ending::Signal;  // how bubblewrap passes on a signal
        run.signal = exit.code - 128;
    } else {
        run.code = exit.code;
    }
    return run;
}

}  // namespace course
