// The course as the commands see it: its directory and run build, the
// script's work (installing, configuring), the list of programs, a program
// built for run with its warnings and hints, and the tool kept up to date.
#include "course.h"

#include "course/advice/build_output.h"
#include "course/advice/hints.h"
#include "course/process/proc.h"
#include "course/support/files.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace course::cli {

namespace {

namespace fs = std::filesystem;

// Set for the tool started anew after it rebuilt itself: it does not hold
// itself to its sources a second time.
constexpr const char* rebuilt_mark = "COURSE_TOOL_REBUILT";

// The files under DIR (from the course's directory) whose names end so.
std::vector<std::string> files_ending(const std::string& course_dir, const std::string& dir,
                                      std::string_view ending)
{
    // Only names strictly longer than the ending qualify, so a file named ".cmake" alone is
    // skipped. Results are "DIR/name", sorted. A missing directory gives an empty list, because
    // the error is kept in ec.
    std::vector<std::string> found;
    std::error_code ec;
    const fs::path where = fs::path(course_dir) / dir;
    for (const auto& e : fs::directory_iterator(where, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() > ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            found.push_back((fs::path(dir) / name).string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

// build_ is initialized from dir_ after dir_ has been moved in; this holds only while dir_ is
// declared before build_.
Course::Course(std::string dir, std::string user_dir, std::string build_dir)
    : dir_(std::move(dir)), user_dir_(std::move(user_dir)), build_(dir_, std::move(build_dir))
{
}

std::optional<Course> Course::handed_over()
{
    // An unset or empty COURSE_DIR means there is no course. The user's directory is the working
    // directory, or the course's directory if getcwd fails.
    const char* dir = std::getenv("COURSE_DIR");
    if (dir == nullptr || *dir == '\0')
        return std::nullopt;
    std::string course_dir = dir;
    char cwd[PATH_MAX];
    std::string user_dir = getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) : course_dir;
    return Course(std::move(course_dir), std::move(user_dir), RunBuild::of_this_tool());
}

int Course::script(const std::vector<std::string>& args) const
{
    // Runs the course's own script in the foreground and returns its exit status.
    return run_foreground({dir_ + "/course", args, {}, {}, {}}).status;
}

void Course::install(PackageSet set) const
{
    // A non-zero status from the script ends the command with that same status.
    if (const int status = script({"--install", std::string(name_of(set))}); status != 0)
        stop(status);
}

void Course::configure(std::string_view name)
{
    // The cached catalog is dropped first, so the next catalog() call reads the freshly configured
    // one.
    catalog_.reset();
    std::vector<std::string> args{"--configure"};
    if (!name.empty())
        args.emplace_back(name);
    if (const int status = script(args); status != 0)
        stop(status);
}

void Course::compiler_language() const
{
    // Only for Russian; the script's status is ignored here, unlike in install.
    if (russian())
        script({"--install", std::string(name_of(PackageSet::GccLocales))});
}

const Catalog& Course::catalog()
{
    // Read lazily, once. The build is configured first if its catalog is not current, and a
    // catalog that cannot be read ends the command with status 1.
    if (!catalog_) {
        if (!catalog_current(build_.dir(), dir_))
            configure();
        try {
            catalog_ = read_catalog(build_.dir());
        } catch (const CatalogError& e) {
            say(e.text);
            stop(1);
        }
    }
    return *catalog_;
}

Found Course::resolve(std::string_view arg, int unknown_status)
{
    const Catalog& c = catalog();
    try {
        // Nothing is returned after stop(), so this relies on stop() not returning.
        return resolve_program(c, arg, user_dir_, dir_);
    } catch (const NoProgram& e) {
        for (const Text& line : e.lines)
            say(line);
        stop(unknown_status);
    }
}

bool Course::build_for_run(const Found& found)
{
    install(PackageSet::Build);
    bool announced = false;
    // Prints the building line at most once, whether it is called here before configuring or by
    // the build.
    auto announce = [&] {
        if (!announced)
            say({"building " + found.name + " ...", "собираю " + found.name + " ..."});
        announced = true;
    };
    // A program the build has not met yet (made since, or Qt installed
    // since) is configured in first; otherwise Ninja itself configures
    // again where a CMakeLists.txt changed.
    std::error_code ec;
    // A program with no directory in the build yet is configured in before it is built.
    if (!fs::is_directory(build_.dir() + "/" + found.dir, ec)) {
        announce();
        configure(found.name);
    }
    // Only course programs are checked against the catalog; one marked not built is reported as
    // missing Qt.
    if (!found.own) {
        const Program* p = catalog().find(found.name);
        if (p != nullptr && !p->built) {
            say({"Qt 6 Core was not found; install it (Debian: qt6-base-dev) and run this again",
                 "Qt 6 Core не найден; установите его (Debian: qt6-base-dev) и запустите снова"});
            return false;
        }
    }
    const RunBuild::Built built = build_.build(found.name, announce);
    if (!built.ok) {
        // If no messages could be picked out of the build's output, the raw log is shown instead.
        const std::string shown =
            built.messages.empty() ? built.log : student_messages(built.messages);
        std::cerr << shown;
        print_hints(shown);
        say({found.name + " did not build; the messages above say why",
             found.name + " не собрался; почему — сказано в сообщениях выше"});
        return false;
    }
    const std::string shown = student_messages(built.messages);
    std::cerr << shown;
    print_hints(shown);
    remind_warnings(found, built.log);
    return true;
}

std::string Course::kept_warnings_file(const std::string& name) const
{
    return build_.dir() + "/course-warnings/" + name;
}

void Course::remind_warnings(const Found& found, const std::string& ninja_output) const
{
    // The warnings of the program's objects are kept until the code they are
    // about changes: a build that compiles nothing of them shows them again.
    const std::string file = kept_warnings_file(found.name);
    const std::string build_dir = build_.dir();
    // The object's modification time in nanoseconds, for example 12 s and 5 ns gives 12000000005.
    // It is 0 when the object cannot be stat'ed.
    auto stamp_of = [&build_dir](const std::string& object) -> std::int64_t {
        struct stat st = {};
        if (stat((build_dir + "/" + object).c_str(), &st) != 0)
            return 0;
        return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    };
    std::string remind;
    const KeptWarnings kept =
        remember(KeptWarnings::parse(read_file(file)), compiles_of(ninja_output),
                 found.dir + "/CMakeFiles/" + found.name + ".dir/", stamp_of, remind);
    std::error_code ec;
    // With nothing left to remember the file is removed; otherwise it is rewritten whole.
    if (kept.empty()) {
        fs::remove(file, ec);
    } else {
        fs::create_directories(fs::path(file).parent_path(), ec);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << kept.text();
    }
    if (remind.empty())
        return;
    say({found.name + "'s last build warned; shown again until the code it is about changes:",
         "при последней сборке " + found.name +
             " были предупреждения; они видны, пока код, о котором они, не изменится:"});
    for (const std::string& line : warning_lines(remind, dir_))
        say(line);
    print_hints(remind);
}

void Course::print_hints(const std::string& messages) const
{
    try {
        // The hints file is read on every call. A hints file that cannot be read is reported on
        // standard error and does not stop the command.
        const Hints hints = read_hints(dir_ + "/tool/hints.txt");
        for (const std::string& line : hint_lines(hints, messages, dir_, russian()))
            say(line);
    } catch (const HintsError& e) {
        std::cerr << e.what() << "\n";
    }
}

void Course::record_inputs(const Found& found) const
{
    // What the build is configured from changes the program only through a
    // configure, which rebuilds it where it must.
    std::vector<std::string> configured_from{found.dir + "/CMakeLists.txt", "CMakeLists.txt",
                                             "CMakePresets.json"};
    // The catalog's list file is included only when the catalog has already been read.
    if (catalog_)
        configured_from.push_back(catalog_->list_file);
    for (const std::string& f : files_ending(dir_, "cmake", ".cmake"))
        configured_from.push_back(f);
    build_.record_inputs(found.name,
                         {found.dir + "/CMakeFiles/" + found.name + ".dir/",
                          "frame/CMakeFiles/frame.dir/", "frame/CMakeFiles/frame_checks.dir/"},
                         configured_from);
}

void refresh_tool(const Course& course, const std::vector<std::string>& args)
{
    // The mark is set only for the restarted tool. It is cleared so that the check runs again in
    // any later tool, and the tool does not rebuild itself twice in a row.
    if (std::getenv(rebuilt_mark) != nullptr) {
        unsetenv(rebuilt_mark);
        return;
    }
    std::string self = proc::self_exe();
    // A path ending in " (deleted)", as Linux gives for a running file that has been replaced, is
    // cut back to the file's real path.
    const std::string replaced = " (deleted)";
    if (self.size() > replaced.size() &&
        self.compare(self.size() - replaced.size(), replaced.size(), replaced) == 0)
        self.erase(self.size() - replaced.size());
    const std::string list = course.build().inputs_file("course_tool");
    // If no path could be found, or the tool is newer than its recorded inputs, nothing is done.
    if (self.empty() || up_to_date(self, list))
        return;
    course.install(PackageSet::Build);
    // rebuilt turns true only if the build calls back, and only then is the tool started again.
    bool rebuilt = false;
    const RunBuild::Built built = course.build().build("course_tool", [&] {
        rebuilt = true;
        say({"building the course's tool ...", "собираю инструмент курса ..."});
    });
    if (!built.ok) {
        std::cerr << built.log;
        say({"the course's tool did not build (the messages are above)",
             "инструмент курса не собрался (сообщения выше)"});
        stop(1);
    }
    // The inputs are recorded even when nothing was rebuilt, so that the next up_to_date check has
    // a current list.
    course.build().record_inputs(
        "course_tool", {"tool/CMakeFiles/"},
        {"CMakeLists.txt", "tool/CMakeLists.txt", "CMakePresets.json", "cmake/course.cmake"});
    if (!rebuilt)
        return;
    // argv is the tool's path followed by the original words and a null terminator. Its pointers
    // stay valid because argv_strings outlives execv.
    std::vector<std::string> argv_strings{self};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(argv_strings.size() + 1);
    for (std::string& a : argv_strings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv(rebuilt_mark, "1", 1);
    // COURSE_DIR was unset by run(), so it is set again for the new tool's Course::handed_over().
    setenv("COURSE_DIR", course.dir().c_str(), 1);
    // execv returns only if it fails. In that case the marks are undone and the old tool carries
    // on with this command.
    execv(self.c_str(), argv.data());
    // Not started anew: this one goes on.
    unsetenv(rebuilt_mark);
    unsetenv("COURSE_DIR");
}

void must_run(const Command& command)
{
    // A non-zero status ends the command with that status.
    if (const Ended e = run_foreground(command); e.status != 0)
        stop(e.status);
}

}  // namespace course::cli
