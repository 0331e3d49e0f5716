// Where an exercise's parts and a student's attempt are, starting an attempt,
// the hints of the cases and the progress through the course.
#include "course/exercises/exercises.h"

#include "course/support/files.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace course {

namespace fs = std::filesystem;

// A path relative to the course folder: start_exercise joins it to course_dir, and builds
// Started::dir and Started::kept from it.
std::string attempt_dir(const Catalog& catalog, const Exercise& e)
{
    return catalog.own_dir + "/" + e.name;
}

std::string exercise_sessions(const Exercise& e)
{
    return e.dir + "/sessions.txt";
}

std::string exercise_solution(const Exercise& e)
{
    return e.dir + "/solution.cpp";
}

std::string solution_target(const Exercise& e)
{
    return e.name + "_solution";
}

// The file name follows russian(). For example, build_dir "b" and exercise "loops" give
// b/exercises/loops/task.ru.md or b/exercises/loops/task.en.md.
std::string task_file(const std::string& build_dir, const Exercise& e)
{
    return build_dir + "/exercises/" + e.name + "/task." + (russian() ? "ru" : "en") + ".md";
}

namespace {

// Each failure in this file to create something ends here as an ExerciseError with English and
// Russian text, where `what` is the path as the user sees it.
[[noreturn]] void cannot(const std::string& what, const std::error_code& ec)
{
    throw ExerciseError({"cannot make " + what + ": " + ec.message(),
                         "не удаётся создать " + what + ": " + ec.message()});
}

// Any earlier content is truncated. An open that fails leaves the stream failed, so it shows up at
// the flush too, and it is reported as a generic I/O error under the name `shown`.
void write_file(const fs::path& path, const std::string& text, const std::string& shown)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush())
        cannot(shown, std::make_error_code(std::errc::io_error));
}

}  // namespace

// If the attempt folder already exists, everything in it except attempt-N folders moves into the
// lowest free attempt-N, and Started::kept names that folder. Otherwise the folder is created. In
// both cases main.cpp receives the exercise's starter.cpp and CMakeLists.txt receives cmake_line.
Started start_exercise(const std::string& course_dir, const Catalog& catalog, const Exercise& e,
                       const std::string& cmake_line)
{
    Started started;
    started.dir = attempt_dir(catalog, e);
    const fs::path dir = fs::path(course_dir) / started.dir;
    std::error_code ec;
    // An error here counts as "absent", so the else branch then tries to create the folder and
    // reports any failure there.
    if (fs::exists(dir, ec)) {
        int n = 1;
        // Takes the lowest free number, so gaps are filled: with attempt-1 and attempt-3 present,
        // n becomes 2.
        while (fs::exists(dir / ("attempt-" + std::to_string(n)), ec))
            ++n;
        const std::string kept = "attempt-" + std::to_string(n);
        fs::create_directory(dir / kept, ec);
        if (ec)
            cannot(started.dir + "/" + kept, ec);
        // Everything of the attempt but its earlier attempts moves: the
        // folder is then the starter's alone.
        std::vector<fs::path> moved;
        // Names are all collected before any rename, so the loop never iterates a directory that
        // is changing. The new attempt-N is skipped by the prefix test, like every earlier
        // attempt.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.rfind("attempt-", 0) != 0)
                moved.push_back(it->path());
        }
        for (const fs::path& from : moved) {
            fs::rename(from, dir / kept / from.filename(), ec);
            if (ec)
                cannot(started.dir + "/" + kept + "/" + from.filename().string(), ec);
        }
        started.kept = started.dir + "/" + kept;
    } else {
        fs::create_directories(dir, ec);
        if (ec)
            cannot(started.dir, ec);
    }
    // The starter is read from the exercise's folder under course_dir, and main.cpp is overwritten
    // whether or not an attempt was kept.
    write_file(dir / "main.cpp", read_file(course_dir + "/" + e.dir + "/starter.cpp"),
               started.dir + "/main.cpp");
    write_file(dir / "CMakeLists.txt", cmake_line + "\n", started.dir + "/CMakeLists.txt");
    return started;
}

// Returns the first comment line that starts with "# ru:" or "# en:", chosen by russian(). Leading
// spaces and tabs and trailing spaces and CRs are removed, so "# en:  check the sign \r" gives
// "check the sign". If no line matches, the result is an empty string.
std::string case_hint(const Case& c)
{
    const std::string mark = russian() ? "# ru:" : "# en:";
    std::string_view text = c.comment;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline consumes the rest, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.rfind(mark, 0) != 0)
            continue;
        line.remove_prefix(mark.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.remove_suffix(1);
        return std::string(line);
    }
    return {};
}

// An empty lesson counts every row, and any other value counts only that lesson's rows. passed
// counts only rows in the Passes state.
Progress progress_of(const std::vector<ExerciseRow>& rows, std::string_view lesson)
{
    Progress p;
    for (const ExerciseRow& row : rows) {
        if (!lesson.empty() && row.exercise->lesson != lesson)
            continue;
        ++p.total;
        p.passed += row.state == ExerciseState::Passes ? 1 : 0;
    }
    return p;
}

// Returns the first unpassed row after the last passed one, so pass, fail, pass, fail gives the
// fourth. If nothing unpassed follows, it wraps to the first unpassed row from the start. It
// returns null when every row passes or rows is empty.
const Exercise* next_exercise(const std::vector<ExerciseRow>& rows)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].state == ExerciseState::Passes)
            from = i + 1;
    for (std::size_t i = from; i < rows.size(); ++i)
        if (rows[i].state != ExerciseState::Passes)
            return rows[i].exercise;
    for (const ExerciseRow& row : rows)
        if (row.state != ExerciseState::Passes)
            return row.exercise;
    return nullptr;
}

}  // namespace course
