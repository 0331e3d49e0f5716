// Commands that the course's tool runs for the user, as a shell runs them:
// in the tool's own process group (in the terminal's foreground when the
// tool is), with the tool's environment, directory and terminal. So Ctrl-C
// reaches the command as it would from a prompt. This is unlike Process
// (process.h), which gives every child a session of its own and pipes.
//
// run_reading_lines() throws std::system_error where the system refuses a
// pipe, exec_command() where the program cannot start; a program that cannot
// be started otherwise is the shell's status 127. The child gets every
// signal at its default and none blocked, whatever the tool set for itself. run_foreground()
// changes this process's dispositions of SIGINT and SIGQUIT while it waits: call these from one
// thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace course {

// The full path of the executable NAME in a directory of PATH (or of
// "/usr/bin:/bin" where PATH is unset); empty when there is none. Thread-safe.
std::string find_in_path(const std::string& name);

struct Command {
    std::string program;               // a path, or a name looked for on PATH
    std::vector<std::string> args;     // without argv[0]
    std::vector<std::string> set_env;  // NAME=VALUE, added or in place of ours
    std::vector<std::string> unset_env;
    std::string cwd;  // empty: the tool's own
};

// How a command ended, as a shell says it: its exit status, or 128 + N when
// the signal N ended it.
struct Ended {
    int status = 0;
    int signal = 0;  // the signal that ended it, or 0
};

// Runs the command with the tool's standard input, output and error and
// waits for it to end. While it runs, Ctrl-C and Ctrl-\ are its alone: the
// tool ignores them, as a shell does, and learns of them from how the
// command ended.
Ended run_foreground(const Command& command);

// Runs the command with standard output and error on one pipe and hands
// each line to `line` as it comes, without its line end; standard input is
// the tool's. Returns once the command has ended and its output is read.
Ended run_reading_lines(const Command& command, const std::function<void(std::string_view)>& line);

// Starts the command with the tool's standard input, output and error and
// returns at once: its process id, or -1 where it cannot start. The caller
// waits for it (wait_command).
pid_t start_command(const Command& command);

// Waits for the command start_command() started to end; a signal that the
// tool catches meanwhile does not cut the wait short. Throws
// std::system_error where PID is no child of this process.
Ended wait_command(pid_t pid);

// Starts the command in a session of its own at the lowest priority, with
// standard input from /dev/null and standard output and error into the file
// OUTPUT (made anew): a job that is to take only the processor time the rest
// leaves. It is niced, and where the kernel shares the processor out among
// sessions first (autogroup), so is its session. Returns its process id,
// which is its session's too, or -1 where it cannot start; throws
// std::system_error where OUTPUT cannot be written. The caller waits for it
// (wait_command) or ends it (end_background).
pid_t start_in_background(const Command& command, const std::string& output);

// Ends what start_in_background() started: SIGTERM to its process group,
// which holds what it started (ctest's tests, a build's compilers), then
// waits for the command to end.
void end_background(pid_t pid);

// Runs the command in place of this process: on success it does not return.
[[noreturn]] void exec_command(const Command& command);

}  // namespace course
