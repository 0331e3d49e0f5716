// What a crashed program did wrong, and where in the student's own code.
//
// The programs of the checked build (./course run's) carry AddressSanitizer
// and UndefinedBehaviorSanitizer, which end them at the first fault they find
// with a report: what was wrong and the stack, a frame a line, such as
//
//     ==123==ERROR: AddressSanitizer: heap-use-after-free on address ...
//         #0 0x55d0c1 in main /home/me/course/my/my_program/main.cpp:7
//
// The frame (frame/posix/checked_build.cpp) writes into the same report what
// the C and C++ libraries would have written to the screen: a failed
// assert's condition, a failed check of the C++ library, the type and what()
// of an exception that nothing caught.
//
// read_report() takes the kind of fault and its details from the report
// (read by crash_report.h), and the place from the frames in the student's
// files: below their program's directory, never in the libraries
// (lib/advice/crash.cpp). explain() then says it in plain words
// (lib/advice/crash_words.cpp, a table of words by kind), in
// the language asked for: what happened, where (FILE:LINE and the line
// itself), where the whole report is, and how to look closer. A program that
// ended by a signal without a report (a build without the sanitizers) still
// gets what the signal means.
//
// Nothing here throws but std::bad_alloc; every function may be called from
// several threads at once.
#pragma once

#include "course/advice/crash_report.h"
#include "course/advice/source.h"

#include <cstdint>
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
    VectorGrew,         // a vector's old elements used after it grew and moved them
    ErasedElement,      // an element (by an iterator or a pointer) used after erase() removed it
    DoubleFree,         // memory freed twice
    FreedOtherWay,      // memory freed another way than it was made (new[] and delete)
    StringPastArray,    // a string copied or appended past the end of a char array (strcpy)
    DanglingLocal,      // a pointer or reference to a local variable that is gone
    SignedOverflow,     // a signed result that does not fit its type
    DivisionByZero,     // an integer division by zero
    ShiftTooFar,        // a shift by a negative number or by the type's bits or more
    MissingReturn,      // a function ended without the value it must return
    BigLocal,           // a stack overflow: a local variable too big for the stack
    EndlessCalls,       // a stack overflow: a call that never ends
    StackOverflow,      // a stack overflow of neither kind known
    PureVirtualCall,    // a pure virtual function called while its object was made or destroyed
    LibraryException,   // an exception that a function of the library threw, not caught
    UncaughtException,  // an exception that the program threw, not caught
    FailedAssert,       // assert() of a condition that was false
    OtherUndefined,     // another undefined behaviour
    OtherMemory,        // another memory error
    Segv,               // SIGSEGV at an address the sanitizer has no more to say of
    Abort,              // abort() called by the program itself
};

struct Crash {
    CrashKind kind = CrashKind::None;
    std::string file;  // where in the student's files, as the report names it
    int line = 0;      // 0: no frame in the student's files
    // What the words name, by kind:
    //   name: the local variable (BigLocal, DanglingLocal), the function that
    //         calls without end (EndlessCalls), the library's function that
    //         threw (LibraryException) or checked (LibraryCheck, LibraryIndex),
    //         the vector's member that grew it (VectorGrew), the container's
    //         class whose erase() removed it (ErasedElement), how the memory
    //         was made (FreedOtherWay: new[], new, malloc), the C function
    //         of the student's line that wrote (StringPastArray: strcpy);
    //   other_line: the local's line (DanglingLocal; BigLocal is at it), the
    //         line that grew the vector (VectorGrew) or erased the element
    //         (ErasedElement), in the same file;
    //   owner: the function a gone local belonged to (DanglingLocal), the
    //         exception's type (LibraryException, UncaughtException), how the
    //         memory was freed (FreedOtherWay: delete[], delete, free);
    //   text: the condition (FailedAssert, LibraryCheck), what() of the
    //         exception (UncaughtException, LibraryException);
    //   bytes: the big local's size, or the whole frame's (BigLocal).
    std::string name;
    int other_line = 0;
    std::string owner;
    std::string text;
    std::uint64_t bytes = 0;
};

// Reads a sanitizer's report (empty: none). `student_dir` is the absolute
// directory of the program's own sources; `objects` the program's locals
// (stack_objects(); may be empty), for a stack overflow; `line_of` reads the
// student's source, to check what the report and the layouts say.
Crash read_report(std::string_view report, const std::string& student_dir,
                  const std::vector<StackObject>& objects = {}, const SourceLine& line_of = {});

// Where explain() is asked from, and what it may name.
struct CrashContext {
    std::string program_dir;           // absolute: the program's sources
    std::string shown_from;            // FILE is said relative to it; empty: program_dir's parent
    std::string report_shown;          // the report's file as the student sees it; empty: not kept
    std::vector<StackObject> objects;  // the program's locals (stack_objects())
    bool in_debugger = false;          // said at gdb's stop: no "./course debug" advice
    bool debug_advice = true;          // false: none either (a program graded outside the course)
    SourceLine line_of;                // empty: read from the file
};

// The lines that explain how the program ended, without "course: ", for the
// program in `context.program_dir` (FILE is said relative to
// `context.shown_from`, the course's directory: "my/mine/main.cpp") that
// ended with the shell's `status` (128 +
// N for the signal N; 0 in the debugger, where it has not ended) and left
// `report`. None when it ended by itself with no report: nothing went wrong
// that is not its own to say.
std::vector<std::string> explain(int status, std::string_view report, const CrashContext& context,
                                 bool in_russian);
// The same for the program in `program_dir`, its report not kept.
std::vector<std::string> explain(int status, std::string_view report,
                                 const std::string& program_dir, bool in_russian);

}  // namespace course
