// A job in the background (start_in_background, as ./course test runs the
// static checks while the tests run): alone in a session of its own, at the
// lowest priority, reading nothing, writing to its file; and end_background
// ends it with what it started.
#include "course/process/foreground.h"
#include "course/process/proc.h"
#include "course/process/process.h"
#include "course/support/files.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace course {
namespace {

// A file for the job's output, removed at the end.
struct OutputFile {
    OutputFile()
    {
        std::string tmpl = "/tmp/background test.XXXXXX";
        const int fd = mkstemp(tmpl.data());
        if (fd < 0)
            throw std::runtime_error("mkstemp failed");
        close(fd);
        path = tmpl;
    }
    ~OutputFile() { std::remove(path.c_str()); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    std::string path;
};

Command shell(const std::string& script)
{
    return {"sh", {"-c", script}, {}, {}, {}};
}

// What the job has written to FILE once it ends its output with a line
// "said"; empty where it did not within the wait's limit.
std::string said(const std::string& file)
{
    std::string text;
    for (auto deadline = std::chrono::steady_clock::now() + wait_limit;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(10ms)) {
        text = read_file(file);
        if (text.size() >= 5 && text.compare(text.size() - 5, 5, "said\n") == 0)
            return text;
    }
    return {};
}

TEST(Background, RunsAloneAtTheLowestPriority)
{
    OutputFile out;
    // What the job says of itself (its standard input is a file name), and
    // then it waits, to be seen from here (proc.h) and ended.
    const pid_t pid = start_in_background(
        shell("readlink /proc/$$/fd/0; cat /proc/$$/autogroup 2>/dev/null; echo said; "
              "exec sleep 60"),
        out.path);
    ASSERT_GT(pid, 0);
    std::istringstream lines(said(out.path));
    const std::vector<std::string> fields = proc::stat_fields(pid);
    end_background(pid);
    std::string input, group;
    std::getline(lines, input);
    std::getline(lines, group);
    if (group == "said")
        group.clear();
    // [0] state, [2] process group, [3] session, [16] nice.
    ASSERT_GT(fields.size(), 16u);
    EXPECT_EQ(fields[2], std::to_string(pid)) << "its own process group";
    EXPECT_EQ(fields[3], std::to_string(pid)) << "its own session";
    EXPECT_NE(fields[3], std::to_string(getsid(0)));
    EXPECT_EQ(fields[16], "19") << "niced";
    EXPECT_EQ(input, "/dev/null");
    // Where the kernel groups sessions for the scheduler, the group is niced too.
    if (!group.empty()) {
        EXPECT_NE(group.find("nice 19"), std::string::npos) << group;
    }
}

TEST(Background, WritesOutputAndErrorToItsFileAndEndsWithItsStatus)
{
    OutputFile out;
    const pid_t pid = start_in_background(shell("echo out; echo err >&2; exit 3"), out.path);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait_command(pid).status, 3);
    EXPECT_EQ(read_file(out.path), "out\nerr\n");
}

TEST(Background, EndedWithWhatItStarted)
{
    OutputFile out;
    const pid_t pid = start_in_background(shell("sleep 60 & echo $!; echo said; wait"), out.path);
    ASSERT_GT(pid, 0);
    const pid_t sleeper = static_cast<pid_t>(std::atoi(said(out.path).c_str()));
    ASSERT_GT(sleeper, 0) << "the job never said what it started";
    end_background(pid);
    // The sleeper, orphaned, is handed to this program (its subreaper).
    reap_orphans(wait_limit);
    EXPECT_EQ(proc_stat(sleeper).state, 0) << "the job's child still runs";
}

TEST(Background, AFileThatCannotBeWrittenIsAnError)
{
    EXPECT_THROW(start_in_background(shell("true"), "/nonexistent folder/log"), std::system_error);
}

}  // namespace
}  // namespace course
