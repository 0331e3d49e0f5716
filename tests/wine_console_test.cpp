// The Windows build in Wine's own console window, typed at with real key
// presses on a virtual X display (tests/harness/wine_console.h).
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
#include "build_paths.h"
#include "lessons.h"
#include "windows_text.h"
#include "wine_console.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>

using namespace std::chrono_literals;

namespace {

class Display : public testing::Environment {
public:
    void SetUp() override
    {
        desktop = std::make_unique<wine_console::Desktop>();
        desktop->start(course::build_paths::windows_bin);
    }
    void TearDown() override { desktop.reset(); }
    std::unique_ptr<wine_console::Desktop> desktop;
};

Display* const display = static_cast<Display*>(testing::AddGlobalTestEnvironment(new Display));

// A recorded case of a lesson (LESSON/sessions.txt).
struct Case {
    std::string lesson;
    std::string case_name;
    std::string name() const { return lesson + "_" + case_name; }
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name();
}

const Case cases[] = {
    // The letters at the edges of code page 866's two Cyrillic ranges, and Ё.
    {"russian_echo", "EdgeLetters"},
    {"russian_echo", "Cyrillic"},
    // A wide line, then narrow numbers, then the key wait.
    {"builtin_types", "Usual"},
    // Lines written after the key.
    {"inherit_virtual", "Usual"},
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
    const course::Case* s = course::sessions(GetParam().lesson).find(GetParam().case_name);
    ASSERT_NE(s, nullptr) << "no such recorded case";
    wine_console::Window w(*display->desktop, GetParam().lesson);
    ASSERT_TRUE(w.ready()) << "the console window did not come up with the lesson in it";

    for (const course::Step& st : s->steps) {
        if (st.kind == course::Step::In) {
            ASSERT_TRUE(w.type_line(st.text.substr(0, st.text.size() - 1))) << "xdotool failed";
        }
    }

    const std::string all = course::windows_bytes(s->output());
    if (!s->waits()) {
        EXPECT_TRUE(w.wait_lesson_exit(10s)) << "it did not end after its line";
        EXPECT_EQ(w.out(), all);
        return;
    }
    // All of it is out while the lesson waits, and nothing more comes.
    const std::string before_key = course::windows_bytes(s->before_key());
    EXPECT_TRUE(w.wait_for_out(before_key, 20s)) << "so far:\n" << w.out();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(w.lesson_running()) << "it ended without a key";
    EXPECT_EQ(w.out(), before_key);
    // The wait keeps no processor busy: the lesson, the console host and
    // the wineserver together, in ticks of 10 ms (a poll without rest costs
    // tens of per cent).
    double cpu_before = w.cpu_seconds();
    std::this_thread::sleep_for(3s);
    EXPECT_LT((w.cpu_seconds() - cpu_before) / 3, 0.02) << "processor time per second of waiting";

    ASSERT_TRUE(w.press("space")) << "xdotool failed";
    EXPECT_TRUE(w.wait_lesson_exit(10s)) << "a key press did not end the wait";
    EXPECT_EQ(w.out(), all);
}

INSTANTIATE_TEST_SUITE_P(Lessons, WineConsole, testing::ValuesIn(cases),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
