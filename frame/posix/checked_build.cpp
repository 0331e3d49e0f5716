// What a program of the checked build (./course run's) tells the sanitizers,
// and where the texts of a fault go.
//
// The build catches memory errors and undefined behaviour with
// AddressSanitizer and UndefinedBehaviorSanitizer. Their settings live here,
// in the program itself, so that it behaves the same wherever it is started:
// from ./course run, by check and grade in the sandbox, under gdb, or by
// hand. The variables ASAN_OPTIONS and UBSAN_OPTIONS still add to them.
//
//   - The first fault found ends the program by SIGABRT, after the report:
//     its parent sees a crash, not an exit status the program could have
//     returned itself.
//   - abort() gets a report with its stack too: a failed assertion of the
//     C++ library (an index past the end of a string) or an exception that
//     nothing caught then has its place in the student's code.
//   - A pointer or a reference to a local variable of a function that has
//     returned is caught where it is used: the report names the variable.
//   - Nothing is reported about memory still held at exit: that is not a
//     beginner's fault to fix now.
//   - The report ends with the output the program wrote so far flushed: the
//     text it wrote before the fault is there, in a pipe too.
//   - Once a report is written, course_fault_reported() is called, where a
//     debugger stops (tool/debug.gdb) with the student's frames below it.
//
// The program starts here (-Wl,--wrap=main, cmake/course.cmake), which then
// calls main. Where the report goes to a file (log_path=, as ./course run and
// debug set it), every text of a fault goes there and none to the screen,
// where the course's own words explain it:
//   - a failed assert(), a failed check of the C++ library and an exception
//     that nothing caught write what the C and C++ libraries would write to
//     standard error into the report, just before it, and then end the
//     program by abort() as those libraries do (without log_path these texts
//     go to standard error as usual);
//   - the line that the sanitizers write to standard error on a fatal signal
//     (a stack overflow, a wild pointer, abort()) before the report, whatever
//     log_path says, goes nowhere: our handler stands in front of the
//     sanitizers' handlers of those signals, and gives standard error back
//     once the report is written;
//   - GCC links UndefinedBehaviorSanitizer as a library of its own, which
//     writes its reports to standard error whatever log_path says: while it
//     writes one, standard error is the report's file, and the abort() it
//     ends the program with makes no second report.
//
// The sanitizers' runtime and the C and C++ libraries look these functions up
// by name; nothing else calls them. Linked into a program without the
// sanitizers they are never called, but for __wrap_main, which then only
// calls main.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <fcntl.h>
#include <initializer_list>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>

// The sanitizers' and the libraries' own names for these hooks, reserved to
// them by design.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {

const char* __asan_default_options();
const char* __ubsan_default_options();
void __sanitizer_report_error_summary(const char* summary);
void __ubsan_on_report();
// The report's file (log_path.PID), opened when first asked for; empty where
// the report goes to standard error. And a function the runtime calls once a
// report is written, before the program ends. Weak: a program without the
// sanitizers has neither.
const char* __sanitizer_get_report_path() __attribute__((weak));
void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

int __real_main(int argc, char** argv, char** envp);
void course_fault_reported();
// The key wait's, in the frame: puts the terminal back if a wait is on.
void course_key_wait_at_death() __attribute__((weak));
int __wrap_main(int argc, char** argv, char** envp);
void __assert_fail(const char* assertion, const char* file, unsigned int line,
                   const char* function) noexcept;

}  // extern "C"

namespace {

// Writes all of TEXT to FD as far as it can.
void write_all(int fd, const char* text, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, text, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Writes TEXT where the sanitizers write their report: through the report
// file's own descriptor, so that the report follows it, or to standard error.
void write_to_report(const std::string& text)
{
    int fd = STDERR_FILENO;
    const char* path = __sanitizer_get_report_path != nullptr ? __sanitizer_get_report_path() : "";
    struct stat report = {};
    if (path != nullptr && path[0] == '/' && stat(path, &report) == 0) {
        for (int open_fd = 3; open_fd < 1024; ++open_fd) {
            struct stat st = {};
            if (fstat(open_fd, &st) == 0 && st.st_dev == report.st_dev &&
                st.st_ino == report.st_ino) {
                fd = open_fd;
                break;
            }
        }
    }
    write_all(fd, text.data(), text.size());
}

// Where the reports go: the prefix of log_path= (the report is PREFIX.PID),
// from UBSAN_OPTIONS or else ASAN_OPTIONS; empty for standard error. Read as
// the sanitizers read it: the last log_path= counts, and its value is in
// quotes or ends at a blank, a comma or a colon.
std::string report_prefix()
{
    const char key[] = "log_path=";
    for (const char* name : {"UBSAN_OPTIONS", "ASAN_OPTIONS"}) {
        const char* options = std::getenv(name);
        const char* at = nullptr;
        const char* next = options != nullptr ? std::strstr(options, key) : nullptr;
        for (; next != nullptr; next = std::strstr(next + 1, key))
            at = next + sizeof key - 1;
        if (at == nullptr)
            continue;
        std::string prefix;
        if (*at == '"' || *at == '\'') {
            const char* end = std::strchr(at + 1, *at);
            if (end == nullptr)
                continue;
            prefix.assign(at + 1, end);
        } else {
            prefix.assign(at, std::strcspn(at, " ,:\t\r\n"));
        }
        if (!prefix.empty() && prefix != "stderr" && prefix != "stdout")
            return prefix;
    }
    return {};
}

// The report's prefix (log_path=), kept for the hooks below; empty: the
// reports go to standard error.
char report_file_prefix[4096];

// GCC links UndefinedBehaviorSanitizer as a library of its own, which writes
// its reports to standard error whatever log_path says. While it writes one,
// standard error is the report's file.
bool undefined_behaviour_writes_to_stderr = false;

// The fatal signals that the sanitizers report, their handlers, standard
// error while a report is written, and whether a report has been written:
// then the abort() that ends the program is the last step of that report,
// not a fault to report again.
const int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction sanitizers_handler[NSIG];
int kept_stderr = -1;
volatile sig_atomic_t report_written = 0;
volatile sig_atomic_t said_reported = 0;

// Once, when the report is written: the terminal back as the key wait found
// it, should the fault come while it waits, then the debugger's stop. The
// sanitizers keep a single death callback, and this is it for the whole run,
// before, during and after a key wait.
void fault_reported()
{
    if (said_reported == 0) {
        said_reported = 1;
        if (course_key_wait_at_death != nullptr)
            course_key_wait_at_death();
        course_fault_reported();
    }
}

// Points standard error at PATH (or at /dev/null where PATH is null) until the
// report is written.
void stderr_to(const char* path)
{
    if (kept_stderr >= 0)
        return;
    const int saved_errno = errno;
    const int fd = path != nullptr ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)
                                   : open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        kept_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 10);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    errno = saved_errno;
}

void on_fatal_signal(int sig, siginfo_t* info, void* context)
{
    if (report_written != 0) {
        fault_reported();
        struct sigaction plain = {};
        plain.sa_handler = SIG_DFL;
        sigaction(sig, &plain, nullptr);
        raise(sig);
        return;
    }
    stderr_to(nullptr);
    sanitizers_handler[sig].sa_sigaction(sig, info, context);
}

// Puts our handler in front of each sanitizer's handler of a fatal signal.
void stand_in_front_of_the_sanitizers()
{
    for (int sig : fatal_signals) {
        struct sigaction found = {};
        if (sigaction(sig, nullptr, &found) != 0 || (found.sa_flags & SA_SIGINFO) == 0 ||
            found.sa_sigaction == nullptr)
            continue;
        sanitizers_handler[sig] = found;
        struct sigaction ours = found;
        ours.sa_sigaction = on_fatal_signal;
        sigaction(sig, &ours, nullptr);
    }
}

// What the program wrote and its streams still hold.
void flush_the_programs_output()
{
    std::cout.flush();
    std::wcout.flush();
    std::clog.flush();
    std::wclog.flush();
    std::fflush(nullptr);
}

std::string demangled(const char* name)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string text = status == 0 && readable != nullptr ? readable : name;
    std::free(readable);
    return text;
}

}  // namespace

extern "C" {

const char* __asan_default_options()
{
    return "abort_on_error=1:handle_abort=1:detect_leaks=0:detect_stack_use_after_return=1";
}

const char* __ubsan_default_options()
{
    return "abort_on_error=1:halt_on_error=1:print_stacktrace=1";
}

// Called at the end of every report, before the program is ended.
void __sanitizer_report_error_summary(const char* summary)
{
    (void)summary;
    report_written = 1;
    if (kept_stderr >= 0)
        dup2(kept_stderr, STDERR_FILENO);
    flush_the_programs_output();
}

// Called once the report of a fault is written, before the program ends;
// nothing happens in it. It is where ./course debug stops (tool/debug.gdb),
// with the student's frames below it.
__attribute__((noinline)) void course_fault_reported()
{
    asm volatile("" ::: "memory");
}

// Called when UndefinedBehaviorSanitizer has found a fault, before it writes
// its report. Its abort() after the report ends the program without another.
void __ubsan_on_report()
{
    report_written = 1;
    flush_the_programs_output();
    if (undefined_behaviour_writes_to_stderr) {
        const std::string path = report_file_prefix + ("." + std::to_string(getpid()));
        stderr_to(path.c_str());
    }
}

int __wrap_main(int argc, char** argv, char** envp)
{
    // Each runtime says when it has written a report; GCC's
    // UndefinedBehaviorSanitizer, a library of its own, by its own function
    // of that name.
    if (__sanitizer_set_death_callback != nullptr)
        __sanitizer_set_death_callback(fault_reported);
    void* ubsan = dlopen("libubsan.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (ubsan != nullptr) {
        using SetCallback = void (*)(void (*)());
        if (auto set =
                reinterpret_cast<SetCallback>(dlsym(ubsan, "__sanitizer_set_death_callback")))
            set(fault_reported);
    }
    const std::string prefix = report_prefix();
    if (!prefix.empty() && prefix.size() < sizeof report_file_prefix) {
        std::memcpy(report_file_prefix, prefix.c_str(), prefix.size() + 1);
        stand_in_front_of_the_sanitizers();
        undefined_behaviour_writes_to_stderr = ubsan != nullptr;
    }
    if (ubsan != nullptr)
        dlclose(ubsan);
    return __real_main(argc, argv, envp);
}

// The C library's, with its text.
void __assert_fail(const char* assertion, const char* file, unsigned int line,
                   const char* function) noexcept
{
    std::string text = program_invocation_short_name;
    text.append(": ").append(file).append(":").append(std::to_string(line)).append(": ");
    text.append(function).append(": Assertion `").append(assertion).append("' failed.\n");
    write_to_report(text);
    std::abort();
}

}  // extern "C"

// The C++ library's check of _GLIBCXX_ASSERTIONS, with its text.
namespace std {
void __glibcxx_assert_fail(const char* file, int line, const char* function,
                           const char* condition) noexcept
{
    std::string text;
    if (file != nullptr && function != nullptr && condition != nullptr) {
        text.append(file).append(":").append(std::to_string(line)).append(": ");
        text.append(function).append(": Assertion '").append(condition).append("' failed.\n");
    } else if (function != nullptr) {
        text.append(function).append(": Undefined behavior detected.\n");
    }
    write_to_report(text);
    std::abort();
}
}  // namespace std

// What std::terminate() calls, with the C++ library's text: the exception
// that nothing caught, its type and what().
namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    std::string text;
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        text = "terminate called after throwing an instance of '" + demangled(type->name()) + "'\n";
        try {
            throw;
        } catch (const std::exception& e) {
            text.append("  what():  ").append(e.what()).append("\n");
        } catch (...) {
        }
    } else {
        text = "terminate called without an active exception\n";
    }
    write_to_report(text);
    std::abort();
}
}  // namespace __gnu_cxx
// NOLINTEND(bugprone-reserved-identifier)
