// The tool's messages and their two languages. A message is a Text, its
// English and its Russian side by side where it is written; the user reads
// one of them. say() writes it as a line "course: TEXT" on standard error.
//
// The language is Russian when COURSE_LANGUAGE is "ru", English otherwise.
// ./course sets COURSE_LANGUAGE from the user's locale (the first of LC_ALL,
// LC_MESSAGES and LANG that is set), so the rule has one home: the script.
//
// Nothing here throws but std::bad_alloc. russian() decides once, on its
// first call, which is safe from several threads at once too; every
// function may be called from several threads at once. say() writes its
// line in one piece, so lines from several threads do not mix within a line.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace course {

// A message in English and in Russian.
struct Text {
    std::string en;
    std::string ru;

    // The Russian (`russian`) or the English.
    const std::string& in(bool russian) const { return russian ? ru : en; }
};

// Both sides joined: Text{"a ", "б "} + Text{"c", "д"} is {"a c", "б д"}.
inline Text operator+(Text a, const Text& b)
{
    a.en += b.en;
    a.ru += b.ru;
    return a;
}
// The same text, language-neutral (a name, a path, a number), on both sides.
inline Text operator+(Text a, std::string_view same)
{
    a.en += same;
    a.ru += same;
    return a;
}
inline Text operator+(std::string_view same, Text b)
{
    b.en.insert(0, same);
    b.ru.insert(0, same);
    return b;
}

// Whether the user reads Russian.
bool russian();

// The text in the user's language.
inline const std::string& localized(const Text& text)
{
    return text.in(russian());
}

// "course: TEXT" and a line end on standard error, in the user's language.
void say(const Text& text);
// The same for a line that is the same in both (a file's own message).
void say(std::string_view line);

}  // namespace course
