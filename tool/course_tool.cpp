// course_tool: what ./course hands over to once the compiler is there.
//
//   course_tool check  NAME SESSIONS PROGRAM
//   course_tool record NAME SESSIONS PROGRAM
//   course_tool hints MESSAGES_FILE COURSE_DIR     (commands.h)
//   course_tool suggest TYPED NAME...
//   course_tool explain STATUS REPORT_FILE PROGRAM_DIR [OPTION...]
//   course_tool built NAME OPTION...
//
// check holds PROGRAM to each case of the file SESSIONS (check.h): the bytes
// it writes, where it reads and waits for a key, within the limits; for a
// case that fails it names the fault, shows the input and, where the output
// differs, the lines that differ (report.h's case_text), and for every case
// what it wrote to standard error. Exit status 0 when every case matches, 1
// when one does not, 2 when the file or the program cannot be used (a
// program without sessions among them).
//
// record writes what PROGRAM writes now into the file's `out` lines,
// starting the file with one case of empty input when there is none, and
// shows what changed. Where each `in` was read and where the key wait began
// are found on a pseudo-terminal, as check finds them; the bytes themselves
// come from the pipe. A program that asks for input that a case does not
// give is named, with what to write; that case is not recorded past it.
//
// Both run PROGRAM with LANG=C.UTF-8, whatever the user's locale, so a
// recording made on one machine checks on another.
#include "commands.h"
#include "course/grading/grade.h"
#include "course/grading/report.h"
#include "course/process/process.h"
#include "course/sessions/check.h"
#include "course/sessions/difference.h"
#include "course/sessions/sessions.h"
#include "course/support/messages.h"
#include "course/support/text.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using course::Case;
using course::Step;

using course::say;

const bool ru = course::russian();

// The same about one case of the program NAME.
void say_case(const std::string& name, const Case& c, const std::string& en, const std::string& rus)
{
    std::string line = name;
    line.append(ru ? ", случай " : ", case ").append(c.name).append(": ").append(ru ? rus : en);
    std::cerr << "course: " << line << "\n";
}

// A line-by-line difference, each line quoted as the file writes its text.
void show_difference(std::string_view expected, std::string_view written)
{
    for (const course::DiffLine& d : course::difference(expected, written)) {
        switch (d.kind) {
        case course::DiffLine::Same: std::cerr << "      " << course::quote(d.text) << "\n"; break;
        case course::DiffLine::Expected:
            std::cerr << "    - " << course::quote(d.text) << "\n";
            break;
        case course::DiffLine::Written:
            std::cerr << "    + " << course::quote(d.text) << "\n";
            break;
        case course::DiffLine::Skipped: std::cerr << "    ...\n"; break;
        }
    }
}

void show_input(const Case& c)
{
    bool any = false;
    for (const Step& st : c.steps) {
        if (st.kind != Step::In)
            continue;
        if (!any)
            std::cerr << (ru ? "  набрано:\n" : "  typed:\n");
        any = true;
        std::cerr << "    " << (st.source.empty() ? course::quote(st.text) : st.source) << "\n";
    }
    if (!any)
        std::cerr << (ru ? "  набрано: ничего\n" : "  typed: nothing\n");
}

int check(const std::string& name, const course::Sessions& s, const std::string& program,
          const std::string& sources)
{
    int failed = 0;
    for (const Case& c : s.cases) {
        course::CaseResult r = course::check_case(program, c, s.limits);
        r.explained = course::crash_words(r, sources, true);
        failed += r.verdict == course::Verdict::None ? 0 : 1;
        std::cerr << course::case_text(name, c, r);
    }
    std::string count = std::to_string(s.cases.size());
    if (failed == 0) {
        say(name + ": " + count + (s.cases.size() == 1 ? " case matches" : " cases match"),
            name + ": совпало случаев: " + count);
        return 0;
    }
    say(name + ": " + std::to_string(failed) + " of " + count + " cases differ",
        name + ": не совпало случаев: " + std::to_string(failed) + " из " + count);
    return 1;
}

// The case's `in` steps, in order.
std::vector<Step> typed_steps(const Case& c)
{
    std::vector<Step> typed;
    for (const Step& st : c.steps)
        if (st.kind == Step::In)
            typed.push_back(st);
    return typed;
}

bool same_steps(const std::vector<Step>& a, const std::vector<Step>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].text != b[i].text)
            return false;
    return true;
}

// The head of a new file: what it is and how to use it.
std::string new_file_header(const std::string& name)
{
    return "# What " + name +
           " writes for what is typed, case by case.\n"
           "#   ./course check " +
           name +
           "   runs each case and compares what it writes;\n"
           "#   ./course record " +
           name +
           "  writes the out lines anew from what it writes now.\n"
           "# How to write a case: TEACHERS.md, \"The sessions file\".\n";
}

int record(const std::string& name, const std::string& file, const std::string& program)
{
    course::Sessions s;
    bool fresh = !std::ifstream(file).good();
    if (fresh) {
        s.header = new_file_header(name);
        s.cases.push_back({"Usual", "\n", {}, false, {}, {}});
    } else {
        s = course::read_sessions(file);
    }
    int changed = 0, failed = 0;
    for (Case& c : s.cases) {
        const course::Limits limits = course::limits_for(c.output().size(), s.limits);
        course::LimitedRun r =
            course::run_limited(course::lesson_spawn(program), c.input(), limits);
        std::string end = course::describe_ending(r, limits);
        if (!end.empty()) {
            ++failed;
            say_case(name, c, end + "; the case is left as it was",
                     end + "; случай оставлен как был");
            show_input(c);
            if (!r.err.empty())
                std::cerr << (ru ? "  в поток ошибок:\n" : "  on standard error:\n") << r.err;
            continue;
        }
        const std::vector<Step> inputs = typed_steps(c);
        std::vector<Step> steps;
        bool placed = false;  // where it reads and waits is known
        course::TerminalRun term;
        if (course::typeable(c))
            term = course::run_on_terminal(program, c, limits);
        if (term.ended && !term.endless && term.screen == r.out) {
            placed = true;
            auto eof = std::find_if(term.marks.begin(), term.marks.end(),
                                    [](course::Mark m) { return m.kind == Step::Eof; });
            if (eof != term.marks.end() && !c.ends_input()) {
                // It asks for input that the case does not give: what it
                // wrote after that would be a lie about the session.
                ++failed;
                const std::string where = course::place_in(r.out, eof->at);
                say_case(name, c,
                         "the program asks for input that the case does not give, " + where +
                             "; write an `in \"...\"` line into the case (or `eof` where the input "
                             "ends), then record again",
                         "программа просит ввод, которого случай не даёт, " + where +
                             "; допишите в случай строку `in \"...\"` (или `eof`, где ввод "
                             "кончается) и запишите снова");
                if (!fresh)
                    continue;
                // A new file holds the case up to there, for the line to be added.
                steps = course::steps_for(std::string_view(r.out).substr(0, eof->at), inputs,
                                          std::vector<course::Mark>(term.marks.begin(), eof));
            } else {
                steps = course::steps_for(r.out, inputs, term.marks);
            }
        }
        if (!placed) {
            if (r.out == c.output())
                continue;  // where each input stands is kept
            // Where the input was read is not known: it comes first. The
            // program waits for a key at its end when its other cases do.
            std::vector<course::Mark> marks(inputs.size(), {Step::In, 0});
            bool waits = false;
            for (const Case& other : s.cases)
                waits = waits || other.waits();
            if (waits)
                marks.push_back({Step::Key, r.out.size()});
            steps = course::steps_for(r.out, inputs, marks);
        }
        if (same_steps(steps, c.steps))
            continue;
        ++changed;
        if (!fresh) {
            say_case(name, c, "recorded anew", "записан заново");
            if (r.out != c.output()) {
                std::cerr << (ru ? "  было (-) и стало (+):\n" : "  before (-) and now (+):\n");
                show_difference(c.output(), r.out);
            } else {
                std::cerr
                    << (ru ? "  вывод тот же; изменилось, где читается ввод или ждётся клавиша\n"
                           : "  the same output; where input is read or a key awaited changed\n");
            }
        }
        // Text that did not change keeps the way the file wrote it.
        for (Step& st : steps)
            for (const Step& old : c.steps)
                if (st.kind == old.kind && st.text == old.text && !old.source.empty())
                    st.source = old.source;
        c.steps = std::move(steps);
    }
    if (changed > 0) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << course::format_sessions(s);
        if (!out.flush()) {
            say("cannot write " + file, "не удаётся записать " + file);
            return 2;
        }
        if (fresh && failed > 0)
            say(name + ": started " + file + " with one case, typing nothing, up to where it asks",
                name + ": начат " + file + " с одним случаем, без ввода, до запроса ввода");
        else if (fresh)
            say(name + ": started " + file + " with one case, typing nothing",
                name + ": начат " + file + " с одним случаем, без ввода");
        else
            say(name + ": " + std::to_string(changed) + " of " + std::to_string(s.cases.size()) +
                    " cases recorded anew in " + file,
                name + ": записано заново случаев: " + std::to_string(changed) + " из " +
                    std::to_string(s.cases.size()) + ", в " + file);
    } else if (failed == 0) {
        say(name + ": nothing changed", name + ": ничего не изменилось");
    }
    return failed > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string verb = args.empty() ? std::string() : args[0];
    const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
    if (verb == "hints")
        return hints_command(rest);
    if (verb == "suggest")
        return suggest_command(rest);
    if (verb == "explain")
        return explain_command(rest);
    if (verb == "built")
        return built_command(rest);
    // What follows starts programs.
    course::prepare_process();
    if (verb == "grade")
        return course::grade(rest);
    if (args.size() != 4 || (verb != "check" && verb != "record")) {
        std::cerr << "usage: course_tool check|record NAME SESSIONS PROGRAM\n"
                     "       course_tool hints MESSAGES_FILE COURSE_DIR\n"
                     "       course_tool suggest TYPED NAME...\n"
                     "       course_tool explain STATUS REPORT_FILE PROGRAM_DIR [OPTION...]\n"
                     "       course_tool built NAME OPTION...\n"
                     "       course_tool grade EXERCISE SUBMISSION... [--csv FILE] [--html FILE]\n";
        return 2;
    }
    const std::string& name = args[1];
    const std::string& file = args[2];
    const std::string& program = args[3];
    try {
        if (verb == "record")
            return record(name, file, program);
        if (!std::ifstream(file).good()) {
            // record would take what the program writes now for the truth:
            // right for a teacher's own solution, never for a student's.
            say(name + " has no recorded sessions (" + file +
                    "). A student's program is checked against an exercise with: ./course grade "
                    "EXERCISE FOLDER. Your own solution's output becomes its cases with: "
                    "./course record " +
                    name,
                "у " + name + " нет записанных сеансов (" + file +
                    "). Программу ученика проверяют по заданию так: ./course grade ЗАДАНИЕ "
                    "ПАПКА. Вывод вашего собственного решения становится его случаями так: "
                    "./course record " +
                    name);
            return 2;
        }
        std::string sources = file.substr(0, file.rfind('/') + 1);
        if (sources.empty() || sources[0] != '/') {
            char here[4096];
            sources =
                std::string(getcwd(here, sizeof here) != nullptr ? here : ".") + "/" + sources;
        }
        return check(name, course::read_sessions(file), program, sources);
    } catch (const course::SessionsError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        say(std::string("cannot run the program: ") + e.what(),
            std::string("не удаётся запустить программу: ") + e.what());
        return 2;
    }
}
