// Verdicts on a machine whose every core is kept busy: every case of every
// lesson checked over several rounds, and a class of right programs graded
// over as many, while an endless loop per core runs beside them. A right
// program gets ✓ every time: no verdict rests on when the machine lets a
// program run.
//
// A race that shows once in a hundred checks shows here: one round is some
// eighty cases of the lessons and thirty-two of the class, and the rounds
// (COURSE_LOAD_ROUNDS, 4 unless set) make it several hundred.
#include "build_paths.h"
#include "course/checking/check.h"
#include "harness.h"
#include "lessons.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

int rounds()
{
    int n = std::atoi(course::from_env("COURSE_LOAD_ROUNDS", "4").c_str());
    return n > 0 ? n : 4;
}

unsigned cores()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

// An endless loop on every core, for as long as it lives.
class BusyCores {
public:
    BusyCores()
    {
        for (unsigned i = 0; i < cores(); ++i)
            loops_.push_back(std::make_unique<course::Process>(
                course::Spawn("/bin/sh", {"-c", "while :; do :; done"})));
    }

private:
    std::vector<std::unique_ptr<course::Process>> loops_;
};

// The exercise of the class, and its two right solutions (one with iostream,
// one with printf and scanf): tests/exercises/sum.
fs::path sum_exercise()
{
    return fs::path(course::source_dir()) / "tests" / "exercises" / "sum";
}

TEST(VerdictsUnderLoad, EveryLessonCaseMatchesInEveryRound)
{
    // The lessons' cases: what is held here is the tool's, whatever the
    // programs; the exercises' solutions are held in every preset by
    // exercises_test.
    const std::vector<course::LessonCase> cases = course::lesson_cases();
    ASSERT_FALSE(cases.empty());
    BusyCores busy;
    const std::size_t checks = cases.size() * static_cast<std::size_t>(rounds());
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::vector<std::string> wrong;
    // As grade checks: several at once on every core.
    std::vector<std::thread> checkers;
    for (unsigned i = 0; i < 2 * cores(); ++i)
        checkers.emplace_back([&] {
            for (std::size_t at = next++; at < checks; at = next++) {
                const course::LessonCase& lc = cases[at % cases.size()];
                course::CaseResult r = course::check_case(course::program(lc.lesson), lc.c);
                if (r.verdict == course::Verdict::None)
                    continue;
                std::lock_guard<std::mutex> lock(mutex);
                wrong.push_back("round " + std::to_string(at / cases.size() + 1) + ", " +
                                lc.name() + ": " + course::verdict_word(r.verdict) + ": " +
                                r.reason);
            }
        });
    for (std::thread& t : checkers)
        t.join();
    std::ostringstream all;
    for (const std::string& w : wrong)
        all << w << "\n";
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << checks << " checks failed:\n"
                               << all.str();
}

TEST(VerdictsUnderLoad, ARightClassIsGradedRightInEveryRound)
{
    std::string tmpl = (fs::temp_directory_path() / "verdicts_under_load.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    std::vector<std::string> args{"grade", sum_exercise().string()};
    for (int i = 0; i < 4; ++i)
        for (const char* kind : {"streams", "stdio"}) {
            const fs::path folder = dir / (kind + std::to_string(i));
            fs::create_directories(folder);
            fs::copy_file(sum_exercise() / kind / "main.cpp", folder / "main.cpp");
            args.push_back(folder.string());
        }
    BusyCores busy;
    std::vector<std::string> wrong;
    for (int round = 1; round <= rounds(); ++round) {
        course::Result r = course::run(
            course::Spawn(course::build_paths::course_tool, args, {"COURSE_LANGUAGE=en"}), "",
            600s);
        if (r.exit.exited && r.exit.code == 0)
            continue;
        wrong.push_back("round " + std::to_string(round) + ": status " +
                        std::to_string(r.exit.code) + "\n" + r.out + r.err);
    }
    fs::remove_all(dir);
    std::ostringstream all;
    for (const std::string& w : wrong)
        all << w << "\n";
    EXPECT_TRUE(wrong.empty()) << all.str();
}

}  // namespace
