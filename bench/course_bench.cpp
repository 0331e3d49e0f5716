// Measures the console frame against the plain thing, side by side in one run,
// and prints a Markdown table: ./course bench
//
//   key wait   processor time over a 2-second wait, and key press to exit,
//              against a poll that never sleeps (what the home platform does);
//   echo       a 20 MB Cyrillic line through russian_echo against a narrow
//              getline/cout echo of the same bytes: time and peak memory;
//   start-up   a lesson without input (logic_ops) against "Hello" in iostream;
//   ./course run  the same lesson through ./course run with nothing to
//              rebuild, against the lesson started directly: what the
//              script adds before the lesson starts;
//   checked    the run build's lesson, with the sanitizers that catch a
//              student's run-time errors, against the same build without
//              them: compile time, start-up and peak memory of logic_ops;
//   grading    ./course grade of thirty ordinary submissions (a right
//              solution of tests/exercises/sum, four cases with input and a
//              key wait, with a comment of their own each), as a teacher
//              meets it: through ./course, in the sandbox, from a cold
//              scratch build; against compiling and linking each alone with
//              the same command, as many at once as there are cores;
//   exercise   ./course check of an exercise whose attempt (its solution,
//              for the bench's while) is built, against course_tool checking
//              the same program on the same cases: what the tool adds;
//   Windows    the Windows build's key wait in Wine's own console window on
//              a virtual display (tests/harness/wine_console.h): the processor time
//              of the lesson, the console host and the wineserver over a
//              5-second wait, and a real key press to exit. No yardstick: the
//              rows say what is not installed where it cannot run.
//
// Its argument is the directory of the programs ./course run builds; the
// script, which knows it, gives it: ./course bench.
//
// Each figure is the median of several runs, the two sides taking turns.
#include "course/exercises/exercises.h"
#include "course/sessions/sessions.h"
#include "harness.h"
#include "key_wait.h"
#ifdef COURSE_WINDOWS_BIN
#include "wine_console.h"
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

using clock_type = std::chrono::steady_clock;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

struct WaitFigures {
    double cpu_share = 0;  // processor time / wall time over the wait
    double reaction_ms = 0;
};

// Runs a program in a terminal until it waits for a key (it has switched the
// terminal to raw mode), lets it wait 2 seconds, then presses a key.
WaitFigures measure_wait(const std::string& program, const std::string& last_output)
{
    course::Terminal t(program);
    if (!last_output.empty())
        t.wait_for(last_output);
    t.wait_key_wait(5s);
    double cpu_before = t.cpu_seconds();
    auto start = clock_type::now();
    t.collect(2s);
    WaitFigures f;
    f.cpu_share = (t.cpu_seconds() - cpu_before) / seconds_since(start);
    auto pressed = clock_type::now();
    t.type("k");
    t.wait_exit(5s);
    f.reaction_ms = seconds_since(pressed) * 1000;
    return f;
}

struct RunFigures {
    double wall = 0;
    double cpu = 0;
    std::size_t out_bytes = 0;
};

RunFigures measure_run(const course::Spawn& spawn, const std::string& input)
{
    auto start = clock_type::now();
    auto r = course::run(spawn, input, 120s);
    RunFigures f;
    f.wall = seconds_since(start);
    f.cpu = r.exit.cpu_seconds;
    f.out_bytes = r.out.size();
    return f;
}

// What the kernel counted of one run: the program's own peak memory and its
// page faults, taken by bench/peak_memory, which starts it.
struct Counts {
    double rss_mb = 0;
    double faults = 0;
};

Counts measure_counts(const course::Spawn& spawn, const std::string& input)
{
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("course_bench_counts." + std::to_string(getpid())))
                                 .string();
    std::vector<std::string> args{file, spawn.path};
    args.insert(args.end(), spawn.args.begin(), spawn.args.end());
    course::run(course::Spawn(COURSE_PEAK_MEMORY, args, spawn.env, spawn.cwd), input, 120s);
    long rss_kb = 0;
    long faults = 0;
    std::ifstream(file) >> rss_kb >> faults;
    std::filesystem::remove(file);
    return {static_cast<double>(rss_kb) / 1024, static_cast<double>(faults)};
}

// A figure with its unit; a count (no unit) whole.
std::string figure(double value, const char* unit)
{
    char text[64];
    if (*unit == '\0')
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%.3g %s", value, unit);
    return text;
}

void row(const char* what, double lesson, double baseline, const char* unit, const char* goal)
{
    std::printf("| %s | %s | %s | %.2fx | %s |\n", what, figure(lesson, unit).c_str(),
                figure(baseline, unit).c_str(), baseline > 0 ? lesson / baseline : 0.0, goal);
}

// The Windows build's key wait under Wine, in a console window; two rows.
void windows_rows()
{
    const char* cpu_row = "key wait under Wine, console window: processor time over a 5 s wait";
    const char* key_row = "key wait under Wine, console window: key press to exit";
    std::string skipped;
#ifdef COURSE_WINDOWS_BIN
    wine_console::Desktop desktop;
    desktop.start(COURSE_WINDOWS_BIN);
    if (!desktop.skip_reason().empty())
        skipped = desktop.skip_reason();
    else if (!desktop.error().empty())
        skipped = "the display or the Wine prefix failed";
    std::vector<double> share, reaction;
    for (int i = 0; i < 3 && skipped.empty(); ++i) {
        wine_console::Window w(desktop, "logic_ops");
        if (!w.ready() || !w.wait_for_out(" b = true \r\n")) {
            skipped = "logic_ops did not come up in a console window";
            break;
        }
        std::this_thread::sleep_for(1s);  // the window settles after its start
        double cpu_before = w.cpu_seconds();
        auto start = clock_type::now();
        std::this_thread::sleep_for(5s);
        share.push_back((w.cpu_seconds() - cpu_before) / seconds_since(start) * 100);
        // From xdotool's exit, when the key has been pressed and released
        // (the wait ends on the press, which _kbhit() counts once the
        // release is queued behind it).
        if (!w.press("space")) {
            skipped = "xdotool failed";
            break;
        }
        auto pressed = clock_type::now();
        if (!w.wait_lesson_exit(5s)) {
            skipped = "a key press did not end the wait";
            break;
        }
        reaction.push_back(seconds_since(pressed) * 1000);
    }
    if (skipped.empty()) {
        std::printf("| %s | %.3g %% | | | under 2 %% |\n", cpu_row, median(share));
        std::printf("| %s | %.3g ms | | | under 20 ms |\n", key_row, median(reaction));
        return;
    }
#else
    skipped = "the build has no Windows .exe files to run (COURSE_WINDOWS_BIN)";
#endif
    std::printf("| %s | not measured: %s | | | under 2 %% |\n", cpu_row, skipped.c_str());
    std::printf("| %s | not measured | | | under 20 ms |\n", key_row);
}

// The command that ./course grade builds a submission with, from the recipe
// the run build writes (tool/CMakeLists.txt): the compiler, then its
// arguments up to the sources, and those after them.
struct Recipe {
    std::string compiler;
    std::vector<std::string> before, after;
};

Recipe read_recipe(const std::string& file)
{
    Recipe r;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string kind = line.substr(0, line.find(' '));
        const std::string value = line.substr(std::min(line.size(), kind.size() + 1));
        if (kind == "compiler")
            r.compiler = value;
        else if (kind == "option")
            r.before.push_back(value);
        else if (kind == "include")
            r.before.push_back("-I" + value);
        else if (kind == "object" || kind == "library" || kind == "link")
            r.after.push_back(value);
    }
    return r;
}

// The same without what the checked build adds: the sanitizers, the C++
// library's checks and the objects that set them up.
Recipe plain(Recipe r)
{
    auto checked = [](const std::string& a) {
        return a.rfind("-fsanitize", 0) == 0 || a.rfind("-fno-sanitize", 0) == 0 ||
               a == "-fno-omit-frame-pointer" || a == "-D_GLIBCXX_ASSERTIONS" ||
               a.find("frame_checks") != std::string::npos;
    };
    r.before.erase(std::remove_if(r.before.begin(), r.before.end(), checked), r.before.end());
    r.after.erase(std::remove_if(r.after.begin(), r.after.end(), checked), r.after.end());
    return r;
}

// The checked build (./course run's, with the sanitizers) against the same
// build without them: compiling logic_ops, its start-up and its peak memory.
bool checked_build_rows(const std::string& run_bin)
{
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "course_bench.XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr)
        return false;
    const fs::path dir = tmpl;
    const Recipe checked = read_recipe(run_bin + "/../tool/student-build.txt");
    const Recipe unchecked = plain(checked);
    auto compile = [&](const Recipe& r, const std::string& out) {
        std::vector<std::string> a = r.before;
        a.push_back(COURSE_SOURCE_DIR "/lessons/logic_ops/main.cpp");
        a.insert(a.end(), r.after.begin(), r.after.end());
        a.insert(a.end(), {"-o", (dir / out).string()});
        auto start = clock_type::now();
        bool built = course::run(course::Spawn(r.compiler, a), "", 120s).exit.code == 0;
        return built ? seconds_since(start) : -1.0;
    };
    std::vector<double> with, without;
    for (int i = 0; i < 3; ++i) {
        with.push_back(compile(checked, "checked"));
        without.push_back(compile(unchecked, "plain"));
    }
    if (*std::min_element(with.begin(), with.end()) < 0 ||
        *std::min_element(without.begin(), without.end()) < 0) {
        fs::remove_all(dir);
        std::fprintf(stderr,
                     "course_bench: logic_ops did not compile from the run build's recipe\n");
        return false;
    }
    row("checked build (sanitizers): compiling and linking logic_ops, against without them",
        median(with), median(without), "s", "under 2x");
    std::vector<double> start, base_start, rss, base_rss, faults, base_faults;
    for (int i = 0; i < 30; ++i) {
        start.push_back(measure_run(course::Spawn((dir / "checked").string()), "").wall * 1000);
        base_start.push_back(measure_run(course::Spawn((dir / "plain").string()), "").wall * 1000);
    }
    for (int i = 0; i < 5; ++i) {
        Counts c = measure_counts(course::Spawn((dir / "checked").string()), "");
        Counts p = measure_counts(course::Spawn((dir / "plain").string()), "");
        rss.push_back(c.rss_mb);
        base_rss.push_back(p.rss_mb);
        faults.push_back(c.faults);
        base_faults.push_back(p.faults);
    }
    fs::remove_all(dir);
    row("checked build: logic_ops's start-up to exit, no input", median(start), median(base_start),
        "ms", "under 2x");
    row("checked build: logic_ops's page faults, start-up to exit", median(faults),
        median(base_faults), "", "told, no goal (what the start-up's time goes on)");
    row("checked build: logic_ops's peak memory", median(rss), median(base_rss), "MB",
        "told, no goal (the sanitizers' shadow memory)");
    return true;
}

// ./course check of an exercise whose attempt is built and up to date,
// against checking its cases alone (course_tool's own check of the same
// program and file): what the tool adds to the cases' runs. The attempt is
// the exercise's solution, in my/ under the first exercise the student has
// not started, and it is removed afterwards; false where none is free or the
// check failed.
bool exercise_row(const std::string& run_bin)
{
    namespace fs = std::filesystem;
    const fs::path source = COURSE_SOURCE_DIR;
    const course::Exercise* free = nullptr;
    for (const course::Exercise& e : course::catalog().exercises)
        if (free == nullptr && !fs::exists(source / course::attempt_dir(course::catalog(), e)))
            free = &e;
    if (free == nullptr) {
        std::fprintf(stderr, "course_bench: every exercise is started: none to check\n");
        return false;
    }
    const fs::path attempt = source / course::attempt_dir(course::catalog(), *free);
    fs::create_directories(attempt);
    fs::copy_file(source / course::exercise_solution(*free), attempt / "main.cpp");
    std::ofstream(attempt / "CMakeLists.txt") << "add_lesson(" << free->name << " main.cpp)\n";
    const course::Spawn via_course(COURSE_SOURCE_DIR "/course", {"check", free->name});
    const course::Spawn alone_tool(run_bin + "/../tool/course_tool",
                                   {"check", "--sessions",
                                    (source / course::exercise_sessions(*free)).string(),
                                    "--program", run_bin + "/" + free->name, free->name});
    bool passed = course::run(via_course, "", 600s).exit.code == 0;  // builds it
    std::vector<double> via, alone;
    for (int i = 0; i < 10 && passed; ++i) {
        auto start = clock_type::now();
        passed = course::run(via_course, "", 600s).exit.code == 0;
        via.push_back(seconds_since(start) * 1000);
        start = clock_type::now();
        passed = passed && course::run(alone_tool, "", 600s).exit.code == 0;
        alone.push_back(seconds_since(start) * 1000);
    }
    fs::remove_all(attempt);
    fs::remove(fs::path(run_bin).parent_path() / "exercise-checks" / free->name);
    if (!passed) {
        std::fprintf(stderr, "course_bench: ./course check %s failed\n", free->name.c_str());
        return false;
    }
    row("`./course check` of an exercise, its build up to date, against checking its cases alone",
        median(via), median(alone), "ms", "under 150 ms more");
    return true;
}

// ./course grade of thirty submissions against compiling each alone, on
// every core, as a teacher meets them: the exercise is an ordinary one
// (tests/exercises/sum: four cases with prompts, input and a key wait), each
// round grades a fresh copy of the class through ./course, in the real
// sandbox and from a cold scratch build, and compiles another fresh copy
// into a scratch folder of its own; false when grading failed.
bool grading_row(const std::string& run_bin)
{
    namespace fs = std::filesystem;
    const int count = 30;
    std::string tmpl = (fs::temp_directory_path() / "course_bench.XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr)
        return false;
    const fs::path dir = tmpl;
    const fs::path exercise = fs::path(COURSE_SOURCE_DIR) / "tests" / "exercises" / "sum";
    std::ifstream solution(exercise / "streams" / "main.cpp");
    const std::string source{std::istreambuf_iterator<char>(solution), {}};
    // A class of its own for each use: the name of the round and the side.
    auto make_class = [&](const std::string& name) {
        std::vector<std::string> folders;
        for (int i = 0; i < count; ++i) {
            const fs::path sub = dir / name / ("student" + std::to_string(i));
            fs::create_directories(sub);
            std::ofstream(sub / "main.cpp") << source << "// submission " << i << "\n";
            folders.push_back(sub.string());
        }
        return folders;
    };
    auto grade = [&](const std::string& name) {
        std::vector<std::string> args{"grade", exercise.string()};
        for (const std::string& f : make_class(name))
            args.push_back(f);
        return course::run(course::Spawn(COURSE_SOURCE_DIR "/course", args), "", 600s).exit.code ==
               0;
    };
    const Recipe recipe = read_recipe(run_bin + "/../tool/student-build.txt");
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    auto compile_all = [&](const std::string& name) {
        const std::vector<std::string> folders = make_class(name);
        const fs::path out = dir / (name + "-programs");
        fs::create_directories(out);
        std::atomic<int> next{0};
        std::vector<std::thread> workers;
        for (unsigned w = 0; w < cores; ++w)
            workers.emplace_back([&] {
                for (int i = next++; i < count; i = next++) {
                    std::vector<std::string> a = recipe.before;
                    a.push_back("main.cpp");
                    a.insert(a.end(), recipe.after.begin(), recipe.after.end());
                    a.insert(a.end(), {"-o", (out / std::to_string(i)).string()});
                    course::run(course::Spawn(recipe.compiler, a, course::utf8_env(),
                                              folders[static_cast<std::size_t>(i)]),
                                "", 120s);
                }
            });
        for (std::thread& t : workers)
            t.join();
    };
    bool graded = grade("warm-up");  // builds the tool if it must
    std::vector<double> via, alone;
    for (int i = 0; i < 3 && graded; ++i) {
        auto start = clock_type::now();
        graded = grade("graded" + std::to_string(i));
        via.push_back(seconds_since(start));
        start = clock_type::now();
        compile_all("compiled" + std::to_string(i));
        alone.push_back(seconds_since(start));
    }
    fs::remove_all(dir);
    if (!graded) {
        std::fprintf(stderr, "course_bench: ./course grade of %d right submissions failed\n",
                     count);
        return false;
    }
    row("`./course grade` of 30 submissions of a four-case exercise, against compiling and "
        "linking each alone on every core",
        median(via), median(alone), "s", "under 1.5x");
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: course_bench RUN_BIN_DIR (./course bench runs it so)\n");
        return 2;
    }
    const std::string run_bin = argv[1];
    course::prepare_process();
    std::printf("| measure | lesson | yardstick | ratio | goal |\n|---|---|---|---|---|\n");

    // Key wait: logic_ops, once all its usual session shows.
    const std::string waiting_screen =
        course::read_sessions(course::sessions_file("logic_ops")).cases.at(0).screen();
    std::vector<double> share, busy_share, reaction, busy_reaction;
    for (int i = 0; i < 3; ++i) {
        auto lesson = measure_wait(course::program("logic_ops"), waiting_screen);
        auto busy = measure_wait(course::program("busy_wait"), "");
        share.push_back(lesson.cpu_share * 100);
        busy_share.push_back(busy.cpu_share * 100);
        reaction.push_back(lesson.reaction_ms);
        busy_reaction.push_back(busy.reaction_ms);
    }
    row("key wait: processor time over a 2 s wait", median(share), median(busy_share), "%",
        "under 1 %");
    // The lesson takes the key press the grace period after it came; the
    // yardstick leaves the key where it is.
    const std::string reaction_row = "key wait: key press to exit (" +
                                     std::to_string(key_wait::key_press_grace.count()) +
                                     " ms of grace included)";
    row(reaction_row.c_str(), median(reaction), median(busy_reaction), "ms", "under 100 ms");
    windows_rows();

    // Echo of a 20 MB line.
    std::string line;
    while (line.size() < 20u * 1024 * 1024)
        line += "Длинная строка ";
    line += "\n";
    std::vector<double> wall, cpu, base_wall, base_cpu, rss, base_rss;
    for (int i = 0; i < 5; ++i) {
        auto lesson = measure_run(course::Spawn(course::program("russian_echo")), line);
        auto base = measure_run(course::Spawn(course::program("narrow_echo")), line);
        if (lesson.out_bytes < line.size() || base.out_bytes != line.size()) {
            std::fprintf(stderr, "course_bench: an echo lost bytes\n");
            return 1;
        }
        wall.push_back(lesson.wall);
        cpu.push_back(lesson.cpu);
        base_wall.push_back(base.wall);
        base_cpu.push_back(base.cpu);
        rss.push_back(measure_counts(course::Spawn(course::program("russian_echo")), line).rss_mb);
        base_rss.push_back(
            measure_counts(course::Spawn(course::program("narrow_echo")), line).rss_mb);
    }
    row("echo of a 20 MB line: wall time", median(wall), median(base_wall), "s", "under 1.5x");
    row("echo of a 20 MB line: processor time", median(cpu), median(base_cpu), "s", "under 1.5x");
    row("echo of a 20 MB line: peak memory", median(rss), median(base_rss), "MB",
        "(the line: 20 MB)");

    // Start-up to exit.
    std::vector<double> start, base_start;
    for (int i = 0; i < 100; ++i) {
        start.push_back(measure_run(course::Spawn(course::program("logic_ops")), "").wall * 1000);
        base_start.push_back(
            measure_run(course::Spawn(course::program("hello_iostream")), "").wall * 1000);
    }
    row("start-up to exit, no input", median(start), median(base_start), "ms", "under 1.2x");

    if (!grading_row(run_bin) || !checked_build_rows(run_bin) || !exercise_row(run_bin))
        return 1;

    // ./course run with nothing to rebuild. The first run builds the lesson
    // in the script's own build if it has to.
    course::Spawn course(COURSE_SOURCE_DIR "/course", {"run", "logic_ops"});
    course::Spawn direct(run_bin + "/logic_ops");
    if (course::run(course, "", 600s).exit.code != 0) {
        std::fprintf(stderr, "course_bench: ./course run logic_ops failed\n");
        return 1;
    }
    std::vector<double> via, alone;
    for (int i = 0; i < 30; ++i) {
        via.push_back(measure_run(course, "").wall * 1000);
        alone.push_back(measure_run(direct, "").wall * 1000);
    }
    std::printf("| `./course run`, nothing to rebuild: start-up to exit | %.3g ms | %.3g ms | "
                "+%.3g ms | under 15 ms more |\n",
                median(via), median(alone), median(via) - median(alone));
    return 0;
}
