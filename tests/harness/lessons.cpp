/*
 * Reads each lesson's sessions file once, keeps it, and derives from the kept cases what the tests
 * need: the first case, tables of every case, an output with its echoed typed line swapped, and
 * the prefix that all outputs share. Every helper goes through sessions(), whose static map keeps
 * each Sessions at one address, so the references in LessonCase stay valid. A file that fails to
 * read adds a GoogleTest failure and returns an empty Sessions that is not stored, so a later call
 * reads the file again.
 */
#include "lessons.h"

#include <map>

#include <gtest/gtest.h>

namespace course {

const Sessions& sessions(std::string_view lesson)
{
    // std::less<> lets find() take the string_view without building a std::string.
    static std::map<std::string, Sessions, std::less<>> read;
    static const Sessions none;
    auto found = read.find(lesson);
    if (found != read.end())
        return found->second;
    try {
        return read.emplace(std::string(lesson), read_sessions(sessions_file(lesson)))
            .first->second;
    } catch (const SessionsError& e) {
        ADD_FAILURE() << e.what();
        return none;
    }
}

const Case& usual(std::string_view lesson)
{
    static const Case none;
    const Sessions& s = sessions(lesson);
    if (s.cases.empty()) {
        ADD_FAILURE() << lesson << " has no recorded case";
        return none;
    }
    return s.cases.front();
}

std::vector<LessonCase> lesson_cases()
{
    std::vector<LessonCase> all;
    for (const std::string& lesson : console_lessons())
        for (const Case& c : sessions(lesson).cases)
            all.push_back({lesson, c});
    return all;
}

std::vector<LessonCase> all_cases()
{
    std::vector<LessonCase> all = lesson_cases();
    for (const std::string& solution : exercise_solutions())
        for (const Case& c : sessions(solution).cases)
            all.push_back({solution, c});
    return all;
}

std::string echoed(std::string_view lesson, std::string_view case_name, std::string_view line,
                   bool up_to_next_input)
{
    const Case* c = sessions(lesson).find(case_name);
    if (c == nullptr) {
        ADD_FAILURE() << lesson << " has no case " << case_name;
        return {};
    }
    const Step* typed = nullptr;
    bool replaced = false;
    std::string out;
    // The first Out step whose text equals the first In step's text counts as the echo and is
    // replaced; e.g. Out "Enter: ", In "5\n", Out "5\n", Out "ok" gives "Enter: " + line + "ok".
    for (const Step& st : c->steps) {
        if (st.kind == Step::In) {
            // Later In steps before the echo are skipped; after it, the first In ends the output
            // here.
            if (replaced && up_to_next_input)
                return out;
            if (typed == nullptr)
                typed = &st;
        } else if (st.kind == Step::Out) {
            if (typed != nullptr && !replaced && st.text == typed->text) {
                out += line;
                replaced = true;
            } else {
                out += st.text;
            }
        }
    }
    if (!replaced)
        ADD_FAILURE() << lesson << ", case " << case_name << " writes back no typed line";
    return out;
}

std::string common_head(std::string_view lesson)
{
    const auto& cases = sessions(lesson).cases;
    if (cases.empty())
        return {};
    std::string head = cases.front().output();
    for (const Case& c : cases) {
        std::string out = c.output();
        std::size_t n = 0;
        // Each case cuts head back to the prefix it shares with that case's output; a single case
        // keeps its whole output.
        while (n < head.size() && n < out.size() && head[n] == out[n])
            ++n;
        head.resize(n);
    }
    return head;
}

}  // namespace course
