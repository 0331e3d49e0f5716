// What a sanitizer's report says, read line by line; and the layouts of a
// program's locals that AddressSanitizer compiles into it. Reading only:
// crash.h places the fault in the student's code and words it.
//
// A report is what AddressSanitizer or UndefinedBehaviorSanitizer writes
// when it ends a program of the checked build (crash.h shows one), with what
// the frame (frame/posix/checked_build.cpp) wrote into it first: the type
// and what() of an exception that nothing caught, a failed assert's
// condition, a failed check of the C++ library.
//
// Nothing here throws but std::bad_alloc; every function may be called from
// several threads at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace course {

// One line of a stack: "#N 0x... in FUNCTION FILE:LINE[:COLUMN]", or with
// "(MODULE+0x...)" where the place is not known.
struct ReportFrame {
    std::string function;  // empty where the report names none
    std::string file;      // empty where only a module is known
    int line = 0;
    bool own = false;  // in the student's files
};

// What a report says of its first fault; the frames are its lines, in order.
struct FaultReport {
    std::string asan_kind;      // "heap-use-after-free", "SEGV", "ABRT", ...
    std::string runtime_error;  // UndefinedBehaviorSanitizer's text after "runtime error: "
    std::uint64_t bp = 0, sp = 0;
    long long address = -1;          // "on unknown address ..."
    std::vector<ReportFrame> stack;  // where the fault happened
    std::vector<ReportFrame> freed;  // where the memory was freed
    ReportFrame gone_frame;          // the frame a local variable that is gone belonged to
    std::string gone_name;           // ... and the variable, with its line
    int gone_line = 0;
    std::string exception_type, exception_what;  // written before the report by the frame
    std::string assertion;                       // assert()'s condition
    std::string library_condition;               // the C++ library's check's condition
};

// Reads TEXT, a report. A frame is the student's own where its file lies
// below `student_dir` (absolute: the program's sources), by its path alone.
FaultReport read_fault_report(std::string_view text, const std::string& student_dir);

// A function as a report names it ("std::vector<int>::at(unsigned long)"):
// its plain name ("at", "operator[]"), and the class it is a member of,
// without namespace and template arguments ("vector"; empty for a free
// function).
std::string function_name(const std::string& function);
std::string function_class(const std::string& function);

// A local variable that AddressSanitizer keeps a layout of: its name, size in
// bytes, and the line it is declared at (0: not known).
struct StackObject {
    std::string name;
    std::uint64_t size = 0;
    int line = 0;
};

// The local variables of a program of the checked build, read from the
// layouts AddressSanitizer compiled into it ("1 32 40000000 6 big:15"): the
// program's bytes in, its objects out, in the order found.
std::vector<StackObject> stack_objects(std::string_view program);

}  // namespace course
