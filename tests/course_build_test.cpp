// A fresh clone builds: ./course's first command builds the course's tool in
// its own build, and that build then makes every program of the course.
//
// It runs first among the tests that build in a copy of the tree (CTest's
// fixture course_tree_cache): the copies share their compiles (course_tree.h),
// so the others find the tool, the frame and the lessons compiled already.
#include "course/process/foreground.h"
#include "course_tree.h"

#include <gtest/gtest.h>

namespace {

using CourseBuild = course_tree::CourseTree;

TEST_F(CourseBuild, FreshCloneBuildsTheToolAndEveryProgram)
{
    build_tool();
    course::Env env = course::utf8_env();
    share_compiles(env);
    auto built = course::run(course::Spawn(course::find_in_path("cmake"),
                                           {"--build", run_build().string()}, env, dir_.string()),
                             "", course_tree::build_time);
    EXPECT_EQ(built.exit.code, 0) << built.out << built.err;
}

}  // namespace
