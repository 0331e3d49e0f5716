// ./course test and ./course bench: the course checking itself. The script
// installs what they need (`course --install test`, `bench`); here the
// builds are configured, built and tested.
#include "course.h"

#include <filesystem>
#include <iostream>
#include <thread>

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

}  // namespace

int test_command(Course& course, const std::vector<std::string>& args)
{
    // The fast lane (the preset unit) needs only GoogleTest besides the
    // build's own tools, and no Windows build; every other preset runs its
    // tests too, so the whole suite leaves it out.
    const bool unit_only = args == std::vector<std::string>{"unit"};
    course.install(unit_only ? "unit" : "test");
    std::vector<std::string> presets = args;
    if (args.empty()) {
        for (const std::string& preset : test_presets(course))
            if (preset != "unit")
                presets.push_back(preset);
    }
    if (!unit_only) {
        // The .exe files first: the gcc preset's tests run them under Wine.
        say({"== mingw: build for Windows", "== mingw: сборка для Windows"});
        must_run_quietly(cmake(course, {"--preset", "mingw"}));
        must_run(cmake(course, {"--build", "--preset", "mingw"}));
    }
    const std::string jobs = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    for (const std::string& preset : presets) {
        say({"== " + preset + ": build", "== " + preset + ": сборка"});
        must_run_quietly(cmake(course, {"--preset", preset}));
        must_run(cmake(course, {"--build", "--preset", preset}));
        say({"== " + preset + ": test", "== " + preset + ": тесты"});
        must_run({"ctest", {"--preset", preset, "-j", jobs}, {}, {}, course.dir()});
    }
    return 0;
}

int bench_command(Course& course)
{
    course.install("bench");
    // The Windows rows need the .exe files; where MinGW-w64 is missing the
    // configure fails, and the rows say what was not measured.
    bool windows = true;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--preset", "mingw"},
          std::vector<std::string>{"--build", "--preset", "mingw"}}) {
        if (windows)
            windows = run_reading_lines(cmake(course, args), [](std::string_view) {}).status == 0;
    }
    must_run_quietly(cmake(course, {"--preset", "gcc"}));
    must_run_quietly(cmake(course, {"--build", "--preset", "gcc", "--target", "course_bench"}));
    // Each preset builds in build/PRESET (CMakePresets.json): the bench is
    // the gcc build's, and it times `./course run` against the lesson
    // started from this build.
    const fs::path builds = fs::path(course.build().dir()).parent_path();
    must_run({(builds / "gcc/bench/course_bench").string(),
              {course.build().dir() + "/bin"},
              {},
              {},
              course.dir()});
    return 0;
}

}  // namespace course::cli
