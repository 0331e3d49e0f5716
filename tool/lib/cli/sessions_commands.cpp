// ./course check and ./course record: a program held to its recorded
// sessions, and its sessions recorded anew (record.h).
//
// check holds the program to each case of its sessions file (check.h): the
// bytes it writes, where it reads and waits for a key, within the limits;
// for a case that fails it names the fault, shows the input and, where the
// output differs, the lines that differ. Exit status 0 when every case
// matches, 1 when one does not, 2 when the file or the program cannot be
// used. Both run the program with LANG=C.UTF-8, whatever the user's
// locale, so a recording made on one machine checks on another.
#include "course.h"

#include "course/checking/check.h"
#include "course/checking/record.h"
#include "course/exercises/exercises.h"
#include "course/report/report.h"
#include "course/support/text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace course::cli {

namespace {

// Each case of the program NAME (its path PROGRAM, its sources in SOURCES)
// held to its sessions: what fails is told case by case, with a crash in
// plain words and what went to standard error (report.h's case_text).
int check_sessions(const std::string& name, const Sessions& s, const std::string& program,
                   const std::string& sources)
{
    int failed = 0;
    for (const Case& c : s.cases) {
        CaseResult r = check_case(program, c, s.limits);
        r.explained = crash_words(r, sources, true);
        failed += r.verdict == Verdict::None ? 0 : 1;
        std::cerr << case_text(name, c, r);
    }
    const std::string count = std::to_string(s.cases.size());
    if (failed == 0) {
        say({name + ": " + count + (s.cases.size() == 1 ? " case matches" : " cases match"),
             name + ": совпало случаев: " + count});
        return 0;
    }
    const std::string differ = std::to_string(failed);
    say({name + ": " + differ + " of " + count + " cases differ",
         name + ": не совпало случаев: " + differ + " из " + count});
    return 1;
}

// Program NAME (its path PROGRAM) held to FILE, or recorded into it; the
// messages name the file SHOWN.
int sessions_of(bool recording, const std::string& name, const std::string& file,
                const std::string& shown, const std::string& program)
{
    try {
        if (recording) {
            const Recording done = record(name, file, shown, program);
            std::cerr << done.text << std::flush;
            return done.status;
        }
        if (!std::ifstream(file).good()) {
            // record would take what the program writes now for the truth:
            // right for a teacher's own solution, never for a student's.
            say({name + " has no recorded sessions (" + shown +
                     "). A student's program is checked against an exercise with: ./course "
                     "grade EXERCISE FOLDER. Your own solution's output becomes its cases with: "
                     "./course record " +
                     name,
                 "у " + name + " нет записанных сеансов (" + shown +
                     "). Программу ученика проверяют по заданию так: ./course grade ЗАДАНИЕ "
                     "ПАПКА. Вывод вашего собственного решения становится его случаями так: "
                     "./course record " +
                     name});
            return 2;
        }
        // The program's sources: the folder of its sessions file.
        std::error_code ec;
        const std::string sources =
            std::filesystem::absolute(std::filesystem::path(file).parent_path(), ec).string();
        return check_sessions(name, read_sessions(file, shown), program, sources);
    } catch (const SessionsError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        say({std::string("cannot run the program: ") + e.what(),
             std::string("не удаётся запустить программу: ") + e.what()});
        return 2;
    }
}

// Builds program ARG for check and record and holds it to its sessions, or
// records them; a name it cannot use stops it with UNKNOWN_STATUS.
int sessions_of_program(Course& course, bool recording, const std::string& arg, int unknown_status)
{
    // An exercise is recorded from its reference solution.
    if (const Exercise* e = course.catalog().find_exercise(arg); e != nullptr && recording) {
        const Found solution{solution_target(*e), e->dir, false, ProgramKind::Lesson};
        course.compiler_language();
        course.install(PackageSet::Sandbox);
        if (!course.build_for_run(solution))
            return 1;
        const std::string shown = exercise_sessions(*e);
        return sessions_of(true, e->name, course.dir() + "/" + shown, shown,
                           course.build().program(solution.name));
    }
    const Found found = course.resolve(arg, unknown_status);
    if (found.is_qt()) {
        say({found.name +
                 " stays in Qt's event loop until it is ended: it has no recorded sessions",
             found.name + " остаётся в цикле событий Qt, пока его не завершат: записанных сеансов "
                          "у него нет"});
        return 1;
    }
    course.compiler_language();
    course.install(PackageSet::Sandbox);
    if (!course.build_for_run(found))
        return 1;
    // The file is named as from the course's directory.
    const std::string shown = found.dir + "/sessions.txt";
    return sessions_of(recording, found.name, course.dir() + "/" + shown, shown,
                       course.build().program(found.name));
}

}  // namespace

bool sessions_file_form(const std::vector<std::string>& args)
{
    return args.size() == 5 && args[0] == "--sessions" && args[2] == "--program";
}

int check_command(std::optional<Course>& course, const std::vector<std::string>& args)
{
    if (sessions_file_form(args))
        return sessions_of(false, args[4], args[1], args[1], args[3]);
    if (!course)
        return started_without_the_script("check");
    std::vector<std::string> names = args;
    // --all: every case of an exercise, not only the first that fails.
    const bool all = std::find(names.begin(), names.end(), "--all") != names.end();
    names.erase(std::remove(names.begin(), names.end(), "--all"), names.end());
    if (names.empty()) {
        const Catalog& c = course->catalog();
        for (const std::string& name : c.names())
            if (std::ifstream(course->dir() + "/" + c.dir_of(name) + "/sessions.txt").good())
                names.push_back(name);
    }
    // Each program on its own: one that is unknown or does not build is
    // reported, and the others are still checked. 0: every case matches;
    // 1: a case differs or a program does not build; 2: a name or a file
    // cannot be used.
    int status = 0;
    for (const std::string& name : names) {
        int one = 0;
        try {
            // An exercise's name means the student's attempt at it.
            if (course->catalog().find_exercise(name) != nullptr)
                one = check_exercise(*course, name, all);
            else
                one = sessions_of_program(*course, false, name, 2);
        } catch (const Stop& s) {
            one = s.status;
        }
        status = std::max(status, one);
    }
    return status;
}

int record_command(std::optional<Course>& course, const std::vector<std::string>& args)
{
    if (sessions_file_form(args))
        return sessions_of(true, args[4], args[1], args[1], args[3]);
    if (!course)
        return started_without_the_script("record");
    return sessions_of_program(*course, true, args[0], 1) == 0 ? 0 : 1;
}

}  // namespace course::cli
