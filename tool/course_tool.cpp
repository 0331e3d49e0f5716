// course_session: what `./course check` and `./course record` run.
//
//   course_session check  NAME SESSIONS PROGRAM
//   course_session record NAME SESSIONS PROGRAM
//
// check runs PROGRAM once for each case of the file SESSIONS, with the case's
// input on a pipe, and compares the bytes it writes with the case's `out`
// lines; for a case that differs it shows the input and the lines that
// differ. Exit status 0 when every case matches, 1 when one does not, 2 when
// the file cannot be used.
//
// record writes what PROGRAM writes now into the file's `out` lines,
// starting the file with one case of empty input when there is none, and
// shows what changed. Where each `in` was read and where the key wait began
// are found on a pseudo-terminal; the bytes themselves come from the pipe,
// as check sees them.
//
// Both run PROGRAM with LANG=C.UTF-8, whatever the user's locale, so a
// recording made on one machine checks on another.
#include "difference.h"
#include "grade.h"
#include "messages.h"
#include "process.h"
#include "sessions.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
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

course::Env lesson_env()
{
    return {"LANG=C.UTF-8"};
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

// How a run ended, when it is not the usual end with status 0.
std::string bad_end(const course::Exit& e)
{
    if (!e.exited)
        return ru ? "не завершилась за 20 секунд" : "did not end within 20 seconds";
    if (e.signal != 0)
        return (ru ? "завершена сигналом " : "was ended by signal ") + std::to_string(e.signal);
    if (e.code != 0)
        return (ru ? "завершилась с кодом " : "ended with status ") + std::to_string(e.code);
    return {};
}

int check(const std::string& name, const course::Sessions& s, const std::string& program)
{
    int failed = 0;
    for (const Case& c : s.cases) {
        auto r = course::run(course::Spawn(program, {}, lesson_env()), c.input());
        std::string end = bad_end(r.exit);
        if (r.out == c.output() && end.empty())
            continue;
        ++failed;
        if (r.out != c.output())
            say_case(name, c, "the output differs", "вывод не совпадает");
        if (!end.empty())
            say_case(name, c, "the program " + end, "программа " + end);
        show_input(c);
        if (r.out != c.output()) {
            std::cerr << (ru ? "  ожидалось (-) и выведено (+):\n"
                             : "  expected (-) and written (+):\n");
            show_difference(c.output(), r.out);
        }
        if (!r.err.empty())
            std::cerr << (ru ? "  в поток ошибок:\n" : "  on standard error:\n") << r.err;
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

// Whether every `in` of the case can be typed on a terminal as it is: lines
// that fit the terminal's line editor, and no byte that it would take as an
// editing key.
bool typeable(const Case& c)
{
    for (const Step& st : c.steps) {
        if (st.kind != Step::In)
            continue;
        std::size_t line = 0;
        for (char ch : st.text) {
            auto b = static_cast<unsigned char>(ch);
            if ((b < 0x20 && b != '\n' && b != '\t' && b != '\r') || b == 0x7f)
                return false;
            line = b == '\n' ? 0 : line + 1;
            if (line >= 4000)
                return false;
        }
    }
    return true;
}

// The steps of a case as the program goes through them on a terminal: each
// `in` typed once the program reads, the key pressed once it waits. Empty
// when the terminal's run does not write what the pipe's did.
std::vector<Step> steps_on_terminal(const Case& c, const std::string& program,
                                    const std::string& piped)
{
    // A plain line editor: no echo, no signals, no editing keys, no output
    // translation, so the screen is the program's own bytes.
    termios t{};
    cfmakeraw(&t);
    t.c_lflag |= ICANON;
    t.c_cflag |= CREAD;
    cfsetspeed(&t, B38400);
    t.c_oflag &= static_cast<tcflag_t>(~OPOST);
    t.c_cc[VEOF] = 4;  // Ctrl-D: the end of input
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    course::Terminal term(course::Spawn(program, {}, lesson_env()), t);

    const std::vector<Step> inputs = typed_steps(c);
    std::vector<std::size_t> cuts;
    std::size_t key = std::string::npos;
    int ends_of_input = 0;
    for (;;) {
        course::Terminal::Asks asks{};
        if (!term.wait_asks(asks, std::chrono::seconds(10)))
            return {};
        if (asks == course::Terminal::Asks::Ended)
            break;
        if (asks == course::Terminal::Asks::Key) {
            key = term.screen().size();
            term.type("k");
            auto e = term.wait_exit(std::chrono::seconds(10));
            if (!e.exited)
                return {};
            break;
        }
        if (cuts.size() < inputs.size()) {
            cuts.push_back(term.screen().size());
            const std::string& text = inputs[cuts.size() - 1].text;
            // A line without its end is handed over as it is.
            term.type(!text.empty() && text.back() != '\n' ? text + "\x04" : text);
        } else if (++ends_of_input <= 8) {
            term.type("\x04");
        } else {
            return {};
        }
    }
    if (term.screen() != piped)
        return {};
    return course::steps_for(piped, inputs, cuts, key);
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
           "# case NAME starts a case; in \"TEXT\" is typed, out \"TEXT\" is written, key\n"
           "# is where it waits for a key. In TEXT, \\n ends a line; \\t \\r \\\\ \\\" and\n"
           "# \\xHH are as in C++. Add a case: write its case and in lines, then record.\n";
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
        auto r = course::run(course::Spawn(program, {}, lesson_env()), c.input());
        std::string end = bad_end(r.exit);
        if (!end.empty()) {
            ++failed;
            std::string en = "the program " + end, rus = "программа " + end;
            say_case(name, c, en += "; the case is left as it was",
                     rus += "; случай оставлен как был");
            show_input(c);
            if (!r.err.empty())
                std::cerr << (ru ? "  в поток ошибок:\n" : "  on standard error:\n") << r.err;
            continue;
        }
        std::vector<Step> steps =
            typeable(c) ? steps_on_terminal(c, program, r.out) : std::vector<Step>{};
        if (steps.empty()) {
            if (r.out == c.output())
                continue;  // where each input stands is kept
            // Where the input was read is not known: it comes first. The
            // program waits for a key at its end when its other cases do.
            const std::vector<Step> inputs = typed_steps(c);
            bool waits = false;
            for (const Case& other : s.cases)
                waits = waits || other.waits();
            steps = course::steps_for(r.out, inputs, std::vector<std::size_t>(inputs.size(), 0),
                                      waits ? r.out.size() : std::string::npos);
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
        if (fresh)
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
    if (argc >= 2 && std::string_view(argv[1]) == "grade")
        return course::grade(std::vector<std::string>(argv + 2, argv + argc));
    if (argc != 5 ||
        (std::string_view(argv[1]) != "check" && std::string_view(argv[1]) != "record")) {
        std::cerr << "usage: course_session check|record NAME SESSIONS PROGRAM\n";
        return 2;
    }
    const std::string name = argv[2], file = argv[3], program = argv[4];
    try {
        if (std::string_view(argv[1]) == "record")
            return record(name, file, program);
        if (!std::ifstream(file).good()) {
            say(name + " has no recorded sessions yet; make them with: ./course record " + name,
                "у " + name + " ещё нет записанных сеансов; запишите их: ./course record " + name);
            return 1;
        }
        return check(name, course::read_sessions(file), program);
    } catch (const course::SessionsError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        say(std::string("cannot run the program: ") + e.what(),
            std::string("не удаётся запустить программу: ") + e.what());
        return 2;
    }
}
