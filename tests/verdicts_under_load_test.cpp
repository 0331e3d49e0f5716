// Verdicts on a machine whose every core is kept busy: every case of every
// lesson checked over several rounds, and a class of right programs graded
// over as many, while an endless loop per core runs beside them. A right
// program gets ✓ every time: no verdict rests on when the machine lets a
// program run.
//
// A race that shows once in a hundred checks shows here: one round is some
// eighty cases of the lessons and thirty-two of the class, and the rounds
// (COURSE_LOAD_ROUNDS, 4 unless set) make it several hundred.
#include "course/sessions/check.h"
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

#ifndef COURSE_TOOL
#error "COURSE_TOOL must name the course_tool program"
#endif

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

// The exercise of the class: N numbers, their sum and the largest, with
// Russian prompts and a key wait; four cases.
const char* const exercise = R"(case Three
out "Сколько чисел? "
in  "3\n"
out "Число 1: "
in  "4\n"
out "Число 2: "
in  "-2\n"
out "Число 3: "
in  "7\n"
out "Сумма 9, наибольшее 7\n"
key

case One
out "Сколько чисел? "
in  "1\n"
out "Число 1: "
in  "-5\n"
out "Сумма -5, наибольшее -5\n"
key

case None
out "Сколько чисел? "
in  "0\n"
out "Чисел нет\n"
key

case InputEnds
out "Сколько чисел? "
in  "2\n"
out "Число 1: "
in  "8\n"
out "Число 2: "
eof
out "Сумма 8, наибольшее 8\n"
key
)";

// Two right solutions: with iostream, and with printf and scanf, whose
// prompts reach a terminal only because the C library writes them out
// before it reads a terminal.
const char* const with_streams = R"(#include <iostream>
#include "console.h"

int main()
{
    setup_codepage();
    std::cout << "Сколько чисел? ";
    int n = 0;
    std::cin >> n;
    long sum = 0;
    int largest = 0, read = 0;
    for (int i = 1; i <= n; ++i) {
        std::cout << "Число " << i << ": ";
        int x = 0;
        if (!(std::cin >> x))
            break;
        sum += x;
        largest = read == 0 || x > largest ? x : largest;
        ++read;
    }
    if (read == 0)
        std::cout << "Чисел нет\n";
    else
        std::cout << "Сумма " << sum << ", наибольшее " << largest << "\n";
    wait_key();
    return 0;
}
)";

const char* const with_stdio = R"(#include <cstdio>
#include "console.h"

int main()
{
    setup_codepage();
    std::printf("Сколько чисел? ");
    int n = 0;
    if (std::scanf("%d", &n) != 1)
        n = 0;
    long sum = 0;
    int largest = 0, read = 0;
    for (int i = 1; i <= n; ++i) {
        std::printf("Число %d: ", i);
        int x = 0;
        if (std::scanf("%d", &x) != 1)
            break;
        sum += x;
        largest = read == 0 || x > largest ? x : largest;
        ++read;
    }
    if (read == 0)
        std::printf("Чисел нет\n");
    else
        std::printf("Сумма %ld, наибольшее %d\n", sum, largest);
    wait_key();
    return 0;
}
)";

TEST(VerdictsUnderLoad, EveryLessonCaseMatchesInEveryRound)
{
    const std::vector<course::LessonCase> cases = course::all_cases();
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
    fs::create_directories(dir / "exercise");
    std::ofstream(dir / "exercise" / "sessions.txt") << exercise;
    std::vector<std::string> args{"grade", (dir / "exercise").string()};
    for (int i = 0; i < 4; ++i)
        for (const auto& [kind, source] :
             {std::pair{"streams", with_streams}, {"stdio", with_stdio}}) {
            const fs::path folder = dir / (std::string(kind) + std::to_string(i));
            fs::create_directories(folder);
            std::ofstream(folder / "main.cpp") << source;
            args.push_back(folder.string());
        }
    BusyCores busy;
    std::vector<std::string> wrong;
    for (int round = 1; round <= rounds(); ++round) {
        course::Result r =
            course::run(course::Spawn(COURSE_TOOL, args, {"COURSE_LANGUAGE=en"}), "", 600s);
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
