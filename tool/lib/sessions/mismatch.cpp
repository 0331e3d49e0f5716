// A difference of outputs named by its kind: the tests below go from the
// most particular to the least, each on the first group of lines that
// differ, so that a missing line end is not called "other letters".
#include "course/sessions/mismatch.h"

#include "course/sessions/difference.h"
#include "course/sessions/shown.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace course {

namespace {

std::string without(std::string_view text, std::string_view drop)
{
    std::string kept;
    for (char ch : text)
        if (drop.find(ch) == std::string_view::npos)
            kept += ch;
    return kept;
}

// Two bytes of UTF-8 that are a Russian letter: А..я, Ё, ё.
bool russian_at(std::string_view text, std::size_t i)
{
    if (i + 1 >= text.size())
        return false;
    const auto a = static_cast<unsigned char>(text[i]);
    const auto b = static_cast<unsigned char>(text[i + 1]);
    return (a == 0xD0 && (b == 0x81 || (b >= 0x90 && b <= 0xBF))) ||
           (a == 0xD1 && (b == 0x91 || (b >= 0x80 && b <= 0x8F)));
}

bool has_russian(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (russian_at(text, i))
            return true;
    return false;
}

// Latin and Russian letters in lower case; every other byte as it is.
std::string lower(std::string_view text)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto& a = reinterpret_cast<unsigned char&>(out[i]);
        if (a < 0x80) {
            a = static_cast<unsigned char>(std::tolower(a));
            continue;
        }
        if (!russian_at(out, i))
            continue;
        auto& b = reinterpret_cast<unsigned char&>(out[i + 1]);
        if (a == 0xD0 && b == 0x81) {  // Ё
            a = 0xD1;
            b = 0x91;
        } else if (a == 0xD0 && b >= 0x90 && b <= 0x9F) {  // А..П
            b = static_cast<unsigned char>(b + 0x20);
        } else if (a == 0xD0 && b >= 0xA0 && b <= 0xAF) {  // Р..Я
            a = 0xD1;
            b = static_cast<unsigned char>(b - 0x20);
        }
        ++i;
    }
    return out;
}

bool digit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// The text with every number (digits, after a '-' where one stands before
// them) taken out, and the numbers in order.
struct Numbers {
    std::string rest;
    std::vector<std::string> numbers;
};
Numbers numbers_of(std::string_view text)
{
    Numbers n;
    for (std::size_t i = 0; i < text.size();) {
        const bool sign = text[i] == '-' && i + 1 < text.size() && digit(text[i + 1]);
        if (!digit(text[i]) && !sign) {
            n.rest += text[i++];
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && (digit(text[end]) || text[end] == '.'))
            ++end;
        n.numbers.emplace_back(text.substr(i, end - i));
        n.rest += '#';
        i = end;
    }
    return n;
}

// The line where EXPECTED has a line end and WRITTEN does not, or the other
// way round; the two are the same but for line ends.
NamedMismatch line_end(std::string_view expected, std::string_view written)
{
    std::size_t i = 0, j = 0;
    while (i < expected.size() && j < written.size() && expected[i] == written[j]) {
        ++i;
        ++j;
    }
    const bool missing = i < expected.size() && expected[i] == '\n';
    std::string_view before = missing ? expected.substr(0, i) : written.substr(0, j);
    const auto start = before.rfind('\n');
    before.remove_prefix(start == std::string_view::npos ? 0 : start + 1);
    const std::string line = output_piece(before);
    if (missing)
        return {
            Mismatch::LineEnd,
            {"a line end is missing after " + line + ": end the line with endl (or \"\\n\")",
             "не хватает конца строки после " + line + ": закончите строку endl (или \"\\n\")"}};
    return {Mismatch::LineEnd,
            {"a line end too many after " + line + ": the case goes on in the same line there",
             "лишний конец строки после " + line + ": в случае там строка продолжается"}};
}

}  // namespace

std::optional<NamedMismatch> name_mismatch(std::string_view expected, std::string_view written)
{
    if (expected == written)
        return std::nullopt;
    // The first group of lines that differ, each side joined.
    std::string e, w;
    bool in_group = false;
    for (const DiffLine& d : difference(expected, written)) {
        if (d.kind == DiffLine::Expected || d.kind == DiffLine::Written) {
            (d.kind == DiffLine::Expected ? e : w) += d.text;
            in_group = true;
        } else if (in_group) {
            break;
        }
    }
    if (without(e, "\n") == without(w, "\n"))
        return line_end(e, w);
    if (without(e, " \t\n") == without(w, " \t\n"))
        return NamedMismatch{
            Mismatch::Blanks,
            {"only blanks differ: a space too many or too few, or one at the end of the line",
             "отличаются только пробелы: пробел лишний или его не хватает, или он в конце "
             "строки"}};
    if (lower(e) == lower(w))
        return NamedMismatch{Mismatch::Case,
                             {"only upper and lower case letters differ",
                              "отличаются только заглавные и строчные буквы"}};
    if (has_russian(e) && !w.empty() && !has_russian(w))
        return NamedMismatch{
            Mismatch::Garbled,
            {"the Russian letters came out as other characters: usually setup_codepage() is "
             "missing as the first line of main, or Russian text goes to cout where it needs "
             "wcout and L\"...\"",
             "русские буквы вышли другими знаками: обычно в начале main нет setup_codepage(), "
             "или русский текст идёт в cout, а нужен wcout и L\"...\""}};
    const Numbers en = numbers_of(e), wn = numbers_of(w);
    if (en.rest == wn.rest && en.numbers != wn.numbers) {
        const auto at = std::mismatch(en.numbers.begin(), en.numbers.end(), wn.numbers.begin());
        return NamedMismatch{
            Mismatch::Number,
            {"a number differs: " + *at.first + " is expected, " + *at.second + " is written",
             "отличается число: ожидается " + *at.first + ", выведено " + *at.second}};
    }
    return NamedMismatch{};
}

}  // namespace course
