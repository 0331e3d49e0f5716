// The signals' names and words come from a table of Linux's numbers, so that
// a build for another system says the same of a run. On Linux the table is
// held to the C library's own names and words, signal by signal.
#include "course/support/signals.h"

#include <gtest/gtest.h>

#include <string>

#ifdef __linux__
#include <csignal>
#include <cstring>
#endif

namespace {

// One row of the table: row names the test instance, signal is the number passed in, and name and
// text are what signal_name and signal_text must return for it.
struct SignalCase {
    const char* row;
    int signal;
    const char* name;
    const char* text;
};
// Prints only the row's name, so a failing instance is reported by its row rather than by its
// fields.
void PrintTo(const SignalCase& n, std::ostream* os)
{
    *os << n.row;
}

// Rows past the three named constants give Linux's bare numbers; for example 37 is three past the
// 34 of FirstRealTime, so it is named SIGRTMIN+3 and described as real-time signal 3, while 0 and
// 65 get the numbered fallback name and the unknown-signal text.
const SignalCase signal_cases[] = {
    {"Segv", course::signals::segv, "SIGSEGV", "Segmentation fault"},
    {"Abort", course::signals::abort, "SIGABRT", "Aborted"},
    {"Kill", course::signals::kill, "SIGKILL", "Killed"},
    {"StackFault", 16, "SIGSTKFLT", "Stack fault"},
    {"BadSystemCall", 31, "SIGSYS", "Bad system call"},
    {"KeptByTheCLibrary", 32, "SIG32", "Unknown signal 32"},
    {"FirstRealTime", 34, "SIGRTMIN", "Real-time signal 0"},
    {"LaterRealTime", 37, "SIGRTMIN+3", "Real-time signal 3"},
    {"PastTheLast", 65, "SIG65", "Unknown signal 65"},
    {"Zero", 0, "SIG0", "Unknown signal 0"},
};

class SignalName : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalName, IsLinuxs)
{
    EXPECT_EQ(course::signal_name(GetParam().signal), GetParam().name);
    EXPECT_EQ(course::signal_text(GetParam().signal), GetParam().text);
}

// Each instance is named by its row, so row strings must stay unique and made of letters and
// digits, as gtest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(Signals, SignalName, testing::ValuesIn(signal_cases),
                         [](const auto& info) { return std::string(info.param.row); });

TEST(SignalWords, NameTheSignalInBothLanguages)
{
    const std::string en = course::describe_signal(course::signals::arithmetic, false);
    const std::string ru = course::describe_signal(course::signals::arithmetic, true);
    // rfind at position 0 can match only at the start, so these check that each description begins
    // with its phrase; the check on signal 10 below only needs its words somewhere in the text.
    EXPECT_EQ(en.rfind("division by zero (SIGFPE)", 0), 0u) << en;
    EXPECT_EQ(ru.rfind("деление на ноль (SIGFPE)", 0), 0u) << ru;
    EXPECT_NE(course::describe_signal(10, false).find("SIGUSR1 (User defined signal 1)"),
              std::string::npos);
}

#ifdef __linux__
// Built only on Linux, where signal.h's numbers and the C library's strsignal and sigabbrev_np
// serve as the reference.
TEST(SignalTable, AgreesWithTheCLibrary)
{
    EXPECT_EQ(course::signals::hangup, SIGHUP);
    EXPECT_EQ(course::signals::interrupt, SIGINT);
    EXPECT_EQ(course::signals::illegal, SIGILL);
    EXPECT_EQ(course::signals::abort, SIGABRT);
    EXPECT_EQ(course::signals::bus, SIGBUS);
    EXPECT_EQ(course::signals::arithmetic, SIGFPE);
    EXPECT_EQ(course::signals::kill, SIGKILL);
    EXPECT_EQ(course::signals::segv, SIGSEGV);
    EXPECT_EQ(course::signals::terminate, SIGTERM);
    // SIGRTMIN and SIGRTMAX are read from the C library at run time. Every signal's text is
    // compared, but the name only below SIGRTMIN; where sigabbrev_np has no abbreviation, the
    // expected name is the SIG-and-number fallback, as in the SIG32 row.
    for (int sig = 1; sig <= SIGRTMAX; ++sig) {
        SCOPED_TRACE(sig);
        EXPECT_EQ(course::signal_text(sig), strsignal(sig));
        if (sig >= SIGRTMIN)
            continue;
        const char* abbrev = sigabbrev_np(sig);
        EXPECT_EQ(course::signal_name(sig),
                  abbrev != nullptr ? std::string("SIG") + abbrev : "SIG" + std::to_string(sig));
    }
    // Of the real-time signals, only the first one's name is checked against the library.
    EXPECT_EQ(course::signal_name(SIGRTMIN), "SIGRTMIN");
}
#endif

}  // namespace
