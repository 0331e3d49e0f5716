// What the tool tells a student who mistyped: hints after the compiler's
// messages, the names nearest to a mistyped one, and what a crash was.
#include "commands.h"

#include "course/advice/crash.h"
#include "course/advice/hints.h"
#include "course/advice/names.h"
#include "course/support/files.h"
#include "course/support/messages.h"

#include <cstdlib>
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
        const course::Hints hints = course::read_hints(args[1] + "/tool/hints.txt");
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

int explain_command(const std::vector<std::string>& args)
{
    // STATUS REPORT_FILE PROGRAM_DIR, then the options.
    course::CrashContext context;
    std::string program;
    bool usable = args.size() >= 3;
    for (std::size_t i = 3; usable && i < args.size(); ++i) {
        if (args[i] == "--debugger")
            context.in_debugger = true;
        else if (args[i] == "--program" && i + 1 < args.size())
            program = args[++i];
        else if (args[i] == "--shown" && i + 1 < args.size())
            context.report_shown = args[++i];
        else
            usable = false;
    }
    if (!usable) {
        std::cerr << "usage: course_tool explain STATUS REPORT_FILE PROGRAM_DIR [--program FILE] "
                     "[--shown REPORT_AS_SHOWN] [--debugger]\n";
        return 2;
    }
    context.program_dir = args[2];
    const std::string report = args[1].empty() ? std::string() : course::read_file(args[1]);
    // The layouts of the locals, for a stack overflow only: the program is
    // megabytes.
    if (!program.empty() && report.find("stack-overflow") != std::string::npos)
        context.objects = course::stack_objects(course::read_file(program));
    for (const std::string& line :
         course::explain(std::atoi(args[0].c_str()), report, context, course::russian()))
        std::cerr << "course: " << line << "\n";
    return 0;
}
