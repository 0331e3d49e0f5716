// Every lesson with a key wait, on a terminal as a student runs it: all its
// output (and the typed input the terminal echoes) is on the screen while it
// waits, nothing comes while it waits, and a key ends it with status 0 and is
// consumed. Only inherit_virtual writes after the key: its destructors.
#include "expected.h"
#include "harness.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using harness::crlf;

std::vector<std::string> waiting_lessons()
{
    std::vector<std::string> names;
    for (const std::string& name : harness::console_lessons())
        if (harness::expected::session(name).waits)
            names.push_back(name);
    return names;
}

class LessonOnTerminal : public testing::TestWithParam<std::string> {};

TEST_P(LessonOnTerminal, EverythingShownBeforeTheKeyWhichEndsIt)
{
    const auto session = harness::expected::session(GetParam());
    harness::Terminal t(harness::program(session.lesson));
    // Each line is typed once the lesson has asked for it.
    std::string shown;
    for (std::size_t i = 0; i < session.typed.size(); ++i) {
        shown += session.written[i];
        ASSERT_TRUE(t.wait_for(crlf(shown))) << t.screen();
        t.type(session.typed[i]);
        shown += session.typed[i];
    }
    ASSERT_TRUE(t.wait_key_wait()) << "it never began to wait";

    const std::string waiting = session.screen();
    EXPECT_TRUE(t.wait_for(waiting));
    t.collect(300ms);
    EXPECT_EQ(t.screen(), waiting);
    ASSERT_TRUE(t.running()) << "it must wait for the key";

    t.type("k");
    auto e = t.wait_exit(5s);
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(t.screen(), waiting + crlf(session.after_key));
    EXPECT_EQ(t.unread_input(), "") << "the key is consumed";
}

INSTANTIATE_TEST_SUITE_P(Lessons, LessonOnTerminal, testing::ValuesIn(waiting_lessons()),
                         [](const auto& info) { return info.param; });

}  // namespace
