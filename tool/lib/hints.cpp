/*
 * Reads a file of hint rows and turns compiler output into short hints, one line per hint.
 * parse_hints sorts each row by its first word. A hint row holds a name with English and Russian
 * text. A match row holds a hint name and an extended regular expression. An after row holds two
 * lists of names. hint_lines keeps only "file:line:column: kind: text" messages and tries the
 * match patterns in row order on each message's text. The first pattern that matches gives its
 * hint, with {1} filled in. Each hint is shown once per file, and a follow-on hint is held back in
 * a file that has already had a confusing one.
 */
#include "hints.h"

#include "text.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <regex.h>
#include <set>
#include <sstream>
#include <utility>

namespace course {

namespace {

// A compiled POSIX extended regular expression, freed with it.
class Regex {
public:
    explicit Regex(const std::string& pattern)
    {
        // Where compiling fails, ok_ stays false and match() returns false for any text.
        ok_ = regcomp(&re_, pattern.c_str(), REG_EXTENDED) == 0;
    }
    // The regex is freed only if it compiled, since regfree wants a compiled one.
    ~Regex()
    {
        if (ok_)
            regfree(&re_);
    }
    // Copies are deleted because a copy would share re_ and free it twice.
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    bool ok() const { return ok_; }
    // Whether it matches; `groups` gets the parenthesised parts (empty
    // where a part took no part in the match).
    bool match(const std::string& text, std::vector<std::string>* groups = nullptr) const
    {
        // Eight slots: the whole match and at most seven groups; any group after the seventh is
        // not reported.
        regmatch_t m[8];
        if (!ok_ || regexec(&re_, text.c_str(), 8, m, 0) != 0)
            return false;
        if (groups != nullptr) {
            groups->clear();
            // Starts at 1 to skip the whole match, so groups[0] is the first group and groups
            // always holds seven entries.
            for (std::size_t i = 1; i < 8; ++i) {
                groups->push_back(m[i].rm_so < 0 ? std::string()
                                                 : text.substr(static_cast<std::size_t>(m[i].rm_so),
                                                               static_cast<std::size_t>(
                                                                   m[i].rm_eo - m[i].rm_so)));
            }
        }
        return true;
    }

private:
    regex_t re_{};
    bool ok_ = false;
};

// The fields of a row after its kind, split by " | "; the last of `most`
// takes the rest of the row.
std::vector<std::string> fields(std::string_view rest, std::size_t most)
{
    std::vector<std::string> out;
    for (;;) {
        // With most = 3, "a | b | c | d" gives "a", "b", "c | d"; an empty rest gives one empty
        // field.
        auto bar = out.size() + 1 == most ? std::string_view::npos : rest.find(" | ");
        out.emplace_back(rest.substr(0, bar));
        if (bar == std::string_view::npos)
            return out;
        rest.remove_prefix(bar + 3);
    }
}

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to)
{
    // Moves past the text it put in, so a `to` that contains `from` is not replaced again.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// The line without the terminal's colour sequences (ESC [ ... m or K).
std::string without_colours(const std::string& line)
{
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // "\x1b[01;31mx" gives "x"; an ESC [ not closed by m or K is kept as it stands.
        if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
            std::size_t j = i + 2;
            while (j < line.size() &&
                   (std::isdigit(static_cast<unsigned char>(line[j])) != 0 || line[j] == ';'))
                ++j;
            if (j < line.size() && (line[j] == 'm' || line[j] == 'K')) {
                i = j;
                continue;
            }
        }
        out += line[i];
    }
    return out;
}

bool contains(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

const Hint* Hints::find(std::string_view name) const
{
    // The first row with the name wins; a later duplicate is never found.
    for (const Hint& h : hints)
        if (h.name == name)
            return &h;
    return nullptr;
}

Hints parse_hints(std::string_view text, const std::string& file)
{
    Hints h;
    // Counts every line, blank and # lines too, so errors name the line in the file.
    int number = 0;
    auto fail = [&](const std::string& what) {
        throw HintsError(file + ":" + std::to_string(number) + ": " + what);
    };
    for (const std::string& with_end : lines_of(text)) {
        ++number;
        std::string line = with_end;
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // The kind is the first word. A row with no space has an empty rest, gives one empty
        // field, and fails its count check.
        auto space = line.find(' ');
        std::string kind = line.substr(0, space);
        const std::string_view rest = space == std::string::npos
                                          ? std::string_view()
                                          : std::string_view(line).substr(space + 1);
        // After rows are split into two fields and the others into three; the last field takes the
        // rest, so a Russian text or pattern may hold " | ".
        const std::vector<std::string> f = fields(rest, kind == "after" ? 2 : 3);
        if (kind == "hint") {
            if (f.size() != 3)
                fail("a hint row is: hint NAME | English | Russian");
            h.hints.push_back({f[0], f[1], f[2]});
        } else if (kind == "match") {
            if (f.size() != 3)
                fail("a match row is: match NAME | who says it | PATTERN");
            if (!Regex(f[2]).ok())
                fail("the pattern is not a valid extended regular expression");
            h.matches.push_back({f[0], f[2]});
        } else if (kind == "after") {
            if (f.size() != 2)
                fail("an after row is: after NAME... | NAME...");
            // Each after row adds to the same two lists.
            for (auto& w : words(f[0]))
                h.confusing.push_back(w);
            for (auto& w : words(f[1]))
                h.follow_on.push_back(w);
        } else {
            fail("a row begins with hint, match or after");
        }
    }
    // Checked only after every row, so a match row may come before its hint row; this error
    // carries no line number.
    for (const HintMatch& m : h.matches)
        if (h.find(m.hint) == nullptr)
            throw HintsError(file + ": a match names the hint '" + m.hint +
                             "', which has no hint row");
    return h;
}

Hints read_hints(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw HintsError(file + ": cannot be read");
    std::ostringstream text;
    // The whole file is read at once; binary mode leaves its bytes as they are.
    text << in.rdbuf();
    return parse_hints(text.str(), file);
}

std::vector<std::string> hint_lines(const Hints& hints, std::string_view compiler_output,
                                    const std::string& base_dir, bool russian)
{
    // "file:line:column: kind: text", in English or in GCC's Russian.
    static const char* const message_pattern =
        "^([^ :][^:]*):([0-9]+):[0-9]+: (fatal error|error|warning|note|фатальная ошибка|ошибка|"
        "предупреждение|замечание): (.*)$";
    // Groups: parts[0] the file, parts[1] the line, parts[2] the kind, parts[3] the text.
    const Regex message(message_pattern);
    // One compiled pattern for each match row, at the same index as hints.matches.
    std::vector<std::unique_ptr<Regex>> patterns;
    for (const HintMatch& m : hints.matches)
        patterns.push_back(std::make_unique<Regex>(m.pattern));

    std::vector<std::string> out;
    std::set<std::string> shown;           // "FILE: hint", once each
    std::set<std::string> confused_files;  // files after a confusing hint
    // With base_dir "/src", "/src/a.cpp" is shown as "a.cpp".
    const std::string prefix =
        base_dir.empty() || base_dir.back() == '/' ? base_dir : base_dir + "/";
    std::vector<std::string> parts, group;
    for (std::string line : lines_of(compiler_output)) {
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        // Colours go first: an ESC at the start would keep the anchored pattern from matching.
        if (line.find('\x1b') != std::string::npos)
            line = without_colours(line);
        if (!message.match(line, &parts))
            continue;
        std::string file = parts[0];
        if (!prefix.empty() && file.rfind(prefix, 0) == 0)
            file.erase(0, prefix.size());
        const std::string& number = parts[1];
        // The compilers' quotes, in UTF-8 and in GCC's Russian, all as '.
        std::string text = parts[3];
        // The patterns can then quote with ' whatever quotes the compiler used.
        for (const char* q : {"\u2018", "\u2019", "\u00ab", "\u00bb"})
            text = replace_all(std::move(text), q, "'");
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            if (!patterns[i]->match(text, &group))
                continue;
            const std::string& name = hints.matches[i].hint;
            const Hint* h = hints.find(name);
            // h is found when the hints came from parse_hints, which rejects a match that names no
            // hint.
            std::string hint = replace_all(russian ? h->ru : h->en, "{1}", group[0]);
            // The key uses the filled-in text, so the same hint with another {1} is shown again.
            std::string key = file + ": " + hint;
            // A follow-on hint is dropped in a file where a confusing hint has already been shown.
            bool follows = contains(hints.follow_on, name) && confused_files.count(file) != 0;
            if (shown.count(key) == 0 && !follows) {
                out.push_back(file + ":" + number + ": " + hint);
                shown.insert(key);
                if (contains(hints.confusing, name))
                    confused_files.insert(file);
            }
            // Only the first matching pattern counts, even when its hint is held back.
            break;
        }
    }
    return out;
}

}  // namespace course
