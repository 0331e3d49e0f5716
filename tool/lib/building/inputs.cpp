// A program's list of inputs: written from Ninja's dependencies, read back,
// and checked against the files' times of change.
#include "course/building/inputs.h"

#include "course/support/files.h"
#include "course/support/text.h"

#include <set>
#include <sys/stat.h>

namespace course {

namespace {

// Marks a line of the list file as a configured_from path; every other non-empty line is a
// made_from path.
constexpr std::string_view against_list = "~ ";

// Fails when stat fails, for example on a missing file, and callers then treat the program as out
// of date.
bool modified(const std::string& path, timespec& time)
{
    struct stat st = {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    time = st.st_mtim;
    return true;
}

// Compares nanoseconds only when the seconds are equal; equal times are not newer.
bool newer(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

// Writes one path a line, the made_from paths first, in the form that parse_inputs reads back.
std::string format_inputs(const Inputs& inputs)
{
    std::string text;
    for (const std::string& f : inputs.made_from)
        text.append(f).append("\n");
    for (const std::string& f : inputs.configured_from)
        text.append(against_list).append(f).append("\n");
    return text;
}

Inputs parse_inputs(std::string_view text)
{
    Inputs inputs;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without '\n' takes the rest of the text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty())
            continue;
        if (starts_with(line, against_list))
            inputs.configured_from.emplace_back(line.substr(against_list.size()));
        else
            inputs.made_from.emplace_back(line);
    }
    return inputs;
}

// Reads ninja's deps listing, where an unindented header names an object and the indented lines
// under it are its dependencies; only objects whose header starts with one of the given paths are
// taken.
Inputs inputs_from_deps(std::string_view deps, const std::vector<std::string>& objects,
                        const std::string& build_dir, const std::string& course_dir)
{
    Inputs inputs;
    std::set<std::string> seen;
    const std::string course = course_dir + "/";
    bool taking = false;
    while (!deps.empty()) {
        const auto end = deps.find('\n');
        std::string_view line = deps.substr(0, end);
        deps.remove_prefix(end == std::string_view::npos ? deps.size() : end + 1);
        if (line.empty())
            continue;
        if (line[0] != ' ') {
            // "OBJECT: #deps N, deps mtime T (VALID)"
            taking = false;
            for (const std::string& o : objects)
                taking = taking || starts_with(line, o);
            continue;
        }
        if (!taking)
            continue;
        // Drops the indentation; a relative path is relative to the build directory.
        line.remove_prefix(line.find_first_not_of(' '));
        std::string path = line[0] == '/' ? std::string(line) : build_dir + "/" + std::string(line);
        const bool ours = starts_with(path, course);
        // A path outside the course is cut to its directory with the slash kept, so
        // "/usr/include/stdio.h" becomes "/usr/include/", and seen keeps one entry for many
        // headers there.
        if (!ours)
            path.erase(path.rfind('/') + 1);
        if (!seen.insert(path).second)
            continue;
        (ours ? inputs.made_from : inputs.configured_from).push_back(path);
    }
    return inputs;
}

// Up to date only when the program and its list both exist, the list is no older than the program,
// no made_from file is newer than the program, and no configured_from file is newer than the list.
bool up_to_date(const std::string& program, const std::string& list_file)
{
    timespec built{}, listed{};
    if (!modified(program, built) || !modified(list_file, listed) || newer(built, listed))
        return false;
    const Inputs inputs = parse_inputs(read_file(list_file));
    timespec t{};
    for (const std::string& f : inputs.made_from)
        if (!modified(f, t) || newer(t, built))
            return false;
    for (const std::string& f : inputs.configured_from)
        if (!modified(f, t) || newer(t, listed))
            return false;
    return true;
}

}  // namespace course
