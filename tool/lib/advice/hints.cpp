// The hints after the compiler's messages: hints.txt read into a table, the
// messages taken apart, and a hint line for each message a row knows.
#include "course/advice/hints.h"

#include "course/support/pattern.h"
#include "course/support/text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

namespace course {

namespace {

// The fields of a row after its kind, split by " | "; the last of `most`
// takes the rest of the row.
std::vector<std::string> fields(std::string_view rest, std::size_t most)
{
    std::vector<std::string> out;
    for (;;) {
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

// The line without the terminal's colour sequences (ESC [ ... m or K).
std::string without_colours(const std::string& line)
{
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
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

bool listed(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

// ---- names typed half on the Russian keyboard ----

// The length of the UTF-8 letter of a name at `at` (an ASCII letter, digit or
// '_', or a Cyrillic letter, U+0400..U+04FF), 0 where there is none; `russian`
// says which.
std::size_t name_char(const std::string& s, std::size_t at, bool& russian)
{
    const auto c = static_cast<unsigned char>(s[at]);
    russian = false;
    if (std::isalnum(c) != 0 || c == '_')
        return 1;
    if (c >= 0xd0 && c <= 0xd3 && at + 1 < s.size() &&
        (static_cast<unsigned char>(s[at + 1]) & 0xc0) == 0x80) {
        russian = true;
        return 2;
    }
    return 0;
}

std::string ordinal(std::size_t n, bool russian)
{
    if (russian)
        return std::to_string(n) + "-я";
    const char* suffix = "th";
    if (n % 100 < 11 || n % 100 > 13)
        suffix = n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

// A name that mixes the two alphabets, and its letters of the rarer one
// (Russian on a tie): their places from 1 and the letters themselves.
struct MixedName {
    std::string name;
    std::vector<std::size_t> places;
    std::vector<std::string> letters;
    bool odd_is_russian = true;
};

// The first name in quotes in TEXT (its quotes already ') that mixes them.
bool find_mixed_name(const std::string& text, MixedName& out)
{
    for (std::size_t open = text.find('\''); open != std::string::npos;) {
        const std::size_t close = text.find('\'', open + 1);
        if (close == std::string::npos)
            return false;
        // Each name in the quoted text ("std::сout" has two).
        for (std::size_t at = open + 1; at < close;) {
            bool russian = false;
            if (name_char(text, at, russian) == 0) {
                ++at;
                continue;
            }
            MixedName m;
            std::vector<std::pair<std::size_t, std::string>> latin, cyrillic;
            std::size_t place = 0;
            for (std::size_t n; at < close && (n = name_char(text, at, russian)) != 0; at += n) {
                ++place;
                const std::string letter = text.substr(at, n);
                m.name += letter;
                if (russian)
                    cyrillic.emplace_back(place, letter);
                else if (std::isalpha(static_cast<unsigned char>(letter[0])) != 0)
                    latin.emplace_back(place, letter);
            }
            if (latin.empty() || cyrillic.empty())
                continue;
            m.odd_is_russian = cyrillic.size() <= latin.size();
            for (const auto& [p, letter] : m.odd_is_russian ? cyrillic : latin) {
                m.places.push_back(p);
                m.letters.push_back(letter);
            }
            out = m;
            return true;
        }
        open = text.find('\'', close + 1);
    }
    return false;
}

// ---- the names a declaration of an unknown type leaves undeclared ----

bool is_name_start(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Where the name at `at` ends.
std::size_t name_end(const std::string& s, std::size_t at)
{
    while (at < s.size() && is_name_char(s[at]))
        ++at;
    return at;
}

std::size_t skip_spaces(const std::string& s, std::size_t at, const char* also = "")
{
    while (at < s.size() && (std::isspace(static_cast<unsigned char>(s[at])) != 0 ||
                             (s[at] != '\0' && std::strchr(also, s[at]) != nullptr)))
        ++at;
    return at;
}

// The names LINE declares when it reads "TYPE NAME, NAME2 = ...;" (TYPE with
// template arguments, the names with * or &), or none.
std::vector<std::string> declared_with(const std::string& line, const std::string& type)
{
    std::vector<std::string> names;
    std::size_t at = skip_spaces(line, 0);
    if (line.compare(at, 6, "const ") == 0)
        at = skip_spaces(line, at + 6);
    if (line.compare(at, type.size(), type) != 0 || name_end(line, at) != at + type.size())
        return names;
    at = skip_spaces(line, at + type.size());
    if (at < line.size() && line[at] == '<') {
        int depth = 0;
        for (; at < line.size(); ++at) {
            depth += line[at] == '<' ? 1 : line[at] == '>' ? -1 : 0;
            if (depth == 0)
                break;
        }
        ++at;
    }
    for (;;) {
        at = skip_spaces(line, at, "*&");
        if (at >= line.size() || !is_name_start(line[at]))
            return names;
        const std::size_t end = name_end(line, at);
        names.push_back(line.substr(at, end - at));
        // On to the next top-level ',' before the ';'.
        int depth = 0;
        for (at = end; at < line.size(); ++at) {
            const char c = line[at];
            depth += c == '(' || c == '[' || c == '{'   ? 1
                     : c == ')' || c == ']' || c == '}' ? -1
                                                        : 0;
            if (depth == 0 && (c == ',' || c == ';'))
                break;
        }
        if (at >= line.size() || line[at] == ';')
            return names;
        ++at;
    }
}

// The hints that say a name is not declared, which a declaration's unknown
// type makes false for the names it declares.
bool says_undeclared(const std::string& hint)
{
    return hint == "undeclared" || hint == "std_name";
}

std::string join(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

}  // namespace

const Hint* Hints::find(std::string_view name) const
{
    for (const Hint& h : hints)
        if (h.name == name)
            return &h;
    return nullptr;
}

Hints parse_hints(std::string_view text, const std::string& file)
{
    Hints h;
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
        auto space = line.find(' ');
        std::string kind = line.substr(0, space);
        const std::string_view rest = space == std::string::npos
                                          ? std::string_view()
                                          : std::string_view(line).substr(space + 1);
        const std::vector<std::string> f = fields(rest, kind == "after"   ? 2
                                                        : kind == "match" ? 5
                                                                          : 3);
        if (kind == "hint") {
            if (f.size() != 3)
                fail("a hint row is: hint NAME | English | Russian");
            h.hints.push_back({f[0], f[1], f[2]});
        } else if (kind == "match") {
            if (f.size() < 3)
                fail("a match row is: match NAME | who says it | PATTERN [| LINE [| ABOVE]]");
            if (!Pattern(f[2]).ok())
                fail("the pattern is not a valid extended regular expression");
            if (f.size() >= 4 && !Pattern(f[3]).ok())
                fail("the line's pattern is not a valid extended regular expression");
            if (f.size() == 5 && !Pattern(f[4]).ok())
                fail("the pattern of the line above is not a valid extended regular expression");
            h.matches.push_back({f[0], f[2], f.size() >= 4 ? f[3] : std::string(),
                                 f.size() == 5 ? f[4] : std::string()});
        } else if (kind == "at") {
            if (f.size() != 3)
                fail("an at row is: at NAME | NOTE | NAME");
            if (!Pattern(f[1]).ok())
                fail("the note's pattern is not a valid extended regular expression");
            h.places.push_back({f[0], f[1], f[2]});
        } else if (kind == "after") {
            if (f.size() != 2)
                fail("an after row is: after NAME... | NAME...");
            for (auto& w : words(f[0]))
                h.confusing.push_back(w);
            for (auto& w : words(f[1]))
                h.follow_on.push_back(w);
        } else {
            fail("a row begins with hint, match, at or after");
        }
    }
    for (const HintMatch& m : h.matches)
        if (h.find(m.hint) == nullptr)
            throw HintsError(file + ": a match names the hint '" + m.hint +
                             "', which has no hint row");
    for (const HintPlace& p : h.places) {
        for (const std::string& name : {p.hint, p.there}) {
            if (h.find(name) != nullptr)
                continue;
            std::string what = file;
            what.append(": an at row names the hint '").append(name);
            throw HintsError(what.append("', which has no hint row"));
        }
    }
    return h;
}

Hints read_hints(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw HintsError(file + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parse_hints(text.str(), file);
}

namespace {

// One message of the compiler's output: FILE as written and as shown, its
// line, whether it is a note, and its text with the quotes all as '.
struct Message {
    std::string file;   // as the compiler wrote it
    std::string shown;  // seen from the base directory
    int line = 0;
    bool note = false;
    std::string text;
};

std::vector<Message> messages_of(std::string_view compiler_output, const std::string& base_dir)
{
    // "file:line:column: kind: text", in English or in GCC's Russian.
    static const char* const message_pattern =
        "^([^ :][^:]*):([0-9]+):[0-9]+: (fatal error|error|warning|note|фатальная ошибка|ошибка|"
        "предупреждение|замечание): (.*)$";
    const Pattern message(message_pattern);
    const std::string prefix =
        base_dir.empty() || base_dir.back() == '/' ? base_dir : base_dir + "/";
    std::vector<Message> out;
    std::vector<std::string> parts;
    for (std::string line : lines_of(compiler_output)) {
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (line.find('\x1b') != std::string::npos)
            line = without_colours(line);
        if (!message.match(line, &parts))
            continue;
        Message m;
        m.file = parts[0];
        m.shown = parts[0];
        if (!prefix.empty() && m.shown.rfind(prefix, 0) == 0)
            m.shown.erase(0, prefix.size());
        m.line = std::stoi(parts[1]);
        m.note = parts[2] == "note" || parts[2] == "замечание";
        m.text = parts[3];
        for (const char* q : {"\u2018", "\u2019", "\u00ab", "\u00bb"})
            m.text = replaced(std::move(m.text), q, "'");
        out.push_back(std::move(m));
    }
    return out;
}

// Whether LINE holds NAME as a name of its own, not a part of a longer one
// (bytes of UTF-8 letters count as a name's).
bool holds_name(const std::string& line, const std::string& name)
{
    auto part_of_name = [](char c) {
        return is_name_char(c) || (static_cast<unsigned char>(c) & 0x80) != 0;
    };
    for (auto at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
        if ((at == 0 || !part_of_name(line[at - 1])) &&
            (at + name.size() >= line.size() || !part_of_name(line[at + name.size()])))
            return true;
    }
    return false;
}

// The nearest line above NUMBER that is not blank, or "".
std::string line_above(const SourceLine& line_of, const std::string& file, int number)
{
    for (int n = number - 1; n >= 1; --n) {
        std::string text = line_of(file, n);
        if (text.find_first_not_of(" \t\r") != std::string::npos)
            return text;
    }
    return {};
}

}  // namespace

std::vector<std::string> hint_lines(const Hints& hints, std::string_view compiler_output,
                                    const std::string& base_dir, bool russian,
                                    const SourceLine& line_of)
{
    std::vector<std::unique_ptr<Pattern>> patterns, line_patterns, above_patterns, at_patterns;
    for (const HintMatch& m : hints.matches) {
        patterns.push_back(std::make_unique<Pattern>(m.pattern));
        line_patterns.push_back(m.line.empty() ? nullptr : std::make_unique<Pattern>(m.line));
        above_patterns.push_back(m.above.empty() ? nullptr : std::make_unique<Pattern>(m.above));
    }
    for (const HintPlace& p : hints.places)
        at_patterns.push_back(std::make_unique<Pattern>(p.note));

    const std::vector<Message> messages = messages_of(compiler_output, base_dir);
    std::vector<std::string> out;
    std::set<std::string> shown;                           // "FILE: hint", once each
    std::set<std::string> confused_files;                  // files after a confusing hint
    std::map<std::string, std::set<std::string>> untyped;  // FILE: names of an unknown type
    std::vector<std::string> group;
    for (std::size_t k = 0; k < messages.size(); ++k) {
        const Message& m = messages[k];
        auto show = [&](const std::string& hint, int line) {
            std::string key = m.shown;
            key.append(": ").append(hint);
            if (!shown.insert(key).second)
                return false;
            std::string shown_line = m.shown;
            shown_line.append(":").append(std::to_string(line)).append(": ").append(hint);
            out.push_back(std::move(shown_line));
            return true;
        };
        MixedName mixed;
        if (find_mixed_name(m.text, mixed)) {
            std::vector<std::string> places, letters;
            for (std::size_t p : mixed.places)
                places.push_back(ordinal(p, russian));
            for (const std::string& l : mixed.letters)
                letters.push_back("'" + l + "'");
            const bool one = mixed.places.size() == 1;
            const char* name = mixed.odd_is_russian
                                   ? (one ? "mixed_letter" : "mixed_letters")
                                   : (one ? "mixed_latin_letter" : "mixed_latin_letters");
            if (const Hint* h = hints.find(name)) {
                // Where the name is written so: its declaration, the first
                // line of the file up to this one that holds it.
                int declared = m.line;
                for (int n = 1; n < m.line; ++n) {
                    if (holds_name(line_of(m.file, n), mixed.name)) {
                        declared = n;
                        break;
                    }
                }
                show(filled(russian ? h->ru : h->en, {mixed.name, join(places), join(letters)}),
                     declared);
                continue;
            }
        }
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            if (!patterns[i]->match(m.text, &group))
                continue;
            if (line_patterns[i] && !line_patterns[i]->match(line_of(m.file, m.line)))
                continue;
            if (above_patterns[i] && !above_patterns[i]->match(line_above(line_of, m.file, m.line)))
                continue;
            std::string name = hints.matches[i].hint;
            int line = m.line;
            // A note after the message (before the next message that is not
            // a note) that points to the true place, with a hint of its own.
            for (std::size_t p = 0; p < hints.places.size(); ++p) {
                if (hints.places[p].hint != name)
                    continue;
                for (std::size_t n = k + 1; n < messages.size() && messages[n].note; ++n) {
                    if (messages[n].file == m.file && at_patterns[p]->match(messages[n].text)) {
                        name = hints.places[p].there;
                        line = messages[n].line;
                        break;
                    }
                }
                break;
            }
            const Hint* h = hints.find(name);  // parse_hints made sure it is there
            if (h == nullptr)
                break;
            const bool follows =
                (listed(hints.follow_on, name) && confused_files.count(m.shown) != 0) ||
                (says_undeclared(name) && untyped[m.shown].count(group[0]) != 0);
            if (!follows && show(filled(russian ? h->ru : h->en, {group[0]}), line)) {
                if (listed(hints.confusing, name))
                    confused_files.insert(m.shown);
            }
            if (!follows && says_undeclared(name)) {
                for (std::string& n : declared_with(line_of(m.file, m.line), group[0]))
                    untyped[m.shown].insert(std::move(n));
            }
            break;
        }
    }
    return out;
}

}  // namespace course
