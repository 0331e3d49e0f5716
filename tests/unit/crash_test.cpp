// What a sanitizer's report says: the kind of fault and the first place in
// the student's own files (tool/lib/crash.h). The reports are cut from real
// ones of GCC 12's runtime, the student's program in /course/mine.
#include "course/advice/crash.h"

#include <gtest/gtest.h>

namespace {

using course::CrashKind;

// The frames a report of an abort() has above the student's code, then the
// student's own frames, then the C library's start.
std::string aborted(const std::string& above, const std::string& own)
{
    return "==1==ERROR: AddressSanitizer: ABRT on unknown address 0x0000000071d6 (pc 0x7f00 T0)\n"
           "    #0 0x7f00538a8eec in __pthread_kill_implementation nptl/pthread_kill.c:44\n"
           "    #1 0x7f0053844471 in __GI_abort stdlib/abort.c:79\n" +
           above + own +
           "    #9 0x7f0053845249 in __libc_start_call_main "
           "../sysdeps/nptl/libc_start_call_main.h:58\n";
}

const std::string in_main = "    #8 0x564d90780a53 in main /course/mine/main.cpp:14\n";

struct Report {
    const char* name;
    std::string text;
    CrashKind fault;
    std::string file;
    int line;
};
void PrintTo(const Report& r, std::ostream* os)
{
    *os << r.name;
}

const Report reports[] = {
    {"NoReport", "", CrashKind::None, "", 0},
    {"HeapOverflow",
     "==7==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000040 at pc 0x556e\n"
     "READ of size 4 at 0x602000000040 thread T0\n"
     "    #0 0x556e6a48d8bd in main /course/mine/main.cpp:25\n",
     CrashKind::ArrayIndex, "/course/mine/main.cpp", 25},
    {"StackArrayThroughAFunctionOfItsOwnFile",
     "==7==ERROR: AddressSanitizer: stack-buffer-overflow on address 0x7ffd at pc 0x55 bp 0x7f\n"
     "    #0 0x55 in sum(int*, int) /course/mine/sum.cpp:6\n"
     "    #1 0x55 in main /course/mine/main.cpp:12\n",
     CrashKind::ArrayIndex, "/course/mine/sum.cpp", 6},
    {"UseAfterFree",
     "==28583==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000030 at pc 0x56\n"
     "    #0 0x562c0c3d0066 in main /course/mine/main.cpp:17\n",
     CrashKind::UseAfterFree, "/course/mine/main.cpp", 17},
    {"DoubleFree",
     "==9==ERROR: AddressSanitizer: attempting double-free on 0x602000000010 in thread T0:\n"
     "    #0 0x7f in operator delete(void*, unsigned long) "
     "../../../../src/libsanitizer/asan/asan_new_delete.cpp:164\n"
     "    #1 0x55 in main /course/mine/main.cpp:9\n",
     CrashKind::DoubleFree, "/course/mine/main.cpp", 9},
    {"NullPointerWrite",
     "==28643==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000010 (pc 0x558b T0)\n"
     "==28643==The signal is caused by a WRITE memory access.\n"
     "    #0 0x558b4063a704 in main /course/mine/main.cpp:24\n",
     CrashKind::NullPointer, "/course/mine/main.cpp", 24},
    {"WildPointer",
     "==5==ERROR: AddressSanitizer: SEGV on unknown address 0x7f0012345678 (pc 0x558b T0)\n"
     "    #0 0x558b4063a704 in main /course/mine/main.cpp:8\n",
     CrashKind::Segv, "/course/mine/main.cpp", 8},
    {"StackOverflowInTheRecursion",
     "==28622==ERROR: AddressSanitizer: stack-overflow on address 0x7ffd06c58e5c (pc 0x5562 T0)\n"
     "    #0 0x55623955944b in rec(int) /course/mine/main.cpp:6\n"
     "    #1 0x556239559589 in rec(int) /course/mine/main.cpp:6\n",
     CrashKind::StackOverflow, "/course/mine/main.cpp", 6},
    {"ArrayIndexAtUndefinedBehaviour",
     aborted("    #5 0x7f0052e08cbe in __ubsan::ScopedReport::~ScopedReport() "
             "../../../../src/libsanitizer/ubsan/ubsan_diag.cpp:396\n"
             "    #7 0x7f0052e0db4e in __ubsan_handle_out_of_bounds_abort "
             "../../../../src/libsanitizer/ubsan/ubsan_handlers.cpp:404\n",
             in_main),
     CrashKind::ArrayIndex, "/course/mine/main.cpp", 14},
    {"SignedOverflow",
     aborted("    #7 0x7f in __ubsan_handle_add_overflow_abort x.cpp:1\n", in_main),
     CrashKind::SignedOverflow, "/course/mine/main.cpp", 14},
    {"SignedOverflowOfAProduct",
     aborted("    #7 0x7f in __ubsan_handle_mul_overflow_abort x.cpp:1\n", in_main),
     CrashKind::SignedOverflow, "/course/mine/main.cpp", 14},
    {"DivisionByZero",
     aborted("    #7 0x7f in __ubsan_handle_divrem_overflow_abort x.cpp:1\n", in_main),
     CrashKind::DivisionByZero, "/course/mine/main.cpp", 14},
    {"ShiftTooFar",
     aborted("    #7 0x7f in __ubsan_handle_shift_out_of_bounds_abort x.cpp:1\n", in_main),
     CrashKind::ShiftTooFar, "/course/mine/main.cpp", 14},
    {"LoadOfANullPointer",
     aborted("    #7 0x7f in __ubsan_handle_type_mismatch_v1_abort x.cpp:1\n", in_main),
     CrashKind::NullPointer, "/course/mine/main.cpp", 14},
    {"AnotherUndefinedBehaviour",
     aborted("    #7 0x7f in __ubsan_handle_load_invalid_value_abort x.cpp:1\n", in_main),
     CrashKind::OtherUndefined, "/course/mine/main.cpp", 14},
    {"VectorIndexPastTheLibrarysFrame",
     aborted("    #3 0x7f in std::__glibcxx_assert_fail(char const*, int, char const*, char "
             "const*) (/lib/x86_64-linux-gnu/libstdc++.so.6+0xd09ed)\n"
             "    #4 0x56 in std::vector<int, std::allocator<int> >::operator[](unsigned long) "
             "/usr/include/c++/12/bits/stl_vector.h:1123\n",
             in_main),
     CrashKind::LibraryIndex, "/course/mine/main.cpp", 14},
    {"FrontOfAnEmptyVector",
     aborted("    #3 0x7f in std::__glibcxx_assert_fail(char const*, int, char const*, char "
             "const*) (/lib/x86_64-linux-gnu/libstdc++.so.6+0xd09ed)\n"
             "    #4 0x56 in std::vector<int, std::allocator<int> >::front() "
             "/usr/include/c++/12/bits/stl_vector.h:1200\n",
             in_main),
     CrashKind::LibraryCheck, "/course/mine/main.cpp", 14},
    {"UncaughtException",
     aborted("    #5 0x7f in std::terminate() (/lib/x86_64-linux-gnu/libstdc++.so.6+0xa8e84)\n"
             "    #6 0x7f in __cxa_throw (/lib/x86_64-linux-gnu/libstdc++.so.6+0xa90d7)\n",
             in_main),
     CrashKind::UncaughtException, "/course/mine/main.cpp", 14},
    {"AbortOfItsOwn", aborted("", in_main), CrashKind::Abort, "/course/mine/main.cpp", 14},
    {"NoFrameInTheStudentsFiles", aborted("", "    #8 0x56 in helper /course/other/main.cpp:3\n"),
     CrashKind::Abort, "", 0},
    {"ADirectoryThatStartsTheSame",
     aborted("", "    #7 0x56 in helper /course/mine2/main.cpp:3\n" + in_main), CrashKind::Abort,
     "/course/mine/main.cpp", 14},
    {"LineAndColumn",
     "/course/mine/main.cpp:10:39: runtime error: index 5 out of bounds for type 'int [3]'\n"
     "    #0 0x56 in main /course/mine/main.cpp:10:39\n"
     "    #1 0x7f in __ubsan_handle_out_of_bounds_abort x.cpp:1\n",
     CrashKind::ArrayIndex, "/course/mine/main.cpp", 10},
};

class SanitizerReport : public testing::TestWithParam<Report> {};

TEST_P(SanitizerReport, NamesTheFaultAndTheStudentsLine)
{
    const course::Crash crash = course::read_report(GetParam().text, "/course/mine");
    EXPECT_EQ(crash.kind, GetParam().fault);
    EXPECT_EQ(crash.file, GetParam().file);
    EXPECT_EQ(crash.line, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Crash, SanitizerReport, testing::ValuesIn(reports),
                         [](const auto& info) { return std::string(info.param.name); });

// How the explanation starts for an ending without a report.
struct Ending {
    const char* name;
    int status;
    std::size_t lines;  // 0: nothing to explain
};
void PrintTo(const Ending& e, std::ostream* os)
{
    *os << e.name;
}

const Ending endings[] = {
    {"ExitedWithZero", 0, 0},
    {"ReturnedOne", 1, 0},
    {"SegmentationFaultWithoutSanitizer", 139, 2},
    {"KilledFromOutside", 137, 1},
};

class EndingWithoutReport : public testing::TestWithParam<Ending> {};

TEST_P(EndingWithoutReport, IsExplainedOnlyWhenItCrashed)
{
    EXPECT_EQ(course::explain(GetParam().status, "", "/course/mine", false).size(),
              GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Crash, EndingWithoutReport, testing::ValuesIn(endings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
