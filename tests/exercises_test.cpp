// Every exercise of the course as a student meets it: its reference solution
// passes every case as check holds it (the bytes, where it reads, where it
// waits), its starter builds and fails at least one, and the task texts the
// build wrote show the first case as a terminal shows it.
#include "course/checking/check.h"
#include "course/exercises/exercises.h"
#include "course/support/files.h"
#include "course/support/text.h"
#include "harness.h"
#include "lessons.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> exercise_names()
{
    std::vector<std::string> names;
    for (const course::Exercise& e : course::catalog().exercises)
        names.push_back(e.name);
    return names;
}

const course::Exercise& exercise(const std::string& name)
{
    return *course::catalog().find_exercise(name);
}

class Exercise : public testing::TestWithParam<std::string> {};

TEST_P(Exercise, SolutionPassesEveryCase)
{
    const std::string solution = course::solution_target(exercise(GetParam()));
    const course::Sessions& s = course::sessions(solution);
    ASSERT_FALSE(s.cases.empty());
    for (const course::Case& c : s.cases) {
        const course::CaseResult r = course::check_case(course::program(solution), c, s.limits);
        EXPECT_EQ(r.verdict, course::Verdict::None) << c.name << ": " << r.reason;
    }
}

TEST_P(Exercise, StarterFailsACase)
{
    const course::Exercise& e = exercise(GetParam());
    const course::Sessions& s = course::sessions(course::solution_target(e));
    std::size_t failed = 0;
    for (const course::Case& c : s.cases)
        failed += course::check_case(course::program(e.name + "_starter"), c, s.limits).verdict ==
                          course::Verdict::None
                      ? 0
                      : 1;
    EXPECT_GT(failed, 0U) << "the starter passes every case: there is nothing to solve";
}

TEST_P(Exercise, TaskTextsShowTheFirstCase)
{
    const course::Exercise& e = exercise(GetParam());
    const course::Case& first = course::usual(course::solution_target(e));
    // The screen as the task shows it: without CRs, each line indented.
    std::string shown;
    for (const std::string& line : course::lines_of(course::replaced(first.screen(), "\r\n", "\n")))
        shown += "    " + line;
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        const std::string file =
            course::build_dir() + "/exercises/" + e.name + "/task." + language + ".md";
        const std::string text = course::read_file(file);
        EXPECT_NE(text.find(shown), std::string::npos) << file << ":\n" << text;
        EXPECT_EQ(text.find("{{example}}"), std::string::npos) << file;
        EXPECT_EQ(text.rfind("# ", 0), 0U) << file << " begins without its title";
    }
}

INSTANTIATE_TEST_SUITE_P(Course, Exercise, testing::ValuesIn(exercise_names()),
                         [](const auto& info) { return info.param; });

}  // namespace
