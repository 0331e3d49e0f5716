# Build settings shared by every program of the course.

# Warnings are errors where the project checks itself: the test presets, the
# Windows cross build and CI set COURSE_WERROR. The build a student runs
# (./course run, a plain configure, the msvc preset) shows a warning and goes
# on, so an unused variable in a student's edit does not stop the lesson.
option(COURSE_WERROR "Treat compiler warnings as errors" OFF)

# Sources are UTF-8: the wide Cyrillic literals depend on it. strcpy and
# friends are the textbook's, so MSVC's advice to replace them is switched off.
function(course_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /utf-8 /permissive- $<$<BOOL:${COURSE_WERROR}>:/WX>)
    target_compile_definitions(${target} PRIVATE _CRT_SECURE_NO_WARNINGS)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${COURSE_WERROR}>:-Werror>)
  endif()
endfunction()

# A console lesson: its sources, the frame, and int arithmetic that wraps to
# 32 bits as on the course's home platform instead of being undefined.
function(add_lesson name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE frame)
  course_warnings(${name})
  if(NOT MSVC)
    target_compile_options(${name} PRIVATE -fwrapv)
  endif()
  if(NOT COURSE_OWN_PROGRAM)
    install(TARGETS ${name} RUNTIME DESTINATION bin)
  endif()
endfunction()
