// course_tool: the course's one command, as ./course starts it once the tool
// is built (course/cli/cli.h says what it does).
#include "course/cli/cli.h"

#include <csignal>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    // What holds for the whole process, done once before any child starts:
    // a program may end without reading all the input written to it, and
    // the write to its closed pipe fails with EPIPE rather than ending the
    // tool. The programs the tool starts get the default back. (The
    // commands that end what their children let go become its subreaper
    // themselves: the others leave orphans to init, which reaps them.)
    std::signal(SIGPIPE, SIG_IGN);
    return course::cli::run(std::vector<std::string>(argv + 1, argv + argc));
}
