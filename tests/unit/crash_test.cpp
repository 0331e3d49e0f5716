// What a sanitizer's report says: the kind of fault, the place in the
// student's own files that matters, and what the words name
// (course/advice/crash.h). The reports are cut from real ones of GCC 12's and
// Clang 14's runtimes and of the frame (frame/posix/checked_build.cpp), the
// student's program in /course/mine.
#include "course/advice/crash.h"

#include <gtest/gtest.h>

namespace {

using course::CrashKind;

// The frames a report of an abort() has above the student's code, then the
// student's own frames, then the C library's start.
std::string aborted(const std::string& above, const std::string& own)
{
    // Builds an abort report. The pthread_kill and abort frames come first, then the library
    // frames in above, then own, then the C library's start frame, so the student's frame sits
    // between runtime frames and has to be picked out by its path. Frame numbers may skip, such as
    // #5 then #7, as they do in cut reports. own may hold several frames, as in the row with
    // /course/mine2 before in_main. The first line reads the same for every kind, so the rows that
    // share it differ only in above or in text placed before the result.
    return "==1==ERROR: AddressSanitizer: ABRT on unknown address 0x0000000071d6 (pc 0x7f00 T0)\n"
           "    #0 0x7f00538a8eec in __pthread_kill_implementation nptl/pthread_kill.c:44\n"
           "    #1 0x7f0053844471 in __GI_abort stdlib/abort.c:79\n" +
           above + own +
           "    #9 0x7f0053845249 in __libc_start_call_main "
           "../sysdeps/nptl/libc_start_call_main.h:58\n";
}

const std::string in_main = "    #8 0x564d90780a53 in main /course/mine/main.cpp:14\n";

// What the words of a kind name (crash.h), where a row checks them.
struct Named {
    // Expected name: the local, library function or variable that the report names. It stays empty
    // when a row gives no Named.
    std::string name = {};
    // Expected second line. Examples are the declaration line of a dangling local (21) or the
    // student's line whose push_back freed the memory (43); it is 0 when there is none.
    int other_line = 0;
    // Expected owner: the function a dangling local belonged to or the type of an uncaught
    // exception. In the test of a big frame without its local, it is the overflowing function.
    std::string owner = {};
    // Expected text: the what() of an exception or the condition of a failed assert, both of which
    // appear in lines before the frames.
    std::string text = {};
    // Expected size of a big local. 0 means the test skips the check, so rows that leave it out
    // pass whatever read_report stores in bytes.
    std::uint64_t bytes = 0;
};

// One parameter row: a report as the program's error stream would carry it, and what read_report
// has to find in it.
struct Report {
    // Row name, used as the test name suffix and by PrintTo. gtest needs it to be unique and made
    // only of letters, digits and underscores, which is why the names are CamelCase.
    const char* name;
    // The whole report, possibly several reports joined, as in FirstFaultOfTwoReports.
    std::string text;
    CrashKind fault;
    // Expected full path of the student's file, or empty when no frame lies inside the student's
    // directory.
    std::string file;
    // Expected line. It is often not frame #0's: the stack overflow, big local and failed assert
    // rows each expect a different line than the report's first or printed one.
    int line;
    // Defaults to all empty and zero, so rows give it only where names are checked. A braced list
    // such as {"rec"} sets name and leaves the other members at their defaults.
    Named named = {};
};
// gtest calls this when it prints a Report parameter, for example in a failure message. Only the
// name is printed, since the text can run to many lines.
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
     "==28622==ERROR: AddressSanitizer: stack-overflow on address 0x7ffd06c58e5c (pc 0x5562 bp "
     "0x7ffd06c58f00 sp 0x7ffd06c58e50 T0)\n"
     "    #0 0x55623955944b in rec(int) /course/mine/main.cpp:6\n"
     "    #1 0x556239559589 in rec(int) /course/mine/main.cpp:6\n"
     "    #2 0x556239559589 in rec(int) /course/mine/main.cpp:6\n",
     CrashKind::EndlessCalls,
     "/course/mine/main.cpp",
     6,
     {"rec"}},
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
     CrashKind::LibraryIndex,
     "/course/mine/main.cpp",
     14,
     {"operator[]"}},
    {"FrontOfAnEmptyVector",
     aborted("    #3 0x7f in std::__glibcxx_assert_fail(char const*, int, char const*, char "
             "const*) (/lib/x86_64-linux-gnu/libstdc++.so.6+0xd09ed)\n"
             "    #4 0x56 in std::vector<int, std::allocator<int> >::front() "
             "/usr/include/c++/12/bits/stl_vector.h:1200\n",
             in_main),
     CrashKind::LibraryCheck,
     "/course/mine/main.cpp",
     14,
     {"front"}},
    {"UncaughtException",
     aborted("    #5 0x7f in std::terminate() (/lib/x86_64-linux-gnu/libstdc++.so.6+0xa8e84)\n"
             "    #6 0x7f in __cxa_throw (/lib/x86_64-linux-gnu/libstdc++.so.6+0xa90d7)\n",
             in_main),
     CrashKind::UncaughtException, "/course/mine/main.cpp", 14},
    // A pure virtual function called from a base class's constructor: the
    // runtime ends the program through std::terminate(), with no exception.
    {"PureVirtualCalledFromAConstructor",
     "terminate called without an active exception\n" +
         aborted(
             "    #5 0x7f in std::terminate() (/lib/x86_64-linux-gnu/libstdc++.so.6+0xa8e84)\n"
             "    #6 0x7f in __cxa_pure_virtual (/lib/x86_64-linux-gnu/libstdc++.so.6+0xa9ba2)\n"
             "    #7 0x56 in Shape::describe() const /course/mine/main.cpp:8\n"
             "    #8 0x56 in Shape::Shape() /course/mine/main.cpp:6\n",
             in_main),
     CrashKind::PureVirtualCall, "/course/mine/main.cpp", 8},
    {"AbortOfItsOwn", aborted("", in_main), CrashKind::Abort, "/course/mine/main.cpp", 14},
    {"NoFrameInTheStudentsFiles", aborted("", "    #8 0x56 in helper /course/other/main.cpp:3\n"),
     CrashKind::Abort, "", 0},
    {"ADirectoryThatStartsTheSame",
     aborted("", "    #7 0x56 in helper /course/mine2/main.cpp:3\n" + in_main), CrashKind::Abort,
     "/course/mine/main.cpp", 14},
    // GCC's UndefinedBehaviorSanitizer, a library of its own, writes its
    // report into the file and ends the program without another.
    {"UndefinedBehaviourInItsOwnWords",
     "/course/mine/main.cpp:34:38: runtime error: index 3 out of bounds for type 'int [3]'\n"
     "    #0 0x562eabd1cc87 in main /course/mine/main.cpp:34\n"
     "    #1 0x562eabd1b24b in __wrap_main (/course/build/run/bin/mine+0x1424b)\n"
     "    #2 0x7f000c645249 in __libc_start_call_main "
     "../sysdeps/nptl/libc_start_call_main.h:58\n",
     CrashKind::ArrayIndex, "/course/mine/main.cpp", 34},
    {"SignedOverflowInItsOwnWords",
     "/course/mine/main.cpp:38:58: runtime error: signed integer overflow: 2147483647 + 3 cannot "
     "be represented in type 'int'\n"
     "    #0 0x5638ddd5a725 in main /course/mine/main.cpp:38\n",
     CrashKind::SignedOverflow, "/course/mine/main.cpp", 38},
    {"DivisionInItsOwnWords",
     "/course/mine/main.cpp:39:41: runtime error: division by zero\n"
     "    #0 0x55e25f9b8a8d in main /course/mine/main.cpp:39\n",
     CrashKind::DivisionByZero, "/course/mine/main.cpp", 39},
    {"ShiftInItsOwnWords",
     "/course/mine/main.cpp:40:38: runtime error: shift exponent 33 is too large for 32-bit type "
     "'int'\n"
     "    #0 0x561053e6ed21 in main /course/mine/main.cpp:40\n",
     CrashKind::ShiftTooFar, "/course/mine/main.cpp", 40},
    {"NullPointerInItsOwnWords",
     "/course/mine/main.cpp:36:35: runtime error: load of null pointer of type 'int'\n"
     "    #0 0x559b78e4ce22 in main /course/mine/main.cpp:36\n",
     CrashKind::NullPointer, "/course/mine/main.cpp", 36},
    {"FirstFaultOfTwoReports",
     "/course/mine/main.cpp:34:38: runtime error: index 3 out of bounds for type 'int [3]'\n"
     "    #0 0x562eabd1cc87 in main /course/mine/main.cpp:34\n" +
         aborted("    #7 0x7f in __ubsan_handle_add_overflow_abort x.cpp:1\n",
                 "    #8 0x56 in main /course/mine/main.cpp:90\n"),
     CrashKind::ArrayIndex, "/course/mine/main.cpp", 34},
    // The frame's base is 40 MB above the stack pointer: a big local, named
    // by the program's layouts (stack_layout) and found on its line.
    {"BigLocal",
     "==9000==ERROR: AddressSanitizer: stack-overflow on address 0x7fff49bbe3ec (pc 0x55eb2c97f1c4 "
     "bp 0x7fff4c1e3f10 sp 0x7fff49bbe3e0 T0)\n"
     "    #0 0x55eb2c97f1c4 in big_local(int) /course/mine/main.cpp:13\n"
     "    #1 0x55eb2c9811fe in main /course/mine/main.cpp:44\n",
     CrashKind::BigLocal,
     "/course/mine/main.cpp",
     14,
     {"big", 14, "", "", 40000000}},
    {"BigLocalThroughMemset",
     "==18994==ERROR: AddressSanitizer: stack-overflow on address 0x7ffe969b7308 (pc "
     "0x55ea350b4abc "
     "bp 0x7ffe98fdce70 sp 0x7ffe969b72c0 T0)\n"
     "    #0 0x55636ca3998b in __asan_memset (/course/build/run/bin/mine+0xad98b) (BuildId: "
     "d811632e92c60d535778872453a090372b14a5ec)\n"
     "    #1 0x55ea350b4abc in big_local(int) /course/mine/main.cpp:14:9\n"
     "    #2 0x562ecf43e974 in main /course/mine/main.cpp:44:29\n",
     CrashKind::BigLocal,
     "/course/mine/main.cpp",
     14,
     {"big", 14, "", "", 40000000}},
    {"CallThatNeverEnds",
     "==8876==ERROR: AddressSanitizer: stack-overflow on address 0x7ffed1e6bf4c (pc 0x55bcfda94ea4 "
     "bp 0x7ffed1e6c0d0 sp 0x7ffed1e6bf40 T0)\n"
     "    #0 0x55bcfda94ea4 in deeper(int) /course/mine/main.cpp:9\n"
     "    #1 0x55bcfda9500e in deeper(int) /course/mine/main.cpp:10\n"
     "    #2 0x55bcfda9500e in deeper(int) /course/mine/main.cpp:10\n"
     "    #3 0x55bcfda9500e in deeper(int) /course/mine/main.cpp:10\n",
     CrashKind::EndlessCalls,
     "/course/mine/main.cpp",
     10,
     {"deeper"}},
    // Clang's runtime: the array's memset overflows first.
    {"CallThatNeverEndsThroughMemset",
     "==17157==ERROR: AddressSanitizer: stack-overflow on address 0x7ffff2024f58 (pc "
     "0x5617a6dd197b "
     "bp 0x7ffff2025790 sp 0x7ffff2024f60 T0)\n"
     "    #0 0x5617a6dd197b in __asan_memset (/course/build/run/bin/mine+0xad97b) (BuildId: "
     "3bbf47e059b13244c68143149b81206eb448ab4f)\n"
     "    #1 0x5617a6e0f81e in depth(int) /course/mine/main.cpp:9:9\n"
     "    #2 0x5617a6e0f8a4 in depth(int) /course/mine/main.cpp:10:12\n"
     "    #3 0x5617a6e0f8a4 in depth(int) /course/mine/main.cpp:10:12\n",
     CrashKind::EndlessCalls,
     "/course/mine/main.cpp",
     10,
     {"depth"}},
    {"StackOverflowOfNeitherKind",
     "==1==ERROR: AddressSanitizer: stack-overflow on address 0x7ffe (pc 0x55 bp 0x7ffe0100 sp "
     "0x7ffe0000 T0)\n"
     "    #0 0x55 in small(int) /course/mine/main.cpp:3\n"
     "    #1 0x55 in main /course/mine/main.cpp:44\n",
     CrashKind::StackOverflow, "/course/mine/main.cpp", 3},
    {"LocalOfAFunctionThatReturned",
     "==9015==ERROR: AddressSanitizer: stack-use-after-return on address 0x7f3d46f00120 at pc "
     "0x55b2530dc495 bp 0x7ffc2dc83f70 sp 0x7ffc2dc83f68\n"
     "READ of size 4 at 0x7f3d46f00120 thread T0\n"
     "    #0 0x55b2530dc494 in main /course/mine/main.cpp:45\n"
     "    #1 0x55b2530d925c in __wrap_main (/course/build/run/bin/mine+0x1425c)\n"
     "\n"
     "Address 0x7f3d46f00120 is located in stack of thread T0 at offset 32 in frame\n"
     "    #0 0x55b2530da4c0 in dangling(int) /course/mine/main.cpp:20\n"
     "\n"
     "  This frame has 1 object(s):\n"
     "    [32, 36) 'local' (line 21) <== Memory access at offset 32 is inside this variable\n",
     CrashKind::DanglingLocal,
     "/course/mine/main.cpp",
     45,
     {"local", 21, "dangling"}},
    {"LocalOfABlockThatEnded",
     "==4315==ERROR: AddressSanitizer: stack-use-after-scope on address 0x7ffd21932430 at pc "
     "0x55ea23b788b7 bp 0x7ffd219323f0 sp 0x7ffd219323e8\n"
     "READ of size 4 at 0x7ffd21932430 thread T0\n"
     "    #0 0x55ea23b788b6 in main /course/mine/main.cpp:16\n"
     "\n"
     "Address 0x7ffd21932430 is located in stack of thread T0 at offset 32 in frame\n"
     "    #0 0x55ea23b7844e in main /course/mine/main.cpp:10\n"
     "\n"
     "  This frame has 1 object(s):\n"
     "    [32, 36) 'x' (line 12) <== Memory access at offset 32 is inside this variable\n",
     CrashKind::DanglingLocal,
     "/course/mine/main.cpp",
     16,
     {"x", 12}},
    {"VectorThatGrewInTheLoop",
     "==16659==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000014 at pc "
     "0x55742ec6b7fd bp 0x7ffe3dc20ef0 sp 0x7ffe3dc20ee8\n"
     "READ of size 4 at 0x602000000014 thread T0\n"
     "    #0 0x55742ec6b7fc in main /course/mine/main.cpp:42\n"
     "\n"
     "0x602000000014 is located 4 bytes inside of 12-byte region "
     "[0x602000000010,0x60200000001c)\n"
     "freed by thread T0 here:\n"
     "    #0 0x7f92146ba3c8 in operator delete(void*, unsigned long) "
     "../../../../src/libsanitizer/asan/asan_new_delete.cpp:164\n"
     "    #3 0x55742ec72182 in std::_Vector_base<int, std::allocator<int> >::_M_deallocate(int*, "
     "unsigned long) /usr/include/c++/12/bits/stl_vector.h:387\n"
     "    #4 0x55742ec70ccd in void std::vector<int, std::allocator<int> "
     ">::_M_realloc_insert<int const&>(__gnu_cxx::__normal_iterator<int*, std::vector<int, "
     "std::allocator<int> > >, int const&) /usr/include/c++/12/bits/vector.tcc:513\n"
     "    #5 0x55742ec6e7e5 in std::vector<int, std::allocator<int> >::push_back(int const&) "
     "/usr/include/c++/12/bits/stl_vector.h:1287\n"
     "    #6 0x55742ec6b850 in main /course/mine/main.cpp:43\n"
     "\n"
     "previously allocated by thread T0 here:\n"
     "    #0 0x7f92146b94c8 in operator new(unsigned long) "
     "../../../../src/libsanitizer/asan/asan_new_delete.cpp:95\n"
     "    #5 0x55742ec6b850 in main /course/mine/main.cpp:41\n",
     CrashKind::VectorGrew,
     "/course/mine/main.cpp",
     42,
     {"push_back", 43}},
    // An element of a vector that was destroyed, not one that grew.
    {"VectorThatWasDestroyed",
     "==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000014 at pc 0x55 bp "
     "0x7ffe sp 0x7ffe\n"
     "    #0 0x55 in main /course/mine/main.cpp:15\n"
     "freed by thread T0 here:\n"
     "    #4 0x5596acbaa374 in std::_Vector_base<int, std::allocator<int> >::~_Vector_base() "
     "/usr/include/c++/12/bits/stl_vector.h:366\n"
     "    #5 0x5596acba9e6d in std::vector<int, std::allocator<int> >::~vector() "
     "/usr/include/c++/12/bits/stl_vector.h:733\n"
     "    #6 0x5596acba93d6 in element(int) /course/mine/main.cpp:8\n",
     CrashKind::UseAfterFree, "/course/mine/main.cpp", 15},
    {"TextThatIsNotANumber",
     "terminate called after throwing an instance of 'std::invalid_argument'\n"
     "  what():  stoi\n" +
         aborted(
             "    #6 0x7f5159aa90d7 in __cxa_throw (/lib/x86_64-linux-gnu/libstdc++.so.6+0xa90d7)\n"
             "    #7 0x7f5159aa0191 in std::__throw_invalid_argument(char const*) "
             "(/lib/x86_64-linux-gnu/libstdc++.so.6+0xa0191)\n"
             "    #8 0x55bbf6fd0de4 in int __gnu_cxx::__stoa<long, int, char, int>(long "
             "(*)(char const*, char**, int), char const*, char const*, unsigned long*, int) "
             "/usr/include/c++/12/ext/string_conversions.h:83\n"
             "    #9 0x55bbf6fd09c9 in std::__cxx11::stoi(std::__cxx11::basic_string<char, "
             "std::char_traits<char>, std::allocator<char> > const&, unsigned long*, int) "
             "/usr/include/c++/12/bits/basic_string.h:3972\n",
             in_main),
     CrashKind::LibraryException,
     "/course/mine/main.cpp",
     14,
     {"stoi", 0, "std::invalid_argument", "stoi"}},
    {"AtPastTheEnd",
     "terminate called after throwing an instance of 'std::out_of_range'\n" +
         aborted(
             "    #6 0x7fd77d6a90d7 in __cxa_throw (/lib/x86_64-linux-gnu/libstdc++.so.6+0xa90d7)\n"
             "    #7 0x7fd77d6a026c  (/lib/x86_64-linux-gnu/libstdc++.so.6+0xa026c)\n"
             "    #8 0x55e6aba70f3d in std::vector<int, std::allocator<int> "
             ">::_M_range_check(unsigned long) const "
             "/usr/include/c++/12/bits/stl_vector.h:1153\n"
             "    #9 0x55e6aba6f02e in std::vector<int, std::allocator<int> >::at(unsigned "
             "long) /usr/include/c++/12/bits/stl_vector.h:1175\n",
             in_main),
     CrashKind::LibraryException,
     "/course/mine/main.cpp",
     14,
     {"at", 0, "std::out_of_range"}},
    {"SubstrPastTheEnd",
     "terminate called after throwing an instance of 'std::out_of_range'\n" +
         aborted(
             "    #6 0x7faece0a90d7 in __cxa_throw (/lib/x86_64-linux-gnu/libstdc++.so.6+0xa90d7)\n"
             "    #7 0x7faece0a026c  (/lib/x86_64-linux-gnu/libstdc++.so.6+0xa026c)\n"
             "    #9 0x55ba581ca0c5 in std::__cxx11::basic_string<char, "
             "std::char_traits<char>, std::allocator<char> >::substr(unsigned long, unsigned "
             "long) const /usr/include/c++/12/bits/basic_string.h:3124\n",
             in_main),
     CrashKind::LibraryException,
     "/course/mine/main.cpp",
     14,
     {"substr", 0, "std::out_of_range"}},
    {"ExceptionOfItsOwnWithItsText",
     "terminate called after throwing an instance of 'std::runtime_error'\n"
     "  what():  no such thing\n" +
         aborted("    #3 0x56137ef535e9 in __gnu_cxx::__verbose_terminate_handler() "
                 "(/course/build/run/bin/mine+0x145e9)\n"
                 "    #6 0x7f63100a90d7 in __cxa_throw "
                 "(/lib/x86_64-linux-gnu/libstdc++.so.6+0xa90d7)\n",
                 in_main),
     CrashKind::UncaughtException,
     "/course/mine/main.cpp",
     14,
     {"", 0, "std::runtime_error", "no such thing"}},
    {"FailedAssert",
     "mine: /course/mine/main.cpp:50: int main(int, char**): Assertion `n > 5' failed.\n" +
         aborted("    #3 0x5639218e63ba in __assert_fail (/course/build/run/bin/mine+0x143ba)\n",
                 in_main),
     CrashKind::FailedAssert,
     "/course/mine/main.cpp",
     14,
     {"", 0, "", "n > 5"}},
    {"StringIndexWithTheLibrarysCondition",
     "/usr/include/c++/12/bits/basic_string.h:1221: std::__cxx11::basic_string<_CharT, _Traits, "
     "_Alloc>::reference std::__cxx11::basic_string<_CharT, _Traits, "
     "_Alloc>::operator[](size_type) [with _CharT = char; _Traits = std::char_traits<char>; _Alloc "
     "= std::allocator<char>; reference = char&; size_type = long unsigned int]: Assertion '__pos "
     "<= size()' failed.\n" +
         aborted(
             "    #3 0x55e8f7a064fc in std::__glibcxx_assert_fail(char const*, int, char "
             "const*, char const*) (/course/build/run/bin/mine+0x144fc)\n"
             "    #4 0x55e8f7a0b12a in std::__cxx11::basic_string<char, std::char_traits<char>, "
             "std::allocator<char> >::operator[](unsigned long) "
             "/usr/include/c++/12/bits/basic_string.h:1221\n",
             in_main),
     CrashKind::LibraryIndex,
     "/course/mine/main.cpp",
     14,
     {"operator[]", 0, "", "__pos <= size()"}},
    {"BackOfAnEmptyVector",
     "/usr/include/c++/12/bits/stl_vector.h:1232: std::vector<_Tp, _Alloc>::reference "
     "std::vector<_Tp, _Alloc>::back() [with _Tp = int; _Alloc = std::allocator<int>; reference = "
     "int&]: Assertion '!this->empty()' failed.\n" +
         aborted("    #3 0x55 in std::__glibcxx_assert_fail(char const*, int, char const*, char "
                 "const*) (/course/build/run/bin/mine+0x144fc)\n"
                 "    #4 0x56 in std::vector<int, std::allocator<int> >::back() "
                 "/usr/include/c++/12/bits/stl_vector.h:1232\n",
                 in_main),
     CrashKind::LibraryCheck,
     "/course/mine/main.cpp",
     14,
     {"back", 0, "", "!this->empty()"}},
    {"DirectoryWithASpace",
     "==7==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000040 at pc 0x556e\n"
     "    #0 0x556e6a48d8bd in helper(int, char const*) /home/me/my course/mine/main.cpp:25:7\n",
     CrashKind::ArrayIndex, "/home/me/my course/mine/main.cpp", 25},
    {"LineAndColumn",
     "/course/mine/main.cpp:10:39: runtime error: index 5 out of bounds for type 'int [3]'\n"
     "    #0 0x56 in main /course/mine/main.cpp:10:39\n"
     "    #1 0x7f in __ubsan_handle_out_of_bounds_abort x.cpp:1\n",
     CrashKind::ArrayIndex, "/course/mine/main.cpp", 10},
    // A report the program may have forged on standard error: frames that are
    // no place, or that leave the student's directory, are not theirs.
    {"FrameOfAColonAlone",
     "==7==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000040 at pc 0x556e\n"
     "    #0 0x1 in f :1\n"
     "    #1 0x1 in g ::2\n"
     "    #2 0x556e6a48d8bd in main /course/mine/main.cpp:25\n",
     CrashKind::ArrayIndex, "/course/mine/main.cpp", 25},
    {"FrameThatLeavesTheDirectory",
     "==7==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000040 at pc 0x556e\n"
     "    #0 0x1 in main /course/mine/../../home/t/.ssh/id_ed25519:2\n"
     "    #1 0x556e6a48d8bd in main /course/mine/main.cpp:25\n",
     CrashKind::ArrayIndex, "/course/mine/main.cpp", 25},
    {"LineNumberPastAnInt",
     "==7==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000040 at pc 0x556e\n"
     "    #0 0x1 in main /course/mine/main.cpp:99999999999999999999\n"
     "    #1 0x556e6a48d8bd in main /course/mine/main.cpp:25\n",
     CrashKind::ArrayIndex, "/course/mine/main.cpp", 25},
};

// Empty fixture. Each Report row becomes its own test, named
// Crash/SanitizerReport.NamesTheFaultAndTheStudentsLine/<row name>.
class SanitizerReport : public testing::TestWithParam<Report> {};

// The program's locals, as its layouts have them, and its source where the
// stack overflow rows look: big_local's array at line 14.
const std::vector<course::StackObject> locals = {
    {"a", 64, 9}, {"big", 40000000, 14}, {"other", 8000000, 30}};

// Gives read_report and explain the text of a numbered line of the student's file. The where-line
// quotes it, and the stack overflow rows can look at a declaration through it. Only main.cpp has
// text; any other file, and any line not listed, gives an empty string.
std::string source(const std::string& file, int number)
{
    // A frame in any other file, such as sum.cpp in the StackArray row, gets no text at all.
    if (file != "/course/mine/main.cpp")
        return {};
    switch (number) {
    case 3: return "int small(int n) { return small(n) + 1; }";
    case 6: return "    std::strcpy(name, \"Konstantin Konstantinopolsky\");";
    case 7: return "    std::memcpy(copy, numbers, sizeof numbers);";
    case 8: return "    strcpy(name, first); strcat(name, last);";
    case 12: return "int big_local(int n)";
    case 13: return "{";
    // The declaration the BigLocal rows expect: 10000000 ints, which is 40000000 bytes with a
    // 4-byte int, the size locals gives "big".
    case 14: return "    int big[10000000];";
    // Quoted by the rows that crash at main.cpp:15. Their expected text has the leading spaces
    // removed, and find() only matches exact substrings, so explain has to drop the indentation.
    case 15: return "    big[n] = n;";
    case 16: return "    return big[n / 2];";
    case 17: return "}";
    case 30: return "    int other[2000000];";
    // Blank or unknown lines give an empty string, and the Words rows then expect nothing after
    // "main.cpp:NN:".
    default: return "";
    }
}

// Reads each row's report with the student's directory, the fixed locals and source(), then checks
// every field the row names.
TEST_P(SanitizerReport, NamesTheFaultAndTheStudentsLine)
{
    const Report& r = GetParam();
    // rfind(prefix, 0) == 0 is a starts-with test, because the search begins only at position 0.
    // Only the DirectoryWithASpace row's file lies under that prefix, so every other row reads
    // with /course/mine.
    const std::string dir =
        r.file.rfind("/home/me/my course/", 0) == 0 ? "/home/me/my course/mine" : "/course/mine";
    const course::Crash crash = course::read_report(r.text, dir, locals, source);
    // The kind depends on more than the sanitizer's headline. For example, heap-use-after-free
    // becomes VectorGrew when push_back's frames freed the memory, but stays UseAfterFree when
    // ~vector did.
    EXPECT_EQ(crash.kind, r.fault);
    EXPECT_EQ(crash.file, r.file);
    EXPECT_EQ(crash.line, r.line);
    // Rows without Named expect an empty name. Library rows expect the function name without class
    // or arguments, such as "operator[]", "front" or "stoi".
    EXPECT_EQ(crash.name, r.named.name);
    // Only the dangling-local and grown-vector rows expect a non-zero value: the local's
    // declaration line, or the line of the student's push_back call.
    EXPECT_EQ(crash.other_line, r.named.other_line);
    // LocalOfAFunctionThatReturned expects "dangling", the frame's function without its parameter
    // list. LocalOfABlockThatEnded, whose frames are both in main, expects an empty owner.
    EXPECT_EQ(crash.owner, r.named.owner);
    // The what() text of an exception or an assert's condition. The AtPastTheEnd row has no what()
    // line and expects empty text.
    EXPECT_EQ(crash.text, r.named.text);
    // bytes is checked only where a row sets it, because a zero default would otherwise also
    // require zero from the reader.
    if (r.named.bytes != 0) {
        EXPECT_EQ(crash.bytes, r.named.bytes);
    }
}

// A big frame whose big local the layouts do not show in the same function
// (line 30 is after big_local's '}'), or with no layouts: the function and
// its frame are named, never another function's array.
TEST(StackOverflow, BigFrameWithoutItsLocalNamesTheFunction)
{
    // The same frame as the BigLocal row. Because no layout matches, the size has to come from the
    // frame's registers.
    const std::string report =
        "==9000==ERROR: AddressSanitizer: stack-overflow on address 0x7fff49bbe3ec (pc 0x55eb "
        "bp 0x7fff4c1e3f10 sp 0x7fff49bbe3e0 T0)\n"
        "    #0 0x55eb2c97f1c4 in big_local(int) /course/mine/main.cpp:13\n";
    const std::vector<std::vector<course::StackObject>> layouts = {{}, {{"other", 8000000, 30}}};
    // Each layout reads the same report. Both are expected to give the same result, so any local
    // of another function must be ignored.
    for (const auto& objects : layouts) {
        const course::Crash crash = course::read_report(report, "/course/mine", objects, source);
        // The kind stays BigLocal even though no local is named, so the frame size alone decides
        // the kind.
        EXPECT_EQ(crash.kind, CrashKind::BigLocal);
        // Naming "other" here would point the student at an array of a different function, so the
        // name is expected empty.
        EXPECT_EQ(crash.name, "");
        // The owner comes from the frame "big_local(int)" with its parameter list removed.
        EXPECT_EQ(crash.owner, "big_local");
        EXPECT_EQ(crash.line, 13);
        // bp - sp is 0x7fff4c1e3f10 - 0x7fff49bbe3e0 = 0x2625b30 = 40000304 bytes, the frame size
        // in the absence of a local's size.
        EXPECT_EQ(crash.bytes, 0x7fff4c1e3f10ULL - 0x7fff49bbe3e0ULL);
    }
}

// Names each test after its row, for example
// Crash/SanitizerReport.NamesTheFaultAndTheStudentsLine/BigLocal.
INSTANTIATE_TEST_SUITE_P(Crash, SanitizerReport, testing::ValuesIn(reports),
                         [](const auto& info) { return std::string(info.param.name); });

// The layouts AddressSanitizer compiles into a program, among its other
// strings: GCC's with lines, Clang's with and without, one of many locals.
TEST(StackLayouts, AreReadFromTheProgramsStrings)
{
    using namespace std::string_literals;
    // Every piece carries the s suffix, and adjacent literals join into one std::string literal.
    // That keeps the embedded NUL separators; a plain char literal would end at the first \0.
    const std::string program = "\x7f"
                                "ELF\x02\x01\0"s
                                "1 32 64 3 a:9\0"s
                                "1 32 40000000 6 big:15\0"s
                                "GCC: (Debian 12.2.0-14) 12.2.0\0"s
                                "2 apples and 3 pears\0"s
                                "12 monkeys\0"s
                                "1 32 16 3 __l\0"s
                                "2 32 8 11 __endptr:60 64 4 15 __save_errno:62\0"s
                                "1 32 9999 8 toolong:1\0"s;
    // The strings are separated by NUL bytes, and only those that parse as layouts should give
    // objects.
    const std::vector<course::StackObject> objects = course::stack_objects(program);
    // Five objects: "a", "big", "__l" and the two objects of the one multi-object string. The
    // compiler's identification string, the sentences that merely start with digits and the
    // "toolong" entry give none.
    ASSERT_EQ(objects.size(), 5U);
    // Objects come out in the order they appear in the program.
    EXPECT_EQ(objects[0].name, "a");
    // The second number of a layout entry is the size, such as 64 for "a".
    EXPECT_EQ(objects[0].size, 64U);
    // The line follows the colon after the name, such as "a:9".
    EXPECT_EQ(objects[0].line, 9);
    EXPECT_EQ(objects[1].name, "big");
    // 40000000 also fits an unsigned 32-bit value. The expectation is written as unsigned to match
    // size's type.
    EXPECT_EQ(objects[1].size, 40000000U);
    EXPECT_EQ(objects[1].line, 15);
    EXPECT_EQ(objects[2].name, "__l");
    // "__l" has no ":line", so its line is expected to be 0 rather than the object being skipped.
    EXPECT_EQ(objects[2].line, 0);
    // One string may describe several objects. Its first object, "__endptr", is expected with the
    // others still following.
    EXPECT_EQ(objects[3].name, "__endptr");
    EXPECT_EQ(objects[4].name, "__save_errno");
    // The second object of that string keeps its own line, 62, not the first object's 60.
    EXPECT_EQ(objects[4].line, 62);
}

// The words said: what happened, the key terms of its kind and its details,
// where, where the report is, and how to look closer; in gdb, what its
// commands do there.
struct Words {
    // Row name for the test name and PrintTo.
    const char* name;
    // The report text given to explain.
    std::string report;
    // Whether explain is asked for Russian wording. Russian rows expect the same
    // "mine/main.cpp:NN:" location text as the English ones.
    bool russian;
    // Selects the debugger mode. The status passed to explain and the hints forbidden below both
    // depend on it.
    bool in_debugger;
    // Each expected string only has to appear as a substring of some line said, at or after the
    // line where the previous one was found.
    std::vector<std::string> lines;  // each holds its text, in order
};
// Prints only the row name when gtest reports a failing Words parameter.
void PrintTo(const Words& w, std::ostream* os)
{
    *os << w.name;
}

const std::string big_local_report =
    "==9000==ERROR: AddressSanitizer: stack-overflow on address 0x7fff49bbe3ec (pc 0x55eb2c97f1c4 "
    "bp 0x7fff4c1e3f10 sp 0x7fff49bbe3e0 T0)\n"
    "    #0 0x55eb2c97f1c4 in big_local(int) /course/mine/main.cpp:13\n";

// The expected where-lines show the file relative to /course, as mine/main.cpp, with the source
// line's indentation removed. The debugger rows expect no "./course debug" suggestion, and the
// other rows expect no "run starts it again". Rows pair similar reports that must be told apart:
// map::at versus vector::at, strcpy versus a student's own memcpy on the same memcpy frame, and
// new[] freed by delete versus new freed by delete[].
const Words words[] = {
    {"BigLocal",
     big_local_report,
     false,
     false,
     {"the program crashed: stack overflow: the local variable 'big' takes 38 MB",
      "where: mine/main.cpp:14: int big[10000000];", "the whole report: report.txt",
      "to look closer: ./course debug mine, then c, then bt"}},
    {"BigLocalInRussian",
     big_local_report,
     true,
     false,
     {"программа аварийно завершилась: переполнение стека: локальная переменная 'big' занимает "
      "38 МБ",
      "где: mine/main.cpp:14: int big[10000000];", "весь отчёт: report.txt",
      "подробнее: ./course debug mine, затем c, затем bt"}},
    {"InTheDebugger",
     big_local_report,
     false,
     true,
     {"the program stopped at a fault: stack overflow: the local variable 'big'",
      "where: mine/main.cpp:14: int big[10000000];", "the whole report: report.txt",
      "p x shows the variable x, bt the calls that led here; the program cannot go on past the "
      "fault: c ends it, run starts it again"}},
    {"InTheDebuggerInRussian",
     big_local_report,
     true,
     true,
     {"программа остановилась на ошибке: переполнение стека",
      "где: mine/main.cpp:14: int big[10000000];", "весь отчёт: report.txt",
      "дальше ошибки программа идти не может: c завершает её, run запускает заново"}},
    {"ExceptionFromTheLibrary",
     "terminate called after throwing an instance of 'std::invalid_argument'\n" +
         aborted("    #6 0x7f in __cxa_throw (/lib/x86_64-linux-gnu/libstdc++.so.6+0xa90d7)\n"
                 "    #9 0x55 in std::__cxx11::stoi(std::__cxx11::basic_string<char, "
                 "std::char_traits<char>, std::allocator<char> > const&, unsigned long*, int) "
                 "/usr/include/c++/12/bits/basic_string.h:3972\n",
                 "    #10 0x55 in main /course/mine/main.cpp:15\n"),
     false,
     false,
     {"the program crashed: stoi() threw an exception that nothing caught: the text is not a "
      "number",
      "where: mine/main.cpp:15: big[n] = n;"}},
    // A list's iterator moved on after erase() removed its element.
    {"IteratorAfterErase",
     "==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x603 at pc 0x55 bp 0x7ffe\n"
     "READ of size 8 at 0x603 thread T0\n"
     "    #0 0x55 in std::_List_iterator<int>::operator++() "
     "/usr/include/c++/12/bits/stl_list.h:289\n"
     "    #1 0x55 in main /course/mine/main.cpp:14\n"
     "\n"
     "freed by thread T0 here:\n"
     "    #0 0x7f in operator delete(void*, unsigned long) "
     "../../../../src/libsanitizer/asan/asan_new_delete.cpp:164\n"
     "    #4 0x55 in std::__cxx11::list<int, std::allocator<int> "
     ">::_M_erase(std::_List_iterator<int>) /usr/include/c++/12/bits/stl_list.h:2024\n"
     "    #5 0x55 in std::__cxx11::list<int, std::allocator<int> "
     ">::erase(std::_List_const_iterator<int>) /usr/include/c++/12/bits/list.tcc:158\n"
     "    #6 0x55 in main /course/mine/main.cpp:16\n",
     true,
     false,
     {"программа аварийно завершилась: элемент использован после того, как его удалили: "
      "erase() у list в строке 16 удалила то, чем пользуется эта строка",
      "где: mine/main.cpp:14:"}},
    // An array made with new[] and freed with delete, and the other way.
    {"FreedOtherWayThanMade",
     "==18814==ERROR: AddressSanitizer: alloc-dealloc-mismatch (operator new [] vs operator "
     "delete) on 0x604000000050\n"
     "    #0 0x7f06e80ba3c8 in operator delete(void*, unsigned long) "
     "../../../../src/libsanitizer/asan/asan_new_delete.cpp:164\n"
     "    #1 0x55a9dde55139 in main /course/mine/main.cpp:15\n",
     false,
     false,
     {"the program crashed: memory made by new[] and freed by delete: what new[] makes, "
      "delete[] frees",
      "where: mine/main.cpp:15:"}},
    {"FreedOtherWayThanMadeInRussian",
     "==18814==ERROR: AddressSanitizer: alloc-dealloc-mismatch (operator new vs operator "
     "delete []) on 0x604000000050\n"
     "    #0 0x7f06e80ba3c8 in operator delete[](void*) "
     "../../../../src/libsanitizer/asan/asan_new_delete.cpp:164\n"
     "    #1 0x55a9dde55139 in main /course/mine/main.cpp:15\n",
     true,
     false,
     {"программа аварийно завершилась: память выделена через new, а освобождена через delete[]",
      "где: mine/main.cpp:15:"}},
    // map::at() of a key that is not there is no index past the end; the
    // same exception from vector::at() still is.
    {"MapAtOfAMissingKey",
     "terminate called after throwing an instance of 'std::out_of_range'\n"
     "  what():  map::at\n" +
         aborted("    #6 0x7f in __cxa_throw (/lib/x86_64-linux-gnu/libstdc++.so.6+0xa90d7)\n"
                 "    #7 0x7f in std::__throw_out_of_range(char const*) "
                 "(/lib/x86_64-linux-gnu/libstdc++.so.6+0xa023f)\n"
                 "    #8 0x55 in std::map<int, int, std::less<int>, std::allocator<std::pair<int "
                 "const, int> > >::at(int const&) /usr/include/c++/12/bits/stl_map.h:551\n",
                 "    #9 0x55 in main /course/mine/main.cpp:15\n"),
     false,
     false,
     {"the program crashed: at() threw an exception that nothing caught: the map has no such "
      "key",
      "where: mine/main.cpp:15:"}},
    {"VectorAtPastTheEnd",
     "terminate called after throwing an instance of 'std::out_of_range'\n"
     "  what():  vector::_M_range_check: __n (which is 5) >= this->size() (which is 3)\n" +
         aborted("    #6 0x7f in __cxa_throw (/lib/x86_64-linux-gnu/libstdc++.so.6+0xa90d7)\n"
                 "    #7 0x7f in std::__throw_out_of_range_fmt(char const*, ...) "
                 "(/lib/x86_64-linux-gnu/libstdc++.so.6+0xa023f)\n"
                 "    #8 0x55 in std::vector<int, std::allocator<int> >::at(unsigned long) "
                 "/usr/include/c++/12/bits/stl_vector.h:1144\n",
                 "    #9 0x55 in main /course/mine/main.cpp:15\n"),
     false,
     false,
     {"the program crashed: at() threw an exception that nothing caught: the index is past "
      "the end"}},
    // strcpy() into a char array too small, as the compiler made it memcpy().
    {"StringCopiedPastAnArray",
     "==18903==ERROR: AddressSanitizer: stack-buffer-overflow on address 0x7f55e1700028 at pc "
     "0x7f55e4648061 bp 0x7ffff591f500 sp 0x7ffff591ecb0\n"
     "WRITE of size 29 at 0x7f55e1700028 thread T0\n"
     "    #0 0x7f55e4648060 in __interceptor_memcpy "
     "../../../../src/libsanitizer/sanitizer_common/sanitizer_common_interceptors.inc:827\n"
     "    #1 0x55826a779fb3 in main /course/mine/main.cpp:6\n",
     true,
     false,
     {"программа аварийно завершилась: строка записана за конец массива char: strcpy() "
      "записала больше букв, чем вмещает массив",
      "где: mine/main.cpp:6:"}},
    // The same as GCC 14's sanitizers say it: the stand-in by the C name, in
    // their own sources.
    {"StringCopiedPastAnArrayAsGcc14SaysIt",
     "==1535==ERROR: AddressSanitizer: stack-buffer-overflow on address 0x7f4dd8900048 at pc "
     "0x7f4ddb6f27ef bp 0x7ffff9922380 sp 0x7ffff9921b40\n"
     "    #0 0x7f4ddb6f27ee in memcpy "
     "../../../../src/libsanitizer/sanitizer_common/sanitizer_common_interceptors_memintrinsics."
     "inc:115\n"
     "    #1 0x56147af7a466 in main /course/mine/main.cpp:6\n",
     false,
     false,
     {"the program crashed: a string written past the end of a char array: strcpy() wrote",
      "where: mine/main.cpp:6:"}},
    // A line that calls two: the one the sanitizers caught is named.
    {"StringAppendedPastAnArrayOfTwoOnALine",
     "==1553==ERROR: AddressSanitizer: stack-buffer-overflow on address 0x7fb2e4100068 at pc "
     "0x7fb2e6eedb56 bp 0x7ffffae97bb0 sp 0x7ffffae97370\n"
     "    #0 0x7fb2e6eedb55 in strcat ../../../../src/libsanitizer/asan/asan_interceptors.cpp:515\n"
     "    #1 0x555d4f67c650 in main /course/mine/main.cpp:8\n",
     false,
     false,
     {"the program crashed: a string written past the end of a char array: strcat() wrote",
      "where: mine/main.cpp:8:"}},
    // memcpy() that the student wrote: an index past the end, as it is.
    {"MemcpyOfItsOwnPastAnArray",
     "==18903==ERROR: AddressSanitizer: stack-buffer-overflow on address 0x7f55e1700028 at pc "
     "0x7f55e4648061 bp 0x7ffff591f500 sp 0x7ffff591ecb0\n"
     "WRITE of size 29 at 0x7f55e1700028 thread T0\n"
     "    #0 0x7f55e4648060 in __interceptor_memcpy "
     "../../../../src/libsanitizer/sanitizer_common/sanitizer_common_interceptors.inc:827\n"
     "    #1 0x55826a779fb3 in main /course/mine/main.cpp:7\n",
     false,
     false,
     {"the program crashed: an index past the end of an array", "where: mine/main.cpp:7:"}},
    {"VectorThatGrew",
     "==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020 at pc 0x55 bp 0x7ffe "
     "sp 0x7ffe\n"
     "    #0 0x55 in main /course/mine/main.cpp:15\n"
     "freed by thread T0 here:\n"
     "    #5 0x55 in std::vector<int, std::allocator<int> >::push_back(int const&) "
     "/usr/include/c++/12/bits/stl_vector.h:1287\n"
     "    #6 0x55 in main /course/mine/main.cpp:16\n",
     true,
     false,
     {"программа аварийно завершилась: vector вырос, пока его использовали: push_back() в "
      "строке 16 перенёс его элементы на новое место",
      "где: mine/main.cpp:15: big[n] = n;"}},
    {"PureVirtualCallInRussian",
     aborted("    #6 0x7f in __cxa_pure_virtual (/lib/x86_64-linux-gnu/libstdc++.so.6+0xa9ba2)\n",
             "    #7 0x56 in main /course/mine/main.cpp:14\n"),
     true,
     false,
     {"программа аварийно завершилась: вызвана чисто виртуальная функция",
      "не вызывайте виртуальные функции из конструктора и деструктора",
      "где: mine/main.cpp:14: int big[10000000];"}},
    {"AssertWithItsCondition",
     "mine: /course/mine/main.cpp:14: int main(): Assertion `n > 5' failed.\n" +
         aborted("    #3 0x56 in __assert_fail (/course/build/run/bin/mine+0x143ba)\n",
                 "    #4 0x56 in main /course/mine/main.cpp:14\n"),
     false,
     false,
     {"the program crashed: an assert failed: its condition n > 5 is false",
      "where: mine/main.cpp:14: int big[10000000];"}},
};

// Empty fixture. It makes each Words row a separate test named after the row.
class CrashWords : public testing::TestWithParam<Words> {};

// Runs explain on each row's report and checks that the expected lines appear in order and that
// the other mode's hint never appears.
TEST_P(CrashWords, SayWhatHappenedAndWhere)
{
    const Words& w = GetParam();
    course::CrashContext context;
    context.program_dir = "/course/mine";
    // Only the name that the "report.txt" lines expect to see.
    context.report_shown = "report.txt";
    context.objects = locals;
    context.in_debugger = w.in_debugger;
    context.line_of = source;
    const std::vector<std::string> said =
        course::explain(w.in_debugger ? 0 : 134, w.report, context, w.russian);
    // The search position is kept across expectations, so the expected lines must appear in this
    // order.
    std::size_t at = 0;
    for (const std::string& expected : w.lines) {
        // Skips said lines until one holds the expected text. After a match, at stays on that
        // line, so the next expectation may also be found in the same line.
        while (at < said.size() && said[at].find(expected) == std::string::npos)
            ++at;
        // Once at reaches the end, this and every later expectation fail, each naming the missing
        // text.
        EXPECT_LT(at, said.size()) << "no line holds: " << expected;
    }
    // Every line is checked, not just the matched ones, so a debugger hint cannot appear anywhere
    // in the wrong mode.
    for (const std::string& line : said) {
        // In the debugger the program already runs there, so suggesting "./course debug" is wrong.
        // Outside it, the debugger's "run starts it again" is wrong.
        EXPECT_EQ(line.find(w.in_debugger ? "./course debug" : "run starts it again"),
                  std::string::npos)
            << line;
    }
}

// Names each test after its Words row.
INSTANTIATE_TEST_SUITE_P(Crash, CrashWords, testing::ValuesIn(words),
                         [](const auto& info) { return std::string(info.param.name); });

// How the explanation starts for an ending without a report.
struct Ending {
    // Row name for the test name and PrintTo.
    const char* name;
    // Exit status as the runner sees it, with no report text.
    int status;
    // The number of lines explain should give.
    std::size_t lines;  // 0: nothing to explain
};
// Prints only the row name when gtest reports a failing Ending parameter.
void PrintTo(const Ending& e, std::ostream* os)
{
    *os << e.name;
}

// A normal exit with 0 or 1 gives nothing, since returning 1 is not a crash. 139 is 128 plus
// SIGSEGV's 11 and gives two lines; 137 is 128 plus SIGKILL's 9 and gives one.
const Ending endings[] = {
    {"ExitedWithZero", 0, 0},
    {"ReturnedOne", 1, 0},
    {"SegmentationFaultWithoutSanitizer", 139, 2},
    {"KilledFromOutside", 137, 1},
};

// Empty fixture. It makes each Ending row a separate test.
class EndingWithoutReport : public testing::TestWithParam<Ending> {};

// Checks only how many lines explain returns for a status and an empty report, not their wording.
TEST_P(EndingWithoutReport, IsExplainedOnlyWhenItCrashed)
{
    // Passes the directory string where SayWhatHappenedAndWhere passes a full CrashContext, with
    // English wording and no report text.
    EXPECT_EQ(course::explain(GetParam().status, "", "/course/mine", false).size(),
              GetParam().lines);
}

// Names each test after its Ending row.
INSTANTIATE_TEST_SUITE_P(Crash, EndingWithoutReport, testing::ValuesIn(endings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
