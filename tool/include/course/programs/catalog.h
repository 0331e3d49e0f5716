// The course's programs as a build read them: the one list that the course's
// tool, the tests and the bench read.
//
// The configure reads lessons/programs.txt and the folders of my/
// (cmake/programs.cmake holds the rules and their messages) and writes what
// it found into the build's directory: programs.list, one record a line, its
// fields between '|':
//
//   places|LIST|OWN                   where the programs are: the list of the
//                                     course's (lessons/programs.txt; each
//                                     lesson's folder is beside it, named as
//                                     the program) and the folder of one's
//                                     own (my; each my/NAME)
//   rule|PATTERN|ENGLISH|RUSSIAN      what names a program (a POSIX extended
//                                     regular expression), and what a name
//                                     that breaks it is told after it
//   program|NAME|KIND|ENGLISH|RUSSIAN each program of programs.txt, in the
//                                     course's order; KIND lesson or qt
//   exercises|LIST                    where the exercises are: their list
//                                     (exercises/exercises.txt; each one's
//                                     folder is beside it, named as the
//                                     exercise); none: the build has none
//   exercise|NAME|LESSON|ENGLISH|RUSSIAN
//                                     each exercise of the list, in the
//                                     course's order: the lesson it
//                                     practises, and what it asks for
//   unbuilt|NAME                      a program of the list this build leaves
//                                     out (the Qt pair without Qt)
//   own|NAME|TARGET|STATE             each program of one's own (my/NAME):
//                                     the target its CMakeLists.txt names
//                                     (empty: none), and whether the build
//                                     builds it: built, other (it names
//                                     another target), none, taken (the build
//                                     has a target of that name already)
//   reserved|NAME                     a name the build uses for something else
//   input|PATH                        what the list was read from: once one of
//                                     these is newer than the list, the list
//                                     is out of date
//   scan|DIR/*/FILE                   a pattern that was looked for, followed
//   found|DIR/SUB/FILE                by what it found where SUB is named as
//                                     a program (the rule): once it finds
//                                     otherwise, the list is out of date
//   error|en|TEXT                     instead of the rest: programs.txt has a
//   error|ru|TEXT                     broken line, "FILE:LINE: what is wrong"
//                                     in English and in Russian; TEXT is the
//                                     rest of the line, '|' and all
//
// Lines that begin with '#' are comments; paths are relative to the course's
// directory. No field holds a '|' but an error's TEXT.
//
// Reading throws CatalogError and nothing else but std::bad_alloc. A Catalog
// is a value: several threads may read one at once.
#pragma once

#include "course/support/messages.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace course {

// A broken list, or one that says programs.txt is broken: what is wrong.
struct CatalogError : std::runtime_error {
    explicit CatalogError(Text what) : std::runtime_error(what.en), text(std::move(what)) {}
    Text text;
};

enum class ProgramKind : unsigned char {
    Lesson,  // a console lesson on the frame
    Qt,      // a program of the Qt pair
};

// A program of the course (lessons/NAME).
struct Program {
    std::string name;
    std::string dir;  // from the course's directory: lessons/NAME
    ProgramKind kind = ProgramKind::Lesson;
    Text about;         // what it shows
    bool built = true;  // false: this build leaves it out
};

// A program of one's own (my/NAME) and whether the build builds it.
struct OwnProgram {
    enum class State : unsigned char {
        Built,
        OtherTarget,  // its CMakeLists.txt builds another target (a copied folder)
        NoTarget,     // its CMakeLists.txt builds none
        Taken,        // the build has a target of that name already
    };
    std::string name;
    std::string dir;  // from the course's directory: my/NAME
    std::string target;
    State state = State::Built;
};

// An exercise of the course (exercises/NAME): a task, a starter, a reference
// solution and the cases (cmake/exercises.cmake). A student's attempt is a
// program of one's own of the same name (my/NAME).
struct Exercise {
    std::string name;
    std::string dir;     // from the course's directory: exercises/NAME
    std::string lesson;  // the lesson whose topic it practises
    Text task;           // what it asks for, in a line
};

// What names a program.
class NameRule {
public:
    // A program's name is a folder's name too, and no folder's name is
    // longer: a longer name breaks the rule whatever its pattern says.
    static constexpr std::size_t longest = 255;

    NameRule() = default;
    NameRule(const std::string& pattern, Text breaks);

    bool admits(std::string_view name) const;
    // What a name that breaks the rule is told after it.
    const Text& breaks() const { return breaks_; }

private:
    struct Pattern;  // the compiled pattern: <regex> stays out of this header
    std::shared_ptr<const Pattern> re_;
    Text breaks_;
};

struct Catalog {
    std::string list_file;    // lessons/programs.txt
    std::string lessons_dir;  // lessons
    std::string own_dir;      // my
    NameRule rule;
    std::vector<Program> programs;  // the course's, in its order
    std::vector<OwnProgram> own;
    std::string exercise_list;        // exercises/exercises.txt; empty: no exercises
    std::string exercises_dir;        // exercises
    std::vector<Exercise> exercises;  // in the course's order
    std::vector<std::string> reserved;
    std::vector<std::string> inputs;
    struct Scan {
        std::string pattern;  // DIR/*/FILE
        std::vector<std::string> found;
    };
    std::vector<Scan> scans;

    const Program* find(std::string_view name) const;
    const OwnProgram* find_own(std::string_view name) const;
    const Exercise* find_exercise(std::string_view name) const;
    bool is_reserved(std::string_view name) const;
    // The course's programs and then one's own, by name.
    std::vector<std::string> names() const;
    // The directory of the program NAME, from the course's: the lesson's
    // where it is one, else where one's own of that name is or would be.
    std::string dir_of(std::string_view name) const;
};

// The list's text as the configure writes it; FILE names it in errors.
Catalog parse_catalog(std::string_view text, const std::string& file);
// The list in the build whose directory is BUILD_DIR.
Catalog read_catalog(const std::string& build_dir);
std::string catalog_file(const std::string& build_dir);

// Whether the list in BUILD_DIR still says what the course's directory
// holds: it is there, unbroken, no input is newer than it, and every scan
// finds what it found. False means: configure again.
bool catalog_current(const std::string& build_dir, const std::string& course_dir);

}  // namespace course
