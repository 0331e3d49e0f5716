// The exercises as a student works through them with ./course, in a copy of
// the repository: an exercise started from its starter, checked (the first
// case that fails, with its hint), solved, its solution shown only then, the
// list's progress, a second start that keeps the first attempt, and the
// watch that checks again at every save and waits without using the
// processor.
#include "course/process/proc.h"
#include "course/support/files.h"
#include "course_tree.h"

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using course_tree::build_time;
using CourseExercise = course_tree::CourseTree;

// The exercise the student solves: the course's first.
const std::string exercise = "name_greeting";

TEST_F(CourseExercise, StartCheckSolveAndStartAgain)
{
    build_tool();
    const fs::path attempt = dir_ / "my" / exercise;
    const std::string starter = course::read_file(dir_ / "exercises" / exercise / "starter.cpp");
    const std::string solution = course::read_file(dir_ / "exercises" / exercise / "solution.cpp");

    auto started = run({"start", exercise});
    ASSERT_EQ(started.exit.code, 0) << started.err;
    EXPECT_EQ(started.out.rfind("# ", 0), 0U) << "the task comes first: " << started.out;
    EXPECT_EQ(course::read_file(attempt / "main.cpp"), starter);

    auto failing = run({"check", exercise});
    EXPECT_EQ(failing.exit.code, 1) << failing.err;
    EXPECT_NE(failing.err.find("\n  hint: "), std::string::npos) << failing.err;
    EXPECT_NE(failing.err.find("every case: ./course check --all " + exercise), std::string::npos)
        << failing.err;
    EXPECT_EQ(run({"solution", exercise}).exit.code, 1) << "shown before the attempt passes";

    std::ofstream(attempt / "main.cpp", std::ios::binary | std::ios::trunc) << solution;
    auto passing = run({"check", exercise});
    EXPECT_EQ(passing.exit.code, 0) << passing.err;
    EXPECT_NE(passing.err.find("course: " + exercise + " passes: every case matches"),
              std::string::npos)
        << passing.err;
    EXPECT_NE(passing.err.find("course: next: "), std::string::npos) << passing.err;
    auto shown = run({"solution", exercise});
    EXPECT_EQ(shown.exit.code, 0) << shown.err;
    EXPECT_EQ(shown.out, solution);

    auto listed = run({"exercises"});
    EXPECT_EQ(listed.exit.code, 0) << listed.err;
    EXPECT_NE(listed.out.find("[passes]  " + exercise), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("The course: 1 of "), std::string::npos) << listed.out;

    auto again = run({"start", exercise});
    EXPECT_EQ(again.exit.code, 0) << again.err;
    EXPECT_EQ(course::read_file(attempt / "main.cpp"), starter);
    EXPECT_EQ(course::read_file(attempt / "attempt-1" / "main.cpp"), solution)
        << "the earlier attempt is kept";
    EXPECT_NE(again.err.find("my/" + exercise + "/attempt-1/"), std::string::npos) << again.err;
}

TEST_F(CourseExercise, WatchChecksAgainAtASaveAndSleepsBetween)
{
    build_tool();
    ASSERT_EQ(run({"start", exercise}).exit.code, 0);
    course::Process watch(course({"watch", exercise}));
    const std::string waiting = "course: waiting for you to save a file of my/" + exercise + "/";
    ASSERT_TRUE(watch.wait_for_err(waiting, build_time)) << watch.err();

    // Asleep in the kernel: over a second of waiting it uses less than 1 %
    // of a core, at most one tick of the kernel's count of processor time
    // (a hundredth of a second on Linux), where a loop that looked for a
    // save would use the whole second.
    auto ticks = [&] {
        const std::vector<std::string> f = course::proc::stat_fields(watch.pid());
        return f.size() > 12 ? std::stol(f[11]) + std::stol(f[12]) : -1L;
    };
    const long per_second = sysconf(_SC_CLK_TCK);
    const long before = ticks();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(course::proc::stat_fields(watch.pid()).at(0), "S");
    EXPECT_LE(ticks() - before, std::max(1L, per_second / 100));

    std::ofstream(dir_ / "my" / exercise / "main.cpp", std::ios::binary | std::ios::trunc)
        << course::read_file(dir_ / "exercises" / exercise / "solution.cpp");
    ASSERT_TRUE(watch.wait_for_err("course: " + exercise + " passes", build_time)) << watch.err();
    ASSERT_TRUE(watch.wait_for_err("checking again")) << watch.err();
    watch.send("q\n");
    const course::Exit e = watch.wait_exit(build_time);
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0) << watch.err();
}

// ---- a broken exercise stops the build and ./course with its file and line,
// and the student's files stay as they were ----------------------------------

struct Broken {
    const char* name;
    std::string file, from, to;  // the edit that breaks it ("" to: the file removed)
    // What ./course says after "course: "; {L}: the number of the line of
    // FILE where FROM begins, plus OFFSET (for a removed file, of
    // name_greeting's line in the list).
    std::string error;
    int offset = 0;
};
const std::string greeting_line = "\nname_greeting | russian_echo |";

const Broken broken[] = {
    {"UnknownLesson", "exercises/exercises.txt", greeting_line, "\nname_greeting | russian |",
     "exercises/exercises.txt:{L}: name_greeting practises 'russian', which is not a console "
     "lesson "
     "of lessons/programs.txt",
     1},
    {"LessonOutOfOrder", "exercises/exercises.txt", greeting_line,
     "\nname_greeting | name_vector |",
     "exercises/exercises.txt:{L}: two_lines_swapped practises russian_echo, which comes before "
     "the "
     "lesson of the exercise above it: the exercises follow the order of the course",
     2},
    {"NameOfALesson", "exercises/exercises.txt", greeting_line, "\nlogic_ops | russian_echo |",
     "exercises/exercises.txt:{L}: logic_ops is the name of a program of the course; an exercise "
     "needs a name of its own",
     1},
    {"FileMissing", "exercises/name_greeting/starter.cpp", "", "",
     "exercises/exercises.txt:{L}: exercises/name_greeting/ has no starter.cpp", 1},
    {"NoExampleInTheTask", "exercises/name_greeting/task.ru.md", "{{example}}", "пример",
     "exercises/name_greeting/task.ru.md has no line {{example}}, where the task shows its example "
     "(the first case)"},
    {"EndOfInputInTheExample", "exercises/name_greeting/sessions.txt", "in  \"Анна\\n\"\n",
     "in  \"Анна\\n\"\neof\n",
     "exercises/name_greeting/sessions.txt:{L}: the first case is the task's example; it has no "
     "eof",
     1},
};

// The rows share one copy of the tree and its build: each breaks a file,
// is told, and puts the file back, as a teacher mends it.
TEST_F(CourseExercise, BrokenExerciseIsNamedWithItsFileAndLine)
{
    build_tool();
    ASSERT_EQ(run({"start", exercise}).exit.code, 0);
    const std::string attempt = course::read_file(dir_ / "my" / exercise / "main.cpp");
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.name);
        const std::string before = course::read_file(dir_ / b.file);
        std::string error = b.error;
        const int line = b.to.empty() ? line_of("exercises/exercises.txt", greeting_line)
                                      : line_of(b.file, b.from);
        if (const auto at = error.find("{L}"); at != std::string::npos)
            error.replace(at, 3, std::to_string(line + b.offset));
        if (b.to.empty())
            fs::remove(dir_ / b.file);
        else
            edit(b.file, b.from, b.to);
        for (const auto& args : {std::vector<std::string>{"exercises"}, {"check", exercise}}) {
            SCOPED_TRACE(args[0]);
            auto r = run(args);
            EXPECT_NE(r.err.find("course: " + error), std::string::npos) << r.err;
            EXPECT_EQ(r.exit.code, 1);
        }
        EXPECT_EQ(course::read_file(dir_ / "my" / exercise / "main.cpp"), attempt);
        std::ofstream(dir_ / b.file, std::ios::binary | std::ios::trunc) << before;
    }
    // Mended, the attempt is checked again: the starter fails its first case.
    auto mended = run({"check", exercise});
    EXPECT_NE(mended.err.find("the case above does not match"), std::string::npos) << mended.err;
}

}  // namespace
