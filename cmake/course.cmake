# Build settings shared by every program of the course.

# Warnings are errors where the project checks itself: the test presets, the
# Windows cross build and CI set COURSE_WERROR. The build a student runs
# (./course run, a plain configure, the msvc preset) shows a warning and goes
# on, so an unused variable in a student's edit does not stop the lesson.
option(COURSE_WERROR "Treat compiler warnings as errors" OFF)

# Sources are UTF-8: the wide Cyrillic literals depend on it. strcpy and
# friends are the textbook's, so MSVC's advice to replace them is switched off.
# int arithmetic in a lesson wraps to 32 bits as on the course's home platform
# instead of being undefined.
#
# COURSE_LESSON_OPTIONS is what a lesson is compiled with besides the build
# type's flags; ./course grade builds a student's submission with the same
# (tool/CMakeLists.txt writes it down), without ever making warnings errors.
if(MSVC)
  set(COURSE_WARNING_OPTIONS /W4 /utf-8 /permissive-)
  set(COURSE_LESSON_OPTIONS ${COURSE_WARNING_OPTIONS})
else()
  set(COURSE_WARNING_OPTIONS -Wall -Wextra -Wpedantic)
  set(COURSE_LESSON_OPTIONS ${COURSE_WARNING_OPTIONS} -fwrapv)
endif()

# A variable used before it has a value, summed in a loop, is a beginner's
# fault that GCC's -Wmaybe-uninitialized sees only when optimising, and the
# student's build is -O0 so that the debugger steps line by line (at -Og
# `next` skips the lines of plain assignments). GCC's static analyzer finds it
# at -O0 for the cost of a few tenths of a second a lesson. Only in the
# student's build, where warnings stay warnings, and only that: its checks of
# the heap mistake `new` for malloc and report leaks at exit, and the rest
# (a null pointer, memory used after delete, a shift too far, an index past
# the end, endless recursion) say in English, with CWE numbers and sometimes a
# wrong value, what the checked build stops at and ./course run explains at the
# line. Its event-by-event paths are left out.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND NOT COURSE_WERROR)
  set(analyzer_off malloc-leak possible-null-argument possible-null-dereference null-argument
    null-dereference use-after-free double-free free-of-non-heap mismatching-deallocation
    shift-count-negative shift-count-overflow use-of-pointer-in-stale-stack-frame write-to-const
    write-to-string-literal)
  if(CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 13)
    list(APPEND analyzer_off out-of-bounds allocation-size deref-before-check
      imprecise-fp-arithmetic)
  endif()
  if(CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 14)
    list(APPEND analyzer_off infinite-recursion)
  endif()
  if(CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 15)
    list(APPEND analyzer_off infinite-loop)
  endif()
  list(TRANSFORM analyzer_off PREPEND -Wno-analyzer-)
  list(APPEND COURSE_LESSON_OPTIONS -fanalyzer -fdiagnostics-path-format=none ${analyzer_off})
endif()

# A function that returns a reference or a pointer to its own local variable
# leaves the caller with memory that is gone (GCC even returns a null pointer
# instead). The compilers see it; in a student's build it is an error, with
# its hint, not a warning that scrolls away. (The project's own builds make
# every warning an error anyway.)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND COURSE_LESSON_OPTIONS -Werror=return-local-addr)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT MSVC)
  list(APPEND COURSE_LESSON_OPTIONS -Werror=return-stack-address)
endif()

# The checked build, what ./course run builds (the preset "run"; check and
# grade use it too): a student's run-time errors end the program at their
# line instead of printing garbage. AddressSanitizer catches memory errors
# (an index past an array, use after free, a stack overflow);
# UndefinedBehaviorSanitizer the undefined behaviour (signed overflow,
# division by zero, a shift too far, a null pointer); the C++ library's own
# checks (_GLIBCXX_ASSERTIONS) an index past the end of a vector or a string,
# which AddressSanitizer sees only past the vector's capacity. What the
# programs tell the sanitizers is in frame/posix/checked_build.cpp, linked
# into each (frame_checks); the program starts there (--wrap=main), which then
# calls main.
#
# A lesson's int wraps on purpose (-fwrapv, above), and its recorded sessions
# show it; with -fwrapv there is no signed overflow to report. A program of
# one's own is where a student's overflow is a mistake: in the checked build
# it goes without -fwrapv, and the overflow stops it. ./course grade builds a
# submission as the lesson it is graded against, -fwrapv and all.
option(COURSE_RUNTIME_CHECKS "Catch the programs' memory errors and undefined behaviour at run time" OFF)
set(COURSE_CHECK_OPTIONS)
set(COURSE_CHECK_LINK_OPTIONS)
if(COURSE_RUNTIME_CHECKS AND NOT MSVC AND NOT WIN32)
  set(COURSE_CHECK_OPTIONS -fsanitize=address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
  set(COURSE_CHECK_LINK_OPTIONS -fsanitize=address,undefined -Wl,--wrap=main)
  list(APPEND COURSE_LESSON_OPTIONS ${COURSE_CHECK_OPTIONS})
endif()

# Static libraries (the frame, the tool's layers) as thin archives where the
# build runs on Linux: an archive names its objects instead of holding copies
# of them, and is indexed as it is written, in one quick step. The course's
# tool, an archive a layer, is built by the first command in every clone.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
  set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcsT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qsT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_CXX_ARCHIVE_FINISH "")
endif()

function(course_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE ${COURSE_WARNING_OPTIONS} $<$<BOOL:${COURSE_WERROR}>:/WX>)
    target_compile_definitions(${target} PRIVATE _CRT_SECURE_NO_WARNINGS)
  else()
    target_compile_options(${target} PRIVATE ${COURSE_WARNING_OPTIONS} $<$<BOOL:${COURSE_WERROR}>:-Werror>)
  endif()
endfunction()

# A console lesson: its sources and the frame. NO_INSTALL: a program that the
# course's packages leave out (an exercise's).
function(add_lesson name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_INSTALL" "" "")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE frame)
  course_warnings(${name})
  set(options ${COURSE_LESSON_OPTIONS})
  if(COURSE_OWN_PROGRAM AND COURSE_CHECK_OPTIONS)
    list(REMOVE_ITEM options -fwrapv)
  endif()
  target_compile_options(${name} PRIVATE ${options})
  if(COURSE_CHECK_OPTIONS)
    target_link_options(${name} PRIVATE ${COURSE_CHECK_LINK_OPTIONS})
    target_link_libraries(${name} PRIVATE frame_checks)
  endif()
  if(NOT COURSE_OWN_PROGRAM AND NOT arg_NO_INSTALL)
    install(TARGETS ${name} RUNTIME DESTINATION bin)
  endif()
endfunction()

# A program of the Qt pair: its sources, on Qt 6 Core. SUFFIX: its file's
# ending (the receiver is started by its file name, arg_recv.bin). STARTS: a
# program it starts by name, looked for beside itself, so built with it.
function(add_qt_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SUFFIX;STARTS" "")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  if(arg_SUFFIX)
    set_target_properties(${name} PROPERTIES SUFFIX ${arg_SUFFIX})
  endif()
  if(arg_STARTS)
    add_dependencies(${name} ${arg_STARTS})
  endif()
  target_link_libraries(${name} PRIVATE Qt6::Core)
  course_warnings(${name})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# The tests' own code is not optimised, whatever the preset: the presets
# optimise the course's code (the frame, the tool, the lessons), which is what
# the tests run, while the optimiser would take twice the time over the
# tests' tables of cases for nothing they check. Its debug information is
# line tables alone (-g1): enough for a sanitizer's report and a backtrace to
# name the test's lines, for 13 % less compile time, smaller objects and
# faster links; a maintainer who steps through a test in gdb reconfigures
# with -g. For the directory that calls it (the tests' own), and the ones it
# adds after.
macro(course_unoptimised_tests)
  foreach(config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
    string(REGEX REPLACE "-O[0-9s]" "-O0" CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_${config}
           "${CMAKE_CXX_FLAGS_${config}}")
  endforeach()
endmacro()
