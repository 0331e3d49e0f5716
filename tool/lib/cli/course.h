// What the commands share: the course's directory and its run build, the
// script's work asked of it, the list of programs, and building a program
// for run. Private to the command line's layer.
#pragma once

#include "course/building/run_build.h"
#include "course/cli/package_sets.h"
#include "course/process/foreground.h"
#include "course/programs/catalog.h"
#include "course/programs/resolve.h"
#include "course/support/messages.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace course::cli {

// Ends the command with STATUS, once what is wrong has been said.
struct Stop {
    int status;
};
[[noreturn]] inline void stop(int status)
{
    throw Stop{status};
}

class Course {
public:
    // The course the script started the tool for (COURSE_DIR); nullopt
    // when it was started otherwise.
    static std::optional<Course> handed_over();

    const std::string& dir() const { return dir_; }
    const std::string& user_dir() const { return user_dir_; }
    const RunBuild& build() const { return build_; }

    // The script's own work: `course --install SET`, `course --configure
    // NAME`. Both stop the command with the script's status when it fails;
    // the script has said why.
    void install(PackageSet set) const;
    void configure(std::string_view name = {});
    // GCC's own messages in Russian where the user reads Russian (the
    // script installs its catalog where it can; nothing stops here).
    void compiler_language() const;

    // The list of programs, configured anew first when it is out of date;
    // a broken list is said, and stops the command with 1.
    const Catalog& catalog();
    // The program the user means by ARG, or what is wrong said and the
    // command stopped with UNKNOWN_STATUS.
    Found resolve(std::string_view arg, int unknown_status);

    // Builds program FOUND for run, saying so while it builds; the
    // compiler's messages are shown where there are any, with their hints.
    // False when it did not build, or when this build leaves it out (the
    // Qt pair without Qt), and that is said.
    bool build_for_run(const Found& found);
    // The hint lines for the compiler's messages, on standard error.
    void print_hints(const std::string& messages) const;
    // Where the warnings of program NAME's last builds are kept
    // (course/advice/build_output.h); while the file is there, run starts
    // the program only after a look at the build, which shows them again.
    std::string kept_warnings_file(const std::string& name) const;
    // Writes program NAME's list of inputs anew (inputs.h), from Ninja's
    // record of its objects and the frame's.
    void record_inputs(const Found& found) const;

private:
    // After a build of FOUND that succeeded: keeps its warnings, and shows
    // again those of objects this build did not compile.
    void remind_warnings(const Found& found, const std::string& ninja_output) const;

    Course(std::string dir, std::string user_dir, std::string build_dir);
    int script(const std::vector<std::string>& args) const;

    std::string dir_, user_dir_;
    RunBuild build_;
    std::optional<Catalog> catalog_;
};

// What the tool is made from (inputs.h), and the tool rebuilt and started
// anew when it changed: returns when it is up to date; stops the command
// when it did not build.
void refresh_tool(const Course& course, const std::vector<std::string>& args);

// The commands, each the arguments after its name; the exit status.
int list_command(Course& course);
int run_command(Course& course, const std::vector<std::string>& args);
int debug_command(Course& course, const std::vector<std::string>& args);
// What debug.gdb asks once the checked build has reported a fault: its
// words, as the debugger's stop shows them.
int explain_fault(const std::vector<std::string>& args);
int new_command(Course& course, const std::vector<std::string>& args);
int check_command(std::optional<Course>& course, const std::vector<std::string>& args);
// The exercises (exercise_commands.cpp): the list, an attempt started, the
// task shown, an attempt checked (by check, where NAME is an exercise; ALL:
// every case, not only the first that fails), checked at every save, and
// the reference solution once it passes.
int exercises_command(Course& course, const std::vector<std::string>& args);
int start_exercise_command(Course& course, const std::vector<std::string>& args);
int task_command(Course& course, const std::vector<std::string>& args);
int check_exercise(Course& course, const std::string& name, bool all);
int watch_command(Course& course, const std::vector<std::string>& args);
int solution_command(Course& course, const std::vector<std::string>& args);
int record_command(std::optional<Course>& course, const std::vector<std::string>& args);
int grade_command(std::optional<Course>& course, const std::vector<std::string>& args);
// Whether ARGS, the words after check or record, are the form the tests
// use: --sessions FILE --program PATH NAME.
bool sessions_file_form(const std::vector<std::string>& args);
int test_command(Course& course, const std::vector<std::string>& args);
int bench_command(Course& course);

// What a command that needs the course says where the tool was started
// without the script; the exit status.
int started_without_the_script(std::string_view verb);

// Runs a command of the build tools in the foreground; stops the command
// with its status when it fails.
void must_run(const Command& command);

}  // namespace course::cli
