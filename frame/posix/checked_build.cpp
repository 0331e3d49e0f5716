// What a lesson of the checked build (./course run's) tells the sanitizers.
//
// The build catches memory errors and undefined behaviour with
// AddressSanitizer and UndefinedBehaviorSanitizer. Their settings live here,
// in the program itself, so that it behaves the same wherever it is started:
// from ./course run, by check and grade in the sandbox, under gdb, or by
// hand. The variables ASAN_OPTIONS and UBSAN_OPTIONS still add to them.
//
//   - The first fault found ends the program by SIGABRT, after the report:
//     its parent sees a crash, not an exit status the program could have
//     returned itself, and gdb stops there with the student's frame in `bt`.
//   - abort() gets a report with its stack too: a failed assertion of the
//     C++ library (an index past the end of a vector) or an exception that
//     nothing caught then has its place in the student's code.
//   - Nothing is reported about memory still held at exit: that is not a
//     beginner's fault to fix now.
//   - The report ends with the output the program wrote so far flushed: the
//     text it wrote before the fault is there, in a pipe too.
//
// The sanitizers' runtime looks these functions up by name; nothing calls
// them otherwise. Linked into a program without the sanitizers they are
// never called.
#include <cstdio>
#include <iostream>

// The sanitizers' own names for these hooks, reserved to them by design.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {

const char* __asan_default_options();
const char* __ubsan_default_options();
void __sanitizer_report_error_summary(const char* summary);

const char* __asan_default_options()
{
    return "abort_on_error=1:handle_abort=1:detect_leaks=0";
}

const char* __ubsan_default_options()
{
    return "abort_on_error=1:halt_on_error=1:print_stacktrace=1";
}

// Called at the end of every report, before the program is ended.
void __sanitizer_report_error_summary(const char* summary)
{
    (void)summary;
    std::cout.flush();
    std::wcout.flush();
    std::fflush(nullptr);
}

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier)
