// The teacher's path, in a copy of the tree: a changed caption is named by
// ./course check and taken by ./course record; a lesson added by the
// documented steps (./course new --lesson, its line in programs.txt filled
// in with its README rows, ./course record) is checked, and the generic
// tests of this build, run on the copy, take it in by name with no other
// edit.
#include "build_paths.h"
#include "course/process/foreground.h"
#include "course/support/files.h"
#include "course_tree.h"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using course::read_file;

class TeacherPath : public course_tree::CourseTree {
protected:
    // A run that may configure and build the copy first.
    course::Result slow(std::vector<std::string> args, course::Env env = course::utf8_env()) const
    {
        return course::run(course(std::move(args), std::move(env)), "", 600s);
    }
    // A test program of this build with the copy as its tree, on the cases
    // that name the lesson.
    course::Result generic(const std::string& test, const std::string& lesson,
                           course::Env env) const
    {
        env.push_back("COURSE_TEST_SOURCE_DIR=" + dir_.string());
        env.push_back("COURSE_TEST_BUILD_DIR=" + run_build().string());
        return course::run(course::Spawn(test, {"--gtest_filter=*" + lesson + "*"}, env), "", 300s);
    }
};

// Whether a test program's output has a passed case named after the lesson.
bool passed_a_case_of(const std::string& out, const std::string& lesson)
{
    for (auto at = out.find("[       OK ] "); at != std::string::npos;
         at = out.find("[       OK ] ", at + 1)) {
        if (out.substr(at, out.find('\n', at) - at).find(lesson) != std::string::npos)
            return true;
    }
    return false;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(TeacherPath, ChangedCaptionIsNamedByCheckAndTakenByRecord)
{
    const std::string before = read_file(dir_ / "lessons/builtin_types/sessions.txt");
    edit("lessons/builtin_types/main.cpp", "\"Set data  x and  y\"", "\"Enter x and y:\"");

    auto checked = slow({"check", "builtin_types"});
    EXPECT_EQ(checked.exit.code, 1);
    EXPECT_NE(checked.err.find("course: builtin_types, case Usual: the output differs\n"
                               "  typed:\n"
                               "    \"строка\\n\"\n"
                               "    \"3 4\\n\"\n"
                               "  expected (-) and written (+):\n"),
              std::string::npos)
        << checked.err;
    EXPECT_NE(checked.err.find("    - \"Set data  x and  y\\n\"\n"
                               "    + \"Enter x and y:\\n\"\n"),
              std::string::npos)
        << checked.err;
    auto in_russian = slow({"check", "builtin_types"}, course_tree::russian);
    EXPECT_EQ(in_russian.exit.code, 1);
    EXPECT_NE(in_russian.err.find("course: builtin_types, случай Usual: вывод не совпадает\n"),
              std::string::npos)
        << in_russian.err;

    auto recorded = slow({"record", "builtin_types"});
    EXPECT_EQ(recorded.exit.code, 0) << recorded.err;
    // The new caption wherever the old one stood, and nothing else changed.
    EXPECT_EQ(read_file(dir_ / "lessons/builtin_types/sessions.txt"),
              replaced(before, "Set data  x and  y\\n", "Enter x and y:\\n"));
    auto again = slow({"check", "builtin_types"});
    EXPECT_EQ(again.exit.code, 0) << again.err;
}

TEST_F(TeacherPath, NewLessonByTheRecipeIsCheckedAndTakenInByTheGenericTests)
{
    // The guide's own example name, unless the tree has a lesson of that name.
    const std::string lesson = unused_name("my_lesson");
    // 1. The folder, and its line at the end of programs.txt.
    auto made = slow({"new", "--lesson", lesson});
    ASSERT_EQ(made.exit.code, 0) << made.err;
    EXPECT_TRUE(std::filesystem::exists(dir_ / "lessons" / lesson / "main.cpp"));
    // 2. What it shows, in its line and in its row of each README's table,
    // after the rows of the programs before it.
    edit("lessons/programs.txt",
         lesson + " | lesson | what it shows (in English) | что он показывает (по-русски)",
         lesson + " | lesson | a greeting | приветствие");
    // The row of the program listed last before it.
    std::string before;
    std::istringstream list(read_file(dir_ / "lessons/programs.txt"));
    for (std::string line; std::getline(list, line);) {
        const std::string name = line.substr(0, line.find_first_of(" \t|"));
        if (name == lesson)
            break;
        if (!name.empty() && name[0] != '#')
            before = name;
    }
    const std::string last_row = "| `" + before + "` |";
    auto after_last_row = [&](const std::string& readme, const std::string& row) {
        std::string text = read_file(dir_ / readme);
        auto at = text.find('\n', text.find(last_row)) + 1;
        text.insert(at, row + "\n");
        std::ofstream(dir_ / readme, std::ios::binary | std::ios::trunc) << text;
    };
    after_last_row("README.md", "| `" + lesson + "` | a greeting | a name | the name again |");
    after_last_row("README.ru.md", "| `" + lesson + "` | приветствие | имя | то же имя |");
    // 3. Record: one case typing nothing, which the lesson asks for a name
    // in, so record says to write the line; a typed name, recorded again.
    auto first = slow({"record", lesson});
    ASSERT_EQ(first.exit.code, 1) << first.err;
    EXPECT_NE(first.err.find("write an `in \"...\"` line into the case"), std::string::npos)
        << first.err;
    const std::string sessions = "lessons/" + lesson + "/sessions.txt";
    edit(sessions, "case Usual\n", "case Usual\nin  \"Аня\\n\"\n");
    auto second = slow({"record", lesson});
    ASSERT_EQ(second.exit.code, 0) << second.err;
    EXPECT_NE(read_file(dir_ / sessions)
                  .find("case Usual\n"
                        "out \"Моя программа " +
                        lesson +
                        "\\n\"\n"
                        "out \"Как тебя зовут?\\n\"\n"
                        "in  \"Аня\\n\"\n"
                        "out \"Привет, Аня!\\n\"\n"
                        "key\n"),
              std::string::npos)
        << read_file(dir_ / sessions);

    auto checked = slow({"check"});
    EXPECT_EQ(checked.exit.code, 0) << checked.err;
    EXPECT_NE(checked.err.find("course: " + lesson + ": 1 case matches\n"), std::string::npos)
        << checked.err;
    auto readme =
        course::run(course::Spawn(course::find_in_path("cmake"), {"-P", "cmake/check-readme.cmake"},
                                  course::utf8_env(), dir_.string()),
                    "");
    EXPECT_EQ(readme.exit.code, 0) << readme.err;

    // Every generic test takes the lesson in, by name, and passes.
    std::string tests = course::build_paths::generic_tests;
    for (std::size_t at = 0; at < tests.size();) {
        std::size_t end = std::min(tests.find(',', at), tests.size());
        std::string test = tests.substr(at, end - at);
        at = end + 1;
        auto r = generic(test, lesson, {});
        EXPECT_EQ(r.exit.code, 0) << test << "\n" << r.out;
        EXPECT_TRUE(passed_a_case_of(r.out, lesson)) << test << " did not take it in\n" << r.out;
        EXPECT_NE(r.out.find("[  PASSED  ]"), std::string::npos) << test << "\n" << r.out;
    }

    // And its Windows build, under Wine.
    if (std::string_view(course::build_paths::wine_test).empty())
        GTEST_SKIP() << "this build runs no Windows build";
    const std::string cmake = course::find_in_path("cmake");
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--preset", "mingw"},
          std::vector<std::string>{"--build", "build/mingw", "--target", lesson, "russian_echo"}}) {
        auto r =
            course::run(course::Spawn(cmake, args, course::utf8_env(), dir_.string()), "", 600s);
        ASSERT_EQ(r.exit.code, 0) << r.out << r.err;
    }
    auto wine = generic(course::build_paths::wine_test, lesson,
                        {"COURSE_TEST_WINDOWS_BIN=" + (dir_ / "build/mingw/bin").string()});
    EXPECT_EQ(wine.exit.code, 0) << wine.out;
    EXPECT_NE(
        wine.out.find("[       OK ] Lessons/WineLesson.WritesWindowsBytes/" + lesson + "_Usual"),
        std::string::npos)
        << wine.out;
}

}  // namespace
