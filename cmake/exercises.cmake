# The course's exercises (exercises/exercises.txt): the one reader of their
# list, which has the grammar of lessons/programs.txt (cmake/programs.cmake)
# with the lesson an exercise practises as its second field, and of the
# parts of each exercise's folder that the build shows a student: the task
# texts with their example.
#
# An exercise's example is its first case (sessions.txt) and nothing else:
# the task texts hold a line {{example}} where it goes, and the build writes
# the texts with the case in its place, as a terminal shows it, into
# BUILD/exercises/NAME/task.LANG.md (./course shows them, the Windows ZIP
# carries them). So the example is written as a case, in plain text: `out`
# and `in` lines whose TEXT has no escape but \n, \t, \" and \\, and no
# `eof`. A folder that breaks this stops the configure, as a broken list
# does, with FILE:LINE where there is a line to name.
include_guard(GLOBAL)
include(programs)
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

set(COURSE_EXERCISE_FILES task.en.md task.ru.md starter.cpp solution.cpp sessions.txt)
set(COURSE_EXERCISE_LANGUAGES en ru)
set(COURSE_EXAMPLE_MARK "{{example}}")

# The example of SESSIONS (a sessions file; SHOWN its name in messages) as a
# terminal shows it, each line indented by four blanks, into OUT; or, where
# its first case is not plain enough for that, the error in English and in
# Russian into ERROR_EN and ERROR_RU.
function(course_render_example sessions shown out error_en error_ru)
  set(${error_en} "" PARENT_SCOPE)
  set(${error_ru} "" PARENT_SCOPE)
  file(READ "${sessions}" text)
  set(line_no 0)
  set(in_case OFF)
  set(screen "")
  set(bad_en "")
  while(NOT text STREQUAL "")
    course_next_line(text line line_no)
    if(line MATCHES "^case[ \t]")
      if(in_case)
        break()
      endif()
      set(in_case ON)
      continue()
    endif()
    if(NOT in_case OR line MATCHES "^[ \t]*(#.*)?$" OR line MATCHES "^windows[ \t]")
      continue()
    endif()
    if(line MATCHES "^key[ \t]*$")
      continue()
    elseif(line MATCHES "^eof[ \t]*$")
      set(bad_en "the first case is the task's example; it has no eof")
      set(bad_ru "первый случай — пример из условия; в нём нет eof")
    elseif(line MATCHES "^(in|out)[ \t]+\"(.*)\"[ \t]*$")
      set(quoted "${CMAKE_MATCH_2}")
      string(REPLACE "\\\\" "<course-backslash>" quoted "${quoted}")
      if(quoted MATCHES "\\\\[^nt\"]" OR quoted MATCHES "\\\\$")
        set(bad_en "the first case is the task's example; its texts have no escapes but \\n, \\t, \\\" and \\\\")
        set(bad_ru "первый случай — пример из условия; в его текстах нет других экранирований, кроме \\n, \\t, \\\" и \\\\")
      else()
        string(REPLACE "\\n" "\n" quoted "${quoted}")
        string(REPLACE "\\t" "\t" quoted "${quoted}")
        string(REPLACE "\\\"" "\"" quoted "${quoted}")
        string(REPLACE "<course-backslash>" "\\" quoted "${quoted}")
        string(APPEND screen "${quoted}")
      endif()
    else()
      set(bad_en "the first case is the task's example; write it with plain out, in and key lines")
      set(bad_ru "первый случай — пример из условия; пишите его простыми строками out, in и key")
    endif()
    if(bad_en)
      set(${error_en} "${shown}:${line_no}: ${bad_en}" PARENT_SCOPE)
      set(${error_ru} "${shown}:${line_no}: ${bad_ru}" PARENT_SCOPE)
      return()
    endif()
  endwhile()
  if(NOT in_case)
    set(${error_en} "${shown} has no case; the first is the task's example" PARENT_SCOPE)
    set(${error_ru} "в ${shown} нет случаев; первый из них — пример из условия" PARENT_SCOPE)
    return()
  endif()
  if(NOT screen MATCHES "\n$")
    string(APPEND screen "\n")
  endif()
  string(REGEX REPLACE "([^\n]*)\n" "    \\1\n" screen "${screen}")
  set(${out} "${screen}" PARENT_SCOPE)
endfunction()

# The task text TASK (SHOWN its name) with EXAMPLE in place of its line
# {{example}}, into OUT; or the error in both languages, where it has no
# such line or more than one.
function(course_task_text task shown example out error_en error_ru)
  set(${error_en} "" PARENT_SCOPE)
  set(${error_ru} "" PARENT_SCOPE)
  file(READ "${task}" text)
  set(line_no 0)
  set(result "")
  set(marks 0)
  while(NOT text STREQUAL "")
    course_next_line(text line line_no)
    string(STRIP "${line}" stripped)
    if(stripped STREQUAL COURSE_EXAMPLE_MARK)
      math(EXPR marks "${marks} + 1")
      if(marks GREATER 1)
        set(${error_en} "${shown}:${line_no}: a second line ${COURSE_EXAMPLE_MARK}; the task shows its example once" PARENT_SCOPE)
        set(${error_ru} "${shown}:${line_no}: вторая строка ${COURSE_EXAMPLE_MARK}; пример в условии показан один раз" PARENT_SCOPE)
        return()
      endif()
      string(APPEND result "${example}")
    else()
      string(APPEND result "${line}\n")
    endif()
  endwhile()
  if(marks EQUAL 0)
    set(${error_en} "${shown} has no line ${COURSE_EXAMPLE_MARK}, where the task shows its example (the first case)" PARENT_SCOPE)
    set(${error_ru} "в ${shown} нет строки ${COURSE_EXAMPLE_MARK}, где условие показывает пример (первый случай)" PARENT_SCOPE)
    return()
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Stops the configure with an error in the exercises: the list in the
# build says what is wrong, in both languages, for ./course to tell in the
# user's (as course_read_programs does for programs.txt).
function(_course_exercises_fail list_file english russian)
  set(catalog "${CMAKE_BINARY_DIR}/${COURSE_CATALOG_FILE}")
  file(WRITE "${catalog}" "# ${list_file} is broken:\nerror|en|${english}\nerror|ru|${russian}\n")
  message(FATAL_ERROR " ${english}")
endfunction()

# For the build: reads LIST_FILE into COURSE_EXERCISES (the names, in the
# order of the course), checks every exercise's folder, and writes its task
# texts with their example into the build. LESSONS are the course's console
# lessons. The rows are kept for course_write_catalog.
function(course_read_exercises list_file lessons)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
  course_parse_programs("${list_file}" WHAT exercise LESSONS ${lessons})
  if(COURSE_PROGRAMS_ERROR)
    set(english "${COURSE_PROGRAMS_ERROR}")
    set(COURSE_PROGRAMS_RU ON)
    course_parse_programs("${list_file}" WHAT exercise LESSONS ${lessons})
    _course_exercises_fail("${list_file}" "${english}" "${COURSE_PROGRAMS_ERROR}")
  endif()
  get_filename_component(dir "${list_file}" DIRECTORY)
  get_filename_component(shown_dir "${dir}" NAME)
  set(inputs)
  foreach(name IN LISTS COURSE_PROGRAMS)
    set(sessions "${dir}/${name}/sessions.txt")
    list(APPEND inputs "${sessions}")
    course_render_example("${sessions}" "${shown_dir}/${name}/sessions.txt" example en ru)
    if(en)
      _course_exercises_fail("${list_file}" "${en}" "${ru}")
    endif()
    foreach(language IN LISTS COURSE_EXERCISE_LANGUAGES)
      set(task "${dir}/${name}/task.${language}.md")
      list(APPEND inputs "${task}")
      course_task_text("${task}" "${shown_dir}/${name}/task.${language}.md" "${example}" text en ru)
      if(en)
        _course_exercises_fail("${list_file}" "${en}" "${ru}")
      endif()
      file(WRITE "${CMAKE_BINARY_DIR}/exercises/${name}/task.${language}.md" "${text}")
    endforeach()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${inputs})
  set_property(GLOBAL PROPERTY COURSE_EXERCISE_LIST_FILE "${list_file}")
  set_property(GLOBAL PROPERTY COURSE_EXERCISE_ROWS "${COURSE_PROGRAM_ROWS}")
  set_property(GLOBAL PROPERTY COURSE_EXERCISE_INPUTS ${inputs})
  set(COURSE_EXERCISES ${COURSE_PROGRAMS} PARENT_SCOPE)
endfunction()

# An exercise's two programs, NAME_starter and NAME_solution, built as the
# lessons are (the tests hold the one to fail a case and the other to pass
# them all); on Windows the ZIP carries the starter as NAME/main.cpp beside
# the task texts, for a student to solve there.
function(course_add_exercise name dir)
  foreach(part starter solution)
    add_lesson(${name}_${part} NO_INSTALL ${dir}/${part}.cpp)
  endforeach()
  if(WIN32)
    install(FILES ${dir}/starter.cpp DESTINATION exercises/${name} RENAME main.cpp)
    foreach(language IN LISTS COURSE_EXERCISE_LANGUAGES)
      install(FILES ${CMAKE_BINARY_DIR}/exercises/${name}/task.${language}.md
              DESTINATION exercises/${name})
    endforeach()
  endif()
endfunction()

cmake_policy(POP)
