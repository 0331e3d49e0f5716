// The lessons' recorded sessions (LESSON/sessions.txt, see sessions.h) as the
// tests use them: read once, a file that cannot be read fails the test that
// asked, and every case of every console lesson for a table.
#pragma once

#include "course/sessions/sessions.h"
#include "harness.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace course {

// A lesson's sessions; none, and a failure of the test, when its file is
// missing or broken.
const Sessions& sessions(std::string_view lesson);

// A lesson's first case: its usual session, where one is enough (on a
// terminal, under valgrind, at a shell).
const Case& usual(std::string_view lesson);

// One case of one lesson, for a row of a table: the case itself stays where
// sessions() keeps it, as a table copies its rows many times over and some
// cases hold megabytes.
struct LessonCase {
    std::string lesson;
    const Case& c;
    std::string name() const { return lesson + "_" + c.name; }
};
inline void PrintTo(const LessonCase& lc, std::ostream* os)
{
    *os << lc.name();
}

// Every case of every console lesson, and of every exercise's reference
// solution, in the order of the course.
std::vector<LessonCase> all_cases();
// Every case of every console lesson alone.
std::vector<LessonCase> lesson_cases();

// The output of a lesson's case with the line it writes back, its first
// typed line, replaced by `line`; with `up_to_next_input`, only as far as
// the next typed line is read. For typed lines that a file cannot hold: 20 MB,
// random bytes, another character set.
std::string echoed(std::string_view lesson, std::string_view case_name, std::string_view line,
                   bool up_to_next_input = false);

// What every case of a lesson writes before anything differs between them.
std::string common_head(std::string_view lesson);

}  // namespace course
