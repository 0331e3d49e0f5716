// ./course list and ./course new: the programs, and a new one.
#include "course.h"

#include "course/support/files.h"
#include "course/support/text.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace course::cli {

namespace {

namespace fs = std::filesystem;

// The source files of a program, main.cpp first, then its other .cpp and .h
// files; seen from the user's directory when that is not the course's.
std::string source_files(const Course& course, const std::string& dir)
{
    // Empty when the user works in the course's directory; otherwise every shown path gets the
    // course's directory in front, e.g. "COURSE/d/main.cpp" for dir "d", so the user can open it
    // from where they are.
    const std::string at = course.user_dir() == course.dir() ? "" : course.dir() + "/";
    std::vector<std::string> cpp, h;
    std::error_code ec;
    // With the error_code overload, a missing or unreadable directory just ends the loop, and the
    // list is then main.cpp alone.
    for (const auto& e : fs::directory_iterator(course.dir() + "/" + dir, ec)) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file(ec) || name == "main.cpp")
            continue;
        if (e.path().extension() == ".cpp")
            cpp.push_back(name);
        else if (e.path().extension() == ".h")
            h.push_back(name);
    }
    // Sorted so that the order does not depend on the directory's order; all .cpp files come
    // before all .h files.
    std::sort(cpp.begin(), cpp.end());
    std::sort(h.begin(), h.end());
    const std::string shown_dir = at + dir + "/";
    std::string out = shown_dir + "main.cpp";
    for (const auto* files : {&cpp, &h})
        for (const std::string& f : *files)
            out.append(" ").append(shown_dir).append(f);
    return out;
}

// Pads the first column to 16 characters after a two-space indent, e.g. "hello" gets 11 spaces, so
// the second column starts at column 19; a name of 16 or more characters is kept whole and
// followed by one space.
std::string row(const std::string& first, const std::string& second)
{
    std::string line = "  " + first;
    if (first.size() < 16)
        line += std::string(16 - first.size(), ' ');
    return line + " " + second + "\n";
}

// Writes FILE anew; false when it was there already or cannot be written.
bool write_new(const std::string& file, const std::string& text)
{
    // Mode "wx" opens only a file that does not exist yet, so an existing task, solution or list
    // file is never overwritten and the call fails instead.
    std::FILE* f = std::fopen(file.c_str(), "wx");
    if (f == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The result of fclose is checked as well, since buffered bytes are only written when the file
    // closes; the file is closed even when fwrite wrote too few bytes.
    return std::fclose(f) == 0 && written;
}

}  // namespace

int list_command(Course& course)
{
    const Catalog& c = course.catalog();
    std::cout << localized(
        {"The course's programs (./course run NAME); each one's source is in its "
         "directory:\n\n",
         "Программы курса (./course run ИМЯ); исходный код каждой — в её "
         "каталоге:\n\n"});
    // Each program takes two rows: its name and description, then its source files under an empty
    // first column.
    for (const Program& p : c.programs) {
        std::cout << row(p.name, localized(p.about));
        std::cout << row("", source_files(course, p.dir));
    }
    // This section is printed only when there are programs of your own; they show their sources on
    // the name's row, since they have no description.
    if (!c.own.empty()) {
        std::cout << localized({"\nPrograms of your own:\n\n", "\nСвои программы:\n\n"});
        for (const OwnProgram& p : c.own)
            std::cout << row(p.name, source_files(course, p.dir));
    }
    std::cout << std::flush;
    return 0;
}

namespace {

// An exercise of the course made from the templates, and its line at the end
// of the list, for the teacher to fill in.
int new_exercise(Course& course, const std::string& name)
{
    const Catalog& c = course.catalog();
    // A refused name is reported, and status 1 is returned before anything is made.
    if (const std::optional<Text> refused = name_refused(c, name, course.dir(), false)) {
        say(*refused);
        return 1;
    }
    const std::string exercises =
        c.exercise_list.empty() ? std::string("exercises") : c.exercises_dir;
    const std::string dir = exercises + "/" + name;
    const std::string at = course.dir() + "/" + dir;
    const std::string templates = course.dir() + "/tool/templates/";
    // Reads a template from tool/templates/ and puts the exercise's name where it has @NAME@.
    auto from = [&](const std::string& file) {
        return replaced(read_file(templates + file), "@NAME@", name);
    };
    std::error_code ec;
    if (fs::exists(at, ec)) {
        say({dir + "/ is there already. Choose another name.",
             dir + "/ уже есть. Выберите другое имя."});
        return 1;
    }
    const std::string program = from("main.cpp.in");
    // The chain stops at the first failure, and files made before it stay. The solution and the
    // starter both start as the same main.cpp template.
    if (!fs::create_directories(at, ec) || !write_new(at + "/task.en.md", from("task.en.md.in")) ||
        !write_new(at + "/task.ru.md", from("task.ru.md.in")) ||
        !write_new(at + "/solution.cpp", program) || !write_new(at + "/starter.cpp", program) ||
        !write_new(at + "/sessions.txt", from("exercise-sessions.txt.in"))) {
        say({"cannot make " + dir + "/", "не удаётся создать " + dir + "/"});
        return 1;
    }
    // Its line, after the exercises of the last lesson, where it may stand
    // whatever lesson the teacher writes there.
    std::string lesson;
    // The last program of kind Lesson in the catalog's order wins; the name stays empty when there
    // is none.
    for (const Program& p : c.programs)
        if (p.kind == ProgramKind::Lesson)
            lesson = p.name;
    const std::string list = course.dir() + "/" + exercises + "/exercises.txt";
    const std::string text = read_file(list);
    std::ofstream out(list, std::ios::binary | std::ios::app);
    // The list is read first so that a last line without a newline gets one; otherwise the new
    // line would join it. An empty list gets no leading newline.
    if (!text.empty() && text.back() != '\n')
        out << '\n';
    out << name << " | " << lesson << " | what to write (in English) | что написать (по-русски)\n";
    // This also fails when the list cannot be opened. The exercise's directory has already been
    // made by then.
    if (!out.flush()) {
        say({"cannot write " + exercises + "/exercises.txt",
             "не удаётся записать " + exercises + "/exercises.txt"});
        return 1;
    }
    say({"made " + dir +
             "/ (task.en.md, task.ru.md, solution.cpp, starter.cpp, sessions.txt) and "
             "its line at the end of " +
             exercises +
             "/exercises.txt; write there its lesson and "
             "what it asks for, write the solution, the starter, the texts and the cases' in "
             "lines, then: ./course record " +
             name,
         "готово: " + dir +
             "/ (task.en.md, task.ru.md, solution.cpp, starter.cpp, sessions.txt) "
             "и его строка в конце " +
             exercises +
             "/exercises.txt; впишите туда урок и что нужно "
             "написать, напишите решение, заготовку, тексты и строки in случаев, затем: "
             "./course record " +
             name});
    return 0;
}

}  // namespace

int new_command(Course& course, const std::vector<std::string>& args)
{
    // Two arguments with --exercise make an exercise; any other pair makes a lesson, and a single
    // argument makes a program of your own. The name is always the last argument.
    if (args.size() == 2 && args[0] == "--exercise")
        return new_exercise(course, args[1]);
    const bool lesson = args.size() == 2;
    const std::string& name = args.back();
    const Catalog& c = course.catalog();
    if (const std::optional<Text> refused = name_refused(c, name, course.dir(), lesson)) {
        say(*refused);
        return 1;
    }
    const std::string dir = (lesson ? c.lessons_dir : c.own_dir) + "/" + name;
    const std::string at = course.dir() + "/" + dir;
    std::error_code ec;
    // Only the parent is created here, so that create_directory below makes just the last level
    // and fails when the program's directory is already there. An error here shows up at that
    // call.
    fs::create_directories(fs::path(at).parent_path(), ec);
    const std::string main_cpp =
        replaced(read_file(course.dir() + "/tool/templates/main.cpp.in"), "@NAME@", name);
    if (!fs::create_directory(at, ec) ||
        !write_new(at + "/CMakeLists.txt", cmake_line(course.dir(), name) + "\n") ||
        !write_new(at + "/main.cpp", main_cpp)) {
        say({"cannot make " + dir + "/", "не удаётся создать " + dir + "/"});
        return 1;
    }
    // A program of your own ends here: it has no line in the list.
    if (!lesson) {
        say({"made " + dir + "/main.cpp and " + dir +
                 "/CMakeLists.txt; edit main.cpp, then: "
                 "./course run " +
                 name,
             "готово: " + dir + "/main.cpp и " + dir +
                 "/CMakeLists.txt; правьте main.cpp, затем: "
                 "./course run " +
                 name});
        return 0;
    }
    // Its line, at the end of the list, for the teacher to fill in.
    const std::string list = course.dir() + "/" + c.list_file;
    const std::string text = read_file(list);
    std::ofstream out(list, std::ios::binary | std::ios::app);
    if (!text.empty() && text.back() != '\n')
        out << '\n';
    // The second column of the new line is always "lesson", and the two description columns are
    // left for the teacher to fill in.
    out << name << " | lesson | what it shows (in English) | что он показывает (по-русски)\n";
    if (!out.flush()) {
        say({"cannot write " + c.list_file, "не удаётся записать " + c.list_file});
        return 1;
    }
    say({"made " + dir + "/main.cpp and " + dir + "/CMakeLists.txt, and its line at the end of " +
             c.list_file +
             "; write there what it shows, add its rows to README.md and "
             "README.ru.md, then: ./course record " +
             name,
         "готово: " + dir + "/main.cpp и " + dir + "/CMakeLists.txt, и его строка в конце " +
             c.list_file +
             "; впишите туда, что он показывает, добавьте его строки в README.md "
             "и README.ru.md, затем: ./course record " +
             name});
    return 0;
}

}  // namespace course::cli
