// What /proc says of the processes: the one place the course reads it. A
// process may end midway through a reading; then the answer is empty (or
// false, or -1), never an error. Nothing here throws but std::bad_alloc;
// every function may be called from several threads at once.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace course::proc {

// The file NAME of /proc/PID (stat, environ, cmdline, ...), whole.
std::string file(pid_t pid, std::string_view name);

// Every process there is now.
std::vector<pid_t> all();

// The arguments it was started with, its program first.
std::vector<std::string> cmdline(pid_t pid);

// The fields of /proc/PID/stat after the program's name, from the state on:
// [0] the state letter, [1] the parent, [2] the process group, ... (the
// name, in parentheses, may hold anything, so they are counted from its end).
std::vector<std::string> stat_fields(pid_t pid);

// Whether it is blocked in a read of its standard input.
bool reads_stdin(pid_t pid);

// The process and every process it started that still runs (through
// sandboxes and namespaces: their processes are ours to see), the process
// first.
std::vector<pid_t> with_descendants(pid_t pid);

}  // namespace course::proc
