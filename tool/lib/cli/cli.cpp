// The command line: which command, the usage, and the commands that need
// little more than that.
#include "course/cli/cli.h"

#include "course.h"

#include "course/grading/grade.h"
#include "course/process/process.h"

#include <exception>
#include <iostream>

namespace course::cli {

namespace {

// A command of the usage: its line, and what it does.
struct Entry {
    const char* name;
    Text line;
    Text does;  // its lines, each "\n"-ended
};

const std::vector<Entry>& entries()
{
    static const std::vector<Entry> all = {
        {"list",
         {"list", "list"},
         {"the programs: what each shows and where its source is\n",
          "программы: что показывает каждая и где её исходный код\n"}},
        {"run",
         {"run NAME [ARG...]", "run ИМЯ [АРГ...]"},
         {"build the program NAME (installing what running needs) and\n"
          "run it; NAME may be a path too: lessons/builtin_types/\n",
          "собрать программу ИМЯ (поставив то, что нужно для запуска)\n"
          "и запустить её; ИМЯ можно дать путём: lessons/builtin_types/\n"}},
        {"debug",
         {"debug NAME [ARG...]", "debug ИМЯ [АРГ...]"},
         {"build the program NAME and start it in the gdb debugger,\n"
          "stopped at the first line of main\n",
          "собрать программу ИМЯ и запустить её в отладчике gdb,\n"
          "остановив на первой строке main\n"}},
        {"new",
         {"new NAME", "new ИМЯ"},
         {"make a program of your own in a new directory my/NAME/,\n"
          "then: ./course run NAME\n",
          "сделать свою программу в новом каталоге my/ИМЯ/,\n"
          "затем: ./course run ИМЯ\n"}},
        {"new --lesson",
         {"new --lesson NAME", "new --lesson ИМЯ"},
         {"make a lesson in lessons/NAME/ and its line at the end of\n"
          "lessons/programs.txt, to fill in (TEACHERS.md)\n",
          "сделать урок курса в lessons/ИМЯ/ и его строку в конце\n"
          "lessons/programs.txt, чтобы её дописать (TEACHERS.ru.md)\n"}},
        {"check",
         {"check [NAME...]", "check [ИМЯ...]"},
         {"run a lesson on its recorded sessions (its sessions.txt)\n"
          "and compare its output byte for byte; no NAME: every lesson\n",
          "запустить урок на записанных сеансах (его sessions.txt)\n"
          "и сравнить вывод байт в байт; без ИМЕНИ — все уроки\n"}},
        {"record",
         {"record NAME", "record ИМЯ"},
         {"write into its sessions.txt what the program writes now\n",
          "записать в его sessions.txt, что программа выводит сейчас\n"}},
        {"grade",
         {"grade EXERCISE SUBMISSION... [--csv FILE] [--html FILE]",
          "grade ЗАДАНИЕ РАБОТА... [--csv ФАЙЛ] [--html ФАЙЛ]"},
         {"check students' submissions (folders of .cpp and .h files,\n"
          "each named after its student) on EXERCISE/sessions.txt: a\n"
          "table, and a CSV and a page with what did not match\n",
          "проверить работы учеников (папки с .cpp и .h, имя папки —\n"
          "имя ученика) на случаях ЗАДАНИЕ/sessions.txt: таблица,\n"
          "а также CSV и страница с тем, что не совпало\n"}},
        {"test",
         {"test [PRESET...]", "test [ПРЕСЕТ...]"},
         {"build with GCC, Clang, libc++, the sanitizers and for\n"
          "Windows, and run every test; test unit runs the quick ones\n",
          "собрать GCC, Clang, с libc++, с санитайзерами и для\n"
          "Windows и запустить все тесты; test unit — только быстрые\n"}},
        {"bench",
         {"bench", "bench"},
         {"measure the frame and ./course run (a Markdown table)\n",
          "замеры рамки и ./course run (таблица Markdown)\n"}},
        {"help", {"help", "help"}, {"this text\n", "эта справка\n"}},
    };
    return all;
}

// Characters, not bytes: the Russian lines are UTF-8.
std::size_t width(std::string_view text)
{
    std::size_t n = 0;
    for (char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

std::string formatted(bool ru)
{
    constexpr std::size_t column = 18;
    std::string text =
        Text{"Usage: ./course COMMAND\n\n", "Использование: ./course КОМАНДА\n\n"}.in(ru);
    for (const Entry& e : entries()) {
        const std::string& line = e.line.in(ru);
        const std::string& does = e.does.in(ru);
        text += "  " + line;
        if (width(line) < column)
            text += std::string(column - width(line), ' ');
        else
            text += "\n" + std::string(column + 2, ' ');
        for (std::size_t at = 0; at < does.size();) {
            const std::size_t end = does.find('\n', at) + 1;
            if (at > 0)
                text += std::string(column + 2, ' ');
            text += does.substr(at, end - at);
            at = end;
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
    return {formatted(false), formatted(true)};
}

Text synopsis(std::string_view command)
{
    for (const Entry& e : entries())
        if (e.name == command)
            return e.line;
    return {};
}

std::optional<UsageAnswer> usage_answer(const std::vector<std::string>& args)
{
    if (args.empty())
        return UsageAnswer{};
    const std::string& verb = args[0];
    if (is_help(verb))
        return UsageAnswer{true, 0, std::nullopt};
    const bool named = args.size() > 1 && !args[1].empty();
    if (verb == "run" || verb == "debug")
        return named ? std::nullopt : std::optional<UsageAnswer>(UsageAnswer{});
    if (verb == "new") {
        const bool lesson = args.size() == 3 && args[1] == "--lesson" && !args[2].empty();
        const bool own = args.size() == 2 && named && args[1] != "--lesson";
        return own || lesson ? std::nullopt : std::optional<UsageAnswer>(UsageAnswer{});
    }
    if (verb == "record")
        return (args.size() == 2 && named) || sessions_file_form({args.begin() + 1, args.end()})
                   ? std::nullopt
                   : std::optional<UsageAnswer>(UsageAnswer{});
    if (verb == "grade")
        return args.size() > 1 ? std::nullopt : std::optional<UsageAnswer>(UsageAnswer{});
    if (verb == "list" || verb == "check" || verb == "test" || verb == "bench")
        return std::nullopt;
    return UsageAnswer{
        false, 2, Text{"unknown command '" + verb + "'", "неизвестная команда '" + verb + "'"}};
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
    std::optional<Course> course = Course::handed_over();
    try {
        if (course)
            refresh_tool(*course, args);
        if (const std::optional<UsageAnswer> answer = usage_answer(args)) {
            if (answer->first)
                say(*answer->first);
            (answer->on_standard_output ? std::cout : std::cerr)
                << localized(usage()) << std::flush;
            return answer->status;
        }
        const std::string& verb = args[0];
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        // These start programs through the process library (process.h),
        // which the process must be readied for first; run, debug and the
        // rest start theirs in the foreground, as a shell would.
        if (verb == "check" || verb == "record" || verb == "grade")
            prepare_process();
        if (verb == "check")
            return check_command(course, rest);
        if (verb == "record")
            return record_command(course, rest);
        if (verb == "grade")
            return grade_command(course, rest);
        if (!course)
            return started_without_the_script(verb);
        if (verb == "list")
            return list_command(*course);
        if (verb == "run")
            return run_command(*course, rest);
        if (verb == "debug")
            return debug_command(*course, rest);
        if (verb == "new")
            return new_command(*course, rest);
        if (verb == "test")
            return test_command(*course, rest);
        return bench_command(*course);
    } catch (const Stop& s) {
        return s.status;
    } catch (const std::exception& e) {
        say({std::string("cannot go on: ") + e.what(),
             std::string("не удаётся продолжить: ") + e.what()});
        return 2;
    }
}

int grade_command(std::optional<Course>& course, const std::vector<std::string>& args)
{
    try {
        const GradeRequest request = parse_grade_arguments(
            args, Text{"usage: ./course ", "использование: ./course "} + synopsis("grade"));
        if (course)
            course->install(PackageSet::Sandbox);
        return grade(request);
    } catch (const GradeUsage& e) {
        say(e.text);
        return 2;
    }
}

}  // namespace course::cli
