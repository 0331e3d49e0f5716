// The user's language, decided once, and say(): a message on standard
// error, one line in one piece.
#include "course/support/messages.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace course {

bool russian()
{
    static const bool ru = [] {
        const char* v = std::getenv("COURSE_LANGUAGE");
        return v != nullptr && std::string_view(v) == "ru";
    }();
    return ru;
}

void say(const Text& text)
{
    say(std::string_view(localized(text)));
}

void say(std::string_view line)
{
    std::cerr << ("course: " + std::string(line) + "\n") << std::flush;
}

}  // namespace course
