// ./course run and ./course debug: a program of the run build started for
// the user, its crash explained; the Qt pair kept together by the runner.
#include "course.h"

#include "course/advice/crash.h"
#include "course/process/proc.h"
#include "course/runner/runner.h"
#include "course/support/files.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

namespace course::cli {

namespace {

namespace fs = std::filesystem;

// NAME=OLD:ADDED, or NAME=ADDED where it is unset; NAME as it is where ADDED
// is empty.
std::string appended(const char* name, const std::string& added)
{
    const char* old = std::getenv(name);
    const std::string kept = old != nullptr ? old : "";
    if (added.empty())
        return std::string(name) + "=" + kept;
    return std::string(name) + "=" + (kept.empty() ? "" : kept + ":") + added;
}

// The sanitizers' option that sends their report to PREFIX.PID, the path in
// quotes: their parser ends a bare value at a blank, a comma or a colon, and
// the course may live under a path with any of them. A path with both kinds
// of quote cannot be said; then the option is empty and the report goes to
// standard error.
std::string log_path_option(const std::string& prefix)
{
    for (const char quote : {'"', '\''}) {
        if (prefix.find(quote) == std::string::npos)
            return "log_path=" + std::string(1, quote) + prefix + quote;
    }
    return {};
}

// TEXT as a string of gdb's: in double quotes, with \ and " escaped.
std::string gdb_string(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

struct Ran {
    Ended ended;
    std::string report;  // the sanitizer's report, or empty
};

// Runs program NAME of the run build from the user's directory, in the
// foreground of the terminal as a child of the tool. The sanitizers' own
// settings are in the program (frame/posix/checked_build.cpp); here only
// where their report goes (course-reports/PID.PROGRAM_PID in the build, PID
// the tool's), so that the program's own output on the screen stays as it
// wrote it.
Ran start_program(const Course& course, const std::string& name,
                  const std::vector<std::string>& args)
{
    const std::string reports = course.build().dir() + "/course-reports";
    std::error_code ec;
    fs::create_directories(reports, ec);
    const std::string mine = std::to_string(getpid()) + ".";
    // Another run's reports under this pid (one ended before it took its
    // report, or whose child wrote one more) are not this run's.
    for (const auto& e : fs::directory_iterator(reports, ec)) {
        if (e.path().filename().string().rfind(mine, 0) == 0)
            fs::remove(e.path(), ec);
    }
    const std::string log = log_path_option(reports + "/" + std::to_string(getpid()));
    Ran ran;
    ran.ended = run_foreground({course.build().program(name),
                                args,
                                {appended("ASAN_OPTIONS", log), appended("UBSAN_OPTIONS", log)},
                                {},
                                {}});
    for (const auto& e : fs::directory_iterator(reports, ec)) {
        if (e.path().filename().string().rfind(mine, 0) == 0) {
            ran.report = e.path().string();
            break;
        }
    }
    return ran;
}

// After program NAME ran: Ctrl-C ends the tool as it ended the program, as
// a shell would; a crash is explained in "course: " lines after the
// program's own output. The status to end with: the program's. Its report
// is kept as course-report.txt in the build, the last one only.
int explain_end(Course& course, const std::string& name, const Ran& ran)
{
    if (ran.ended.signal == SIGINT) {
        std::signal(SIGINT, SIG_DFL);
        raise(SIGINT);
    }
    // A status of its own (return -1 is 255) is no signal.
    if (ran.report.empty() && ran.ended.signal == 0)
        return ran.ended.status;
    std::string report;
    if (!ran.report.empty()) {
        const std::string kept = course.build().dir() + "/course-report.txt";
        std::error_code ec;
        fs::rename(ran.report, kept, ec);
        report = read_file(ec ? ran.report : kept);
    }
    // Where its sources are: from the list as the build last wrote it,
    // without configuring anew for it.
    std::string dir;
    try {
        dir = read_catalog(course.build().dir()).dir_of(name);
    } catch (const CatalogError&) {
        dir = name;
    }
    CrashContext context;
    context.program_dir = course.dir() + "/" + dir;
    context.shown_from = course.dir();
    if (!report.empty()) {
        // Named as the user can open it: from the course's directory where
        // they are there, in full elsewhere.
        const std::string kept = course.build().dir() + "/course-report.txt";
        const std::string from = course.dir() + "/";
        context.report_shown = course.user_dir() == course.dir() && kept.rfind(from, 0) == 0
                                   ? kept.substr(from.size())
                                   : kept;
    }
    // The layouts of the locals, for a stack overflow only: the program is
    // megabytes.
    if (report.find("stack-overflow") != std::string::npos)
        context.objects = stack_objects(read_file(course.build().program(name)));
    const int signalled = ran.ended.signal != 0 ? 128 + ran.ended.signal : 0;
    for (const std::string& line : explain(signalled, report, context, russian()))
        say(line);
    return ran.ended.status;
}

// A program's name as given, without the slashes Tab completion adds.
std::string trimmed(std::string name)
{
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    return name;
}

// Whether the user's character type is UTF-8, as a program sees it.
bool utf8_ctype()
{
    locale_t l = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (l == static_cast<locale_t>(nullptr))
        return false;
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, l), "UTF-8") == 0;
    freelocale(l);
    return utf8;
}

int run_qt(Course& course, const Found& found, const std::vector<std::string>& args)
{
    std::error_code ec;
    if (!fs::is_directory(course.build().dir() + "/" + found.dir, ec))
        course.install(PackageSet::Qt);
    if (!course.build_for_run(found))
        return 1;
    // Qt wants a UTF-8 locale and says so on standard error when it has none
    // (Qt 6.8: four lines about switching to C.UTF-8 before the receiver's
    // own message); the pair prints only numbers and Latin text, so UTF-8
    // changes nothing else.
    Command command{"", {}, {}, {}, {}};
    if (!utf8_ctype()) {
        command.unset_env = {"LC_ALL"};
        command.set_env = {"LC_CTYPE=C.UTF-8"};
    }
    const std::string bin = course.build().dir() + "/bin/";
    if (found.name == "arg_recv") {
        say({"arg_recv waits for Enter, then stays in Qt's event loop until Ctrl-C",
             "arg_recv ждёт Enter, затем остаётся в цикле событий Qt до Ctrl-C"});
        command.program = bin + "arg_recv.bin";
        command.args = args;
        exec_command(command);
    }
    say({"arg_launch starts arg_recv.bin, which writes its message below and waits for Enter;",
         "arg_launch запускает arg_recv.bin, который пишет ниже своё сообщение и ждёт Enter;"});
    say({"both then stay in Qt's event loop until Ctrl-C, which ends the two of them",
         "затем оба остаются в цикле событий Qt до Ctrl-C, который завершает их обоих"});
    command.program = bin + found.name;
    return run_supervised(command);
}

}  // namespace

int run_command(Course& course, const std::vector<std::string>& args)
{
    const std::vector<std::string> program_args(args.begin() + 1, args.end());
    // The quick way in: a program that is built and up to date starts at
    // once, without the list of programs and without asking the build.
    const std::string name = trimmed(args[0]);
    std::error_code ec;
    if (name.find('/') == std::string::npos && name != "." && name != ".." &&
        !fs::exists(course.kept_warnings_file(name), ec) && course.build().up_to_date(name)) {
        const Ran ran = start_program(course, name, program_args);
        if (ran.ended.status == 0 && ran.report.empty())
            return 0;
        return explain_end(course, name, ran);
    }
    const Found found = course.resolve(args[0], 1);
    course.compiler_language();
    if (found.is_qt())
        return run_qt(course, found, program_args);
    if (!course.build_for_run(found))
        return 1;
    // Built here or by something else since (check, the tests, a build by
    // hand): the list is written anew whenever it no longer holds.
    if (!course.build().up_to_date(found.name))
        course.record_inputs(found);
    return explain_end(course, found.name, start_program(course, found.name, program_args));
}

// gdb prints text in UTF-8 whatever the locale says, so that a wide string
// (print wstr) shows its Cyrillic letters; it does not page, leaves the
// wrapping of long lines to the terminal (a path in a frame line), does not
// ask before quitting, and does not offer to download debug information.
// tool/debug.gdb does the rest.
int debug_command(Course& course, const std::vector<std::string>& args)
{
    const Found found = course.resolve(args[0], 1);
    if (found.is_qt()) {
        say({"./course debug does not take the Qt pair: it is for the console lessons and "
             "programs of your own",
             "./course debug не берёт пару на Qt: эта команда — для консольных уроков и своих "
             "программ"});
        return 1;
    }
    course.compiler_language();
    course.install(PackageSet::Debug);
    if (!course.build_for_run(found))
        return 1;
    say({"gdb: next (n) runs one line, step (s) goes into a function, print x (p x) shows x,",
         "gdb: next (n) — выполнить строку, step (s) — войти в функцию, print x (p x) — показать "
         "x,"});
    say({"     info locals shows every variable, continue (c) runs on, quit (q) ends;",
         "     info locals — все переменные, continue (c) — дальше без остановок, quit (q) — "
         "выход;"});
    say({"     bt shows the calls that led here, up goes to the caller, finish ends this function",
         "     bt — вызовы, которые привели сюда, up — к вызвавшей функции, finish — до конца "
         "функции"});
    // The checked build writes the report of a fault into its file, where
    // debug.gdb finds it to explain the fault; the screen is the program's.
    const std::string reports = course.build().dir() + "/course-reports/debug";
    std::error_code ec;
    fs::create_directories(fs::path(reports).parent_path(), ec);
    for (const auto& e : fs::directory_iterator(fs::path(reports).parent_path(), ec))
        if (e.path().filename().string().rfind("debug.", 0) == 0)
            fs::remove(e.path(), ec);
    const std::string tool = proc::self_exe();
    auto set = [](const std::string& variable, const std::string& value) {
        return "set $" + variable + " = " + gdb_string(value);
    };
    std::vector<std::string> gdb_args{"-q",
                                      "-iex",
                                      "set charset UTF-8",
                                      "-iex",
                                      "set pagination off",
                                      "-iex",
                                      "set width 0",
                                      "-iex",
                                      "set confirm off",
                                      "-iex",
                                      set("course_dir", course.dir()),
                                      "-iex",
                                      set("course_program", course.dir() + "/" + found.dir),
                                      "-iex",
                                      set("course_reports", reports),
                                      "-iex",
                                      set("course_tool", tool),
                                      "-iex",
                                      set("course_build", course.build().dir()),
                                      "-iex",
                                      std::string("set $course_ru = ") + (russian() ? "1" : "0"),
                                      "-x",
                                      course.dir() + "/tool/debug.gdb",
                                      "-ex",
                                      "start",
                                      "--args",
                                      course.build().program(found.name)};
    gdb_args.insert(gdb_args.end(), args.begin() + 1, args.end());
    const std::string log = log_path_option(reports);
    exec_command({"gdb",
                  gdb_args,
                  {appended("ASAN_OPTIONS", log), appended("UBSAN_OPTIONS", log)},
                  {"DEBUGINFOD_URLS"},
                  {}});
}

int explain_fault(const std::vector<std::string>& args)
{
    // REPORT PROGRAM_DIR COURSE_DIR [PROGRAM]: as debug.gdb calls it.
    if (args.size() < 3 || args.size() > 4) {
        std::cerr << "usage: course_tool --explain-fault REPORT PROGRAM_DIR COURSE_DIR [PROGRAM]\n";
        return 2;
    }
    CrashContext context;
    context.in_debugger = true;
    context.program_dir = args[1];
    context.shown_from = args[2];
    context.report_shown = args[0];
    const std::string report = read_file(args[0]);
    if (args.size() == 4 && report.find("stack-overflow") != std::string::npos)
        context.objects = stack_objects(read_file(args[3]));
    for (const std::string& line : explain(0, report, context, russian()))
        say(line);
    return 0;
}

}  // namespace course::cli
