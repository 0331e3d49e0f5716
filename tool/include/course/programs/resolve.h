// Which program a user means, and whether a new one may take a name.
//
// A program is meant by its name (builtin_types), by its directory as Tab
// completes it (lessons/builtin_types/, my/mine/), or by a path to that
// directory or to a file in it: relative to the user's directory, to the
// course's, or to the folder of one's own programs; "." inside it; absolute.
// A name that is none gets the nearest names suggested.
//
// The functions look at the course's directory (its files, the templates)
// and throw NoProgram with what to say, or std::bad_alloc; several threads
// may call them at once.
#pragma once

#include "course/programs/catalog.h"
#include "course/support/messages.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace course {

// What is wrong with what the user gave, a line each.
struct NoProgram : std::runtime_error {
    explicit NoProgram(std::vector<Text> what)
        : std::runtime_error(what.empty() ? std::string() : what.front().en), lines(std::move(what))
    {
    }
    std::vector<Text> lines;
};

// A program found.
struct Found {
    std::string name;
    std::string dir;   // from the course's directory
    bool own = false;  // a program of one's own; else one of the course
    ProgramKind kind = ProgramKind::Lesson;
    bool is_qt() const { return !own && kind == ProgramKind::Qt; }
};

// The program ARG means, or NoProgram: no such program (with the nearest
// names), a path outside the programs' folders, or a folder of one's own
// that the build cannot build (and what to write into it).
Found resolve_program(const Catalog& catalog, std::string_view arg, const std::string& user_dir,
                      const std::string& course_dir);

// The line of a program's CMakeLists.txt, from the template of `./course
// new` (tool/templates/CMakeLists.txt.in): add_lesson(NAME main.cpp).
std::string cmake_line(const std::string& course_dir, std::string_view name);

// Why a new program may not be called NAME, or nothing when it may: a name
// that breaks the rule, one the course or the build already uses, or a
// file or directory already there. AS_LESSON: a lesson of the course
// (lessons/NAME), else one's own (my/NAME).
std::optional<Text> name_refused(const Catalog& catalog, std::string_view name,
                                 const std::string& course_dir, bool as_lesson);

}  // namespace course
