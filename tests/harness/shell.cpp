// An interactive shell on a pseudo-terminal, for the tests.
#include "harness.h"

#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace course {

Shell::Shell(Env env, ShellKind kind)
{
    env.push_back("TERM=dumb");
    env.push_back("PS1=" + std::string(prompt));
    env.push_back("HISTFILE=/dev/null");
    // dash reads no start-up file when ENV is unset, which the Env ensures.
    const std::string bin = build_dir() + "/bin";
    Spawn spawn = kind == ShellKind::dash
                      ? Spawn("/bin/dash", {"-i"}, std::move(env), bin)
                      : Spawn("/bin/bash", {"--norc", "--noprofile", "-i"}, std::move(env), bin);
    pid_ = start_session_leader(spawn);  // the shell owns the terminal
    if (!wait_prompt())
        throw std::runtime_error("the shell did not show its prompt:\n" + screen_);
}

Shell::~Shell()
{
    if (!ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // The jobs it left are ended by the token they carry (Pty).
}

bool Shell::run(std::string_view line, std::string* shown, ms timeout)
{
    type(std::string(line) + "\n");
    return wait_prompt(shown, timeout);
}

bool Shell::wait_prompt(std::string* shown, ms timeout)
{
    auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto at = screen_.find(prompt, after_prompt_);
        if (at != std::string::npos) {
            if (shown)
                *shown = screen_.substr(after_prompt_, at - after_prompt_);
            after_prompt_ = at + prompt.size();
            return true;
        }
        if (std::chrono::steady_clock::now() >= until || !running())
            return false;
        pump(until);
    }
}

bool Shell::wait_key_wait(ms timeout)
{
    auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pid_t fg = foreground_group();
        if (fg > 0 && fg != pid_ && key_wait_mode(settings()))
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        pump(std::chrono::steady_clock::now() + 10ms);
    }
}

bool Shell::running()
{
    if (!ended_ && waitpid(pid_, nullptr, WNOHANG) == pid_)
        ended_ = true;
    return !ended_;
}

}  // namespace course
