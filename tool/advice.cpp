// What the tool tells a student who mistyped: hints after the compiler's
// messages, the names nearest to a mistyped one, and what a crash was.
#include "commands.h"

#include "course/advice/build_output.h"
#include "course/advice/crash.h"
#include "course/advice/hints.h"
#include "course/advice/names.h"
#include "course/support/files.h"
#include "course/support/messages.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <sys/stat.h>

// Reads the whole messages file, then the hints from COURSE_DIR/tool/hints.txt, and writes each
// hint line on standard error with "course: " before it. It returns 2 for a wrong number of
// arguments, a file that cannot be opened, or a HintsError.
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
    // The file is read whole, in binary, so that hint_lines sees every message at once with its
    // bytes unchanged.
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

// args[0] is what was typed and the rest are the names to choose from; with TYPED alone the list
// of names is empty.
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
    // Options start at index 3, after STATUS, REPORT_FILE and PROGRAM_DIR. An unknown word, or a
    // value option at the end with no value (such as "139 r.txt dir --program"), makes the call
    // unusable.
    bool usable = args.size() >= 3;
    for (std::size_t i = 3; usable && i < args.size(); ++i) {
        if (args[i] == "--debugger")
            context.in_debugger = true;
        else if (args[i] == "--program" && i + 1 < args.size())
            program = args[++i];
        else if (args[i] == "--shown" && i + 1 < args.size())
            context.report_shown = args[++i];
        else if (args[i] == "--course" && i + 1 < args.size())
            context.shown_from = args[++i];
        else
            usable = false;
    }
    if (!usable) {
        std::cerr << "usage: course_tool explain STATUS REPORT_FILE PROGRAM_DIR [--program FILE] "
                     "[--shown REPORT_AS_SHOWN] [--course DIR] [--debugger]\n";
        return 2;
    }
    context.program_dir = args[2];
    // An empty REPORT_FILE argument means there is no report, and no file is read.
    const std::string report = args[1].empty() ? std::string() : course::read_file(args[1]);
    // The layouts of the locals, for a stack overflow only: the program is
    // megabytes.
    if (!program.empty() && report.find("stack-overflow") != std::string::npos)
        context.objects = course::stack_objects(course::read_file(program));
    // atoi turns a STATUS that is not a number into 0.
    for (const std::string& line :
         course::explain(std::atoi(args[0].c_str()), report, context, course::russian()))
        std::cerr << "course: " << line << "\n";
    return 0;
}

int built_command(const std::vector<std::string>& args)
{
    if (args.empty()) {
        std::cerr << "usage: course_tool built NAME --messages FILE --log FILE --course DIR "
                     "--program DIR --build DIR --kept FILE [--failed]\n";
        return 2;
    }
    const std::string& name = args[0];
    std::map<std::string, std::string> option;
    bool failed = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--failed") {
            failed = true;
        } else if (args[i].rfind("--", 0) == 0 && i + 1 < args.size()) {
            option[args[i].substr(2)] = args[i + 1];
            ++i;
        } else {
            // A stray word, or an option with no value, calls the command again with no arguments:
            // that prints the usage and returns 2.
            return built_command({});
        }
    }
    // option[needed] adds an empty entry for any missing option, so a missing option and an empty
    // one both lead to the usage.
    for (const char* needed : {"messages", "log", "course", "program", "build", "kept"})
        if (option[needed].empty())
            return built_command({});
    const std::string& course_dir = option["course"];
    const bool ru = course::russian();
    course::Hints hints;
    try {
        // The hints are read before anything is shown, so a broken hints file stops the command
        // with 2 before any messages are written.
        hints = course::read_hints(course_dir + "/tool/hints.txt");
    } catch (const course::HintsError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    auto show_hints = [&](const std::string& messages) {
        for (const std::string& line : course::hint_lines(hints, messages, course_dir, ru))
            std::cerr << "course: " << line << "\n";
    };
    // What this build's compiler said, and its hints.
    const std::string messages = course::student_messages(course::read_file(option["messages"]));
    std::cerr << messages;
    show_hints(messages);
    // After a failed build, only this build's messages are shown, and the kept file is left as it
    // was.
    if (failed)
        return 0;
    // What earlier builds warned of in what this one did not compile again.
    std::string program_dir = option["program"];
    // The program's directory is made relative to the course's so it matches Ninja's object names.
    // For example, with course "/c" and program "/c/my/sum", own becomes
    // "my/sum/CMakeFiles/sum.dir/".
    if (program_dir.rfind(course_dir + "/", 0) == 0)
        program_dir.erase(0, course_dir.size() + 1);
    const std::string own = program_dir + "/CMakeFiles/" + name + ".dir/";
    const std::string build_dir = option["build"];
    // The stamp is the object's change time in nanoseconds, so 100 s and 5 ns gives 100000000005.
    // A missing object gives 0.
    auto stamp_of = [&build_dir](const std::string& object) -> std::int64_t {
        struct stat st {};
        if (stat((build_dir + "/" + object).c_str(), &st) != 0)
            return 0;
        return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    };
    std::string remind;
    const course::KeptWarnings kept = course::remember(
        course::KeptWarnings::parse(course::read_file(option["kept"])),
        course::compiles_of(course::read_file(option["log"])), own, stamp_of, remind);
    // When nothing is left to keep, the file is removed; otherwise it is rewritten whole.
    if (kept.empty()) {
        std::remove(option["kept"].c_str());
    } else {
        std::ofstream(option["kept"], std::ios::binary | std::ios::trunc) << kept.text();
    }
    if (remind.empty())
        return 0;
    course::say(name + "'s last build warned; shown again until the code it is about changes:",
                "при последней сборке " + name +
                    " были предупреждения; они видны, пока код, о котором они, не изменится:");
    // Each warning comes back as one line, its file named relative to the course's directory.
    for (const std::string& line : course::warning_lines(remind, course_dir))
        std::cerr << "course: " << line << "\n";
    show_hints(remind);
    return 0;
}
