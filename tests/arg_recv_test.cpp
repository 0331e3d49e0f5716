// arg_recv: the two numbers of its command line in one Qt debug message on
// standard error, then one character read from standard input, then Qt's
// event loop, which nothing ends but the test. Without a locale, what Qt
// itself says comes first (see qt_pair.h).
#include "course/process/proc.h"
#include "qt_pair.h"
#include "tables.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/syscall.h>

using namespace std::chrono_literals;

namespace {

// Pumps the process's output until the condition holds or the time is up.
bool wait_until(course::Process& p, const std::function<bool()>& done, course::ms timeout = 10s)
{
    auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        p.collect(10ms);
    }
    return true;
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string x, y;  // the numbers as the message writes them
};

const Case cases[] = {
    {"LaunchersNumbers", {"3.1415", "2.7"}, "3.1415", "2.7"},
    {"CommaIsNoDecimalPoint", {"1,5", "2.5"}, "0", "2.5"},
    {"BlanksAroundDigits", {"  4.25 ", "\t-8 "}, "4.25", "-8"},
    {"Letters", {"abc", "7x"}, "0", "0"},
    {"ThirdArgumentIgnored", {"1.5", "2", "3"}, "1.5", "2"},
    {"OneArgument", {"6.5"}, "6.5", "0"},
    // Nothing is read beyond the argument vector: both numbers are 0.
    {"NoArgument", {}, "0", "0"},
    // A double is written with at most six significant digits.
    {"SixSignificantDigits", {"3.14159265", "1234567"}, "3.14159", "1.23457e+06"},
};

// Test names say which case failed; the bytes are in the failure itself.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ArgRecv : public testing::TestWithParam<std::tuple<Case, course::Locale>> {};

TEST_P(ArgRecv, WritesTheMessageReadsACharacterAndStaysRunning)
{
    const auto& [c, locale] = GetParam();
    course::Process p(
        course::Spawn(course::program("arg_recv.bin"), c.args, qt_pair::env(locale.env)));
    const std::string err = qt_pair::note(locale.env) + qt_pair::message(c.x, c.y);

    // The message is complete before the program waits for the character.
    ASSERT_TRUE(wait_until(p, [&] { return course::proc::reads_stdin(p.pid()); })) << p.err();
    p.collect(100ms);
    EXPECT_EQ(p.err(), err);
    EXPECT_EQ(p.out(), "");

    // After the character it sits in the event loop, and says nothing more.
    p.send("x\n");
    EXPECT_TRUE(wait_until(p, [&] { return !course::proc::reads_stdin(p.pid()); }));
    p.collect(300ms);
    EXPECT_TRUE(p.running());
    EXPECT_FALSE(course::proc::reads_stdin(p.pid()));
    EXPECT_EQ(p.err(), err);
    EXPECT_EQ(p.out(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ArgRecv,
                         testing::Combine(testing::ValuesIn(cases),
                                          testing::ValuesIn(course::locales)),
                         course::JoinedNames());

// With no argument there is no entry 2: what lies after the argument vector
// (the environment, on Linux) must not be taken for the second number.
TEST(ArgRecvInput, NoArgumentReadsNothingBeyondTheArguments)
{
    course::Process p(course::Spawn(course::program("arg_recv.bin"), {}, qt_pair::env({"2.5"})));
    ASSERT_TRUE(p.wait_for_err(qt_pair::message("0", "0"))) << p.err();
    p.collect(200ms);
    EXPECT_EQ(p.err(), qt_pair::note_without_locale() + qt_pair::message("0", "0"));
}

// At the end of standard input getchar returns at once: into the event loop.
TEST(ArgRecvInput, EndOfInputLeadsIntoTheEventLoop)
{
    course::Process p(course::Spawn(course::program("arg_recv.bin"), {"1", "2"},
                                    qt_pair::env(course::utf8_env())));
    p.close_stdin();
    ASSERT_TRUE(p.wait_for_err("\n"));
    p.collect(300ms);
    EXPECT_TRUE(p.running());
    EXPECT_FALSE(course::proc::reads_stdin(p.pid()));
    EXPECT_EQ(p.err(), qt_pair::message("1", "2"));
}

}  // namespace
