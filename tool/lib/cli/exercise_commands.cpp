// The student's commands for the exercises: the list with the progress,
// start, task, check of an attempt (through check), watch and solution.
//
// An attempt is checked as check checks a lesson, with the checked build's
// hints and crash words, but it stops at the first case that fails and shows
// that one with its hint; --all shows every case. Whether an attempt passes
// is only ever what such a check said of the program as it is built now:
// the list keeps a check's answer in the build, under a key made of the
// program's bytes, the cases' and the tool's, so it checks again whenever
// any of them changed.
#include "course.h"

#include "course/advice/names.h"
#include "course/checking/check.h"
#include "course/exercises/exercises.h"
#include "course/process/file_watch.h"
#include "course/process/proc.h"
#include "course/report/report.h"
#include "course/support/files.h"
#include "course/support/text.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace course::cli {

namespace {

namespace fs = std::filesystem;

// The exercise NAME, or what is wrong said (with the nearest names) and the
// command stopped with STATUS.
const Exercise& exercise_named(Course& course, const std::string& name, int status)
{
    const Catalog& c = course.catalog();
    if (const Exercise* e = c.find_exercise(name))
        return *e;
    std::vector<std::string> names;
    names.reserve(c.exercises.size());
    for (const Exercise& e : c.exercises)
        names.push_back(e.name);
    say(Text{"there is no exercise '" + name + "'.", "задания '" + name + "' нет."} +
        did_you_mean(name, names) +
        Text{" ./course exercises lists them.", " Список: ./course exercises."});
    stop(status);
}

bool started(Course& course, const Exercise& e)
{
    std::error_code ec;
    // An attempt counts as started once main.cpp exists in its attempt directory. The error code
    // is swallowed, so a path that cannot be examined reads as not started.
    return fs::exists(course.dir() + "/" + attempt_dir(course.catalog(), e) + "/main.cpp", ec);
}

// Whether the student has started E; where not, says how to.
bool started_or_said(Course& course, const Exercise& e)
{
    if (started(course, e))
        return true;
    say({"you have not started " + e.name + " yet: ./course start " + e.name,
         "задание " + e.name + " ещё не начато: ./course start " + e.name});
    return false;
}

// A check's answer kept for the list: the key of what it was about.
std::string check_key(const std::string& program, const std::string& cases)
{
    // The key is a 64-bit xor-and-multiply hash folded over the program's bytes, the cases file's
    // bytes, the tool's path and the tool's write time. Any change to one of them changes the key,
    // so a kept answer goes stale.
    std::uint64_t hash = 14695981039346656037ULL;
    auto take = [&](std::string_view bytes) {
        for (char ch : bytes) {
            hash ^= static_cast<unsigned char>(ch);
            hash *= 1099511628211ULL;
        }
        // A separator byte after each field means that bytes moved from the end of one field to
        // the start of the next still give a different key.
        hash ^= 0xff;
        hash *= 1099511628211ULL;
    };
    std::error_code ec;
    take(read_file(program));
    take(read_file(cases));
    // Hashing the running tool's path and modification time makes every kept answer stale once the
    // tool is rebuilt. A check is then redone with the new tool.
    const std::string tool = proc::self_exe();
    take(tool);
    take(std::to_string(
        static_cast<long long>(fs::last_write_time(tool, ec).time_since_epoch().count())));
    return std::to_string(hash);
}

std::string kept_answer_file(const Course& course, const Exercise& e)
{
    // Kept answers live in the run build's directory, so removing the build forgets every answer.
    return course.build().dir() + "/exercise-checks/" + e.name;
}

void keep_answer(const Course& course, const Exercise& e, const std::string& key, bool passes)
{
    std::error_code ec;
    fs::create_directories(course.build().dir() + "/exercise-checks", ec);
    // The file holds a single line, "KEY passes" or "KEY fails", and is overwritten by each check.
    // state_of reads both words back.
    std::ofstream(kept_answer_file(course, e), std::ios::trunc)
        << key << (passes ? " passes\n" : " fails\n");
}

struct Checked {
    bool built = false;
    std::size_t passed = 0, total = 0;
    // A build is required; an attempt that built but has zero cases passes, since 0 == 0.
    bool passes() const { return built && passed == total; }
};

// The attempt at E built (quietly: the list's) and held to its cases, in
// order, up to the first that fails or all of them (ALL); each that fails is
// shown unless QUIET.
Checked check_attempt(Course& course, const Exercise& e, bool all, bool quiet)
{
    Checked checked;
    const Catalog& c = course.catalog();
    // Status 2 is what the command stops with if the attempt directory does not resolve to a
    // program.
    const Found found = course.resolve(attempt_dir(c, e), 2);
    // The quiet path used by the list configures only where the program's build directory is
    // missing. It builds with a no-op callback and says nothing. The other path goes through
    // build_for_run, which shows compiler messages and hints.
    if (quiet) {
        std::error_code ec;
        if (!fs::is_directory(course.build().dir() + "/" + found.dir, ec))
            course.configure(found.name);
        if (!course.build().up_to_date(found.name) && !course.build().build(found.name, [] {}).ok)
            return checked;
    } else if (!course.build_for_run(found)) {
        return checked;
    }
    if (!course.build().up_to_date(found.name))
        course.record_inputs(found);
    checked.built = true;
    // The sandbox packages are installed before any case runs; a failed install stops the command
    // with the script's status.
    course.install(PackageSet::Sandbox);
    const std::string shown = exercise_sessions(e);
    const std::string file = course.dir() + "/" + shown;
    const Sessions s = read_sessions(file, shown);
    const std::string program = course.build().program(found.name);
    const std::string sources = course.dir() + "/" + found.dir;
    // The key is taken after the build so that it covers the binary just built, matching what
    // state_of computes later for the same program.
    const std::string key = check_key(program, file);
    checked.total = s.cases.size();
    for (const Case& one : s.cases) {
        CaseResult r = check_case(program, one, s.limits);
        // Verdict::None is a case that matches. Passing cases are counted, and also printed unless
        // quiet.
        if (r.verdict == Verdict::None) {
            ++checked.passed;
            if (!quiet)
                std::cerr << case_text(e.name, one, r);
            continue;
        }
        if (!quiet) {
            // Crash words are worked out only for failures that are shown; the quiet check skips
            // them.
            r.explained = crash_words(r, sources, true);
            std::string text = case_text(e.name, one, r);
            const std::string hint = case_hint(one);
            if (!hint.empty())
                text.insert(text.find('\n') + 1,
                            localized({"  hint: ", "  подсказка: "}) + hint + "\n");
            std::cerr << text;
        }
        // Without ALL the loop stops at the first failure, so passed counts only the cases before
        // it. For example, five cases failing at the third give 2 of 5.
        if (!all)
            break;
    }
    // An answer is kept for every check that got as far as building, quiet or not. A failed build
    // returns above and keeps nothing.
    keep_answer(course, e, key, checked.passes());
    return checked;
}

// What the list shows of E: not started, started, or passes (by a check).
ExerciseState state_of(Course& course, const Exercise& e)
{
    if (!started(course, e))
        return ExerciseState::NotStarted;
    try {
        const Found found = course.resolve(attempt_dir(course.catalog(), e), 2);
        // A kept answer is trusted only when the build is up to date and the stored key equals the
        // current one. Otherwise the attempt is built and checked quietly again.
        if (course.build().up_to_date(found.name)) {
            const std::string key = check_key(course.build().program(found.name),
                                              course.dir() + "/" + exercise_sessions(e));
            std::ifstream kept(kept_answer_file(course, e));
            std::string kept_key, answer;
            if (kept >> kept_key >> answer && kept_key == key)
                return answer == "passes" ? ExerciseState::Passes : ExerciseState::Started;
        }
        return check_attempt(course, e, false, true).passes() ? ExerciseState::Passes
                                                              : ExerciseState::Started;
    } catch (const Stop&) {
        return ExerciseState::Started;
    } catch (const SessionsError&) {
        return ExerciseState::Started;
    }
}

std::vector<ExerciseRow> rows_of(Course& course)
{
    std::vector<ExerciseRow> rows;
    // Each row goes through state_of, so listing may build and check every started attempt whose
    // kept answer is stale.
    for (const Exercise& e : course.catalog().exercises)
        rows.push_back({&e, state_of(course, e)});
    return rows;
}

std::string fraction(Progress p)
{
    // For example, a passed count of 3 and a total of 5 give "3 of 5" or "3 из 5".
    return std::to_string(p.passed) + localized({" of ", " из "}) + std::to_string(p.total);
}

void say_next(const std::vector<ExerciseRow>& rows, Course& course)
{
    const Exercise* next = next_exercise(rows);
    if (next == nullptr) {
        say({"every exercise of the course passes", "все задания курса решены"});
        return;
    }
    // An exercise already begun gets a check suggested; one not begun gets start.
    const bool begun = started(course, *next);
    say(Text{"next: ", "дальше: "} + next->name +
        (begun ? Text{" (./course check ", " (./course check "}
               : Text{" (./course start ", " (./course start "}) +
        next->name + ")");
}

void show_task(const Course& course, const Exercise& e)
{
    // The task's text is read from the build directory, so it is absent until the build has been
    // configured.
    const std::string file = task_file(course.build().dir(), e);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        say({"the task's text is not in the build (" + file + "); configure it: ./course list",
             "текста задания нет в сборке (" + file + "); настройте её: ./course list"});
        return;
    }
    std::cout << in.rdbuf() << std::flush;
}

}  // namespace

int exercises_command(Course& course, const std::vector<std::string>& /*args*/)
{
    const Catalog& c = course.catalog();
    if (c.exercises.empty()) {
        say({"the course has no exercises", "в курсе нет заданий"});
        return 0;
    }
    const std::vector<ExerciseRow> rows = rows_of(course);
    std::cout << localized({"The course's exercises, lesson by lesson (./course start NAME "
                            "begins one):\n",
                            "Задания курса, по урокам (./course start ИМЯ начинает "
                            "задание):\n"});
    std::string lesson;
    for (const ExerciseRow& row : rows) {
        const Exercise& e = *row.exercise;
        // A lesson header, with that lesson's progress, is printed whenever the lesson changes
        // from the previous row. This relies on a lesson's exercises being adjacent in the
        // catalog's order.
        if (e.lesson != lesson) {
            lesson = e.lesson;
            std::cout << "\n" << lesson << "  " << fraction(progress_of(rows, lesson)) << "\n";
        }
        // The marks are indexed by the ExerciseState value, so their order must stay NotStarted,
        // Started, Passes.
        const Text marks[] = {
            {"[ ]      ", "[ ]      "}, {"[started]", "[начато] "}, {"[passes] ", "[решено] "}};
        std::string name = e.name;
        // Names are padded to 22 columns and longer ones are kept whole. For example, "sum" gets
        // 19 trailing spaces.
        name.resize(std::max<std::size_t>(name.size(), 22), ' ');
        std::cout << "  " << localized(marks[static_cast<int>(row.state)]) << " " << name << " "
                  << localized(e.task) << "\n";
    }
    std::cout << "\n"
              << localized({"The course: ", "Весь курс: "}) << fraction(progress_of(rows))
              << localized({" pass\n", " решено\n"}) << std::flush;
    say_next(rows, course);
    return 0;
}

int start_exercise_command(Course& course, const std::vector<std::string>& args)
{
    const Exercise* e = nullptr;
    if (args.empty()) {
        // With no argument, the next exercise is chosen from the progress, which may check every
        // started attempt first.
        e = next_exercise(rows_of(course));
        if (e == nullptr) {
            say({"every exercise of the course passes", "все задания курса решены"});
            return 0;
        }
    } else {
        e = &exercise_named(course, args[0], 1);
    }
    Started done;
    try {
        // start_exercise reports failure as an ExerciseError, whose text is said before returning
        // 1.
        done =
            start_exercise(course.dir(), course.catalog(), *e, cmake_line(course.dir(), e->name));
    } catch (const ExerciseError& error) {
        say(error.text);
        return 1;
    }
    show_task(course, *e);
    // kept is non-empty only when an earlier attempt was moved aside to make room for this start.
    if (!done.kept.empty())
        say({"your earlier attempt is kept in " + done.kept + "/",
             "прежнее решение сохранено в " + done.kept + "/"});
    say({"write your program in " + done.dir + "/main.cpp, then: ./course check " + e->name +
             " (or ./course watch " + e->name + ", which checks at every save)",
         "пишите программу в " + done.dir + "/main.cpp, затем: ./course check " + e->name +
             " (или ./course watch " + e->name + " — проверка при каждом сохранении)"});
    return 0;
}

int task_command(Course& course, const std::vector<std::string>& args)
{
    // args[0] is read unchecked, so callers must pass the exercise's name.
    show_task(course, exercise_named(course, args[0], 1));
    return 0;
}

int check_exercise(Course& course, const std::string& name, bool all)
{
    const Exercise& e = exercise_named(course, name, 2);
    if (!started_or_said(course, e))
        return 2;
    // The compiler's language is set before check_attempt builds, so its messages follow the
    // user's language.
    course.compiler_language();
    Checked checked;
    try {
        checked = check_attempt(course, e, all, false);
    } catch (const SessionsError& error) {
        std::cerr << error.what() << "\n";
        return 2;
    }
    // A failed build has already been reported by build_for_run, so only the status remains.
    if (!checked.built)
        return 1;
    if (checked.passes()) {
        say({e.name + " passes: every case matches (" + fraction({checked.passed, checked.total}) +
                 "); the reference solution: ./course solution " + e.name,
             e.name + " решено: все случаи совпали (" + fraction({checked.passed, checked.total}) +
                 "); решение автора: ./course solution " + e.name});
        // After a pass the next exercise is suggested; rows_of re-derives every row, using kept
        // answers where they still match.
        say_next(rows_of(course), course);
        return 0;
    }
    if (all)
        say({e.name + ": " + fraction({checked.passed, checked.total}) + " cases match",
             e.name + ": совпало случаев: " + fraction({checked.passed, checked.total})});
    else
        say({e.name + ": the case above does not match; every case: ./course check --all " + e.name,
             e.name + ": случай выше не совпал; все случаи: ./course check --all " + e.name});
    return 1;
}

int watch_command(Course& course, const std::vector<std::string>& args)
{
    const Exercise& e = exercise_named(course, args[0], 2);
    if (!started_or_said(course, e))
        return 2;
    const std::string dir = attempt_dir(course.catalog(), e);
    std::optional<FileWatch> watch;
    try {
        // FileWatch reports a directory it cannot watch by throwing std::system_error.
        watch.emplace(course.dir() + "/" + dir);
    } catch (const std::system_error& error) {
        say({"cannot watch " + dir + "/: " + error.what(),
             "не удаётся следить за " + dir + "/: " + error.what()});
        return 2;
    }
    // The exit status is the last check's.
    int last = 0;
    for (;;) {
        try {
            // check_exercise can stop the command through resolve, install or catalog. The stop is
            // caught so that watching goes on until the user ends it.
            last = check_exercise(course, e.name, false);
        } catch (const Stop& stopped) {
            last = stopped.status;  // said already; the next save checks again
        }
        say({"waiting for you to save a file of " + dir +
                 "/; to stop, type q and Enter, or press Ctrl-C",
             "жду, когда вы сохраните файл в " + dir +
                 "/; чтобы закончить, наберите q и Enter или нажмите Ctrl-C"});
        // wait blocks until a file in the directory is saved or the user asks to stop.
        if (watch->wait() == FileWatch::Event::Stop)
            return last;
        std::cerr << "\n";
        say({"a file of " + dir + "/ was saved: checking again",
             "файл в " + dir + "/ сохранён: проверяю снова"});
    }
}

int solution_command(Course& course, const std::vector<std::string>& args)
{
    const Exercise& e = exercise_named(course, args[0], 1);
    // state_of may build and quietly check the attempt here, so the solution appears only for an
    // attempt that passes as it is built now.
    if (!started(course, e) || state_of(course, e) != ExerciseState::Passes) {
        say({"the reference solution of " + e.name +
                 " is shown once your attempt passes (./course "
                 "check " +
                 e.name + ")",
             "решение автора для " + e.name +
                 " показывается, когда ваше решение пройдёт "
                 "проверку (./course check " +
                 e.name + ")"});
        return 1;
    }
    std::cout << read_file(course.dir() + "/" + exercise_solution(e)) << std::flush;
    return 0;
}

}  // namespace course::cli
