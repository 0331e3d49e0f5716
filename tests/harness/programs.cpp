// The course's programs as the tests find them: where they are built, which
// there are, and their recorded sessions.
#include "harness.h"

#include "course/exercises/exercises.h"

#include <cstdlib>
#include <utility>

#ifndef COURSE_BUILD_DIR
#error "COURSE_BUILD_DIR must name the build: its bin/ and the programs.list it checked"
#endif
#ifndef COURSE_SOURCE_DIR
#error "COURSE_SOURCE_DIR must name the course's source tree"
#endif

namespace course {

// An empty value counts as unset, so an exported but empty variable keeps the built-in place.
std::string from_env(const char* name, std::string otherwise)
{
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::string(v) : std::move(otherwise);
}

std::string source_dir()
{
    return from_env("COURSE_TEST_SOURCE_DIR", COURSE_SOURCE_DIR);
}

std::string build_dir()
{
    return from_env("COURSE_TEST_BUILD_DIR", COURSE_BUILD_DIR);
}

std::string program(std::string_view name)
{
    return build_dir() + "/bin/" + std::string(name);
}

// Read on first use and kept; if read_catalog throws, the static stays uninitialized and the next
// call tries again.
const Catalog& catalog()
{
    // The list as the build wrote it (course/programs/catalog.h).
    static const Catalog read = read_catalog(build_dir());
    return read;
}

const std::vector<Listed>& listed_programs()
{
    // Built once from the catalog, in its order; any kind other than Qt is named "lesson".
    static const std::vector<Listed> listed = [] {
        std::vector<Listed> v;
        for (const Program& p : catalog().programs)
            v.push_back({p.name, p.kind == ProgramKind::Qt ? "qt" : "lesson"});
        return v;
    }();
    return listed;
}

std::vector<std::string> console_lessons()
{
    std::vector<std::string> names;
    for (const Listed& l : listed_programs())
        if (l.kind == "lesson")
            names.push_back(l.name);
    return names;
}

std::vector<std::string> exercise_solutions()
{
    std::vector<std::string> names;
    // One solution target for each exercise, in the catalog's order.
    for (const Exercise& e : catalog().exercises)
        names.push_back(solution_target(e));
    return names;
}

// An exercise's reference solution takes its sessions file from the exercise; any other program
// takes it from the directory the catalog gives it.
std::string sessions_file(std::string_view program)
{
    for (const Exercise& e : catalog().exercises)
        if (solution_target(e) == program)
            return source_dir() + "/" + exercise_sessions(e);
    return source_dir() + "/" + catalog().dir_of(program) + "/sessions.txt";
}

Result run_lesson(std::string_view name, std::string_view input, const Env& env)
{
    // Starts the program with no arguments, feeds it input, and runs it to its end.
    return run(Spawn(program(name), {}, env), input);
}

}  // namespace course
