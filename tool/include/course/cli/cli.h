// The course's command line: `./course COMMAND ...`. The script `course`
// boots the tool (it installs what is missing, configures and builds it) and
// hands it the arguments; every command is answered here.
//
// The tool is started with the user's working directory and COURSE_DIR, the
// course's directory. It lives in the build `./course run` builds (its
// directory is the build's tool/), and asks the script for what only the
// script does: `course --install SET` installs a set of packages that a
// command needs (gdb, bubblewrap, Qt, ...), `course --configure [NAME]`
// configures the build, saying what went wrong in the user's language.
//
// A few forms are for the tests, which run the tool of their own build
// directly, without COURSE_DIR: check and record of a sessions file and a
// program given by their paths, and grade.
//
// run() throws nothing but std::bad_alloc; it may start, replace and end
// processes, and may not be called from two threads at once. The other
// functions throw nothing but std::bad_alloc and may be called from several
// threads.
#pragma once

#include "course/support/messages.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace course::cli {

// Runs the command line ARGS (what follows ./course); the exit status.
// Started by the script, the tool first holds itself to its sources, as
// `run` holds a program: when one changed, it rebuilds itself and starts
// again with the same arguments.
int run(const std::vector<std::string>& args);

// The whole usage, as ./course help shows it.
Text usage();
// The commands' names, in the usage's order.
std::vector<std::string> command_names();
// The command's lines of the usage, without their descriptions, one a form
// ("new NAME", "new --lesson NAME"); none for a name that is no command.
std::vector<Text> synopses(std::string_view command);
// The first of them: "grade EXERCISE SUBMISSION... [--csv FILE] [--html
// FILE]".
Text synopsis(std::string_view command);

// A command line answered before any work, by the usage or instead of it:
// help, no command, a command without what it needs (the usage), or a name
// that is no command (what is wrong, and the nearest names).
struct UsageAnswer {
    bool on_standard_output = false;  // help; else standard error
    int status = 2;
    std::vector<Text> lines;  // said first, a line each
    bool with_usage = true;
};
std::optional<UsageAnswer> usage_answer(const std::vector<std::string>& args);

}  // namespace course::cli
