// How a watched terminal (process.h, Terminal::Watched) sees what its
// program asks of it: the system calls themselves, stopped on their way in
// by a seccomp filter that hands them to us (a user notification), until we
// let each go on. Private to the process library.
//
// The filter stops a read of standard input (read, readv of descriptor 0)
// and a change of a terminal's mode (ioctl TCSETS, TCSETSW, TCSETSF): what a
// program does when it asks for a line and when it begins a key wait. Every
// other call passes untouched. The process that is to become the program
// installs the filter just before exec (watch_this_process), so it holds
// for the program and everything it starts, through the sandbox too, and
// hands us the filter's descriptor.
//
// Nothing here throws in the child; on our side WatchError (process.h) says
// why watching cannot be done.
#pragma once

#include <cstdint>
#include <linux/seccomp.h>
#include <optional>
#include <string>
#include <sys/types.h>

namespace course::detail {

// In the child, between fork and exec: installs the filter and sends its
// descriptor on `socket` (SCM_RIGHTS). Where that fails, sends the errno
// instead and ends the child with status 125. Async-signal-safe.
void watch_this_process(int socket);

// On our side: the filter's descriptor as the child sent it; throws
// WatchError with the child's reason, or when nothing came within the
// milliseconds given.
int receive_watch(int socket, int timeout_ms);

// A stopped call, as the kernel hands it to us.
struct Stopped {
    std::uint64_t id = 0;
    pid_t pid = 0;  // the caller, as we see it (outside the sandbox's namespaces)
    enum Kind : unsigned char { Read, SetMode } kind = Read;
    int fd = -1;
    std::uint64_t argument = 0;  // SetMode: where the new mode is in its memory
};

// The next stopped call, once the descriptor is readable; false when there
// was none after all (its caller was ended meanwhile).
bool receive_stopped(int notifier, Stopped& call);

// Lets the call go on as the program made it; false when its caller is gone.
// Throws WatchError where the kernel cannot let a call go on (before 5.5).
bool let_go_on(int notifier, std::uint64_t id);

// Whether the call is still the one we were handed (its caller has not been
// ended, nor its process id taken by another since).
bool still_stopped(int notifier, std::uint64_t id);

// Whether the descriptor `fd` of process `pid` is the terminal whose device
// is `terminal`: the terminal itself, or /dev/tty where that is the
// process's controlling terminal.
bool is_terminal(pid_t pid, int fd, dev_t terminal);

// The c_lflag of the termios at `address` in the memory of `pid`; none
// where the process is gone or the address is no address; throws WatchError
// where we may not read it.
std::optional<unsigned int> local_flags_at(pid_t pid, std::uint64_t address);

}  // namespace course::detail
