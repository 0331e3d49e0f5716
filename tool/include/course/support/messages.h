// The tool's messages: one line each on standard error, "course: " first, in
// the user's language.
//
// The language is Russian when COURSE_LANGUAGE is "ru", English otherwise.
// ./course sets COURSE_LANGUAGE from the user's locale (the first of LC_ALL,
// LC_MESSAGES and LANG that is set), so the rule has one home: the script.
//
// Nothing here throws but std::bad_alloc. Every function may be called from
// several threads at once; say() writes its line in one piece, so lines from
// several threads do not mix within a line.
#pragma once

#include <string>
#include <string_view>

namespace course {

// Whether the user reads Russian; decided on the first call.
bool russian();

// The text in the user's language.
inline const std::string& tr(const std::string& en, const std::string& ru)
{
    return russian() ? ru : en;
}

// "course: TEXT" and a line end on standard error.
void say(std::string_view text);
inline void say(const std::string& en, const std::string& ru)
{
    say(tr(en, ru));
}

}  // namespace course
