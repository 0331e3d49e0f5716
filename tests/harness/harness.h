// What the tests add to the process library (process.h): where the
// course's programs are, which there are, and an interactive shell.
//
//   - Shell: an interactive bash (or dash) on a pseudo-terminal, with job
//     control and line editing, for what happens around a program at a real
//     prompt: what reaches the shell after it, `fg`, `kill %1`.
#pragma once

#include "course/process/process.h"
#include "course/programs/catalog.h"
#include "course/sessions/sessions.h"
#include "course/support/text.h"

#include <string>
#include <string_view>
#include <vector>

namespace course {

// The course's source tree and the build whose programs run: the ones the
// tests were built with, or the ones that COURSE_TEST_SOURCE_DIR and
// COURSE_TEST_BUILD_DIR name (a test that runs the tests on a copy of the
// tree sets them).
std::string source_dir();
std::string build_dir();
// The value of the environment variable NAME, or `otherwise` where it is
// unset or empty: how a place the tests were built with is named from
// outside.
std::string from_env(const char* name, std::string otherwise);

// Full path of a program of that build (its bin/ directory).
std::string program(std::string_view name);

// The course's programs as the build found them (its list,
// course/programs/catalog.h); it throws CatalogError where the list cannot
// be read.
const Catalog& catalog();
// The course's programs as programs.txt lists them, in the order of the
// course.
struct Listed {
    std::string name;
    std::string kind;  // "lesson" (a console lesson) or "qt"
};
const std::vector<Listed>& listed_programs();
std::vector<std::string> console_lessons();  // the names of kind "lesson"

// A lesson of the course by its name, run to its end on pipes.
Result run_lesson(std::string_view name, std::string_view input, const Env& env = utf8_env());

// The programs that build the exercises' reference solutions (NAME_solution),
// in the order of the course; each passes its exercise's cases.
std::vector<std::string> exercise_solutions();

// LESSON/sessions.txt in the course's source tree; for an exercise's
// solution, the exercise's.
std::string sessions_file(std::string_view program);

// Which interactive shell a Shell runs. bash edits the line itself and puts
// its own terminal mode back after a job that stops or dies of a signal; dash
// (Debian's /bin/sh, an essential package) leaves line editing to the
// terminal and the terminal as the job left it.
enum class ShellKind : unsigned char { bash, dash };

// bash -i (or dash -i) with no start-up files, in the programs' directory
// (`./logic_ops` runs a lesson). Its prompt is a fixed text, so the test knows
// when a command line has been taken and the next one is asked for; TERM=dumb
// keeps the screen free of line-editing control sequences.
class Shell : public Pty {
public:
    explicit Shell(Env env = utf8_env(), ShellKind kind = ShellKind::bash);
    ~Shell();

    static constexpr std::string_view prompt = "[course-shell]$ ";

    // Types a command line (without its line end) and waits for the next
    // prompt; false when none came in time. `shown` gets what the screen
    // showed in between: the echoed line and the command's output.
    bool run(std::string_view line, std::string* shown = nullptr, ms timeout = wait_limit);
    // Waits for a prompt after the last one seen; `shown` as for run().
    bool wait_prompt(std::string* shown = nullptr, ms timeout = wait_limit);
    // Waits until a job in the foreground waits for a key.
    bool wait_key_wait(ms timeout = wait_limit);
    // Whether bash itself still runs.
    bool running();

private:
    pid_t pid_ = -1;
    std::size_t after_prompt_ = 0;  // where the screen goes on after the last prompt seen
    bool ended_ = false;
};

}  // namespace course
