// ./course test and ./course bench: the course checking itself. The script
// installs what they need (`course --install test`, `bench`); here the
// builds are configured, built and tested.
#include "course.h"

#include "course/support/files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace course::cli {

namespace {

namespace fs = std::filesystem;

// A command whose output is shown only when it fails.
void must_run_quietly(const Command& command)
{
    std::string output;
    const Ended e = run_reading_lines(
        command, [&](std::string_view line) { output.append(line).append("\n"); });
    if (e.status != 0) {
        std::cerr << output;
        stop(e.status);
    }
}

Command cmake(const Course& course, std::vector<std::string> args)
{
    return {"cmake", std::move(args), {}, {}, course.dir()};
}

// The test presets of CMakePresets.json, in its order, as CMake lists them:
// a line `  "NAME"` or `  "NAME" - what it is` each.
std::vector<std::string> test_presets(const Course& course)
{
    std::vector<std::string> presets;
    const Ended e =
        run_reading_lines(cmake(course, {"--list-presets=test"}), [&](std::string_view line) {
            if (line.substr(0, 3) != "  \"")
                return;
            line.remove_prefix(3);
            presets.emplace_back(line.substr(0, line.find('"')));
        });
    if (e.status != 0)
        stop(e.status);
    return presets;
}

void configure(const Course& course, const std::string& preset)
{
    must_run_quietly(cmake(course, {"--preset", preset}));
}

// Builds a configured preset.
void build(const Course& course, const std::string& preset)
{
    say({"== " + preset + ": build", "== " + preset + ": сборка"});
    must_run(cmake(course, {"--build", "--preset", preset}));
}

// The script installing a set of packages while the tool goes on. It is
// waited for however the tool's work ends, as apt-get is not to be cut off
// halfway; finish() stops the command where it failed (the script has said
// why).
class InstallBeside {
public:
    InstallBeside(const Course& course, const std::string& set)
        : pid_(start_command({course.dir() + "/course", {"--install", set}, {}, {}, {}}))
    {
    }
    InstallBeside(const InstallBeside&) = delete;
    InstallBeside& operator=(const InstallBeside&) = delete;
    ~InstallBeside()
    {
        int how = 0;
        while (pid_ > 0 && waitpid(pid_, &how, 0) < 0 && errno == EINTR) {}
    }

    void finish()
    {
        const pid_t pid = std::exchange(pid_, -1);
        if (const int status = pid > 0 ? wait_command(pid).status : 127; status != 0)
            stop(status);
    }

private:
    pid_t pid_;
};

// The label of the static checks (tests/CMakeLists.txt): clang-format,
// clang-tidy and the READMEs' table.
constexpr const char* static_checks = "lint";

// Each preset builds in build/PRESET (CMakePresets.json), beside the run
// build.
std::string build_dir_of(const Course& course, const std::string& preset)
{
    return (fs::path(course.build().dir()).parent_path() / preset).string();
}

// Whether the configured PRESET has tests labelled LABEL: ctest -N ends with
// "Total Tests: N".
bool has_tests_labelled(const Course& course, const std::string& preset, const char* label)
{
    const std::string total = "Total Tests: ";
    bool some = false;
    const Ended e =
        run_reading_lines({"ctest", {"--preset", preset, "-N", "-L", label}, {}, {}, course.dir()},
                          [&](std::string_view line) {
                              if (line.substr(0, total.size()) == total)
                                  some = line.substr(total.size()) != "0";
                          });
    return e.status == 0 && some;
}

// A preset's static checks, run behind the rest of ./course test. They need
// their preset configured, not built, and only processor time: started in
// the background at the lowest priority before the first preset's tests,
// they take the time that the tests leave idle while they wait on a program,
// a timer or Wine (a quarter of the GCC tests' time on two cores), and
// little else. So they may wait minutes for a core, and no clock holds
// them: `--timeout 0` lifts the preset's time-out and `TimeOut=0` CTest's
// default (DartConfiguration.tcl); each check is limited by the processor
// time it uses itself instead (tests/CMakeLists.txt, course_lint_test).
// Their output goes to course-lint.log in the preset's build, and is shown
// when they fail; the preset's own tests leave them out.
class ChecksBehind {
public:
    ChecksBehind(const Course& course, const std::string& preset, const std::string& jobs)
        : preset_(preset), log_(build_dir_of(course, preset) + "/course-lint.log")
    {
        say({"== " + preset + ": static checks, behind the tests",
             "== " + preset + ": статические проверки, в фоне за тестами"});
        std::vector<std::string> args{"--preset", preset,      "-L", static_checks, "-j",
                                      jobs,       "--timeout", "0",  "--overwrite", "TimeOut=0"};
        pid_ = start_in_background({"ctest", std::move(args), {}, {}, course.dir()}, log_);
        if (pid_ <= 0) {
            say({"ctest could not be started", "ctest не запустился"});
            stop(127);
        }
    }
    ChecksBehind(const ChecksBehind&) = delete;
    ChecksBehind& operator=(const ChecksBehind&) = delete;
    ~ChecksBehind() { end_background(pid_); }

    const std::string& preset() const { return preset_; }

    // Waits for the checks; stops the command where they failed.
    void finish()
    {
        const int status = wait_command(std::exchange(pid_, -1)).status;
        if (status != 0) {
            std::cerr << read_file(log_);
            say({"the static checks of " + preset_ + " failed (ctest's output is above)",
                 "статические проверки " + preset_ + " не прошли (вывод ctest выше)"});
            stop(status);
        }
        say({"== " + preset_ + ": static checks passed",
             "== " + preset_ + ": статические проверки пройдены"});
    }

private:
    std::string preset_, log_;
    pid_t pid_ = -1;
};

}  // namespace

int test_command(Course& course, const std::vector<std::string>& args)
{
    // The fast lane (the preset unit) needs only GoogleTest besides the
    // build's own tools, and no Windows build; every other preset runs its
    // tests too, so the whole suite leaves it out.
    const bool unit_only = args == std::vector<std::string>{"unit"};
    std::vector<std::string> presets = args;
    if (args.empty()) {
        for (const std::string& preset : test_presets(course))
            if (preset != "unit")
                presets.push_back(preset);
    }
    if (unit_only) {
        course.install(PackageSet::Unit);
    } else if (!presets.empty() && presets.front() == "gcc" && geteuid() == 0) {
        // The GCC build needs only GoogleTest and ccache besides the
        // compiler: where the script installs packages (as root), it is
        // made while the rest of the test machinery (Qt, Clang, MinGW-w64,
        // Wine, Chromium, ...) is downloaded and installed. Its configure
        // comes again below, and then finds what is new (the Qt pair and
        // its tests, valgrind, Wine) and builds it.
        course.install(PackageSet::TestFirst);
        InstallBeside rest(course, "test");
        configure(course, presets.front());
        build(course, presets.front());
        rest.finish();
    } else {
        course.install(PackageSet::Test);
    }
    if (!unit_only) {
        // The .exe files before the tests: the gcc preset's run them under Wine.
        say({"== mingw: build for Windows", "== mingw: сборка для Windows"});
        configure(course, "mingw");
        must_run(cmake(course, {"--build", "--preset", "mingw"}));
    }
    const std::string jobs = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    // Every preset is configured first, so that the static checks, which
    // need no build, run behind everything else from before the first tests.
    std::vector<std::unique_ptr<ChecksBehind>> checks;
    for (const std::string& preset : presets) {
        configure(course, preset);
        if (has_tests_labelled(course, preset, static_checks))
            checks.push_back(std::make_unique<ChecksBehind>(course, preset, jobs));
    }
    for (const std::string& preset : presets) {
        build(course, preset);
        say({"== " + preset + ": test", "== " + preset + ": тесты"});
        std::vector<std::string> ctest{"--preset", preset, "-j", jobs};
        if (std::any_of(checks.begin(), checks.end(),
                        [&](const auto& behind) { return behind->preset() == preset; }))
            ctest.insert(ctest.end(), {"-LE", static_checks});
        must_run({"ctest", ctest, {}, {}, course.dir()});
    }
    for (const auto& behind : checks)
        behind->finish();
    return 0;
}

int bench_command(Course& course)
{
    course.install(PackageSet::Bench);
    // The Windows rows need the .exe files; where MinGW-w64 is missing the
    // configure fails, and the rows say what was not measured.
    bool windows = true;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--preset", "mingw"},
          std::vector<std::string>{"--build", "--preset", "mingw"}}) {
        if (windows)
            windows = run_reading_lines(cmake(course, args), [](std::string_view) {}).status == 0;
    }
    configure(course, "gcc");
    must_run_quietly(cmake(course, {"--build", "--preset", "gcc", "--target", "course_bench"}));
    // The bench is the gcc build's, and it times `./course run` against the
    // lesson started from this build.
    must_run({build_dir_of(course, "gcc") + "/bench/course_bench",
              {course.build().dir() + "/bin"},
              {},
              {},
              course.dir()});
    return 0;
}

}  // namespace course::cli
