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
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# Reads the course's programs from LIST_FILE (programs.txt: "name | kind |
# English | Russian", one a line) into COURSE_LESSONS (kind "lesson") and
# COURSE_QT_PROGRAMS (kind "qt"), in the order of the course. A changed list
# configures the build again.
function(course_read_programs list_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(READ ${list_file} text)
  # Only the name and the kind: the descriptions may hold a ';', which a
  # CMake list would split on.
  string(REGEX MATCHALL "\n[A-Za-z_][A-Za-z0-9_]* *\\| *[a-z]+ *\\|" rows "\n${text}")
  set(lessons)
  set(qt)
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^\n([A-Za-z0-9_]+) *\\| *([a-z]+) *\\|$" "\\1" name "${row}")
    string(REGEX REPLACE "^\n([A-Za-z0-9_]+) *\\| *([a-z]+) *\\|$" "\\2" kind "${row}")
    if(kind STREQUAL "lesson")
      list(APPEND lessons ${name})
    elseif(kind STREQUAL "qt")
      list(APPEND qt ${name})
    else()
      message(FATAL_ERROR "${list_file}: ${name} has the kind \"${kind}\"; a kind is lesson or qt")
    endif()
  endforeach()
  set(COURSE_LESSONS ${lessons} PARENT_SCOPE)
  set(COURSE_QT_PROGRAMS ${qt} PARENT_SCOPE)
endfunction()
