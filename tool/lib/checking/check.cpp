// A case held to the whole session: its bytes through pipes, then where the
// program reads and waits on a pseudo-terminal.
#include "course/checking/check.h"

#include "course/sessions/mismatch.h"
#include "course/sessions/shown.h"
#include "course/support/messages.h"

#include <algorithm>
#include <optional>

namespace course {

namespace {

// The first place where the run's marks part from the case's, in words;
// empty when they agree. Input the program never reads is no fault: it was
// typed ahead and stays unread. AT: where in the output that is.
CaseResult compare(const Case& c, const std::string& output, const std::vector<Mark>& seen,
                   std::size_t* at = nullptr)
{
    std::vector<Mark> expected = c.marks();
    auto reads = std::count_if(seen.begin(), seen.end(), [](Mark m) { return m.kind == Step::In; });
    long in = 0;
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [&](Mark m) { return m.kind == Step::In && ++in > reads; }),
                   expected.end());

    auto find = [](const std::vector<Mark>& marks, Step::Kind kind) {
        return std::find_if(marks.begin(), marks.end(), [&](Mark m) { return m.kind == kind; });
    };
    const bool case_waits = find(expected, Step::Key) != expected.end();
    const bool it_waits = find(seen, Step::Key) != seen.end();
    const Mark none{Step::Out, 0};
    for (std::size_t i = 0; i < std::max(expected.size(), seen.size()); ++i) {
        const Mark e = i < expected.size() ? expected[i] : none;
        const Mark s = i < seen.size() ? seen[i] : none;
        if (e == s)
            continue;
        CaseResult r;
        const std::string where = place_in(output, s.at), case_where = place_in(output, e.at);
        const auto between = [&](std::size_t from, std::size_t to) {
            return output_piece(std::string_view(output).substr(from, to - from));
        };
        // The mark that comes first tells what went wrong.
        const bool seen_first = s.kind != none.kind && (e.kind == none.kind || s.at <= e.at);
        const Step::Kind kind = s.kind == e.kind ? s.kind : seen_first ? s.kind : e.kind;
        if (at != nullptr)
            *at = seen_first ? s.at : e.at;
        r.verdict = kind == Step::Key ? Verdict::Key : Verdict::Input;
        if (kind == Step::Key && s.kind == e.kind)
            r.reason = localized({std::string("it waits for a key ")
                                      .append(where)
                                      .append("; the case has the wait ")
                                      .append(case_where),
                                  std::string("программа ждёт клавишу ")
                                      .append(where)
                                      .append(", а в случае ожидание ")
                                      .append(case_where)});
        else if (kind == Step::Key && seen_first)
            r.reason =
                case_waits
                    ? localized({"it waits for a key " + where + ", before the case does",
                                 "программа ждёт клавишу " + where + ", раньше, чем в случае"})
                    : localized({"it waits for a key " + where + ", where the case has no key wait",
                                 "программа ждёт клавишу " + where + ", а в случае ожидания нет"});
        else if (kind == Step::Key)
            r.reason = it_waits ? localized({"it does not wait for a key " + case_where +
                                                 ", where the case has `key`; it waits only later",
                                             "программа не ждёт клавишу " + case_where +
                                                 ", где в случае `key`; она ждёт только позже"})
                                : localized({"it does not wait for a key " + case_where +
                                                 ", where the case has `key`",
                                             "программа не ждёт клавишу " + case_where +
                                                 ", а в случае там `key`"});
        else if (kind == Step::In && s.kind == e.kind && s.at < e.at)
            r.reason = localized({"it reads input before it writes ",
                                  "программа читает ввод раньше, чем выводит "}) +
                       between(s.at, e.at);
        else if (kind == Step::In && s.kind == e.kind)
            r.reason = localized({"it writes ", "программа выводит "}) + between(e.at, s.at) +
                       localized({" before it reads input; the case types it before that",
                                  " до того, как прочесть ввод, а в случае он набран раньше"});
        else if (kind == Step::Eof && s.kind == e.kind)
            r.reason = localized({std::string("it reads to the end of the input ")
                                      .append(where)
                                      .append("; the case has `eof` ")
                                      .append(case_where),
                                  std::string("программа дочитывает ввод до конца ")
                                      .append(where)
                                      .append(", а в случае `eof` ")
                                      .append(case_where)});
        else if (kind == Step::Eof && seen_first)
            r.reason = localized({"it asks for more input than the case gives, " + where,
                                  "программа просит больше ввода, чем даёт случай, " + where});
        else if (kind == Step::Eof)
            r.reason = localized(
                {"it does not read to the end of the input, where the case has `eof` " + case_where,
                 "программа не дочитывает ввод до конца, а в случае `eof` " + case_where});
        else
            r.reason = localized({"it reads input elsewhere than the case, " + where,
                                  "программа читает ввод не там, где в случае, " + where});
        return r;
    }
    return {};
}

}  // namespace

Spawn lesson_spawn(const std::string& program)
{
    return Spawn(program, {}, utf8_env());
}

bool typeable(const Case& c)
{
    for (const Step& st : c.steps) {
        if (st.kind != Step::In)
            continue;
        // Typed at once while the program waits for it: the terminal holds
        // this much without a reader.
        if (st.text.size() > std::size_t{16} * 1024)
            return false;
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

TerminalRun run_case_on_terminal(const std::string& program, const Case& c, const Limits& limits)
{
    std::vector<const Step*> inputs;
    for (const Step& st : c.steps)
        if (st.kind == Step::In)
            inputs.push_back(&st);
    TerminalRun run;
    std::size_t typed = 0;
    int ends_of_input = 0;
    const Typist typist = [&](Asked asked, std::size_t at) -> std::optional<std::string> {
        if (asked == Asked::Key) {
            run.marks.push_back({Step::Key, at});
            return "k";
        }
        if (typed < inputs.size()) {
            run.marks.push_back({Step::In, at});
            const std::string& text = inputs[typed++]->text;
            // A line without its end is handed over as it is.
            return !text.empty() && text.back() != '\n' ? text + "\x04" : text;
        }
        // The end of the input, as Ctrl-D gives it, once for each time the
        // program asks past the last line. A case's `eof` is one end: a
        // program that reads again after it (clearerr(), cin.clear()) would
        // wait at a terminal for a line that no one types, and the second
        // mark says so (it asks for more input than the case gives).
        if (++ends_of_input > 8)
            return std::nullopt;  // it keeps asking: endless
        run.marks.push_back({Step::Eof, at});
        return "\x04";
    };
    run.run = run_on_terminal(lesson_spawn(program), typist, limits);
    return run;
}

namespace {

// Other bytes than the case's, named by their kind where it has one.
std::string differs(std::string_view expected, std::string_view written)
{
    std::string what = localized({"the output differs", "вывод не совпадает"});
    const std::optional<NamedMismatch> named = name_mismatch(expected, written);
    if (!named || named->kind == Mismatch::Other)
        return what;
    return what + ": " + localized(named->words);
}

Verdict verdict_of(Ending ending)
{
    switch (ending) {
    case Ending::Time:
    case Ending::Wait: return Verdict::Time;
    case Ending::Output: return Verdict::Output;
    case Ending::Memory: return Verdict::Memory;
    case Ending::Signal: return Verdict::Crash;
    case Ending::Stopped: return Verdict::Input;
    case Ending::Exited: break;
    }
    return Verdict::None;
}

}  // namespace

CaseResult check_case(const std::string& program, const Case& c, const Limits& base)
{
    const Limits limits = limits_for(c.output().size(), base);
    CaseResult result;
    result.run = run_limited(lesson_spawn(program), c.input(), limits);
    const LimitedRun& piped = result.run;
    result.verdict = verdict_of(piped.ending);
    if (piped.ending == Ending::Exited && piped.code != 0)
        result.verdict = Verdict::Crash;
    if (result.verdict != Verdict::None) {
        result.reason = describe_ending(piped, limits);
        return result;
    }
    if (piped.out != c.output()) {
        result.verdict = Verdict::Differs;
        result.reason = differs(c.output(), piped.out);
        // Where it read or waited elsewhere than the case before its output
        // parted from the case's, that came first, and is what is told: a
        // program that asks for one number too many and then writes a wrong
        // sum asks for more input than the case gives.
        if (typeable(c)) {
            const TerminalRun term = run_case_on_terminal(program, c, limits);
            const std::string& out = term.run.out;
            const std::string expected = c.output();
            const auto parted = static_cast<std::size_t>(
                std::mismatch(out.begin(), out.end(), expected.begin(), expected.end()).first -
                out.begin());
            std::size_t at = 0;
            CaseResult marks = compare(c, out, term.marks, &at);
            if (marks.verdict != Verdict::None && at <= parted) {
                result.verdict = marks.verdict;
                result.reason = marks.reason;
            }
        }
        return result;
    }
    if (!typeable(c))
        return result;

    const TerminalRun term = run_case_on_terminal(program, c, limits);
    const LimitedRun& ending = term.run;
    const std::string on_terminal = localized({"on a terminal, ", "на терминале "});
    if (ending.ending == Ending::Stopped) {
        result.verdict = Verdict::Input;
        result.reason = localized({"it keeps asking for input after the end of the input",
                                   "программа всё просит ввод и после конца ввода"});
    } else if (!term.ended() || ending.signal != 0 || ending.code != 0) {
        result.verdict =
            ending.ending == Ending::Exited ? Verdict::Crash : verdict_of(ending.ending);
        result.reason = on_terminal + describe_ending(ending, limits);
    } else if (ending.out != piped.out) {
        result.verdict = Verdict::Differs;
        result.reason = localized({"on a terminal it writes other bytes than through pipes",
                                   "на терминале программа выводит иное, чем через каналы"});
        result.terminal_out = ending.out;
    } else {
        CaseResult marks = compare(c, piped.out, term.marks);
        result.verdict = marks.verdict;
        result.reason = marks.reason;
    }
    return result;
}

}  // namespace course
