// Which program a name or a path means, and why a new program may not take
// a name; what is wrong is said in both languages.
#include "course/programs/resolve.h"

#include "course/advice/names.h"
#include "course/support/files.h"
#include "course/support/text.h"

#include <filesystem>

namespace course {

namespace {

namespace fs = std::filesystem;

// Any error from the check counts as not there.
bool there(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(p, ec);
}

// The name of the program whose directory PATH is (or holds the file PATH),
// when that directory lies in one of DIRS; empty otherwise.
std::string program_at(fs::path path, const std::vector<fs::path>& dirs)
{
    std::error_code ec;
    // A file stands for the directory holding it, so "lessons/hello/main.cpp" names the same
    // program as "lessons/hello".
    if (fs::is_regular_file(path, ec))
        path = path.parent_path();
    if (!fs::is_directory(path, ec))
        return {};
    // The canonical form resolves ".", ".." and symbolic links, so the parent can be compared with
    // canonical course directories. For example, .../lessons/hello has parent .../lessons and
    // gives "hello", while a folder nested one deeper matches none.
    const fs::path dir = fs::canonical(path, ec);
    if (ec)
        return {};
    for (const fs::path& d : dirs)
        if (dir.parent_path() == d)
            return dir.filename().string();
    return {};
}

// resolve_program calls this only for an own program whose state is not Built; Taken, and Built
// too, fall through to the message about a clashing target.
Text not_built(const OwnProgram& own, const std::string& course_dir)
{
    const std::string lists = own.dir + "/CMakeLists.txt";
    const std::string line = cmake_line(course_dir, own.name);
    switch (own.state) {
    case OwnProgram::State::NoTarget:
        return {lists + " builds no program; write into it the line: " + line,
                lists + " не собирает никакой программы; напишите в него строку: " + line};
    case OwnProgram::State::OtherTarget:
        return {lists + " builds the program '" + own.target + "', not '" + own.name +
                    "'; write there: " + line,
                lists + " собирает программу '" + own.target + "', а не '" + own.name +
                    "'; напишите там: " + line};
    case OwnProgram::State::Taken:
    case OwnProgram::State::Built: break;
    }
    return {own.dir + "/ is not built: the build already has a target named " + own.name +
                "; rename the directory and the name in its CMakeLists.txt",
            own.dir + "/ не собирается: в сборке уже есть цель с именем " + own.name +
                "; переименуйте каталог и имя в его CMakeLists.txt"};
}

// What a new program NAME is told where DIR (from the course's directory)
// is there already.
std::optional<Text> already_there(const std::string& name, const std::string& dir,
                                  const std::string& course_dir)
{
    const fs::path path = fs::path(course_dir) / dir;
    std::error_code ec;
    // A directory is checked first, following symbolic links, so it gets the directory wording.
    if (fs::is_directory(path, ec))
        return Text{"'" + name + "' is taken: there is already a directory " + dir +
                        "/. Choose another name.",
                    "имя '" + name + "' занято: уже есть каталог " + dir +
                        "/. Выберите другое имя."};
    // symlink_status also finds a plain file, or a link whose target is gone, that the directory
    // check passed over.
    if (fs::exists(fs::symlink_status(path, ec)))
        return Text{"'" + name + "' is taken: there is already a file " + dir +
                        ". Choose another name.",
                    "имя '" + name + "' занято: уже есть файл " + dir + ". Выберите другое имя."};
    return std::nullopt;
}

}  // namespace

std::string cmake_line(const std::string& course_dir, std::string_view name)
{
    // The line is the template's whole text with trailing newlines and carriage returns dropped
    // and each @NAME@ replaced; a template of several lines keeps its inner line breaks.
    std::string line = read_file(course_dir + "/tool/templates/CMakeLists.txt.in");
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return replaced(line, "@NAME@", name);
}

Found resolve_program(const Catalog& catalog, std::string_view arg, const std::string& user_dir,
                      const std::string& course_dir)
{
    std::string name(arg);
    // Trailing slashes are dropped, but one character is always kept: "hello/" becomes "hello",
    // and "/" stays "/".
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    // Anything with a slash, and "." or "..", is taken as a path; a plain name goes straight to
    // the catalog lookups below.
    if (name.find('/') != std::string::npos || name == "." || name == "..") {
        // A relative path is tried from the user's directory, then from the course's, then from
        // its own-programs directory. The first that exists is kept; when none does, the last is
        // used and program_at finds nothing there.
        fs::path path = name[0] == '/' ? fs::path(name) : fs::path(user_dir) / name;
        if (!there(path))
            path = fs::path(course_dir) / name;
        if (!there(path))
            path = fs::path(course_dir) / catalog.own_dir / name;
        std::error_code ec;
        // Should this fail, course is empty and no canonical directory can equal the compared
        // ones, so the path is refused.
        const fs::path course = fs::canonical(course_dir, ec);
        name = program_at(path, {course / catalog.lessons_dir, course / catalog.own_dir});
        if (name.empty()) {
            const std::string lessons = course.string() + "/" + catalog.lessons_dir;
            const std::string own = course.string() + "/" + catalog.own_dir;
            throw NoProgram(
                {{"'" + std::string(arg) +
                      "' is not a program of this course: a program is a directory in " + lessons +
                      " or " + own,
                  "'" + std::string(arg) +
                      "' — не программа этого курса: программа — это каталог в " + lessons +
                      " или " + own}});
        }
    }
    // Course programs are looked up before own ones, so where both share a name the course's wins.
    if (const Program* p = catalog.find(name))
        return {name, p->dir, false, p->kind};
    if (const OwnProgram* own = catalog.find_own(name)) {
        // An own program that the configure could not build is refused, with advice matched to its
        // state.
        if (own->state != OwnProgram::State::Built)
            throw NoProgram({not_built(*own, course_dir)});
        return {name, own->dir, true, ProgramKind::Lesson};
    }
    const std::string dir = catalog.own_dir + "/" + name;
    // A folder with main.cpp and an admissible name but no own record is taken to lack only its
    // CMakeLists.txt, so the advice gives the line to write.
    if (catalog.rule.admits(name) && there(fs::path(course_dir) / dir / "main.cpp")) {
        const std::string line = cmake_line(course_dir, name);
        throw NoProgram({{dir + "/ has a main.cpp but no CMakeLists.txt; write into " + dir +
                              "/CMakeLists.txt the line: " + line,
                          "в " + dir + "/ есть main.cpp, но нет CMakeLists.txt; напишите в " + dir +
                              "/CMakeLists.txt строку: " + line}});
    }
    // The last resort adds close names from every course and own program and points at the list
    // command.
    throw NoProgram({Text{"there is no program named '" + name + "'.",
                          "программы с именем '" + name + "' нет."} +
                         did_you_mean(name, catalog.names()),
                     {"./course list names them all.", "./course list перечисляет их все."}});
}

// The checks run in a fixed order, and the first that fails gives the answer: the name rule,
// course programs, exercises, existing folders or files, then reserved names. nullopt means the
// name is free.
std::optional<Text> name_refused(const Catalog& catalog, std::string_view name,
                                 const std::string& course_dir, bool as_lesson)
{
    const std::string n(name);
    if (!catalog.rule.admits(name))
        return Text{"'" + n + "' " + catalog.rule.breaks().en + " (for example: my_program)",
                    "'" + n + "' " + catalog.rule.breaks().ru + " (например: my_program)"};
    if (catalog.find(name) != nullptr)
        return Text{"'" + n + "' is taken: it is a program of the course (./course run " + n +
                        " runs it). Choose another name.",
                    "имя '" + n + "' занято: это программа курса (./course run " + n +
                        " запускает её). Выберите другое имя."};
    if (catalog.find_exercise(name) != nullptr)
        return Text{"'" + n + "' is taken: it is an exercise of the course (./course start " + n +
                        " begins your attempt at it). Choose another name.",
                    "имя '" + n + "' занято: это задание курса (./course start " + n +
                        " начинает его решение). Выберите другое имя."};
    // Its own folder first, then the other: a lesson over a program of one's
    // own, or the other way round, would hide one of them.
    const std::string first = (as_lesson ? catalog.lessons_dir : catalog.own_dir) + "/" + n;
    const std::string second = (as_lesson ? catalog.own_dir : catalog.lessons_dir) + "/" + n;
    // Either folder holding the name refuses it, and the first one found chooses the wording.
    for (const std::string* dir : {&first, &second})
        if (std::optional<Text> taken = already_there(n, *dir, course_dir))
            return taken;
    if (catalog.is_reserved(name))
        return Text{"'" + n + "' is reserved for the build. Choose another name.",
                    "имя '" + n + "' занято под сборку. Выберите другое имя."};
    return std::nullopt;
}

}  // namespace course
