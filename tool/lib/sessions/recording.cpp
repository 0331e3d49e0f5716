// What record makes of a case from its runs: the case's steps anew, kept,
// or why it cannot be recorded.
#include "course/sessions/recording.h"

#include "course/sessions/shown.h"

#include <algorithm>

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

bool same_steps(const std::vector<Step>& a, const std::vector<Step>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].text != b[i].text)
            return false;
    return true;
}

}  // namespace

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
    if (terminal != nullptr && terminal->ended() && terminal->run.out == pipes.out) {
        placed = true;
        const std::vector<Mark>& marks = terminal->marks;
        auto eof =
            std::find_if(marks.begin(), marks.end(), [](Mark m) { return m.kind == Step::Eof; });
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
        if (pipes.out == c.output())
            return rec;  // where each input stands is kept
        // Where the input was read is not known: it comes first. The
        // program waits for a key at its end when its other cases do.
        std::vector<Mark> marks(inputs.size(), {Step::In, 0});
        if (others_wait)
            marks.push_back({Step::Key, pipes.out.size()});
        rec.steps = steps_for(pipes.out, inputs, marks);
    }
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

}  // namespace course
