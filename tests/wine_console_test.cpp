// The Windows build in Wine's own console window, typed at with real key
// presses on a virtual X display (tests/wine_console.h).
//
// Through pipes (wine_test) no key can be pressed. Here a lesson meets the
// console as on Windows: a typed Cyrillic line comes back in code page 866,
// everything written before the key wait is out (standard output is a
// file, which the runtime buffers) while the lesson waits, a key press ends
// the wait, and what is written after the wait (inherit_virtual's
// destructors) comes only after the key. While it waits, the lesson with
// Wine's console host and server uses under 2 % of a processor.
//
// One display and one Wine prefix serve the whole run; each case has a
// console window of its own.
#include "expected.h"
#include "harness.h"
#include "wine_console.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>

using namespace std::chrono_literals;

#ifndef COURSE_WINDOWS_BIN
#error "COURSE_WINDOWS_BIN must name the directory of the Windows .exe files"
#endif

namespace {

// UTF-8 text of the tests as the bytes of the Windows build: Cyrillic in
// code page 866, "\n" as CR LF. Other characters are ASCII and stay.
// (The same as in wine_test.cpp.)
std::string windows(std::string_view utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b == '\n') {
            out += "\r\n";
            continue;
        }
        if (b < 0x80) {
            out += static_cast<char>(b);
            continue;
        }
        // Only two-byte sequences occur: U+0401, U+0410..U+044F, U+0451.
        unsigned cp = (b & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
        unsigned byte = 0;
        if (cp >= 0x410 && cp <= 0x43F)  // А..Я, а..п
            byte = 0x80 + (cp - 0x410);
        else if (cp >= 0x440 && cp <= 0x44F)  // р..я
            byte = 0xE0 + (cp - 0x440);
        else if (cp == 0x401)  // Ё
            byte = 0xF0;
        else if (cp == 0x451)  // ё
            byte = 0xF1;
        else
            ADD_FAILURE() << "no code page 866 byte for U+" << std::hex << cp;
        out += static_cast<char>(byte);
    }
    return out;
}

class Display : public testing::Environment {
public:
    void SetUp() override
    {
        desktop = std::make_unique<wine_console::Desktop>();
        desktop->start(COURSE_WINDOWS_BIN);
    }
    void TearDown() override { desktop.reset(); }
    std::unique_ptr<wine_console::Desktop> desktop;
};

Display* const display = static_cast<Display*>(testing::AddGlobalTestEnvironment(new Display));

namespace expected = harness::expected;

struct Case {
    std::string name;
    expected::Session session;  // what is typed, and what the lesson writes
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// A session whose typed line is `line` (UTF-8, with its "\n").
expected::Session echo_of(const std::string& line)
{
    auto s = expected::session("russian_echo");
    s.typed = {line};
    s.written = {expected::russian_echo(""), line};
    return s;
}

const Case cases[] = {
    // The letters at the edges of code page 866's two Cyrillic ranges, and Ё.
    {"RussianEchoEdgeLetters", echo_of("Ёлка ёж эюя ЭЮЯ АПРЯ апря\n")},
    {"RussianEcho", expected::session("russian_echo")},
    // A wide line, then narrow numbers, then the key wait.
    {"BuiltinTypes", expected::session("builtin_types")},
    // Lines written after the key.
    {"InheritVirtual", expected::session("inherit_virtual")},
};

class WineConsole : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        if (!display->desktop->skip_reason().empty())
            GTEST_SKIP() << display->desktop->skip_reason();
        ASSERT_EQ(display->desktop->error(), "") << "no display or Wine prefix";
    }
};

TEST_P(WineConsole, TypedAndWaitingAsOnWindows)
{
    const auto& s = GetParam().session;
    wine_console::Window w(*display->desktop, s.lesson);
    ASSERT_TRUE(w.ready()) << "the console window did not come up with the lesson in it";

    for (const std::string& line : s.typed)
        ASSERT_TRUE(w.type_line(line.substr(0, line.size() - 1))) << "xdotool failed";

    std::string before_key = s.output();
    before_key.resize(before_key.size() - s.after_key.size());
    if (!s.waits) {
        EXPECT_TRUE(w.wait_lesson_exit(10s)) << "it did not end after its line";
        EXPECT_EQ(w.out(), windows(s.output()));
        return;
    }
    // All of it is out while the lesson waits, and nothing more comes.
    EXPECT_TRUE(w.wait_for_out(windows(before_key), 20s)) << "so far:\n" << w.out();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(w.lesson_running()) << "it ended without a key";
    EXPECT_EQ(w.out(), windows(before_key));
    // The wait keeps no processor busy: the lesson, the console host and
    // the wineserver together, in ticks of 10 ms (a poll without rest costs
    // tens of per cent).
    double cpu_before = w.cpu_seconds();
    std::this_thread::sleep_for(3s);
    EXPECT_LT((w.cpu_seconds() - cpu_before) / 3, 0.02) << "processor time per second of waiting";

    ASSERT_TRUE(w.press("k")) << "xdotool failed";
    EXPECT_TRUE(w.wait_lesson_exit(10s)) << "a key press did not end the wait";
    EXPECT_EQ(w.out(), windows(s.output()));
}

INSTANTIATE_TEST_SUITE_P(Lessons, WineConsole, testing::ValuesIn(cases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
