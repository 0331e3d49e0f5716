// The runner on Linux (runner.h): the one loop that holds a program to its
// limits, on pipes or on a watched terminal, in a fresh sandbox, and the one
// reading of how it ended.
#include "sandbox.h"

#include <chrono>
#include <csignal>
#include <memory>
#include <termios.h>

using namespace std::chrono_literals;

namespace course {

namespace {

using clock = std::chrono::steady_clock;

// What the program did within one slice of the loop.
enum class Seen : unsigned char { Nothing, Asked, Ended };

// How the loop reaches the program: on pipes, or on a watched terminal.
class Driver {
public:
    virtual ~Driver() = default;
    // Waits at most `slice` for the program to end or to ask for something.
    virtual Seen wait(ms slice) = 0;
    // Whether it wrote more than the cap keeps.
    virtual bool past_cap() const = 0;
    // Answers what it asked; false where there is no answer.
    virtual bool answer() = 0;
    // How it ended, once wait() saw it end; and what it wrote, into `run`.
    virtual Exit exit() = 0;
    virtual void take_output(LimitedRun& run) const = 0;
};

class OnPipes final : public Driver {
public:
    OnPipes(const Spawn& spawn, std::string_view input, std::size_t cap) : process_(spawn)
    {
        process_.cap_output(cap);
        process_.send(input);
        process_.close_stdin();
    }
    Seen wait(ms slice) override
    {
        exit_ = process_.wait_exit(slice);
        return exit_.exited ? Seen::Ended : Seen::Nothing;
    }
    bool past_cap() const override { return process_.capped(); }
    bool answer() override { return true; }
    Exit exit() override { return exit_; }
    void take_output(LimitedRun& run) const override
    {
        run.out = process_.out();
        run.err = process_.err();
        run.out_more = process_.out_dropped();
        run.err_more = process_.err_dropped();
    }

private:
    Process process_;
    Exit exit_;
};

// A plain line editor: no echo, no signals, no editing keys, no output
// translation, so the screen is the program's own bytes.
termios plain_line_editor()
{
    termios t{};
    cfmakeraw(&t);
    t.c_lflag |= ICANON;
    t.c_cflag |= CREAD;
    cfsetspeed(&t, B38400);
    t.c_oflag &= static_cast<tcflag_t>(~OPOST);
    t.c_cc[VEOF] = 4;  // Ctrl-D: the end of input
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

class OnTerminal final : public Driver {
public:
    OnTerminal(const Spawn& spawn, const Typist& typist, std::size_t cap)
        : terminal_(spawn, plain_line_editor(), Terminal::Watched{}), typist_(typist), cap_(cap)
    {
        terminal_.cap_errors(cap);
    }
    Seen wait(ms slice) override
    {
        if (!terminal_.wait_asks(asks_, slice))
            return Seen::Nothing;
        return asks_ == Terminal::Asks::Ended ? Seen::Ended : Seen::Asked;
    }
    bool past_cap() const override
    {
        return terminal_.screen().size() > cap_ || terminal_.errors_dropped() > 0;
    }
    bool answer() override
    {
        const std::optional<std::string> typed = typist_(
            asks_ == Terminal::Asks::Key ? Asked::Key : Asked::Input, terminal_.screen().size());
        if (typed)
            terminal_.type(*typed);
        return typed.has_value();
    }
    Exit exit() override { return terminal_.wait_exit(ms(0)); }
    void take_output(LimitedRun& run) const override
    {
        run.out = terminal_.screen();
        run.err = terminal_.errors();
        run.err_more = terminal_.errors_dropped();
    }

private:
    Terminal terminal_;
    const Typist& typist_;
    std::size_t cap_;
    Terminal::Asks asks_{};
};

// The one loop: watches the program until it ends by itself (Exited) or
// passes a limit (which one). The limits are the program's: they count
// from when the sandbox has started it (Limits::start).
Ending hold(Sandbox& sandbox, Driver& driver, const Limits& limits)
{
    const auto start_by = clock::now() + limits.start;
    bool counting = false;
    // The watch looks often; the kernel's cap needs only a look now and then.
    const ms slice = sandbox.memory_cap() == MemoryCap::Watch ? 20ms : 50ms;
    for (;;) {
        if (!counting && sandbox.started()) {
            counting = true;
            sandbox.start_clock();
        }
        const Seen seen = driver.wait(slice);
        if (seen == Seen::Ended)
            return Ending::Exited;
        if (driver.past_cap())
            return Ending::Output;
        if (sandbox.memory_exceeded())
            return Ending::Memory;
        if (counting && sandbox.time_exceeded())
            return Ending::Time;
        // A program that has just asked is not waiting.
        if (counting && seen == Seen::Nothing && sandbox.clock_exceeded())
            return Ending::Wait;
        if (!counting && clock::now() >= start_by)
            return Ending::Wait;  // never started: confirm_started() says why
        if (seen == Seen::Asked && !driver.answer())
            return Ending::Stopped;
    }
}

// The one reading of how a program that ended by itself ended, from its
// status as bubblewrap passes it on.
void read_ending(LimitedRun& run, const Exit& exit, bool past_cap, Sandbox& sandbox)
{
    if (past_cap || run.out_more > 0 || run.err_more > 0) {
        run.ending = Ending::Output;  // wrote past the cap, then ended
    } else if (sandbox.memory_exceeded()) {
        run.ending = Ending::Memory;  // the kernel ended it at the cap
    } else if (exit.signal != 0) {
        run.ending = Ending::Signal;  // bubblewrap itself, from outside
        run.signal = exit.signal;
    } else if (exit.code > 128 && exit.code - 128 < NSIG) {
        run.ending = Ending::Signal;  // how bubblewrap passes on a signal, as a shell does
        run.signal = exit.code - 128;
    } else {
        run.code = exit.code;
    }
}

// A run in a fresh sandbox through the driver that `start` makes of the
// wrapped program; everything it started is ended before it returns.
LimitedRun run_in_sandbox(const Spawn& program, bool terminal, const Limits& limits,
                          MemoryCap wanted,
                          const std::function<std::unique_ptr<Driver>(const Spawn&)>& start)
{
    Sandbox sandbox(limits, wanted);
    LimitedRun run;
    Exit exit;
    bool past_cap = false;
    {
        const std::unique_ptr<Driver> driver = start(sandbox.wrap(program, terminal));
        run.ending = hold(sandbox, *driver, limits);
        if (run.ending == Ending::Exited) {
            exit = driver->exit();
            past_cap = driver->past_cap();
        }
        driver->take_output(run);
    }  // ends bubblewrap, and with it everything in the sandbox
    sandbox.confirm_started(run.err);
    if (run.ending == Ending::Exited)
        read_ending(run, exit, past_cap, sandbox);
    return run;
}

}  // namespace

LimitedRun run_limited(const Spawn& program, std::string_view input, const Limits& limits,
                       MemoryCap wanted)
{
    return run_in_sandbox(program, false, limits, wanted, [&](const Spawn& wrapped) {
        return std::make_unique<OnPipes>(wrapped, input, limits.output);
    });
}

LimitedRun run_on_terminal(const Spawn& program, const Typist& typist, const Limits& limits,
                           MemoryCap wanted)
{
    return run_in_sandbox(program, true, limits, wanted, [&](const Spawn& wrapped) {
        return std::make_unique<OnTerminal>(wrapped, typist, limits.output);
    });
}

}  // namespace course
