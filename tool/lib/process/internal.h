// What the process library's parts share and its callers never see: the
// tokens every child carries, the watchman, how a child becomes its program,
// and the reading of descriptors without blocking.
#pragma once

#include "course/process/process.h"

#include <chrono>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace course::detail {

using clock = std::chrono::steady_clock;

// Each child carries a token of its own in its environment, inherited by all
// it starts; at the end we end every process that still carries it. All the
// tokens of one program begin alike. new_token() may be called from several
// threads at once.
std::string token_prefix(pid_t owner);
std::string new_token();

// The processes, other than this one, that carry the token or (`any_of`)
// any token that begins so.
std::vector<pid_t> find_carriers(const std::string& token, bool any_of = false);
void kill_carriers(const std::string& token);

// The watchman of this program's children (prepare_process() starts it;
// process_tree.cpp says how it works).
void start_watchman();
// Throws std::logic_error unless prepare_process() has run: every way of
// starting a child calls it first.
void require_prepared();

// How a child becomes the program: the argument and environment arrays are
// made before the fork, since after it the child makes only async-signal-safe
// calls until exec.
class Exec {
public:
    Exec(const Spawn& spawn, const std::string& token, const char* extra_env = nullptr);
    // The arrays point into the strings.
    Exec(const Exec&) = delete;
    Exec& operator=(const Exec&) = delete;

    // In the child: standard input, output and error onto the given
    // descriptors, then the program; with `watch` a socket, watched first
    // (watch.h: the filter's descriptor is sent on it).
    [[noreturn]] void run(int in, int out, int err, int watch = -1);

private:
    const Spawn& spawn_;
    std::vector<std::string> argv_strings_, env_strings_;
    std::vector<char*> argv_, env_;
};

// A wait status (and its resource use) as an Exit.
// Every signal as at a shell prompt, for a child about to become its
// program: an ignored or blocked one survives exec (we ignore SIGPIPE, and a
// program started in a script's background has SIGINT and SIGQUIT ignored).
// Async-signal-safe.
void default_signals();

Exit decode(int status, const rusage* usage = nullptr);

void set_nonblocking(int fd);
// Milliseconds to wait in one poll: what is left until `until`, at most 50.
int remaining_ms(clock::time_point until);
// Reads what is there; false at end of file (or error).
bool drain(int fd, std::string& into);
// The same, keeping `into` at most `cap` bytes long and counting in
// `dropped` what did not fit.
bool drain(int fd, std::string& into, std::size_t cap, std::size_t& dropped);

}  // namespace course::detail
