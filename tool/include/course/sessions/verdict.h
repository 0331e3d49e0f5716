// The verdicts on a case, and their one vocabulary: each verdict's short
// word in English and in Russian, and what it means. The grading table, its CSV and its page,
// check's words and the teachers' guides (TEACHERS.md, TEACHERS.ru.md) all take the words from
// here, and each word means one thing in both languages.
//
// Plain data and pure functions: any thread may call them.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace course {

// The verdict on a case: why it failed, or None. The last four are a
// submission's that could not be built at all, for every case of it.
enum class Verdict : unsigned char {
    None,        // the case matches
    Differs,     // other bytes on standard output than the case's
    Time,        // stopped at a time limit: processor time, or the clock
    Output,      // wrote past the output cap: a flood
    Memory,      // used memory past the cap
    Crash,       // ended by a signal, or with a status other than 0
    Key,         // a key wait where the case has none, or none where it has one
    Input,       // read before its prompt, or asked for input the case does not give
    Build,       // did not compile
    Empty,       // the submission's folder is empty
    NoSource,    // the folder holds no .cpp file
    NotFolder,   // there is no folder: a file, or nothing by that name
    Unreadable,  // the folder cannot be read
};

struct VerdictWords {
    Verdict verdict;
    const char* en;  // the table's word
    const char* ru;
    const char* meaning_en;  // what it means, for a legend
    const char* meaning_ru;
};

// Every verdict, in the order of the enum.
const std::array<VerdictWords, 13>& verdict_words();

// The row of a verdict.
const VerdictWords& words_of(Verdict v);

// The short word of a verdict for the table ("differs", "time", ...), in the
// user's language, or in the one asked for.
std::string verdict_word(Verdict v);
std::string verdict_word(Verdict v, bool in_russian);

}  // namespace course
