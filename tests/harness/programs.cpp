// The course's programs: where they are built, which there are, and the
// environments and text helpers the tests use with them.
#include "harness.h"

#include <fstream>
#include <stdexcept>

#ifndef COURSE_BIN_DIR
#error "COURSE_BIN_DIR must name the directory of the built programs"
#endif
#ifndef COURSE_PROGRAMS
#error "COURSE_PROGRAMS must name the course's list of programs (programs.txt)"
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
    static const std::vector<Listed> listed = [] {
        std::ifstream in(COURSE_PROGRAMS);
        if (!in)
            throw std::runtime_error("cannot read " COURSE_PROGRAMS);
        auto field = [](std::string& line) {
            auto bar = line.find('|');
            std::string f = line.substr(0, bar);
            line.erase(0, bar == std::string::npos ? line.size() : bar + 1);
            auto first = f.find_first_not_of(' ');
            auto last = f.find_last_not_of(' ');
            return first == std::string::npos ? std::string() : f.substr(first, last - first + 1);
        };
        std::vector<Listed> v;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#')
                continue;
            Listed l;
            l.name = field(line);
            l.kind = field(line);
            v.push_back(l);
        }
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
