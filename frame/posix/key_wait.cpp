// The key wait on POSIX systems.
//
// Only a lesson whose standard output is the terminal waits. One whose output
// goes into a pipe or a file has no window to keep open, and the terminal is
// not its to take: whoever reads the output may want it, a pager above all,
// which saves the mode it finds when it starts and puts that back when it
// quits. Had the lesson switched the terminal first, the pager would leave
// the shell the lesson's mode, without echo. So such a lesson returns at once
// and leaves the terminal alone, as Unix programs do whose output is not the
// terminal; in a pipeline of lessons only the last one waits.
//
// The keyboard is the process's controlling terminal, even when standard
// input is redirected. We switch it to non-canonical mode without echo, so
// that a single key makes it readable, and sleep in pselect() until it is:
// the reaction is immediate and no processor is burned. (The select family
// works on terminals everywhere; macOS's poll() does not.)
//
// The key is then read -- the whole key press: an arrow or a function key is
// an escape sequence, a Cyrillic letter two bytes of UTF-8 -- with anything
// typed ahead of it during the lesson, and nothing after it: what is typed
// after the key is the start of the next command line, and reaches the
// shell. It is read only after the grace period: until then the bytes stay
// in the terminal's input, where every process waiting on the terminal sees
// them (two lessons that both write to the terminal, started together), and
// the rest of a key press that a slow link split comes meanwhile. On the
// course's home console the window closes with the program; here the next
// reader of the terminal is the shell, which would take a Ctrl-D as the end
// of the session, an Esc as the start of an editing command and a letter as
// the start of the next command line.
//
// The terminal belongs to its foreground process group; the shell takes it
// back while a job is stopped or runs in the background. So the wait sets its
// mode only while the lesson is in the foreground, and a lesson that is not
// has no keyboard: it returns at once, as with no terminal at all.
//
// Others change the terminal too: another lesson waiting on it, a parent
// with a mode of its own, the shell when it takes the terminal back.
// So the wait puts back the mode it found only where the terminal still
// holds the mode the wait set; a terminal someone changed since is theirs and
// is left alone. That holds on every way out, and also for a lesson stopped
// from outside (SIGSTOP, which no handler sees) and continued in the
// background: its wait ends at once and puts the terminal back under the same
// rule, from the background, which is allowed while SIGTTOU is blocked. A
// shell that does not restore the terminal after a stop (dash) would
// otherwise be left without echo. Only SIGKILL leaves the terminal as the
// wait set it: no program sees it coming.
//
// Signals. Outside pselect() the signals the wait handles are blocked, so a
// handler never runs between a check and the change it allows. Each signal
// whose default action ends the process puts the terminal back (by the rule
// above) and then ends the process by that same signal, so the parent sees
// why it ended. Ctrl-Z puts the terminal back and stops the process; once it
// is continued in the foreground the wait mode comes back, and if it is
// continued in the background the wait ends. A signal ignored when the wait
// starts stays ignored, and one the program handles itself stays the
// program's. So does one that a sanitizer handles (the checked build:
// AddressSanitizer takes SIGSEGV, SIGBUS, SIGFPE and SIGABRT to report
// them); a crash it reports during the wait ends the program through the
// sanitizer's death callback, which puts the terminal back under the same
// rule. The runtime keeps one such callback. A program of the checked build
// (checked_build.cpp) has it for good, and it calls
// course_key_wait_at_death() first; elsewhere the wait sets its own for as
// long as it waits.
#include "key_wait.h"
#include "../console.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <fcntl.h>
#include <iostream>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

// The sanitizers' runtime, in a program of the checked build: it calls the
// callback just before it ends the program after a report. Elsewhere there is
// no such function, and the address is null.
extern "C" void
__sanitizer_set_death_callback(void (*callback)())  // NOLINT(bugprone-reserved-identifier)
    __attribute__((weak));

// Defined only in a program of the checked build, whose death callback
// stays where its debugger stops: the wait must not take that slot.
extern "C" void course_fault_reported() __attribute__((weak));

// Puts the terminal back if a wait is on; the checked build's death callback
// calls it.
extern "C" void course_key_wait_at_death();

namespace {

// What the handlers share with the wait; changed only while they are blocked.
volatile std::sig_atomic_t tty_fd = -1;
termios saved_mode;                       // the terminal as the wait found it
termios wait_mode;                        // no line editing, no echo
termios our_mode;                         // wait_mode as the terminal holds it once set
volatile std::sig_atomic_t mode_set = 0;  // whether our_mode is known yet

volatile std::sig_atomic_t continued = 0;  // the SIGCONTs so far

sigset_t handled;                 // the signals the wait handles
struct sigaction previous[NSIG];  // their actions before the wait

// Every signal whose default action ends the process and that a handler can
// catch. SIGPOLL is SIGIO on Linux; on the BSDs SIGIO is ignored by default
// and there is no SIGPOLL.
const int ending_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGXFSZ, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#if defined(__linux__)
    SIGSTKFLT, SIGPWR,
#endif
};

bool in_foreground(int fd)
{
    return tcgetpgrp(fd) == getpgrp();
}

// Whether standard output is the controlling terminal: tcgetsid() names the
// session of the caller's own controlling terminal only.
bool output_on_terminal()
{
    // isatty() first: it answers for a pipe or a file without asking the
    // terminal driver anything.
    return isatty(STDOUT_FILENO) == 1 && tcgetsid(STDOUT_FILENO) == getsid(0);
}

// Field by field rather than memcmp(), which a signal handler may not call
// everywhere; and the padding of termios is not part of the mode.
bool same_mode(const termios& a, const termios& b)
{
    if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
        a.c_lflag != b.c_lflag)
        return false;
    for (int i = 0; i < NCCS; ++i) {
        if (a.c_cc[i] != b.c_cc[i])
            return false;
    }
    return true;
}

bool holds(int fd, const termios& mode)
{
    termios now;
    return tcgetattr(fd, &now) == 0 && same_mode(now, mode);
}

// Sets the wait's mode, from the foreground only, and only over a mode this
// wait knows: the one it found (as it found it, or put back at a stop by the
// wait or the shell) or its own (after a stop it had no hand in: SIGSTOP).
// Any other mode is someone else's, set meanwhile, and stays. Where the mode
// it found is a wait mode already (another lesson waits on the terminal, a
// full-screen parent keeps no echo), the wait never touches the terminal at
// all, so it cannot undo what the other puts back meanwhile. Should the shell
// take the terminal in between, the change stops us with SIGTTOU, as any job
// that touches the terminal from the background, and is made once `fg`
// gives it back.
void enter_wait_mode(int fd)
{
    termios now;
    if (same_mode(saved_mode, wait_mode) || tcgetattr(fd, &now) != 0)
        return;
    if (!same_mode(now, saved_mode) && !(mode_set && same_mode(now, our_mode)))
        return;
    if (tcsetattr(fd, TCSANOW, &wait_mode) == 0 && tcgetattr(fd, &our_mode) == 0)
        mode_set = 1;
}

// Puts the mode the wait found back, where the terminal still holds the one
// the wait set. From the background too: with SIGTTOU blocked the change is
// made instead of stopping us. (The shell, which has the terminal then, has
// either set its own mode already, and it stays, or left ours, which is of no
// use to it.)
void put_back(int fd)
{
    if (fd < 0 || !mode_set || same_mode(saved_mode, our_mode))
        return;
    sigset_t ttou, mask;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &mask);
    if (holds(fd, our_mode))
        tcsetattr(fd, TCSANOW, &saved_mode);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
}

void set_action(int sig, void (*handler)(int))
{
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sa.sa_mask = handled;  // no handler of ours interrupts another
    sigaction(sig, &sa, nullptr);
}

void unblock(int sig)
{
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
}

// Dies of the same signal, so the parent sees why the program ended.
void on_ending_signal(int sig)
{
    put_back(tty_fd);
    set_action(sig, SIG_DFL);
    unblock(sig);
    raise(sig);
}

// Counts the continuations, and interrupts the wait, which then looks where
// it stands.
void on_continue(int)
{
    continued = continued + 1;
}

void on_background_change(int)
{
    // Nothing: it only interrupts the change the terminal refused.
}

// put_back(), but only while the lesson still has the terminal: the terminal
// itself tells, in the very call that would change it, by refusing a change
// from the background with SIGTTOU (caught here) when that is neither blocked
// nor ignored. False when it refused: the shell has the terminal already.
// The refusal sends SIGTTOU to the whole process group, which is stopping by
// Ctrl-Z anyway: a stop still pending there is discarded by the SIGCONT that
// continues the job.
bool put_back_in_foreground(int fd)
{
    if (fd < 0 || !mode_set || same_mode(saved_mode, our_mode))
        return true;
    struct sigaction refused = {}, before;
    refused.sa_handler = on_background_change;  // no SA_RESTART: the change fails
    refused.sa_mask = handled;
    sigaction(SIGTTOU, &refused, &before);
    sigset_t ttou, mask;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_UNBLOCK, &ttou, &mask);
    bool foreground = true;
    if (holds(fd, our_mode) && tcsetattr(fd, TCSANOW, &saved_mode) != 0)
        foreground = errno != EINTR && errno != EIO;  // EIO: an orphaned group
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    sigaction(SIGTTOU, &before, nullptr);
    return foreground;
}

// Ctrl-Z: restore the terminal, then stop as the default action would.
//
// A parent that knows nothing of job control (sh -c, make, ./course run)
// stops at once, and the shell may take the terminal back while this runs.
// bash then puts its own mode back and sets its line editor's: a mode put
// back here after that would land on top of it, and the shell's next line
// would show twice. So the change is made only if the lesson still has the
// terminal when the change is made. Where the shell has it already, the
// mode is put back only if the terminal still holds the wait's: the shell
// has not put its own back yet (bash does so before it shows its prompt),
// or does not at all (dash).
//
// The shell may also have stopped and continued the job before this runs; a
// stop made then would never be continued. So the stop is made pending first
// and let act only if no SIGCONT came since the handler began: one that
// comes later discards the pending stop, or ends it.
void on_stop_signal(int)
{
    int saved_errno = errno;
    std::sig_atomic_t seen = continued;
    unblock(SIGCONT);  // counted at once from here on
    if (!put_back_in_foreground(tty_fd))
        put_back(tty_fd);
    set_action(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);  // pending, as it is blocked in here
    if (continued != seen)
        set_action(SIGTSTP, SIG_IGN);  // discards it
    else
        unblock(SIGTSTP);  // stops here until continued
    // (In an orphaned process group, where no shell is left to continue it,
    // the system discards the default stop, as it would Ctrl-Z without the
    // wait: raising SIGSTOP instead would stop the lesson for good.)
    set_action(SIGTSTP, on_stop_signal);
    errno = saved_errno;
}

// Adds sig to the handled signals, unless the program ignores it or handles
// it itself (or it cannot be caught at all). Ignoring SIGCONT does not stop
// it from continuing the process, so it is taken all the same.
void take(int sig)
{
    if (sigaction(sig, nullptr, &previous[sig]) != 0)
        return;
    auto action = previous[sig].sa_handler;
    if (action == SIG_DFL || (action == SIG_IGN && sig == SIGCONT))
        sigaddset(&handled, sig);
}

// Blocks the handled signals and installs their handlers; returns the
// signal mask the program had.
sigset_t catch_signals()
{
    sigemptyset(&handled);
    for (int sig : ending_signals)
        take(sig);
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)  // real-time signals end it too
        take(sig);
#endif
    take(SIGTSTP);
    take(SIGCONT);

    sigset_t program_mask;
    sigprocmask(SIG_BLOCK, &handled, &program_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sigismember(&handled, sig) != 1)
            continue;
        if (sig == SIGTSTP)
            set_action(sig, on_stop_signal);
        else if (sig == SIGCONT)
            set_action(sig, on_continue);
        else
            set_action(sig, on_ending_signal);
    }
    return program_mask;
}

// Lets the handlers run for the signals that came while they were blocked.
void take_pending_signals(const sigset_t& program_mask)
{
    timespec no_wait = {0, 0};
    pselect(0, nullptr, nullptr, nullptr, &no_wait, &program_mask);
}

// Whether a stop or a continuation is on its way: then the terminal's owner
// is about to change, or has changed for a moment only.
bool job_control_pending()
{
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGTSTP) == 1 || sigismember(&pending, SIGCONT) == 1;
}

// Sleeps until a key is waiting; the handlers run only in here. False when
// the wait ends without one: the lesson was continued in the background, or
// the terminal is gone. `typed_ahead` gets the bytes that were waiting
// already when the wait began to sleep.
bool wait_for_key(int fd, const sigset_t& program_mask, int& typed_ahead)
{
    for (;;) {
        take_pending_signals(program_mask);
        if (!in_foreground(fd)) {
            if (job_control_pending())
                continue;
            return false;
        }
        // Again after every signal: after a stop, the shell had the terminal.
        enter_wait_mode(fd);
        if (ioctl(fd, FIONREAD, &typed_ahead) != 0)
            typed_ahead = 0;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        int r = pselect(fd + 1, &readable, nullptr, nullptr, nullptr, &program_mask);
        // Input that comes while the shell has the terminal is the shell's:
        // a Ctrl-Z can stop the job before its handler here has run.
        if (r > 0 && in_foreground(fd))
            return true;
        if (r < 0 && errno != EINTR)
            return false;
    }
}

timespec grace_period()
{
    using namespace std::chrono;
    auto whole = duration_cast<seconds>(key_wait::key_press_grace);
    auto rest = duration_cast<nanoseconds>(key_wait::key_press_grace - whole);
    return {static_cast<std::time_t>(whole.count()), static_cast<long>(rest.count())};
}

// Reads one byte, or none when none is there; with `wait`, also one that
// comes within the grace period. The handled signals stay blocked.
bool next_byte(int fd, unsigned char& byte, bool wait)
{
    for (;;) {
        ssize_t n = read(fd, &byte, 1);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno != EAGAIN || !wait)
            return false;  // hung up, or nothing there
        wait = false;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        const timespec grace = grace_period();
        if (pselect(fd + 1, &readable, nullptr, nullptr, &grace, nullptr) <= 0)
            return false;
    }
}

bool names_utf8(const char* set)
{
    return strcasecmp(set, "UTF-8") == 0 || strcasecmp(set, "UTF8") == 0;
}

// The user's locale where its encoding is one of its own (KOI8-R, GB18030);
// none where it is UTF-8 or plain ASCII ("C", no locale set). A terminal
// speaks the user's encoding, and UTF-8 where no locale says otherwise, as
// the frame assumes when it writes (codepage.cpp).
locale_t own_encoding()
{
    locale_t user = newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (user == locale_t{})
        return user;
    const char* set = nl_langinfo_l(CODESET, user);
    bool ascii = strcasecmp(set, "ANSI_X3.4-1968") == 0 || strcasecmp(set, "US-ASCII") == 0 ||
                 strcasecmp(set, "ASCII") == 0;
    if (names_utf8(set) || ascii) {
        freelocale(user);
        return locale_t{};
    }
    return user;
}

// Whether the bytes of a character so far want more: in UTF-8 by its first
// byte (a byte that does not go on a character ends it), in an encoding of
// its own by the locale.
bool char_incomplete(const char* bytes, std::size_t n, locale_t encoding)
{
    if (encoding == locale_t{}) {
        auto lead = static_cast<unsigned char>(bytes[0]);
        std::size_t length = lead >= 0xF8   ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 1;
        for (std::size_t i = 1; i < n; ++i) {
            if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80)
                return false;
        }
        return n < length;
    }
    locale_t was = uselocale(encoding);
    std::mbstate_t state{};
    std::size_t r = std::mbrlen(bytes, n, &state);
    uselocale(was);
    return r == static_cast<std::size_t>(-2);
}

// Reads the rest of a character whose first byte is read; returns how many
// bytes that took.
std::size_t rest_of_char(int fd, unsigned char first, locale_t encoding)
{
    char bytes[MB_LEN_MAX] = {static_cast<char>(first)};
    std::size_t n = 1;
    unsigned char byte = 0;
    while (n < sizeof bytes && char_incomplete(bytes, n, encoding) && next_byte(fd, byte, true))
        bytes[n++] = static_cast<char>(byte);
    return n - 1;
}

// Reads what a key press sends after an Esc; returns how many bytes that
// took. An Esc alone is the Esc key: the rest of a key press has come by the
// end of the grace period. Then a control sequence (ESC [, parameters, a
// final byte from @ to ~: an arrow, a function key; ESC [ [ and a letter on
// the Linux console), ESC O and a letter (the keypad's application mode), or
// Alt with a key: Esc before the key's character or sequence.
std::size_t rest_of_escape(int fd, locale_t encoding, bool after_alt = false)
{
    unsigned char byte = 0;
    if (!next_byte(fd, byte, false))
        return 0;
    if (byte == '\x1b' && !after_alt)
        return 1 + rest_of_escape(fd, encoding, true);
    if (byte == 'O')
        return next_byte(fd, byte, true) ? 2 : 1;
    if (byte != '[')
        return 1 + rest_of_char(fd, byte, encoding);
    const std::size_t longest = 32;  // no key sends more; a stray sequence ends here
    std::size_t n = 1;
    while (n < longest && next_byte(fd, byte, true)) {
        bool console_key = n == 1 && byte == '[';
        ++n;
        if (byte >= 0x40 && byte <= 0x7E && !console_key)
            break;
    }
    return n;
}

// Reads one key press; returns how many bytes it took, 0 when none was there.
std::size_t read_key_press(int fd, locale_t encoding)
{
    unsigned char first = 0;
    if (!next_byte(fd, first, false))
        return 0;
    if (first == '\x1b')
        return 1 + rest_of_escape(fd, encoding);
    return 1 + rest_of_char(fd, first, encoding);
}

// Reads the key press that ended the wait, and what was typed ahead of it,
// once the grace period is over: until then the bytes stay in the terminal's
// input, so that every process waiting on the terminal wakes for them, not
// only the first to read them. What comes after the key press stays: it is
// the next command line, typed at once. (Two processes that both wait may
// each take a key press; the second one's is then the first of the next
// command line, should it come within the grace period.)
void consume_key_press(int fd, int typed_ahead)
{
    const timespec grace = grace_period();
    nanosleep(&grace, nullptr);
    locale_t encoding = own_encoding();
    std::size_t taken = 0;
    while (in_foreground(fd)) {
        std::size_t n = read_key_press(fd, encoding);
        taken += n;
        if (n == 0 || taken >= static_cast<std::size_t>(typed_ahead))
            break;
    }
    if (encoding != locale_t{})
        freelocale(encoding);
}

void on_sanitizer_death(void (*callback)())
{
    if (__sanitizer_set_death_callback != nullptr && course_fault_reported == nullptr)
        __sanitizer_set_death_callback(callback);
}

// Puts everything back in an order no signal can upset: with the handled
// signals still blocked, first the terminal, then the actions; only then the
// program's mask, so that a signal which came meanwhile acts on a restored
// terminal.
void end_wait(int fd, const sigset_t& program_mask)
{
    put_back(fd);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sigismember(&handled, sig) == 1)
            sigaction(sig, &previous[sig], nullptr);
    }
    tty_fd = -1;
    on_sanitizer_death(nullptr);
    sigprocmask(SIG_SETMASK, &program_mask, nullptr);
}

}  // namespace

extern "C" void course_key_wait_at_death()
{
    put_back(tty_fd);
}

void wait_key()
{
    // Lines ended by "\n" alone may still sit in a buffer when standard
    // output is a pipe or a file.
    std::cout.flush();
    std::fflush(stdout);

    // Output into a pipe or a file: no window to keep open, and the terminal
    // is for whoever reads the output.
    if (!output_on_terminal())
        return;

    // Our own open file description, so O_NONBLOCK touches no one else's.
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;  // no controlling terminal: there is no keyboard to wait for
    // select() cannot watch a descriptor past FD_SETSIZE.
    if (fd >= FD_SETSIZE || !in_foreground(fd) || tcgetattr(fd, &saved_mode) != 0) {
        close(fd);
        return;
    }
    wait_mode = saved_mode;
    wait_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    wait_mode.c_cc[VMIN] = 1;
    wait_mode.c_cc[VTIME] = 0;
    mode_set = 0;

    sigset_t program_mask = catch_signals();
    tty_fd = fd;
    on_sanitizer_death(course_key_wait_at_death);
    int typed_ahead = 0;
    if (wait_for_key(fd, program_mask, typed_ahead))
        consume_key_press(fd, typed_ahead);
    end_wait(fd, program_mask);
    close(fd);
}
