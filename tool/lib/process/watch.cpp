// The seccomp filter of a watched terminal, and our side of it (watch.h).
#include "watch.h"

#include "course/process/proc.h"
#include "course/process/process.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <linux/audit.h>
#include <linux/filter.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

namespace course::detail {

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t native_arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t native_arch = AUDIT_ARCH_AARCH64;
#elif defined(__i386__)
constexpr std::uint32_t native_arch = AUDIT_ARCH_I386;
#elif defined(__arm__) && defined(__ARMEL__)
constexpr std::uint32_t native_arch = AUDIT_ARCH_ARM;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr std::uint32_t native_arch = AUDIT_ARCH_RISCV64;
#else
#error "the watched terminal knows no seccomp architecture for this machine"
#endif
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the filter reads the low half of an argument first");

// The low 32 bits of argument N (little-endian).
constexpr std::uint32_t argument_low(std::size_t n)
{
    return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + 8 * n);
}

// The filter's three kinds of instruction.
constexpr std::uint16_t load = BPF_LD | BPF_W | BPF_ABS;
constexpr std::uint16_t equals = BPF_JMP | BPF_JEQ | BPF_K;
constexpr std::uint16_t answer = BPF_RET | BPF_K;

constexpr sock_filter statement(std::uint16_t code, std::uint32_t k)
{
    return {code, 0, 0, k};
}
// Skips `yes` instructions where the value loaded equals k, `no` where not.
constexpr sock_filter jump(std::uint32_t k, std::uint8_t yes, std::uint8_t no)
{
    return {equals, yes, no, k};
}

// read(0, ...), readv(0, ...) and ioctl(FD, TCSETS*, ...) go to us; the rest
// passes. Calls of another architecture than ours pass too: the course's
// programs are built for this one. A jump counts the instructions it skips.
const sock_filter filter[] = {
    /* 0 */ statement(load, offsetof(seccomp_data, arch)),
    /* 1 */ jump(native_arch, 0, 10),  // else 12: pass
    /* 2 */ statement(load, offsetof(seccomp_data, nr)),
    /* 3 */ jump(SYS_read, 2, 0),   // 6: its descriptor
    /* 4 */ jump(SYS_readv, 1, 0),  // 6: its descriptor
    /* 5 */ jump(SYS_ioctl, 2, 6),  // 8: its request; else 12: pass
    /* 6 */ statement(load, argument_low(0)),
    /* 7 */ jump(0, 5, 4),  // descriptor 0: 13, to us; else 12: pass
    /* 8 */ statement(load, argument_low(1)),
    /* 9 */ jump(TCSETS, 3, 0),
    /* 10 */ jump(TCSETSW, 2, 0),
    /* 11 */ jump(TCSETSF, 1, 0),
    /* 12 */ statement(answer, SECCOMP_RET_ALLOW),
    /* 13 */ statement(answer, SECCOMP_RET_USER_NOTIF),
};

// Sends `fd` (or, where it is -1, only `error`) on the socket.
void send_descriptor(int socket, int fd, int error)
{
    iovec data{&error, sizeof error};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (fd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    }
    while (sendmsg(socket, &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {}
}

[[noreturn]] void watch_failed(const std::string& why)
{
    throw WatchError("cannot watch the program's terminal: " + why);
}

}  // namespace

void watch_this_process(int socket)
{
    // A filter needs this of a process without privileges; it changes
    // nothing for the programs run here, which gain none by exec.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        send_descriptor(socket, -1, errno);
        _exit(125);
    }
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]),
                       const_cast<sock_filter*>(filter)};
    long listener =
        syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program);
    if (listener < 0) {
        send_descriptor(socket, -1, errno);
        _exit(125);
    }
    send_descriptor(socket, static_cast<int>(listener), 0);
    close(static_cast<int>(listener));
    close(socket);
}

int receive_watch(int socket, int timeout_ms)
{
    pollfd p{socket, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) != 1)
        watch_failed("the program did not start");
    int error = 0;
    iovec data{&error, sizeof error};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    if (recvmsg(socket, &message, MSG_CMSG_CLOEXEC) != static_cast<ssize_t>(sizeof error))
        watch_failed("the program did not start");
    const cmsghdr* header = CMSG_FIRSTHDR(&message);
    if (header == nullptr || header->cmsg_type != SCM_RIGHTS) {
        // Before Linux 5.0 there are no user notifications.
        watch_failed(std::string("seccomp: ") + std::strerror(error) +
                     (error == EINVAL ? " (it needs Linux 5.5 or later)" : ""));
    }
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    return fd;
}

bool receive_stopped(int notifier, Stopped& call)
{
    seccomp_notif n;
    std::memset(&n, 0, sizeof n);  // the kernel wants it zeroed
    if (ioctl(notifier, SECCOMP_IOCTL_NOTIF_RECV, &n) != 0)
        return false;  // ENOENT: its caller was ended before we asked
    call.id = n.id;
    call.pid = static_cast<pid_t>(n.pid);
    call.kind = n.data.nr == SYS_ioctl ? Stopped::SetMode : Stopped::Read;
    call.fd = static_cast<int>(n.data.args[0]);
    call.argument = n.data.args[2];
    return true;
}

bool let_go_on(int notifier, std::uint64_t id)
{
    seccomp_notif_resp r;
    std::memset(&r, 0, sizeof r);
    r.id = id;
    r.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    if (ioctl(notifier, SECCOMP_IOCTL_NOTIF_SEND, &r) == 0)
        return true;
    if (errno == EINVAL)
        watch_failed("seccomp cannot let a call go on (it needs Linux 5.5 or later)");
    return false;  // ENOENT: its caller is gone
}

bool still_stopped(int notifier, std::uint64_t id)
{
    return ioctl(notifier, SECCOMP_IOCTL_NOTIF_ID_VALID, &id) == 0;
}

bool is_terminal(pid_t pid, int fd, dev_t terminal)
{
    struct stat st = {};
    if (!proc::stat_descriptor(pid, fd, st) || !S_ISCHR(st.st_mode))
        return false;
    if (st.st_rdev == terminal)
        return true;
    if (st.st_rdev != makedev(5, 0))
        return false;
    // /dev/tty: the process's controlling terminal, as its stat (proc.h)
    // encodes its device (minor in bits 0-7 and 20-31, major in 8-19).
    const std::vector<std::string> fields = proc::stat_fields(pid);
    if (fields.size() < 5)
        return false;
    const unsigned long tty = std::strtoul(fields[4].c_str(), nullptr, 10);
    return makedev((tty >> 8) & 0xfff, (tty & 0xff) | ((tty >> 12) & 0xfff00)) == terminal;
}

std::optional<unsigned int> local_flags_at(pid_t pid, std::uint64_t address)
{
    unsigned int flags = 0;
    iovec here{&flags, sizeof flags};
    // An address in the other process's memory, never ours to use.
    iovec there{reinterpret_cast<void*>(  // NOLINT(performance-no-int-to-ptr)
                    address + offsetof(termios, c_lflag)),
                sizeof flags};
    if (process_vm_readv(pid, &here, 1, &there, 1, 0) == static_cast<ssize_t>(sizeof flags))
        return flags;
    // Gone meanwhile, or an address that is none: the call fails by itself.
    if (errno != EPERM)
        return std::nullopt;
    watch_failed("cannot read the mode it sets (" + std::string(std::strerror(EPERM)) +
                 "); where kernel.yama.ptrace_scope is 2 or 3, as root: sysctl "
                 "kernel.yama.ptrace_scope=1");
}

}  // namespace course::detail
