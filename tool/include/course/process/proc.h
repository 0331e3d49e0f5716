// What /proc says of the processes, and the one knob there that the course
// sets: the one place outside the runner's Linux code (tool/lib/runner/linux/)
// that reads it. A process may end midway through a reading; then the answer
// is empty (or false, or -1), never an error. Nothing here throws but std::bad_alloc;
// every function may be called from several threads at once.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>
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

// The file that descriptor FD of the process is open on, as stat(2) tells
// it (a terminal's device, for one); false where it has no such descriptor.
bool stat_descriptor(pid_t pid, int fd, struct stat& into);

// Puts a session's scheduling group (autogroup, made by its setsid()) at
// the nice value; nothing where the kernel has no autogroup.
void nice_autogroup(pid_t session, int nice);

// The path of this program's own executable (" (deleted)" at its end where
// it was replaced since it started); empty where the kernel does not say.
std::string self_exe();

// The process and every process it started that still runs (through
// sandboxes and namespaces: their processes are ours to see), the process
// first.
std::vector<pid_t> with_descendants(pid_t pid);

}  // namespace course::proc
