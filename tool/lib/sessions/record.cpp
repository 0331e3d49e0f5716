// ./course record: each case run as check runs it, its output written back
// into the sessions file, and what changed shown.
#include "course/sessions/record.h"

#include "course/runner/limits.h"
#include "course/sessions/difference.h"

#include <algorithm>
#include <fstream>
#include <iostream>

namespace course {

namespace {

// The case's `in` steps, in order.
std::vector<Step> typed_steps(const Case& c)
{
    std::vector<Step> typed;
    for (const Step& st : c.steps)
        if (st.kind == Step::In)
            typed.push_back(st);
    return typed;
}

// Compares kind and text only: two steps that differ just in source count as the same.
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

// An unchanged line shown for context: quoted, and a long one cut.
std::string context_line(const std::string& line)
{
    // Lines up to 200 bytes are shown whole; longer ones are cut at 160, moved back past UTF-8
    // continuation bytes (10xxxxxx) so no character is split; a 300-byte line with a plain byte at
    // 160 ends in "… and 140 bytes more".
    constexpr std::size_t shown = 160;
    if (line.size() <= shown + 40)
        return quote(line);
    std::size_t cut = shown;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    const std::string more = std::to_string(line.size() - cut);
    return quote(line.substr(0, cut)) +
           localized({" … and " + more + " bytes more", " … и ещё " + more + " байт"});
}

void show_err(const std::string& err)
{
    if (!err.empty())
        std::cerr << localized({"  on standard error:\n", "  в поток ошибок:\n"}) << err;
}

}  // namespace

// Each typed line is shown as the file wrote it (its source) when it has one, otherwise as its
// quoted text.
std::string typed_text(const Case& c)
{
    std::string typed;
    for (const Step& st : c.steps)
        if (st.kind == Step::In)
            typed += "    " + (st.source.empty() ? quote(st.text) : st.source) + "\n";
    return typed.empty() ? localized({"  typed: nothing\n", "  набрано: ничего\n"})
                         : localized({"  typed:\n", "  набрано:\n"}) + typed;
}

std::string difference_text(std::string_view expected, std::string_view written)
{
    std::string out;
    for (const DiffLine& d : difference(expected, written)) {
        switch (d.kind) {
        case DiffLine::Same: out += "      " + context_line(d.text) + "\n"; break;
        case DiffLine::Expected: out += "    - " + quote(d.text) + "\n"; break;
        case DiffLine::Written: out += "    + " + quote(d.text) + "\n"; break;
        case DiffLine::Skipped: out += "    ...\n"; break;
        }
    }
    return out;
}

void say_case(const std::string& name, const Case& c, const Text& what)
{
    say(name + Text{", case ", ", случай "} + c.name + ": " + what);
}

// A run that ended other than by exiting leaves the case as it was. Otherwise the steps are
// rebuilt from the pipes' output, with the places of reads taken from the terminal run when there
// is one, or with every input put first when there is not.
CaseRecording record_case(const Case& c, const Text& ending, const LimitedRun& pipes,
                          const TerminalRun* terminal, bool fresh, bool others_wait)
{
    CaseRecording rec;
    if (!ending.en.empty()) {
        rec.what = CaseRecording::What::Failed;
        rec.reason = ending + Text{"; the case is left as it was", "; случай оставлен как был"};
        return rec;
    }
    const std::vector<Step> inputs = typed_steps(c);
    bool placed = false;  // where it reads and waits is known
    // The terminal's marks are offsets into its own output, so they are only used when that output
    // is byte for byte what the pipes run wrote.
    if (terminal != nullptr && terminal->ended() && terminal->run.out == pipes.out) {
        placed = true;
        const std::vector<Mark>& marks = terminal->marks;
        auto eof =
            std::find_if(marks.begin(), marks.end(), [](Mark m) { return m.kind == Step::Eof; });
        // An Eof mark means the program read past all the typed input while the case does not say
        // the input ends.
        if (eof != marks.end() && !c.ends_input()) {
            // It asks for input that the case does not give: what it wrote
            // after that would be a lie about the session.
            const std::string where = place_in(pipes.out, eof->at);
            rec.reason = {"the program asks for input that the case does not give, " + where +
                              "; write an `in \"...\"` line into the case (or `eof` where the "
                              "input ends), then record again",
                          "программа просит ввод, которого случай не даёт, " + where +
                              "; допишите в случай строку `in \"...\"` (или `eof`, где ввод "
                              "кончается) и запишите снова"};
            rec.what = CaseRecording::What::Failed;
            // An existing file is not changed here; a new one keeps the steps up to the Eof mark,
            // as Begun, so record writes it.
            if (!fresh)
                return rec;
            // A new file holds the case up to there, for the line to be added.
            rec.what = CaseRecording::What::Begun;
            rec.steps = steps_for(std::string_view(pipes.out).substr(0, eof->at), inputs,
                                  std::vector<Mark>(marks.begin(), eof));
        } else {
            rec.steps = steps_for(pipes.out, inputs, marks);
        }
    }
    if (!placed) {
        // Same output and no known places: rec goes back untouched, with no steps, so the case
        // keeps its own.
        if (pipes.out == c.output())
            return rec;  // where each input stands is kept
        // Where the input was read is not known: it comes first. The
        // program waits for a key at its end when its other cases do.
        std::vector<Mark> marks(inputs.size(), {Step::In, 0});
        if (others_wait)
            marks.push_back({Step::Key, pipes.out.size()});
        rec.steps = steps_for(pipes.out, inputs, marks);
    }
    // Steps that match the case's own leave nothing to write; a Begun case that changes nothing
    // becomes Failed, so record does not count it as changed.
    if (same_steps(rec.steps, c.steps)) {
        if (rec.what == CaseRecording::What::Begun)
            rec.what = CaseRecording::What::Failed;
        rec.steps.clear();
        return rec;
    }
    if (rec.what == CaseRecording::What::Kept)
        rec.what = CaseRecording::What::Anew;
    // Text that did not change keeps the way the file wrote it.
    for (Step& st : rec.steps)
        for (const Step& old : c.steps)
            if (st.kind == old.kind && st.text == old.text && !old.source.empty())
                st.source = old.source;
    return rec;
}

// Returns 2 when the file cannot be written, 1 when any case failed, and 0 otherwise.
int record(const std::string& name, const std::string& file, const std::string& program)
{
    Sessions s;
    // A file that cannot be opened counts as absent: a new one is started with a header and a
    // single case named Usual.
    const bool fresh = !std::ifstream(file).good();
    if (fresh) {
        s.header = new_file_header(name);
        s.cases.push_back({"Usual", "\n", {}, false, {}, {}});
    } else {
        s = read_sessions(file);
    }
    int changed = 0, failed = 0;
    for (Case& c : s.cases) {
        bool others_wait = false;
        for (const Case& other : s.cases)
            others_wait = others_wait || other.waits();
        // The limits follow the size of the output the case expects.
        const Limits limits = limits_for(c.output().size(), s.limits);
        const LimitedRun r = run_limited(lesson_spawn(program), c.input(), limits);
        const Text ending{describe_ending(r, limits, false), describe_ending(r, limits, true)};
        TerminalRun term;
        // The terminal run is made only after the pipes run exited normally, and only for a case
        // that typeable accepts; otherwise record_case gets null and puts the input first.
        const bool typed = ending.en.empty() && typeable(c);
        if (typed)
            term = run_case_on_terminal(program, c, limits);
        const CaseRecording rec =
            record_case(c, ending, r, typed ? &term : nullptr, fresh, others_wait);
        // Kept and Failed go on to the next case without change; Begun and Anew fall through to
        // take the new steps, and Anew in a new file is not reported case by case.
        switch (rec.what) {
        case CaseRecording::What::Kept: continue;
        case CaseRecording::What::Failed:
        case CaseRecording::What::Begun:
            ++failed;
            say_case(name, c, rec.reason);
            if (!ending.en.empty()) {
                std::cerr << typed_text(c);
                show_err(r.err);
            }
            if (rec.what == CaseRecording::What::Failed)
                continue;
            break;
        case CaseRecording::What::Anew:
            if (fresh)
                break;
            say_case(name, c, {"recorded anew", "записан заново"});
            if (r.out != c.output()) {
                std::cerr << localized(
                    {"  before (-) and now (+):\n", "  было (-) и стало (+):\n"});
                std::cerr << difference_text(c.output(), r.out);
            } else {
                std::cerr << localized({"  the same output; where input is read or a key awaited "
                                        "changed\n",
                                        "  вывод тот же; изменилось, где читается ввод или ждётся "
                                        "клавиша\n"});
            }
            break;
        }
        ++changed;
        c.steps = rec.steps;
    }
    // The file is written only when some case changed, and written whole, in binary so line ends
    // stay as format_sessions made them.
    if (changed > 0) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << format_sessions(s);
        // A failed flush means the file may be cut short, so this returns 2 at once.
        if (!out.flush()) {
            say({"cannot write " + file, "не удаётся записать " + file});
            return 2;
        }
        const std::string all = std::to_string(s.cases.size());
        // In a new file a failed case can only be the Begun one, holding the output up to where
        // input is asked for.
        if (fresh && failed > 0)
            say({name + ": started " + file + " with one case, typing nothing, up to where it asks",
                 name + ": начат " + file + " с одним случаем, без ввода, до запроса ввода"});
        else if (fresh)
            say({name + ": started " + file + " with one case, typing nothing",
                 name + ": начат " + file + " с одним случаем, без ввода"});
        else
            say({name + ": " + std::to_string(changed) + " of " + all + " cases recorded anew in " +
                     file,
                 name + ": записано заново случаев: " + std::to_string(changed) + " из " + all +
                     ", в " + file});
    } else if (failed == 0) {
        say({name + ": nothing changed", name + ": ничего не изменилось"});
    }
    return failed > 0 ? 1 : 0;
}

}  // namespace course
