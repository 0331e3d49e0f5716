// The command line: which command, the usage, and the commands that need
// little more than that.
#include "course/cli/cli.h"

#include "course.h"

#include "course/advice/names.h"
#include "course/grading/grade.h"
#include "course/process/process.h"
#include "course/report/report.h"
#include "course/runner/runner.h"
#include "course/sessions/sessions.h"
#include "course/support/text.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace course::cli {

namespace {

using Args = std::vector<std::string>;

// What a command takes after its name, each a form of its usage.
bool anything(const Args&)
{
    // Accepts any words after the command, including none.
    return true;
}
bool some_words(const Args& args)
{
    return !args.empty();
}
bool a_name_first(const Args& args)
{
    // Only the first word has to be a non-empty name; the words after it, such as run's ARGs, are
    // not checked.
    return !args.empty() && !args[0].empty();
}
bool new_forms(const Args& args)
{
    // Either exactly one non-empty name that is not a flag, or a flag followed by a non-empty
    // name. For example, "new --lesson" alone has size 1 but its word is a flag, so it is refused
    // and the usage answers.
    const bool own =
        args.size() == 1 && !args[0].empty() && args[0] != "--lesson" && args[0] != "--exercise";
    const bool course =
        args.size() == 2 && (args[0] == "--lesson" || args[0] == "--exercise") && !args[1].empty();
    return own || course;
}
bool one_name_or_sessions_file(const Args& args)
{
    // Accepts one non-empty name, or whatever sessions_file_form accepts.
    return (args.size() == 1 && !args[0].empty()) || sessions_file_form(args);
}

// A line of the usage: a form of a command, and what it does.
struct Form {
    Text line;
    Text does;  // its lines, each "\n"-ended
};

// A command of ./course: its name; its forms in the usage; whether the words
// after the name are a form it takes (else the usage answers); and its
// handler. A command the tests run without the script (their forms of check,
// record and grade) takes the course when there is one; the others need it.
struct CommandRow {
    std::string_view name;
    std::vector<Form> forms;
    // Gets the words after the command's name. A false result makes usage_answer answer instead of
    // running the handler.
    bool (*takes)(const Args&);
    int (*with_course)(Course&, const Args&) = nullptr;
    // run() prefers this handler when it is set. Otherwise with_course is called, and only when a
    // course was handed over. The help row has neither, because usage_answer answers it first.
    int (*course_or_not)(std::optional<Course>&, const Args&) = nullptr;
    // It starts programs through the process library (process.h), which
    // the process must be readied for first; the others start theirs in
    // the foreground, as a shell would.
    bool readies_processes = false;
};

// Built once, on the first call. The order of the rows is the order of the usage and of the names
// offered by did_you_mean.
const std::vector<CommandRow>& commands()
{
    static const std::vector<CommandRow> all = {
        {"list",
         {{{"list", "list"},
           {"the programs: what each shows and where its source is\n",
            "программы: что показывает каждая и где её исходный код\n"}}},
         anything,
         [](Course& course, const Args&) { return list_command(course); }},
        {"run",
         {{{"run NAME [ARG...]", "run ИМЯ [АРГ...]"},
           {"build the program NAME (installing what running needs) and\n"
            "run it; NAME may be a path too: lessons/builtin_types/\n",
            "собрать программу ИМЯ (поставив то, что нужно для запуска)\n"
            "и запустить её; ИМЯ можно дать путём: lessons/builtin_types/\n"}}},
         a_name_first,
         run_command},
        {"debug",
         {{{"debug NAME [ARG...]", "debug ИМЯ [АРГ...]"},
           {"build the program NAME and start it in the gdb debugger,\n"
            "stopped at the first line of main\n",
            "собрать программу ИМЯ и запустить её в отладчике gdb,\n"
            "остановив на первой строке main\n"}}},
         a_name_first,
         debug_command},
        {"new",
         {{{"new NAME", "new ИМЯ"},
           {"make a program of your own in a new directory my/NAME/,\n"
            "then: ./course run NAME\n",
            "сделать свою программу в новом каталоге my/ИМЯ/,\n"
            "затем: ./course run ИМЯ\n"}},
          {{"new --lesson NAME", "new --lesson ИМЯ"},
           {"make a lesson in lessons/NAME/ and its line at the end of\n"
            "lessons/programs.txt, to fill in (TEACHERS.md)\n",
            "сделать урок курса в lessons/ИМЯ/ и его строку в конце\n"
            "lessons/programs.txt, чтобы её дописать (TEACHERS.ru.md)\n"}},
          {{"new --exercise NAME", "new --exercise ИМЯ"},
           {"make an exercise in exercises/NAME/ (its task, starter,\n"
            "solution and cases) and its line at the end of\n"
            "exercises/exercises.txt, to fill in (TEACHERS.md)\n",
            "сделать задание в exercises/ИМЯ/ (условие, заготовку,\n"
            "решение и случаи) и его строку в конце\n"
            "exercises/exercises.txt, чтобы её дописать (TEACHERS.ru.md)\n"}}},
         new_forms,
         new_command},
        {"exercises",
         {{{"exercises", "exercises"},
           {"the exercises, lesson by lesson: which pass, x of N, and\n"
            "which comes next\n",
            "задания по урокам: какие решены, x из N и какое следующее\n"}}},
         anything,
         exercises_command,
         nullptr,
         true},
        {"start",
         {{{"start [EXERCISE]", "start [ЗАДАНИЕ]"},
           {"begin an exercise (no EXERCISE: the next): its task, and\n"
            "its starter copied to my/EXERCISE/main.cpp; an earlier\n"
            "attempt is kept in my/EXERCISE/attempt-N/\n",
            "начать задание (без ЗАДАНИЯ — следующее): его условие и\n"
            "заготовка в my/ЗАДАНИЕ/main.cpp; прежнее решение\n"
            "сохраняется в my/ЗАДАНИЕ/attempt-N/\n"}}},
         [](const Args& args) { return args.size() <= 1; },
         start_exercise_command,
         nullptr,
         true},
        {"task",
         {{{"task EXERCISE", "task ЗАДАНИЕ"},
           {"show an exercise's task again\n", "показать условие задания ещё раз\n"}}},
         [](const Args& args) { return args.size() == 1 && !args[0].empty(); },
         task_command},
        {"check",
         {{{"check [NAME...]", "check [ИМЯ...]"},
           {"run a lesson on its recorded sessions (its sessions.txt)\n"
            "and compare its output byte for byte; no NAME: every lesson\n",
            "запустить урок на записанных сеансах (его sessions.txt)\n"
            "и сравнить вывод байт в байт; без ИМЕНИ — все уроки\n"}},
          {{"check [--all] EXERCISE", "check [--all] ЗАДАНИЕ"},
           {"build your attempt at an exercise and check it on its\n"
            "cases: the first that fails, with its hint (--all: every one)\n",
            "собрать ваше решение задания и проверить на его случаях:\n"
            "первый несовпавший, с подсказкой (--all — все)\n"}}},
         anything,
         nullptr,
         check_command,
         true},
        {"watch",
         {{{"watch EXERCISE", "watch ЗАДАНИЕ"},
           {"check your attempt again each time you save a file of it,\n"
            "until q and Enter (or Ctrl-C); the last check's status\n",
            "проверять решение снова при каждом сохранении его файла,\n"
            "пока не наберёте q и Enter (или Ctrl-C); код — последней проверки\n"}}},
         [](const Args& args) { return args.size() == 1 && !args[0].empty(); },
         watch_command,
         nullptr,
         true},
        {"solution",
         {{{"solution EXERCISE", "solution ЗАДАНИЕ"},
           {"the reference solution, once your attempt passes\n",
            "решение автора — после того, как ваше прошло проверку\n"}}},
         [](const Args& args) { return args.size() == 1 && !args[0].empty(); },
         solution_command,
         nullptr,
         true},
        {"record",
         {{{"record NAME", "record ИМЯ"},
           {"write into its sessions.txt what the program writes now\n",
            "записать в его sessions.txt, что программа выводит сейчас\n"}}},
         one_name_or_sessions_file,
         nullptr,
         record_command,
         true},
        {"grade",
         {{{"grade EXERCISE SUBMISSION... [--csv FILE] [--html FILE]",
            "grade ЗАДАНИЕ РАБОТА... [--csv ФАЙЛ] [--html ФАЙЛ]"},
           {"check students' submissions (folders of .cpp and .h files,\n"
            "each named after its student) on EXERCISE/sessions.txt (an\n"
            "exercise of the course by its name, or a folder): a table,\n"
            "and a CSV and a page with what did not match\n",
            "проверить работы учеников (папки с .cpp и .h, имя папки —\n"
            "имя ученика) на случаях ЗАДАНИЕ/sessions.txt (задание курса\n"
            "по имени или папка): таблица, а также CSV и страница с тем,\n"
            "что не совпало\n"}}},
         some_words,  // the rest is grade's own to refuse (parse_grade_arguments)
         nullptr,
         grade_command,
         true},
        {"test",
         {{{"test [PRESET...]", "test [ПРЕСЕТ...]"},
           {"build with GCC, Clang, libc++, the sanitizers and for\n"
            "Windows, and run every test; test unit runs the quick ones\n",
            "собрать GCC, Clang, с libc++, с санитайзерами и для\n"
            "Windows и запустить все тесты; test unit — только быстрые\n"}}},
         anything,
         test_command},
        {"bench",
         {{{"bench", "bench"},
           {"measure the frame and ./course run (a Markdown table)\n",
            "замеры рамки и ./course run (таблица Markdown)\n"}}},
         anything,
         [](Course& course, const Args&) { return bench_command(course); }},
        // Answered by the usage itself (usage_answer), as -h and --help are.
        {"help", {{{"help", "help"}, {"this text\n", "эта справка\n"}}}, anything},
    };
    return all;
}

// Returns null for a name that is not in the table.
const CommandRow* command_named(std::string_view name)
{
    for (const CommandRow& c : commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

// Characters, not bytes: the Russian lines are UTF-8.
std::size_t width(std::string_view text)
{
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "ИМЯ" is 6
    // bytes and has width 3.
    std::size_t n = 0;
    for (char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

std::string formatted(bool ru)
{
    // Descriptions start at column 20 (two spaces of indent plus 18). "list" (width 4) gets 14
    // spaces of padding. "check [--all] EXERCISE" (width 22) is too wide, so its description
    // starts on the next line, indented 20.
    constexpr std::size_t column = 18;
    std::string text =
        Text{"Usage: ./course COMMAND\n\n", "Использование: ./course КОМАНДА\n\n"}.in(ru);
    for (const CommandRow& c : commands()) {
        for (const Form& f : c.forms) {
            const std::string& line = f.line.in(ru);
            const std::string& does = f.does.in(ru);
            text += "  " + line;
            if (width(line) < column)
                text += std::string(column - width(line), ' ');
            else
                text += "\n" + std::string(column + 2, ' ');
            // Each description line after the first is indented to column 20. Advancing relies on
            // every line of does ending in "\n", as the Form comment requires.
            for (std::size_t at = 0; at < does.size();) {
                const std::size_t end = does.find('\n', at) + 1;
                if (at > 0)
                    text += std::string(column + 2, ' ');
                text += does.substr(at, end - at);
                at = end;
            }
        }
    }
    return text;
}

bool is_help(const std::string& arg)
{
    return arg == "help" || arg == "-h" || arg == "--help";
}

}  // namespace

Text usage()
{
    // Both languages are formatted, and the caller picks one through localized().
    return {formatted(false), formatted(true)};
}

std::vector<std::string> command_names()
{
    std::vector<std::string> names;
    for (const CommandRow& c : commands())
        names.emplace_back(c.name);
    return names;
}

// Gives an empty list for an unknown command.
std::vector<Text> synopses(std::string_view command)
{
    std::vector<Text> lines;
    if (const CommandRow* c = command_named(command))
        for (const Form& f : c->forms)
            lines.push_back(f.line);
    return lines;
}

Text synopsis(std::string_view command)
{
    const std::vector<Text> lines = synopses(command);
    // Gives the command's first form, or an empty Text when the command is unknown.
    return lines.empty() ? Text{} : lines.front();
}

// Returns nullopt when the command should run. No words and refused words get the default answer.
// Help gets status 0 with the usage on standard output. An unknown name gets status 2, a line with
// a did-you-mean suggestion and a pointer to help, and no usage.
std::optional<UsageAnswer> usage_answer(const std::vector<std::string>& args)
{
    if (args.empty())
        return UsageAnswer{};
    const std::string& verb = args[0];
    if (is_help(verb))
        return UsageAnswer{true, 0, {}, true};
    if (const CommandRow* c = command_named(verb)) {
        // Only the words after the command's name are checked.
        if (c->takes({args.begin() + 1, args.end()}))
            return std::nullopt;
        return UsageAnswer{};
    }
    return UsageAnswer{
        false,
        2,
        {Text{"there is no command named '" + verb + "'.", "команды с именем '" + verb + "' нет."} +
             did_you_mean(verb, command_names()),
         {"./course help names them all.", "./course help перечисляет их все."}},
        false};
}

int started_without_the_script(std::string_view verb)
{
    const std::string command(verb);
    say({"./course starts the tool: run ./course " + command,
         "инструмент запускает ./course: выполните ./course " + command});
    return 2;
}

int run(const std::vector<std::string>& args)
{
    if (!args.empty() && args[0] == "--explain-fault")
        return explain_fault(std::vector<std::string>(args.begin() + 1, args.end()));
    // handed_over() reads COURSE_DIR, so it has to come before the variable is unset below.
    std::optional<Course> course = Course::handed_over();
    // The programs the tool starts are the user's, not the course's: they
    // are not told where the course is.
    unsetenv("COURSE_DIR");
    try {
        // This may rebuild the tool and start it again with the same arguments, so it comes before
        // any command is looked at.
        if (course)
            refresh_tool(*course, args);
        if (const std::optional<UsageAnswer> answer = usage_answer(args)) {
            for (const Text& line : answer->lines)
                say(line);
            if (answer->with_usage)
                (answer->on_standard_output ? std::cout : std::cerr)
                    << localized(usage()) << std::flush;
            return answer->status;
        }
        // usage_answer() has answered help and every name not in the table.
        const CommandRow& command = *command_named(args[0]);
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        // Readied before the handler, which may start programs through the process library.
        if (command.readies_processes)
            prepare_process();
        if (command.course_or_not != nullptr)
            return command.course_or_not(course, rest);
        if (!course)
            return started_without_the_script(command.name);
        return command.with_course(*course, rest);
    } catch (const Stop& s) {
        return s.status;
    } catch (const std::exception& e) {
        say({std::string("cannot go on: ") + e.what(),
             std::string("не удаётся продолжить: ") + e.what()});
        return 2;
    }
}

namespace {

// Writes a report's file where one was asked for.
void write_report(const std::string& file, const std::string& text)
{
    // An empty file name means this report was not asked for.
    if (file.empty())
        return;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // The GradeError reaches grade_command's handler, which turns it into status 2.
    if (!out.flush())
        throw GradeError(localized({"cannot write " + file, "не удаётся записать " + file}));
}

// The graded class as ./course grade reports it: with one submission, what
// check would say of each case that fails; the table; a line for each
// submission that did not build; the CSV and the page. The exit status.
int report_class(const GradeRequest& request, const Grades& grades)
{
    // The per-case texts are shown only for a single submission that built, and they go to
    // standard error; the table goes to standard output.
    if (grades.rows.size() == 1 && grades.rows.front().built)
        for (std::size_t c = 0; c < grades.cases.size(); ++c)
            std::cerr << case_text(grades.rows.front().student, grades.cases[c],
                                   grades.rows.front().results[c]);
    std::cout << table_text(grades) << std::flush;
    bool all = true;
    for (const Graded& row : grades.rows) {
        // all stays true only if every row, built or not, passed as many cases as there are.
        all = all && row.passed() == grades.cases.size();
        if (row.built)
            continue;
        // A folder's name, and the compiler's line that quotes its source,
        // are the student's: shown as text.
        const std::string error = visible(first_error(row.messages));
        // A build failure is summed up by its first compiler error; any other reason for not
        // building shows all of its messages.
        if (row.unbuilt == Verdict::Build)
            say({visible(row.student) + " did not compile: " + error,
                 visible(row.student) + " не компилируется: " + error});
        else
            say(visible(row.messages));
    }
    write_report(request.csv, table_csv(grades));
    write_report(request.html, page_html(grades));
    // The reports are written before the status is decided: 0 when every submission passed every
    // case, otherwise 1.
    return all ? 0 : 1;
}

}  // namespace

int grade_command(std::optional<Course>& course, const std::vector<std::string>& args)
{
    try {
        GradeRequest request = parse_grade_arguments(
            args, Text{"usage: ./course ", "использование: ./course "} + synopsis("grade"));
        if (course) {
            // An exercise of the course by its name, where no folder of that
            // name is in the way.
            std::error_code ec;
            // A course exercise's name is turned into its directory only when nothing at that path
            // exists. Errors from exists() count as nothing there.
            const Exercise* e = course->catalog().find_exercise(request.exercise);
            if (e != nullptr && !std::filesystem::exists(request.exercise, ec))
                request.exercise = course->dir() + "/" + e->dir;
            course->install(PackageSet::Sandbox);
        }
        const GradedClass graded = grade_class(request);
        // A grade ended by a signal exits with 128 plus the signal number, as shells report it.
        if (graded.signal != 0)
            return 128 + graded.signal;
        return report_class(request, graded.grades);
    } catch (const GradeUsage& e) {
        say(e.text);
    } catch (const GradeError& e) {
        say(e.what());
    } catch (const SessionsError& e) {
        std::cerr << e.what() << "\n";
    } catch (const SandboxError& e) {
        say(e.what());
    } catch (const std::exception& e) {
        say({std::string("cannot grade: ") + e.what(),
             std::string("не удаётся проверить: ") + e.what()});
    }
    // Every error caught above ends with status 2.
    return 2;
}

}  // namespace course::cli
