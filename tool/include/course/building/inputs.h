// What a program of a build is made from, and whether it is up to date,
// decided without asking the build: so that `./course run` of a built
// program starts it at once, and the course's tool knows that its own
// sources changed.
//
// A program's list of inputs is a file, a path a line:
//   - a path alone: a file the compiler read for one of its objects (Ninja's
//     record of them), held against the program: newer than the program
//     means rebuild;
//   - "~ " and a path: held against the list itself, for it can change
//     without the program being rebuilt: the directories of the system's
//     headers (a package replaces its headers, which changes their
//     directory; a directory also keeps the list short to test), and the
//     files the build is configured from. The list is written anew after
//     every build that found it out of date, so these count only once.
//
// Nothing here throws but for std::bad_alloc; every function may be called
// from several threads at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace course {

struct Inputs {
    std::vector<std::string> made_from;        // held against the program
    std::vector<std::string> configured_from;  // held against the list ("~ ")
};

std::string format_inputs(const Inputs& inputs);
Inputs parse_inputs(std::string_view text);

// The inputs that `ninja -t deps` names (DEPS, its output) for the objects
// whose paths begin with one of OBJECTS (as Ninja names them, from the
// build's directory), each once, in the order first named. A relative path
// (a compiler given one, as through ccache) is taken from BUILD_DIR; a path
// outside COURSE_DIR stands as its directory, among configured_from.
Inputs inputs_from_deps(std::string_view deps, const std::vector<std::string>& objects,
                        const std::string& build_dir, const std::string& course_dir);

// Whether PROGRAM is up to date as the list LIST_FILE says: both are there,
// the list is no older than the program, and every input is there and no
// newer than what it is held against.
bool up_to_date(const std::string& program, const std::string& list_file);

}  // namespace course
