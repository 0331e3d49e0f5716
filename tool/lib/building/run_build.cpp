// The run build as the tool uses it: a target built with Ninja, its output
// sorted into progress and the compiler's messages, and where each
// program, its inputs and the build's log are.
#include "course/building/run_build.h"

#include "course/process/foreground.h"
#include "course/process/proc.h"
#include "course/support/text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace course {

namespace {

namespace fs = std::filesystem;

// "[3/10] Building CXX object ..."
bool is_progress(std::string_view line)
{
    // Accepts "[digits/digits] ": in "[3/10] Building" the bracket closes at 5 and the slash is at
    // 2, so every other byte from 1 to 4 must be a digit; slash > 1 and close > slash + 1 reject
    // "[/10] " and "[3/] ".
    if (line.size() < 4 || line[0] != '[')
        return false;
    const auto close = line.find("] ");
    const auto slash = line.find('/');
    if (close == std::string_view::npos || slash == std::string_view::npos || slash > close)
        return false;
    for (std::size_t i = 1; i < close; ++i)
        if (i != slash && (line[i] < '0' || line[i] > '9'))
            return false;
    return slash > 1 && close > slash + 1;
}

// Truncates first and reports success only if the flush succeeds.
bool write_whole(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

}  // namespace

// Sorts lines in order: the line after "FAILED: " is ninja's command, so command_next_ marks it as
// the tool's; ninja's own lines and "-- " lines are the tool's too; anything else is kept as the
// compiler's messages.
BuildOutput::Line BuildOutput::take(std::string_view line)
{
    if (command_next_) {
        command_next_ = false;
        return Line::Tool;
    }
    if (is_progress(line))
        return Line::Progress;
    if (starts_with(line, "FAILED: ")) {
        command_next_ = true;
        return Line::Tool;
    }
    for (std::string_view own :
         {"ninja: Entering directory", "ninja: no work to do", "ninja: build stopped", "-- "})
        if (starts_with(line, own))
            return Line::Tool;
    messages_.append(line).append("\n");
    return Line::Message;
}

RunBuild::RunBuild(std::string course_dir, std::string build_dir)
    : course_(std::move(course_dir)), dir_(std::move(build_dir))
{
}

// Goes two levels up from the executable, so "/opt/x/bin/tool" gives "/opt/x", or returns an empty
// string when self_exe gives nothing.
std::string RunBuild::of_this_tool()
{
    const fs::path self = proc::self_exe();
    return self.empty() ? std::string() : self.parent_path().parent_path().string();
}

std::string RunBuild::program(std::string_view name) const
{
    return dir_ + "/bin/" + std::string(name);
}

std::string RunBuild::inputs_file(std::string_view name) const
{
    return dir_ + "/course-inputs/" + std::string(name);
}

std::string RunBuild::log_file() const
{
    return dir_ + "/course-build.log";
}

bool RunBuild::up_to_date(std::string_view name) const
{
    return course::up_to_date(program(name), inputs_file(name));
}

// On a failed ninja run or a failed write it returns false and leaves the old list in place;
// configured_from names here are relative to the course directory.
bool RunBuild::record_inputs(std::string_view name, const std::vector<std::string>& objects,
                             const std::vector<std::string>& configured_from) const
{
    std::string deps;
    const Ended e =
        run_reading_lines({"ninja", {"-C", dir_, "-t", "deps"}, {}, {}, {}},
                          [&](std::string_view line) { deps.append(line).append("\n"); });
    if (e.status != 0)
        return false;
    Inputs inputs = inputs_from_deps(deps, objects, dir_, course_);
    for (const std::string& f : configured_from)
        inputs.configured_from.push_back(course_ + "/" + f);
    std::error_code ec;
    // The error is not reported here; a directory that cannot be made makes write_whole fail.
    fs::create_directories(dir_ + "/course-inputs", ec);
    const std::string file = inputs_file(name);
    if (!write_whole(file + ".new", format_inputs(inputs)))
        return false;
    // Writing to ".new" and then renaming means a reader never sees half a list.
    return std::rename((file + ".new").c_str(), file.c_str()) == 0;
}

// Keeps the whole output as the log, and calls working once, at the first progress line, so
// nothing is announced when ninja has no work.
RunBuild::Built RunBuild::build(std::string_view target, const std::function<void()>& working) const
{
    Built built;
    BuildOutput output;
    bool announced = false;
    const Ended e = run_reading_lines(
        {"ninja", {"-C", dir_, std::string(target)}, {}, {}, {}}, [&](std::string_view line) {
            built.log.append(line).append("\n");
            if (output.take(line) == BuildOutput::Line::Progress && !announced) {
                announced = true;
                working();
            }
        });
    // The log is written whether or not the build succeeded.
    write_whole(log_file(), built.log);
    built.ok = e.status == 0;
    built.messages = output.messages();
    return built;
}

}  // namespace course
