// What the tool tells a student who mistyped: hints after the compiler's
// messages, and the names nearest to a mistyped one.
#include "commands.h"

#include "hints.h"
#include "messages.h"
#include "names.h"

#include <fstream>
#include <iostream>
#include <sstream>

int hints_command(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        std::cerr << "usage: course_tool hints MESSAGES_FILE COURSE_DIR\n";
        return 2;
    }
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        std::cerr << args[0] << ": cannot be read\n";
        return 2;
    }
    std::ostringstream messages;
    messages << in.rdbuf();
    try {
        const course::Hints hints = course::read_hints(args[1] + "/hints.txt");
        for (const std::string& line :
             course::hint_lines(hints, messages.str(), args[1], course::russian()))
            std::cerr << "course: " << line << "\n";
    } catch (const course::HintsError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    return 0;
}

int suggest_command(const std::vector<std::string>& args)
{
    if (args.empty()) {
        std::cerr << "usage: course_tool suggest TYPED NAME...\n";
        return 2;
    }
    const std::vector<std::string> names(args.begin() + 1, args.end());
    for (const std::string& name : course::nearest_names(args[0], names))
        std::cout << name << "\n";
    return 0;
}
