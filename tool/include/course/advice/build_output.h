// What a build of a student's program said, as the student is shown it: the
// compiler's messages without what no student can act on, and the warnings of
// the program's last builds, kept so that a run that builds nothing still
// reminds of them until the source that warned changes.
//
// The build is Ninja's: without a terminal it writes a line "[K/N] Building
// CXX object OBJECT" when a compile has ended, and then what the compiler
// wrote; "FAILED: OBJECT" and the command before the messages of one that
// failed.
//
// Nothing here throws but std::bad_alloc; every function may be called from
// several threads at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace course {

// The compiler's messages without GCC's analyzer warnings that are about no
// line of any file ("cc1plus: warning: use of uninitialized value
// '<unknown>'", a false alarm inside the C++ library's own code) or about a
// system header, and the lines that only said which function those were in.
std::string student_messages(std::string_view compiler_output);

// One compile of a build: the object it made, as Ninja names it (relative to
// the build's directory), what the compiler wrote, and whether it failed.
struct Compile {
    std::string object;
    std::string messages;
    bool failed = false;
};

// The compiles in Ninja's output, in its order; linking and the rest left out.
std::vector<Compile> compiles_of(std::string_view ninja_output);

// The warnings a program's objects were compiled with, by object, each with
// the object's time of change then (its stamp; any number that changes when
// the object is written anew).
struct KeptCompile {
    std::string object;
    std::int64_t stamp = 0;
    std::string messages;
};
struct KeptWarnings {
    std::vector<KeptCompile> compiles;

    bool empty() const { return compiles.empty(); }
    // As kept in a file, and read back; a text that is not one is nothing kept.
    std::string text() const;
    static KeptWarnings parse(std::string_view text);
};

// The stamp of an object now; 0 where there is none.
using ObjectStamp = std::function<std::int64_t(const std::string& object)>;

// After a build that succeeded, with `built` its compiles: what to keep, and
// what to remind of. The compiles of objects whose name starts with `own` (the
// program's own, "my/NAME/CMakeFiles/NAME.dir/") replace what their objects
// were kept with (nothing when they wrote nothing); a kept object that was
// written since by another build, or is gone, is forgotten. `remind` gets the
// kept messages of the objects this build did not compile, whose warnings
// were not just shown.
KeptWarnings remember(const KeptWarnings& kept, const std::vector<Compile>& built,
                      const std::string& own, const ObjectStamp& stamp_of, std::string& remind);

// The warning lines of the compiler's messages, one line each without the
// source it quotes and without notes: "FILE:LINE: warning: TEXT", FILE seen
// from `base_dir` when it lies in it.
std::vector<std::string> warning_lines(std::string_view messages, const std::string& base_dir);

}  // namespace course
