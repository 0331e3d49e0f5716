// ./course record: each case run as check runs it, its output written back
// into the sessions file, and what changed told.
#include "course/checking/record.h"

#include "course/checking/check.h"
#include "course/limits/limits.h"
#include "course/sessions/recording.h"
#include "course/sessions/shown.h"

#include <fstream>

namespace course {

namespace {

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

}  // namespace

Recording record(const std::string& name, const std::string& file, const std::string& shown,
                 const std::string& program)
{
    Recording done;
    std::string& text = done.text;
    // Lines are appended to the returned Recording's text rather than printed, each prefixed with
    // "course: " and in the user's language.
    const auto say_line = [&](const Text& what) { text += "course: " + localized(what) + "\n"; };
    Sessions s;
    // A file that cannot be opened for reading is treated as new: it gets the usage header and a
    // single case, the one the closing line calls "one case, typing nothing".
    const bool fresh = !std::ifstream(file).good();
    if (fresh) {
        s.header = new_file_header(name);
        s.cases.push_back({"Usual", "\n", {}, false, {}, {}});
    } else {
        s = read_sessions(file, shown);
    }
    int changed = 0, failed = 0;
    for (Case& c : s.cases) {
        // Computed inside the loop, over every case including c itself, so each case sees the
        // steps already replaced for earlier cases in this run.
        bool others_wait = false;
        for (const Case& other : s.cases)
            others_wait = others_wait || other.waits();
        // The limits depend on the size of the case's recorded output, combined with the file's
        // own limits.
        const Limits limits = limits_for(c.output().size(), s.limits);
        const LimitedRun r = run_limited(lesson_spawn(program), c.input(), limits);
        // An empty English description is taken as a run that ended with nothing to report. Only
        // then, and only for a typeable case, is the case run a second time on a terminal.
        const Text ending{describe_ending(r, limits, false), describe_ending(r, limits, true)};
        TerminalRun term;
        const bool typed = ending.en.empty() && typeable(c);
        if (typed)
            term = run_case_on_terminal(program, c, limits);
        // The terminal run is passed only when it happened; otherwise record_case gets a null
        // pointer.
        const CaseRecording rec =
            record_case(c, ending, r, typed ? &term : nullptr, fresh, others_wait);
        // Kept leaves the case untouched. Failed is counted and reported, and its steps stay as
        // they were. Begun is counted as failed but still falls through to replace the steps and
        // count as a change. Anew is reported and counted as a change.
        switch (rec.what) {
        case CaseRecording::What::Kept: continue;
        case CaseRecording::What::Failed:
        case CaseRecording::What::Begun:
            ++failed;
            text += case_line(name, c, rec.reason);
            // The program's error output is added only for an abnormal ending; a mismatch alone
            // does not show it.
            if (!ending.en.empty())
                text += typed_text(c) + error_text(r.err);
            if (rec.what == CaseRecording::What::Failed)
                continue;
            break;
        case CaseRecording::What::Anew:
            // For a new file there is no per-case line; the summary line after the loop tells what
            // was started.
            if (fresh)
                break;
            text += case_line(name, c, {"recorded anew", "записан заново"});
            // If the output is the same, the recorded change can only be in the steps, that is,
            // where input is read or a key is awaited.
            if (r.out != c.output())
                text += localized({"  before (-) and now (+):\n", "  было (-) и стало (+):\n"}) +
                        difference_text(c.output(), r.out);
            else
                text += localized({"  the same output; where input is read or a key awaited "
                                   "changed\n",
                                   "  вывод тот же; изменилось, где читается ввод или ждётся "
                                   "клавиша\n"});
            break;
        }
        // Only Begun and Anew reach this point, so changed counts exactly the cases whose steps
        // were replaced.
        ++changed;
        c.steps = rec.steps;
    }
    // Any failure gives status 1, even when other cases were rewritten and the file was saved.
    done.status = failed > 0 ? 1 : 0;
    // The file is rewritten only when some case changed. A run with only Kept and Failed cases
    // leaves it as it was.
    if (changed > 0) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << format_sessions(s);
        // If the write fails, status 2 is returned at once and the summary line is never added.
        if (!out.flush()) {
            say_line({"cannot write " + shown, "не удаётся записать " + shown});
            done.status = 2;
            return done;
        }
        const std::string all = std::to_string(s.cases.size());
        // A new file holds one case, so with a failure here that case must have been Begun: it was
        // recorded only up to the first request for input.
        if (fresh && failed > 0)
            say_line({name + ": started " + shown +
                          " with one case, typing nothing, up to where it asks",
                      name + ": начат " + shown + " с одним случаем, без ввода, до запроса ввода"});
        else if (fresh)
            say_line({name + ": started " + shown + " with one case, typing nothing",
                      name + ": начат " + shown + " с одним случаем, без ввода"});
        else
            say_line({name + ": " + std::to_string(changed) + " of " + all +
                          " cases recorded anew in " + shown,
                      name + ": записано заново случаев: " + std::to_string(changed) + " из " +
                          all + ", в " + shown});
    } else if (failed == 0) {
        // When cases failed without any change, their own lines have already told it, so "nothing
        // changed" is not said.
        say_line({name + ": nothing changed", name + ": ничего не изменилось"});
    }
    return done;
}

}  // namespace course
