// A build of the course as the course's tool uses it: a target built with
// Ninja, the compiler's messages told apart from the build tools' own lines,
// and a program's list of inputs (inputs.h) kept in the build, so that a
// program found up to date starts without asking Ninja.
//
// The tool lives in the build it uses (`./course run`'s, the preset "run"):
// the build is the directory above the tool's own.
//
// The functions that start Ninja throw std::system_error where the system
// refuses a pipe or a fork; the rest throw nothing but std::bad_alloc. A
// RunBuild may be shared by threads that only read.
#pragma once

#include "course/building/inputs.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace course {

// Ninja's output, a line at a time, as a student is shown it: the compiler's
// messages (and the linker's, and CMake's), without Ninja's progress and its
// own lines and without the command line of a step that failed.
class BuildOutput {
public:
    enum class Line : unsigned char { Progress, Tool, Message };
    // Takes the next line (without its line end) and says what it is.
    Line take(std::string_view line);
    // The messages so far, a line each.
    const std::string& messages() const { return messages_; }

private:
    bool command_next_ = false;
    std::string messages_;
};

class RunBuild {
public:
    RunBuild(std::string course_dir, std::string build_dir);

    // The build of the running tool (the directory above its own).
    static std::string of_this_tool();

    const std::string& dir() const { return dir_; }
    const std::string& course_dir() const { return course_; }
    std::string program(std::string_view name) const;      // bin/NAME
    std::string inputs_file(std::string_view name) const;  // course-inputs/NAME
    std::string log_file() const;                          // the last build's whole output

    // What program NAME is made from, as its list of inputs says.
    bool up_to_date(std::string_view name) const;
    // Writes the list anew: the files the compiler read for the objects
    // whose paths begin with one of OBJECTS (from the build's directory, as
    // Ninja names them) and, held against the list, CONFIGURED_FROM (from the
    // course's directory). False when Ninja could not say.
    bool record_inputs(std::string_view name, const std::vector<std::string>& objects,
                       const std::vector<std::string>& configured_from) const;

    struct Built {
        bool ok = false;
        std::string messages;  // the compiler's, as BuildOutput keeps them
        std::string log;       // everything Ninja wrote
    };
    // Builds TARGET with Ninja, its whole output kept in log_file(). At the
    // first line of progress (Ninja has work to do), `working` is called.
    Built build(std::string_view target, const std::function<void()>& working) const;

private:
    std::string course_, dir_;
};

}  // namespace course
