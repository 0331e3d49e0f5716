// The Windows build of the console lessons, run under Wine.
//
// Standard input and output are pipes, so the bytes checked are the
// program's own as the Windows runtime writes them: Cyrillic in code page
// 866, CR LF line ends, numbers with a point. A line typed in code page 866
// must come back byte for byte, and `long` is 32 bits wide.
//
// Without a console no key can be pressed: _kbhit() keeps answering that
// none is waiting (wine_console_test presses real keys in Wine's console
// window). So a lesson with a key wait is checked while it waits:
// everything before the wait is written, nothing after it (inherit_virtual's
// destructor lines), and the program is still running. Then it is ended.
//
// One throw-away Wine prefix serves the whole run: making it takes seconds,
// starting a lesson in it a fraction of one. Its wineserver is kept alive
// from the first case to the last and ended at the end.
#include "build_paths.h"
#include "lessons.h"
#include "windows_text.h"
#include "wine_console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

// ---- where the Windows build is ------------------------------------------------

// The Windows build's programs: this build's, or those COURSE_TEST_WINDOWS_BIN
// names (the test of a new lesson runs this test on a copy of the tree).
std::string windows_bin()
{
    return course::from_env("COURSE_TEST_WINDOWS_BIN", course::build_paths::windows_bin);
}

// ---- the shared Wine prefix --------------------------------------------------

class SharedPrefix : public testing::Environment {
public:
    void SetUp() override
    {
        prefix = std::make_unique<wine_console::Prefix>();
        prefix->start(windows_bin());
    }
    void TearDown() override { prefix.reset(); }
    std::unique_ptr<wine_console::Prefix> prefix;
};

SharedPrefix* const wine =
    static_cast<SharedPrefix*>(testing::AddGlobalTestEnvironment(new SharedPrefix));

// Starts a lesson's .exe under Wine, in PREFIX (the shared one unless
// given), with its input queued and then closed.
std::unique_ptr<course::Process> start(std::string_view lesson, std::string_view input,
                                       const wine_console::Prefix* prefix = nullptr)
{
    if (prefix == nullptr)
        prefix = wine->prefix.get();
    auto p = std::make_unique<course::Process>(
        prefix->wine({windows_bin() + "/" + std::string(lesson) + ".exe"}));
    p->send(input);
    p->close_stdin();
    return p;
}

// Every case runs in the shared prefix, or is skipped when there is none.
class Wine : public testing::Test {
protected:
    void SetUp() override
    {
        if (!wine->prefix->skip_reason().empty())
            GTEST_SKIP() << wine->prefix->skip_reason();
        ASSERT_EQ(wine->prefix->error(), "") << "no Wine prefix";
    }
};

// ---- every console lesson ------------------------------------------------------

// Every recorded case whose text the course's code page has: what a lesson
// writes there up to its key wait (or its end) is the same text in code page
// 866 with CR LF, unless the case says what Windows writes instead (its
// `windows` lines: a 32-bit long).
std::vector<course::LessonCase> cases()
{
    std::vector<course::LessonCase> all;
    for (course::LessonCase& lc : course::all_cases())
        if (lc.c.has_windows || (course::in_cp866(lc.c.input()) && course::in_cp866(lc.c.output())))
            all.push_back(std::move(lc));
    return all;
}

// What a case's program did under Wine. The table's programs run beside one
// another, a few at a time, the first time a row asks: Wine's start-up and
// the half second that a waiting program is watched for would otherwise
// add up row by row, for some two hundred rows.
struct WineRun {
    std::string out, err;
    bool exited = false;
    int code = -1;
};

const WineRun& wine_run(const course::LessonCase& row)
{
    static const std::map<std::string, WineRun> runs = [] {
        constexpr std::size_t together = 8;
        const std::vector<course::LessonCase> all = cases();
        std::map<std::string, WineRun> done;
        for (std::size_t from = 0; from < all.size(); from += together) {
            const std::size_t to = std::min(all.size(), from + together);
            std::vector<std::unique_ptr<course::Process>> started;
            for (std::size_t i = from; i < to; ++i)
                started.push_back(start(all[i].lesson, course::windows_bytes(all[i].c.input())));
            bool any_waits = false;
            for (std::size_t i = from; i < to; ++i) {
                const course::Case& c = all[i].c;
                course::Process& p = *started[i - from];
                WineRun& run = done[all[i].name()];
                if (!c.waits()) {
                    const course::Exit e = p.wait_exit(10s);
                    run.exited = e.exited;
                    run.code = e.code;
                } else {
                    p.wait_for_out(
                        course::windows_bytes(c.has_windows ? c.windows : c.before_key()), 10s);
                    any_waits = true;
                }
            }
            // Nothing more may come while they wait for a key.
            if (any_waits)
                std::this_thread::sleep_for(500ms);
            for (std::size_t i = from; i < to; ++i) {
                course::Process& p = *started[i - from];
                WineRun& run = done[all[i].name()];
                if (all[i].c.waits()) {
                    const course::Exit e = p.wait_exit(1ms);
                    run.exited = e.exited;
                    run.code = e.code;
                }
                run.out = p.out();
                run.err = p.err();
            }
        }
        return done;
    }();
    static const WineRun none;
    const auto found = runs.find(row.name());
    return found == runs.end() ? none : found->second;
}

class WineLesson : public Wine, public testing::WithParamInterface<course::LessonCase> {};

TEST_P(WineLesson, WritesWindowsBytes)
{
    const course::Case& c = GetParam().c;
    const WineRun& run = wine_run(GetParam());
    EXPECT_EQ(run.out, course::windows_bytes(c.has_windows ? c.windows : c.before_key()));
    if (!c.waits()) {
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.code, 0);
    } else {
        EXPECT_FALSE(run.exited) << "it ended instead of waiting for a key";
    }
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Lessons, WineLesson, testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name(); });

// ---- a prefix whose server comes up late ------------------------------------------

// A Wine program that finds no server starts one of its own; the prefix's
// server, coming up after it, found that one's lock and left, and every
// program after it failed.
TEST_F(Wine, PrefixServesThoughItsServerComesUpLate)
{
    wine_console::Prefix late;
    late.start_server_late(1s);
    late.start(windows_bin());
    ASSERT_EQ(late.error(), "");
    auto p = start("russian_echo", "ok\r\n", &late);
    auto e = p->wait_exit(10s);
    EXPECT_EQ(p->out(),
              course::windows_bytes(course::echoed("russian_echo", "Cyrillic", "")) + "ok\r\n");
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(p->err(), "");
}

// ---- every byte of a typed line --------------------------------------------------

// Each byte but the line feed, and Ctrl-Z, which ends text-mode input on
// Windows, comes back as it was typed. The carriage return stands before a
// byte other than a line feed, so it is no line end and stays.
TEST_F(Wine, EveryByteOfATypedLineComesBack)
{
    std::string line;
    for (int b = 0; b < 256; ++b)
        if (b != '\n' && b != 0x1A)
            line += static_cast<char>(b);
    auto p = start("russian_echo", line + "\r\n");
    auto e = p->wait_exit(10s);
    EXPECT_EQ(p->out(), course::windows_bytes(course::echoed("russian_echo", "Cyrillic", "")) +
                            line + "\r\n");
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
}

}  // namespace
