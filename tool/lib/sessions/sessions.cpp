// The sessions file read and written: its lines taken apart into cases and
// steps, its errors with their line numbers, and the cases written back.
#include "course/sessions/sessions.h"

#include "course/support/messages.h"
#include "course/support/text.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <utility>

namespace course {

namespace {

// One line of the file, taken apart.
class LineReader {
public:
    // Keeps a view of the line, so the text the line came from must outlive the reader; `where` is
    // the "file:number" that starts every error message.
    LineReader(std::string_view line, const std::string& where) : line_(line), where_(where) {}

    // What is wrong, in English and in Russian.
    [[noreturn]] void fail(const std::string& en, const std::string& ru) const
    {
        // Throws SessionsError, so no caller step after a failed check runs; the message is chosen
        // by the user's language setting.
        throw SessionsError(where_ + ": " + localized({en, ru}));
    }

    // Only spaces and tabs count as blanks here.
    void skip_blanks()
    {
        while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t'))
            ++at_;
    }
    // Skips blanks first, so a line with only trailing blanks left counts as finished; this moves
    // the reader's position.
    bool done()
    {
        skip_blanks();
        return at_ >= line_.size();
    }
    // Does not skip blanks, so callers use it after done() or skip_blanks() has placed the
    // position.
    std::string_view rest() const { return line_.substr(at_); }

    // "TEXT" or "TEXT" * N; `source` gets it as written.
    std::string text(std::string& source)
    {
        // The start is taken at the opening quote, so `source` holds the quotes and any `* N`
        // exactly as typed; the bytes returned are the decoded text.
        skip_blanks();
        std::size_t start = at_;
        if (at_ >= line_.size() || line_[at_] != '"')
            fail("a text in double quotes is missing", "не хватает текста в двойных кавычках");
        ++at_;
        std::string bytes;
        for (;;) {
            if (at_ >= line_.size())
                fail("the text has no closing \"", "у текста нет закрывающей \"");
            char c = line_[at_++];
            if (c == '"')
                break;
            if (c != '\\') {
                bytes += c;
                continue;
            }
            if (at_ >= line_.size())
                fail("a \\ at the end of the line", "\\ в конце строки");
            char e = line_[at_++];
            switch (e) {
            case 'n': bytes += '\n'; break;
            case 't': bytes += '\t'; break;
            case 'r': bytes += '\r'; break;
            case '\\': bytes += '\\'; break;
            case '"': bytes += '"'; break;
            // Exactly two hex digits are needed: "\x0a" gives byte 10, while "\x4\"" fails,
            // because from_chars stops after one digit and `end` misses the second place.
            case 'x': {
                unsigned value = 0;
                auto digits = line_.substr(at_, 2);
                auto [end, ec] =
                    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
                if (digits.size() != 2 || ec != std::errc() || end != digits.data() + 2)
                    fail("\\x takes two hex digits: \\x0a, \\xff",
                         "после \\x идут две шестнадцатеричные цифры: \\x0a, \\xff");
                at_ += 2;
                bytes += static_cast<char>(value);
                break;
            }
            default:
                fail(std::string("unknown escape \\") + e + "; use \\n \\t \\r \\\\ \\\" or \\xHH",
                     std::string("неизвестная последовательность \\") + e +
                         "; пишите \\n \\t \\r \\\\ \\\" или \\xHH");
            }
        }
        // Where the literal ends, moved past the count when a repeat follows, so blanks after the
        // text never enter `source`.
        std::size_t quoted_end = at_;
        skip_blanks();
        if (at_ < line_.size() && line_[at_] == '*') {
            ++at_;
            skip_blanks();
            std::size_t count = 0;
            auto digits = line_.substr(at_);
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
            // Keeps the repeated text under about 100 million bytes; the +1 avoids dividing by
            // zero for an empty text. For "ab" * 40000000 the bound is 100000000 / 3 = 33333333,
            // so it fails. The bound also keeps the count within int for repeat().
            if (ec != std::errc() || count == 0 || count > 100000000 / (bytes.size() + 1))
                fail("after * comes how many times, a whole number from 1",
                     "после * идёт, сколько раз: целое число от 1");
            at_ += static_cast<std::size_t>(end - digits.data());
            bytes = repeat(bytes, static_cast<int>(count));
            quoted_end = at_;
        }
        // format_sessions writes this slice back unchanged, so a line such as `"ab" * 3` keeps its
        // form when the case is written again.
        source = std::string(line_.substr(start, quoted_end - start));
        return bytes;
    }

    // A whole number from 1 up to `most`, then one of `units` (its factor
    // beside it): "2 s", "64 MiB". The value times the unit's factor.
    std::size_t quantity(std::size_t most,
                         std::initializer_list<std::pair<std::string_view, std::size_t>> units,
                         const std::string& en, const std::string& ru)
    {
        // The unit must be all that is left of the line, so "2 s" and "2s" pass, but a blank after
        // the unit fails. "64 MiB" with factor 1 << 20 gives 67108864.
        skip_blanks();
        std::size_t count = 0;
        auto digits = line_.substr(at_);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
        // When from_chars finds no digits, `end` is the start, so the position stays and the check
        // below fails.
        at_ += static_cast<std::size_t>(end - digits.data());
        skip_blanks();
        const std::string_view unit = line_.substr(at_);
        // Units are compared only when the number is in range; on success the position moves to
        // the line's end, so done() is then true.
        if (ec == std::errc() && count >= 1 && count <= most)
            for (const auto& [name, factor] : units)
                if (unit == name) {
                    at_ = line_.size();
                    return count * factor;
                }
        // fail() does not return, so the function needs no return after it.
        fail(en, ru);
    }

private:
    std::string_view line_;
    std::size_t at_ = 0;
    std::string where_;
};

// A name must not be empty and may hold only what std::isalnum accepts, or '_'. The cast to
// unsigned char keeps bytes above 0x7f, as in UTF-8 names, from reaching isalnum as negative
// values.
bool valid_case_name(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// Length of the UTF-8 sequence at `at` that a reader sees as a letter of the
// Cyrillic block (U+0400..U+04FF), or 0.
std::size_t cyrillic_at(std::string_view s, std::size_t at)
{
    // Needs two bytes, so a lead byte that is the last byte of the text gives 0 and is then
    // escaped by quote().
    if (at + 1 >= s.size())
        return 0;
    auto b0 = static_cast<unsigned char>(s[at]);
    auto b1 = static_cast<unsigned char>(s[at + 1]);
    // Lead bytes 0xD0 to 0xD3 followed by a continuation byte (10xxxxxx) are exactly the two-byte
    // UTF-8 forms of U+0400..U+04FF.
    return (b0 == 0xD0 || b0 == 0xD1 || b0 == 0xD2 || b0 == 0xD3) && (b1 & 0xC0) == 0x80 ? 2 : 0;
}

}  // namespace

// Writes bytes as a literal that text() reads back to the same bytes: Cyrillic letters and
// printable ASCII stay as they are, newline, tab and CR become \n \t \r, a backslash or a quote
// gets a backslash, and any other byte goes through hex_byte one byte at a time.
std::string quote(std::string_view bytes)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (std::size_t n = cyrillic_at(bytes, i)) {
            out.append(bytes.substr(i, n));
            // The loop's own ++i moves over the last byte of the letter.
            i += n - 1;
        } else if (b == '\n') {
            out += "\\n";
        } else if (b == '\t') {
            out += "\\t";
        } else if (b == '\r') {
            out += "\\r";
        } else if (b == '\\' || b == '"') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b >= 0x20 && b < 0x7f) {
            out += static_cast<char>(b);
        } else {
            out += hex_byte(b);
        }
    }
    return out + "\"";
}

// Concatenates the texts of the steps of one kind in the case's order; key and eof steps carry no
// text.
std::string Case::joined(Step::Kind kind) const
{
    std::string s;
    for (const Step& st : steps)
        if (st.kind == kind)
            s += st.text;
    return s;
}

std::string Case::input() const
{
    return joined(Step::In);
}

std::string Case::output() const
{
    return joined(Step::Out);
}

// parse_sessions allows at most one key in a case, so finding the first is enough.
bool Case::waits() const
{
    for (const Step& st : steps)
        if (st.kind == Step::Key)
            return true;
    return false;
}

bool Case::ends_input() const
{
    for (const Step& st : steps)
        if (st.kind == Step::Eof)
            return true;
    return false;
}

// Each non-output step becomes a mark at the count of output bytes written before it. For out
// "a\n", in "1\n", out "b", key, the marks are {In, 2} and {Key, 3}; steps_for builds steps back
// from marks of this form.
std::vector<Mark> Case::marks() const
{
    std::vector<Mark> marks;
    std::size_t written = 0;
    for (const Step& st : steps) {
        if (st.kind == Step::Out)
            written += st.text.size();
        else
            marks.push_back({st.kind, written});
    }
    return marks;
}

// Gives the whole output when the case has no key.
std::string Case::before_key() const
{
    std::string s;
    for (const Step& st : steps) {
        if (st.kind == Step::Key)
            break;
        if (st.kind == Step::Out)
            s += st.text;
    }
    return s;
}

std::string Case::after_key() const
{
    // before_key() is always a prefix of output(), since both join the output texts in the same
    // order, so this substr stays in range.
    return output().substr(before_key().size());
}

// Unlike output(), this also takes the typed input, as it stands on the screen, up to the key.
std::string Case::screen() const
{
    std::string s;
    for (const Step& st : steps) {
        if (st.kind == Step::Key)
            break;
        s += st.text;
    }
    return crlf(s);
}

// The pointer is into `cases`, so it stops being valid once a case is added to the vector.
const Case* Sessions::find(std::string_view name) const
{
    for (const Case& c : cases)
        if (c.name == name)
            return &c;
    return nullptr;
}

namespace {

// Where the comment lines above the first case stop being the file's: after
// the last empty (or blank) line among them; where there is none, they are
// all the case's.
std::size_t header_end(std::string_view comment)
{
    // Each comment line here ends with '\n', because parse_sessions appends one to each line; that
    // keeps `next` from wrapping to 0. For "# tool\n\n# sum\n" the end is 8: the header gets "#
    // tool\n\n" and the first case gets "# sum\n".
    std::size_t end = 0, at = 0;
    while (at < comment.size()) {
        const std::size_t next = comment.find('\n', at) + 1;
        if (comment.substr(at, next - at).find_first_not_of(" \t\r\n") == std::string_view::npos)
            end = next;
        at = next;
    }
    return end;
}

}  // namespace

// Empty and comment lines gather in `comment` until the next line claims them: a case line takes
// them as its comment, a time or memory line puts them into the settings, and whatever is left at
// the end is the trailer.
Sessions parse_sessions(std::string_view text, const std::string& file)
{
    Sessions s;
    std::string comment;
    Case* current = nullptr;
    std::size_t number = 0;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Drops the line and its '\n'; a last line with no '\n' still counts, and a final '\n'
        // adds no empty line, since the loop stops on empty text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        LineReader r(line, file + ":" + std::to_string(number));
        // done() returned false, so rest() is not empty and indexing its first byte stays in
        // range; a '#' may follow blanks.
        if (r.done() || r.rest()[0] == '#') {
            comment.append(line).append("\n");
            continue;
        }
        std::string_view rest = r.rest();
        // The word runs to the first blank, or to the line's end when there is none; the
        // arguments' reader starts right after it.
        std::size_t word_end = rest.find_first_of(" \t");
        std::string word(rest.substr(0, word_end));
        LineReader args(rest.substr(word.size()), file + ":" + std::to_string(number));
        if (word == "case") {
            args.skip_blanks();
            // The name is the rest of the line with its end trimmed, so "case Sum 2" gives "Sum
            // 2", which the name check rejects for its space.
            std::string name(args.rest());
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
                name.pop_back();
            if (!valid_case_name(name))
                r.fail("a case is named with Latin letters, digits and _: case Sum",
                       "имя случая — латинские буквы, цифры и _: case Sum");
            if (s.find(name) != nullptr)
                r.fail("a second case named " + name, "второй случай с именем " + name);
            if (current == nullptr) {
                // The file's own comment ends at its last empty line; the
                // lines after it are the first case's, as any case's are.
                const std::size_t own = header_end(comment);
                s.header += comment.substr(0, own);
                comment.erase(0, own);
            }
            // std::exchange hands the gathered comment to the case and leaves `comment` empty for
            // the lines that follow.
            s.cases.push_back({name, std::exchange(comment, {}), {}, false, {}, {}});
            // Set again after each push_back, because the vector may move its cases when it grows.
            current = &s.cases.back();
            continue;
        }
        if (word == "time" || word == "memory") {
            if (current != nullptr)
                r.fail("`" + word + "` stands above the first case: it holds for all of them",
                       "`" + word + "` стоит над первым случаем: он действует для всех");
            // Seconds from 1 to 60 in "s"; memory below is 1 to 16384 in MiB or GiB, so "memory 2
            // GiB" gives 2147483648 bytes.
            if (word == "time")
                s.limits.time = std::chrono::seconds(args.quantity(
                    60, {{"s", 1}}, "`time` takes whole seconds from 1 to 60: time 2 s",
                    "после `time` идут целые секунды от 1 до 60: time 2 s"));
            else
                s.limits.memory = args.quantity(
                    16384, {{"MiB", std::size_t{1} << 20}, {"GiB", std::size_t{1} << 30}},
                    "`memory` takes MiB or GiB, a whole number: memory 64 MiB",
                    "после `memory` идут МиБ или ГиБ, целым числом: memory 64 MiB");
            // The line is kept as written, with the comments above it, so format_sessions writes
            // it back.
            s.settings.append(std::exchange(comment, {})).append(line).append("\n");
            continue;
        }
        if (current == nullptr)
            r.fail("`" + word + "` before the first `case NAME`",
                   "`" + word + "` до первой строки `case ИМЯ`");
        // Blank lines also gather in `comment`, so an empty line between two steps of one case
        // fails here too; empty lines can stand only above a case line or after the last case.
        if (!comment.empty())
            r.fail("a comment inside a case; put it above the case's `case` line",
                   "комментарий внутри случая; поставьте его над строкой `case` этого случая");
        if (word == "in" && current->ends_input())
            r.fail("an `in` after `eof`: the input has ended",
                   "`in` после `eof`: ввод уже кончился");
        // text() fills `source` with the literal as written and returns the decoded bytes.
        if (word == "in" || word == "out") {
            Step st{word == "in" ? Step::In : Step::Out, {}, {}};
            st.text = args.text(st.source);
            if (!args.done())
                args.fail("more after the text: one text a line",
                          "после текста есть ещё что-то: один текст на строку");
            current->steps.push_back(std::move(st));
        } else if (word == "key") {
            if (!args.done())
                args.fail("`key` stands alone on its line", "`key` стоит на строке один");
            if (current->waits())
                r.fail("a second `key` in the case", "второй `key` в случае");
            current->steps.push_back({Step::Key, {}, {}});
        } else if (word == "eof") {
            if (!args.done())
                args.fail("`eof` stands alone on its line", "`eof` стоит на строке один");
            if (current->ends_input())
                r.fail("a second `eof` in the case", "второй `eof` в случае");
            current->steps.push_back({Step::Eof, {}, {}});
        } else if (word == "windows") {
            std::string source;
            // Several windows lines join into one text, while each literal is kept apart to be
            // written back line by line.
            current->windows += args.text(source);
            if (!args.done())
                args.fail("more after the text: one text a line",
                          "после текста есть ещё что-то: один текст на строку");
            current->has_windows = true;
            current->windows_source.push_back(std::move(source));
        } else {
            r.fail("unknown line `" + word +
                       "`; a line is case, in, out, key, eof, windows, time, memory or a # comment",
                   "непонятная строка `" + word +
                       "`; строка — это case, in, out, key, eof, windows, time, memory или "
                       "комментарий #");
        }
    }
    // With no case at all, every comment line is the header, and the trailer is left empty.
    if (current == nullptr)
        s.header = std::exchange(comment, {});
    s.trailer = comment;
    return s;
}

Sessions read_sessions(const std::string& file, const std::string& shown)
{
    // `shown` names the file in messages in place of its path when it is not empty.
    const std::string& name = shown.empty() ? file : shown;
    // Binary mode keeps every byte, '\r' included, as the file holds it.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw SessionsError(name + localized({": cannot be read", ": не удаётся прочитать"}));
    std::ostringstream text;
    text << in.rdbuf();
    return parse_sessions(text.str(), name);
}

// Writes the header, the settings, then each case's comment, case line, steps and windows lines,
// then the trailer; windows lines always come after the case's steps. A step with no source gets
// quote(text), and "in" gets two spaces so the texts line up with "out".
std::string format_sessions(const Sessions& s)
{
    std::string out = s.header + s.settings;
    for (const Case& c : s.cases) {
        out += c.comment;
        out += "case " + c.name + "\n";
        for (const Step& st : c.steps) {
            if (st.kind == Step::Key || st.kind == Step::Eof) {
                out += st.kind == Step::Key ? "key\n" : "eof\n";
                continue;
            }
            out += st.kind == Step::In ? "in  " : "out ";
            out += (st.source.empty() ? quote(st.text) : st.source) + "\n";
        }
        for (const std::string& w : c.windows_source)
            out += "windows " + w + "\n";
    }
    return out + s.trailer;
}

// Rebuilds steps from a program's output, the inputs typed, and marks telling how many output
// bytes came before each read, key or eof. For output "Name? Hi, Bo\n", input "Bo\n" and the mark
// {In, 6}, the steps are out "Name? ", in "Bo\n", out "Hi, Bo\n".
std::vector<Step> steps_for(std::string_view output, const std::vector<Step>& inputs,
                            const std::vector<Mark>& marks)
{
    std::vector<Step> steps;
    std::size_t written = 0;
    // The output up to `upto`, a line a step.
    auto out_to = [&](std::size_t upto) {
        // A mark past the output's end is cut to it; each output step ends at a newline or at
        // `upto`.
        upto = std::min(upto, output.size());
        while (written < upto) {
            auto nl = output.find('\n', written);
            std::size_t end = nl == std::string_view::npos || nl >= upto ? upto : nl + 1;
            steps.push_back({Step::Out, std::string(output.substr(written, end - written)), {}});
            written = end;
        }
    };
    // Input typed but never read: after all the output, ahead of the key.
    std::size_t read = 0, unread = inputs.size();
    // Inputs beyond the number of In marks were never read; `unread > 0` stops the count below
    // zero when there are more marks than inputs.
    for (const Mark& m : marks)
        if (m.kind == Step::In && unread > 0)
            --unread;
    auto typed_ahead = [&] {
        // All the remaining output goes first, so the inputs that were never read, and a key that
        // follows, stand after it.
        out_to(output.size());
        for (std::size_t i = inputs.size() - unread; i < inputs.size(); ++i)
            steps.push_back(inputs[i]);
        unread = 0;
    };
    for (const Mark& m : marks) {
        // Unread input is placed ahead of the key.
        if (m.kind == Step::Key && unread > 0)
            typed_ahead();
        // An In mark with no input left to match it gets no step.
        out_to(m.at);
        if (m.kind != Step::In)
            steps.push_back({m.kind, {}, {}});
        else if (read < inputs.size() - unread)
            steps.push_back(inputs[read++]);
    }
    if (unread > 0)
        typed_ahead();
    out_to(output.size());
    return steps;
}

}  // namespace course
