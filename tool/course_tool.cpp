// course_tool: the course's one command, as ./course starts it once the tool
// is built (course/cli/cli.h says what it does).
#include "course/cli/cli.h"

#include <csignal>
#include <string>
#include <sys/prctl.h>
#include <vector>

int main(int argc, char* argv[])
{
    // What holds for the whole process, done once before any child starts:
    // - a process that a child lets go (the Qt pair's receiver, which the
    //   launcher starts detached) comes to the tool instead of to init, so
    //   that the tool can end it and reap it;
    // - a program may end without reading all the input written to it: the
    //   write to its closed pipe fails with EPIPE rather than ending the
    //   tool. The programs the tool starts get the default back.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::signal(SIGPIPE, SIG_IGN);
    return course::cli::run(std::vector<std::string>(argv + 1, argv + argc));
}
