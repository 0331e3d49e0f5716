// The course's exercises as a student works through them: an attempt at an
// exercise is a program of one's own of the same name (my/NAME), started
// from the exercise's starter; whether it passes is what checking it on the
// exercise's cases says, and nothing else is kept. Here: where things are,
// starting an attempt, the hint of a case, and the progress the list shows.
//
// start_exercise() throws ExerciseError where the files cannot be written;
// nothing else here throws but std::bad_alloc. Every function may be called
// from several threads at once, but two starts of one exercise may not.
#pragma once

#include "course/programs/catalog.h"
#include "course/sessions/sessions.h"
#include "course/support/messages.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace course {

struct ExerciseError : std::runtime_error {
    explicit ExerciseError(Text what) : std::runtime_error(what.en), text(std::move(what)) {}
    Text text;
};

// From the course's directory: the student's attempt (my/NAME), the
// exercise's cases and its reference solution.
std::string attempt_dir(const Catalog& catalog, const Exercise& e);
std::string exercise_sessions(const Exercise& e);
std::string exercise_solution(const Exercise& e);
// The target that builds an exercise's reference solution (cmake/exercises.cmake).
std::string solution_target(const Exercise& e);

// The task in the user's language, as the build wrote it with its example:
// BUILD/exercises/NAME/task.LANG.md.
std::string task_file(const std::string& build_dir, const Exercise& e);

// What a start did: KEPT names the folder the earlier attempt was moved
// into (my/NAME/attempt-N), empty when there was none.
struct Started {
    std::string dir;   // my/NAME
    std::string kept;  // my/NAME/attempt-N, or empty
};
// Copies the starter into the attempt's folder as main.cpp, with
// CMAKE_LINE as its CMakeLists.txt. An attempt already there is never
// overwritten: its files are moved into the first free attempt-N folder
// beside, and the new one starts from the starter.
Started start_exercise(const std::string& course_dir, const Catalog& catalog, const Exercise& e,
                       const std::string& cmake_line);

// The hint a student who fails a case is shown: the comment line above it
// in the user's language ("# en: ..." or "# ru: ..."), without the mark;
// empty where it has none.
std::string case_hint(const Case& c);

enum class ExerciseState : unsigned char { NotStarted, Started, Passes };

// Exercises and their states, in the course's order, as the list shows
// them.
struct ExerciseRow {
    const Exercise* exercise;
    ExerciseState state;
};

struct Progress {
    std::size_t passed = 0, total = 0;
};
// How many of the exercises of LESSON pass (of all, where LESSON is empty).
Progress progress_of(const std::vector<ExerciseRow>& rows, std::string_view lesson = {});
// The one to do next: the first after the last that passes that does not
// pass itself, or, where all after it pass, the first that does not;
// nullptr where every exercise passes.
const Exercise* next_exercise(const std::vector<ExerciseRow>& rows);

}  // namespace course
