// What a crashed program did wrong, and where in the student's own code.
//
// The programs of the checked build (./course run's) carry AddressSanitizer
// and UndefinedBehaviorSanitizer, which end them at the first fault they find
// with a report: what was wrong and the stack, a frame a line, such as
//
//     ==123==ERROR: AddressSanitizer: heap-use-after-free on address ...
//         #0 0x55d0c1 in main /home/me/course/my_program/main.cpp:7
//
// An undefined behaviour, a failed check of the C++ library and an
// exception that nothing caught end the program by abort(), and the report
// of that abort names, in its stack, the sanitizer's handler, the library's
// check or the throw. read_report() takes the kind of fault from there, and
// the place from the first frame that is in the student's files: below
// their program's directory, never in the library.
//
// explain() then says it in plain words, in the language asked for: what
// happened, where (FILE:LINE and the line itself), and how to look closer
// in the debugger. A program that ended by a signal without a report (a
// build without the sanitizers) still gets what the signal means.
//
// Nothing here throws but std::bad_alloc; every function may be called from
// several threads at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace course {

enum class CrashKind : unsigned char {
    None,               // no report, or one of no kind known here
    ArrayIndex,         // an index past the end of an array (or before its start)
    LibraryIndex,       // the C++ library's check of an index: vector, string
    LibraryCheck,       // another check of the C++ library (front() of an empty vector)
    NullPointer,        // a pointer that points to nothing
    UseAfterFree,       // memory used after delete
    DoubleFree,         // memory freed twice
    SignedOverflow,     // a signed result that does not fit its type
    DivisionByZero,     // an integer division by zero
    ShiftTooFar,        // a shift by a negative number or by the type's bits or more
    MissingReturn,      // a function ended without the value it must return
    StackOverflow,      // a stack overflow: most often recursion without end
    UncaughtException,  // an exception that nothing caught
    OtherUndefined,     // another undefined behaviour
    OtherMemory,        // another memory error
    Segv,               // SIGSEGV at an address the sanitizer has no more to say of
    Abort,              // abort() called by the program itself
};

struct Crash {
    CrashKind kind = CrashKind::None;
    std::string file;  // where in the student's files, as the report names it
    int line = 0;      // 0: no frame in the student's files
};

// Reads a sanitizer's report (empty: none). `student_dir` is the absolute
// directory of the program's own sources.
Crash read_report(std::string_view report, const std::string& student_dir);

// The lines that explain how the program ended, without "course: ", for
// the program in `program_dir` (absolute; its parent is the course's
// directory, and FILE is said relative to that) that ended with the shell's
// `status` (128 + N for the signal N) and left `report`. None when it ended
// by itself with no report: nothing went wrong that is not its own to say.
std::vector<std::string> explain(int status, std::string_view report,
                                 const std::string& program_dir, bool in_russian);

}  // namespace course
