// The course's programs: where they are built, which there are, and the
// environments and text helpers the tests use with them.
#include "harness.h"

#include <fstream>
#include <stdexcept>

#ifndef COURSE_BIN_DIR
#error "COURSE_BIN_DIR must name the directory of the built programs"
#endif
#ifndef COURSE_PROGRAMS
#error "COURSE_PROGRAMS must name the list of programs the build checked (programs.list)"
#endif

namespace harness {

Env utf8_env()
{
    return {"LANG=C.UTF-8"};
}
Env no_lang_env()
{
    return {};
}

std::string program(std::string_view name)
{
    return std::string(COURSE_BIN_DIR) + "/" + std::string(name);
}

const std::vector<Listed>& listed_programs()
{
    // The list as the build checked it: "NAME KIND", a program a line.
    static const std::vector<Listed> listed = [] {
        std::ifstream in(COURSE_PROGRAMS);
        if (!in)
            throw std::runtime_error("cannot read " COURSE_PROGRAMS);
        std::vector<Listed> v;
        for (Listed l; in >> l.name >> l.kind;)
            v.push_back(l);
        return v;
    }();
    return listed;
}

std::vector<std::string> console_lessons()
{
    std::vector<std::string> names;
    for (const Listed& l : listed_programs())
        if (l.kind == "lesson")
            names.push_back(l.name);
    return names;
}

std::string crlf(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string repeat(std::string_view text, int times)
{
    std::string out;
    while (times-- > 0)
        out += text;
    return out;
}

}  // namespace harness
