// Every console lesson on a terminal as a student runs it, with its usual
// session: each line is typed once the lesson has written all that comes
// before it. A lesson with a key wait has all its output (and the typed input
// the terminal echoes) on the screen while it waits, writes nothing while it
// waits, and a key ends it with status 0 and is consumed; only what its
// session has after the key (inherit_virtual's destructors) comes after it.
// A lesson without one (russian_echo) ends right after its output.
#include "lessons.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using course::crlf;
using course::Step;

class LessonOnTerminal : public testing::TestWithParam<std::string> {};

TEST_P(LessonOnTerminal, EverythingShownBeforeTheKeyWhichEndsIt)
{
    const course::Case& c = course::usual(GetParam());
    course::Terminal t(course::program(GetParam()));
    std::string shown;
    for (const Step& st : c.steps) {
        if (st.kind == Step::Key)
            break;
        if (st.kind == Step::In) {
            ASSERT_TRUE(t.wait_for(crlf(shown))) << t.screen();
            t.type(st.text);
        }
        shown += st.text;
    }
    const std::string waiting = c.screen();
    if (!c.waits()) {
        auto e = t.wait_exit(5s);
        ASSERT_TRUE(e.exited) << "it waits, but its session has no key";
        EXPECT_EQ(e.code, 0);
        EXPECT_EQ(t.screen(), waiting);
        return;
    }
    ASSERT_TRUE(t.wait_key_wait()) << "it never began to wait";
    EXPECT_TRUE(t.wait_for(waiting));
    t.collect(300ms);
    EXPECT_EQ(t.screen(), waiting);
    ASSERT_TRUE(t.running()) << "it must wait for the key";

    t.type("k");
    auto e = t.wait_exit(5s);
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(t.screen(), waiting + crlf(c.after_key()));
    EXPECT_EQ(t.unread_input(), "") << "the key is consumed";
}

INSTANTIATE_TEST_SUITE_P(Lessons, LessonOnTerminal, testing::ValuesIn(course::console_lessons()),
                         [](const auto& info) { return info.param; });

}  // namespace
