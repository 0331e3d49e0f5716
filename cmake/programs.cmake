# The course's list of programs (lessons/programs.txt): its one reader, used
# by the build, which writes what it read for the course's tool and the
# tests (programs.list in the build, course/programs/catalog.h), and by the
# check of the READMEs' tables.
#
# The grammar, line by line:
#   - an empty line, or one of blanks only: nothing;
#   - a line that begins with '#': a comment;
#   - any other line: a program, as four fields between '|':
#       name | kind | what it shows (English) | what it shows (Russian)
#     Blanks around a field are not part of it; the line begins with the name.
#     The name follows COURSE_NAME_RULE and is listed once; the kind is
#     "lesson" (a console lesson on the frame) or "qt" (the Qt 6 pair); the
#     program's directory, named as the program, holds a main.cpp and a
#     CMakeLists.txt. No field is empty and none holds a '|'.
# A line that breaks a rule is an error that names it: programs.txt:LINE.
include_guard(GLOBAL)
# The rules of the build's CMake version here also when run as a script
# (return(PROPAGATE), IN_LIST); a function keeps those it was defined with.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

# What names a program: a C identifier, so that it is a target's name, a
# directory's name and a word on a command line alike.
set(COURSE_NAME_RULE "^[A-Za-z_][A-Za-z0-9_]*$")
# What a name that breaks it is told, after the name in quotes.
set(COURSE_NAME_RULE_EN "cannot name a program: use Latin letters, digits and _, and do not start with a digit")
set(COURSE_NAME_RULE_RU "не годится в имя программы: используйте латинские буквы, цифры и _, и не начинайте с цифры")

# Moves the first line of the variable TEXT_VAR into LINE_VAR, without its
# line end, and counts it in LINE_NO_VAR. Text is read so, not as a CMake
# list, which would split a line at a ';' and not at one after a '['.
macro(course_next_line text_var line_var line_no_var)
  string(FIND "${${text_var}}" "\n" _course_end)
  if(_course_end EQUAL -1)
    set(${line_var} "${${text_var}}")
    set(${text_var} "")
  else()
    string(SUBSTRING "${${text_var}}" 0 ${_course_end} ${line_var})
    math(EXPR _course_end "${_course_end} + 1")
    string(SUBSTRING "${${text_var}}" ${_course_end} -1 ${text_var})
  endif()
  math(EXPR ${line_no_var} "${${line_no_var}} + 1")
  string(REGEX REPLACE "\r$" "" ${line_var} "${${line_var}}")  # a line end from Windows
endmacro()

# Sets COURSE_PROGRAMS_ERROR, in the scope of course_parse_programs, to the
# error at the line being read, in the language COURSE_PROGRAMS_RU asks for.
function(_course_programs_error english russian)
  if(COURSE_PROGRAMS_RU)
    set(COURSE_PROGRAMS_ERROR "${file_name}:${line_no}: ${russian}" PARENT_SCOPE)
  else()
    set(COURSE_PROGRAMS_ERROR "${file_name}:${line_no}: ${english}" PARENT_SCOPE)
  endif()
endfunction()

# Reads LIST_FILE. Sets COURSE_PROGRAMS (the names, in the order of the
# course), COURSE_PROGRAM_KINDS (their kinds, in the same order) and
# COURSE_PROGRAM_ROWS (text: "NAME|KIND|ENGLISH|RUSSIAN" a line; the
# descriptions may hold ';' or '[', which a CMake list would not keep). On a
# broken line it sets COURSE_PROGRAMS_ERROR instead, to "FILE:LINE: message".
#
# WHAT is "program" (lessons/programs.txt, the default) or "exercise"
# (exercises/exercises.txt, cmake/exercises.cmake): the same grammar, where
# an exercise's second field is the lesson it practises, one of LESSONS (in
# the order of the course, which the exercises follow), and its folder holds
# the files of COURSE_EXERCISE_FILES.
function(course_parse_programs list_file)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "WHAT" "LESSONS")
  if(NOT arg_WHAT)
    set(arg_WHAT program)
  endif()
  get_filename_component(dir "${list_file}" DIRECTORY)
  # Named as seen from the course's directory: lessons/programs.txt.
  get_filename_component(shown "${dir}" NAME)
  get_filename_component(file_name "${list_file}" NAME)
  set(file_name "${shown}/${file_name}")
  set(COURSE_PROGRAMS_ERROR "" PARENT_SCOPE)
  set(names)
  set(kinds)
  set(name_lines)
  set(rows "")
  if(arg_WHAT STREQUAL "exercise")
    set(a "an exercise")
    set(a_ru "задания")
    set(grammar "name | lesson | English | Russian")
    set(grammar_ru "имя | урок | по-английски | по-русски")
    set(field_names "name" "lesson" "English task" "Russian task")
    set(field_names_ru "имя" "урок" "задача по-английски" "задача по-русски")
    set(needed_files ${COURSE_EXERCISE_FILES})
  else()
    set(a "a program")
    set(a_ru "программы")
    set(grammar "name | kind | English | Russian")
    set(grammar_ru "имя | вид | по-английски | по-русски")
    set(field_names "name" "kind" "English description" "Russian description")
    set(field_names_ru "имя" "вид" "описание по-английски" "описание по-русски")
    set(needed_files CMakeLists.txt main.cpp)
  endif()
  set(last_lesson -1)
  file(READ "${list_file}" text)
  set(line_no 0)
  while(NOT text STREQUAL "")
    course_next_line(text line line_no)

    if(line MATCHES "^[ \t]*$" OR line MATCHES "^#")
      continue()
    endif()
    if(line MATCHES "^[ \t]")
      _course_programs_error(
        "the line begins with a blank; ${a}'s line begins with its name"
        "строка начинается с пробела; строка ${a_ru} начинается с имени")
      return(PROPAGATE COURSE_PROGRAMS_ERROR)
    endif()
    string(REGEX MATCHALL "[|]" bars "${line}")
    list(LENGTH bars fields)
    math(EXPR fields "${fields} + 1")
    if(fields LESS 4)
      _course_programs_error(
        "a field is missing: ${a}'s line is ${grammar}"
        "не хватает поля: строка ${a_ru} — это ${grammar_ru}")
      return(PROPAGATE COURSE_PROGRAMS_ERROR)
    elseif(fields GREATER 4)
      _course_programs_error(
        "${fields} fields, not four (a '|' in a description?): ${a}'s line is ${grammar}"
        "полей ${fields}, а не четыре (знак '|' в описании?): строка ${a_ru} — это ${grammar_ru}")
      return(PROPAGATE COURSE_PROGRAMS_ERROR)
    endif()
    string(REGEX MATCH "^([^|]*)[|]([^|]*)[|]([^|]*)[|]([^|]*)$" row "${line}")
    set(values)
    foreach(i RANGE 1 4)
      string(STRIP "${CMAKE_MATCH_${i}}" value)
      if(value STREQUAL "")
        math(EXPR at "${i} - 1")
        list(GET field_names ${at} what)
        list(GET field_names_ru ${at} what_ru)
        _course_programs_error(
          "the ${what} is empty: ${a}'s line is ${grammar}"
          "пусто поле «${what_ru}»: строка ${a_ru} — это ${grammar_ru}")
        return(PROPAGATE COURSE_PROGRAMS_ERROR)
      endif()
      set(field${i} "${value}")
    endforeach()
    set(name "${field1}")
    set(kind "${field2}")

    if(NOT name MATCHES "${COURSE_NAME_RULE}")
      _course_programs_error("'${name}' ${COURSE_NAME_RULE_EN}" "'${name}' ${COURSE_NAME_RULE_RU}")
      return(PROPAGATE COURSE_PROGRAMS_ERROR)
    endif()
    if(arg_WHAT STREQUAL "exercise")
      list(FIND arg_LESSONS "${kind}" lesson_at)
      if(lesson_at EQUAL -1)
        string(REPLACE ";" ", " lessons "${arg_LESSONS}")
        _course_programs_error(
          "${name} practises '${kind}', which is not a console lesson of lessons/programs.txt (${lessons})"
          "${name} относится к '${kind}', а такого консольного урока в lessons/programs.txt нет (${lessons})")
        return(PROPAGATE COURSE_PROGRAMS_ERROR)
      endif()
      if(lesson_at LESS last_lesson)
        _course_programs_error(
          "${name} practises ${kind}, which comes before the lesson of the exercise above it: the exercises follow the order of the course"
          "${name} относится к ${kind}, а этот урок идёт раньше урока задания выше: задания идут в порядке курса")
        return(PROPAGATE COURSE_PROGRAMS_ERROR)
      endif()
      set(last_lesson ${lesson_at})
      if(name IN_LIST arg_LESSONS OR name IN_LIST COURSE_PROGRAMS)
        _course_programs_error(
          "${name} is the name of a program of the course; an exercise needs a name of its own"
          "${name} — имя программы курса; заданию нужно своё имя")
        return(PROPAGATE COURSE_PROGRAMS_ERROR)
      endif()
    elseif(NOT kind STREQUAL "lesson" AND NOT kind STREQUAL "qt")
      _course_programs_error(
        "${name} has the kind '${kind}'; a kind is lesson or qt"
        "у ${name} вид '${kind}'; вид — это lesson или qt")
      return(PROPAGATE COURSE_PROGRAMS_ERROR)
    endif()
    list(FIND names "${name}" earlier)
    if(NOT earlier EQUAL -1)
      list(GET name_lines ${earlier} earlier)
      _course_programs_error(
        "${name} is listed already, on line ${earlier}"
        "${name} уже есть в списке, в строке ${earlier}")
      return(PROPAGATE COURSE_PROGRAMS_ERROR)
    endif()
    if(NOT IS_DIRECTORY "${dir}/${name}")
      _course_programs_error(
        "there is no directory ${shown}/${name}/ for ${name}"
        "для ${name} нет каталога ${shown}/${name}/")
      return(PROPAGATE COURSE_PROGRAMS_ERROR)
    endif()
    foreach(needed IN LISTS needed_files)
      if(NOT EXISTS "${dir}/${name}/${needed}")
        _course_programs_error(
          "${shown}/${name}/ has no ${needed}"
          "в ${shown}/${name}/ нет ${needed}")
        return(PROPAGATE COURSE_PROGRAMS_ERROR)
      endif()
    endforeach()

    list(APPEND names "${name}")
    list(APPEND kinds "${kind}")
    list(APPEND name_lines ${line_no})
    string(APPEND rows "${name}|${kind}|${field3}|${field4}\n")
  endwhile()
  set(COURSE_PROGRAMS ${names} PARENT_SCOPE)
  set(COURSE_PROGRAM_KINDS ${kinds} PARENT_SCOPE)
  set(COURSE_PROGRAM_ROWS "${rows}" PARENT_SCOPE)
endfunction()

# The program that DIR/NAME/CMakeLists.txt builds: the name given to its
# first add_lesson() or add_executable(), into OUT (empty: none). A folder
# copied under a new name still names the old one.
function(course_program_target source_dir name out)
  set(target "")
  if(EXISTS "${source_dir}/${name}/CMakeLists.txt")
    file(READ "${source_dir}/${name}/CMakeLists.txt" text)
    string(REGEX REPLACE "#[^\n]*" "" text "${text}")
    if(text MATCHES "(add_lesson|add_executable)[ \t\r\n]*[(][ \t\r\n]*([^ \t\r\n)]+)")
      set(target "${CMAKE_MATCH_2}")
    endif()
    # A name with a '|' is none: CMake takes no such target (policy
    # CMP0037), and the list of programs could not hold it. (Tested apart:
    # a second MATCHES in the same condition clears CMAKE_MATCH_2.)
    if(target MATCHES "[|]")
      set(target "")
    endif()
  endif()
  set(${out} "${target}" PARENT_SCOPE)
endfunction()

# Whether the build can build the program of one's own SOURCE_DIR/NAME, into
# OUT: "built"; "other" when its CMakeLists.txt builds another target (a
# folder copied under a new name), "none" when it builds none, "taken" when
# the build has a target of that name already. The build leaves out all but
# "built", and ./course says why (from the list the build writes).
function(course_own_program_state source_dir name out)
  course_program_target("${source_dir}" "${name}" target)
  if(target STREQUAL "")
    set(${out} none PARENT_SCOPE)
  elseif(NOT target STREQUAL name)
    set(${out} other PARENT_SCOPE)
  elseif(TARGET ${name} OR name IN_LIST COURSE_CMAKE_TARGETS)
    set(${out} taken PARENT_SCOPE)
  else()
    set(${out} built PARENT_SCOPE)
  endif()
endfunction()

# Sets OUT to the names of the directories of SOURCE_DIR that are named as a
# program and hold FILE, sorted. Any other is left out: no program can be
# run by its name, and a '|' or a line end in it would break the list of
# programs (course/programs/catalog.h, which leaves them out alike).
function(course_own_folders source_dir file out)
  file(GLOB found RELATIVE "${source_dir}" "${source_dir}/*/${file}")
  set(names)
  foreach(path IN LISTS found)
    # A ';' in a directory's name split it in the list: EXISTS drops the pieces.
    string(REGEX REPLACE "/[^/]*$" "" name "${path}")
    if(name MATCHES "${COURSE_NAME_RULE}" AND EXISTS "${source_dir}/${name}/${file}")
      list(APPEND names "${name}")
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Sets OUT to the programs of one's own in SOURCE_DIR, by name: every
# directory there, named as a program, that holds a main.cpp and a
# CMakeLists.txt. LISTED are the course's programs.
function(course_own_programs source_dir listed out)
  course_own_folders("${source_dir}" main.cpp found)
  set(own)
  foreach(name IN LISTS found)
    if(NOT name IN_LIST listed AND EXISTS "${source_dir}/${name}/CMakeLists.txt")
      list(APPEND own "${name}")
    endif()
  endforeach()
  set(${out} ${own} PARENT_SCOPE)
endfunction()

# The name of the list the configure writes into the build's directory; the
# course's library reads it (tool/CMakeLists.txt tells it the name).
set(COURSE_CATALOG_FILE programs.list)

# Names CMake keeps for targets of its own, whichever generator builds
# (policy CMP0037): a program of one's own cannot take them either.
set(COURSE_CMAKE_TARGETS all clean help install test package package_source edit_cache
  rebuild_cache list_install_components install_strip install_local ZERO_CHECK ALL_BUILD
  RUN_TESTS INSTALL PACKAGE)

# For the build: reads LIST_FILE into COURSE_LESSONS (kind "lesson") and
# COURSE_QT_PROGRAMS (kind "qt"), in the order of the course, and keeps the
# rows for course_write_catalog. A broken line stops the configure, and the
# list in the build says what is wrong, in both languages, for ./course to
# tell in the user's. A changed list configures the build again.
function(course_read_programs list_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
  set(catalog "${CMAKE_BINARY_DIR}/${COURSE_CATALOG_FILE}")
  course_parse_programs("${list_file}")
  if(COURSE_PROGRAMS_ERROR)
    set(english "${COURSE_PROGRAMS_ERROR}")
    set(COURSE_PROGRAMS_RU ON)
    course_parse_programs("${list_file}")
    file(WRITE "${catalog}" "# ${list_file} is broken:\nerror|en|${english}\nerror|ru|${COURSE_PROGRAMS_ERROR}\n")
    # A line that begins with a blank CMake shows as it is, not wrapped.
    message(FATAL_ERROR " ${english}")
  endif()
  set(lessons)
  set(qt)
  foreach(name kind IN ZIP_LISTS COURSE_PROGRAMS COURSE_PROGRAM_KINDS)
    if(kind STREQUAL "lesson")
      list(APPEND lessons ${name})
    else()
      list(APPEND qt ${name})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY COURSE_LIST_FILE "${list_file}")
  set_property(GLOBAL PROPERTY COURSE_PROGRAM_ROWS "${COURSE_PROGRAM_ROWS}")
  set(COURSE_LESSONS ${lessons} PARENT_SCOPE)
  set(COURSE_QT_PROGRAMS ${qt} PARENT_SCOPE)
endfunction()

# Sets OUT to every target defined in DIR and the directories below it.
function(course_targets_below dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    course_targets_below("${sub}" below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Writes the list of what this build found (course/programs/catalog.h says
# its records) into the build's directory, from what course_read_programs
# kept and: OWN_DIR, the directory of one's own programs; OWN, their names,
# OWN_STATES whether each is built (built, other, none, taken); UNBUILT, the
# programs of the list this build leaves out; RESERVED, the names the build
# uses for its own targets. Written at every configure, so that its time is
# that of the last one.
function(course_write_catalog)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OWN_DIR" "OWN;OWN_STATES;UNBUILT;RESERVED")
  get_property(list_file GLOBAL PROPERTY COURSE_LIST_FILE)
  get_property(rows GLOBAL PROPERTY COURSE_PROGRAM_ROWS)
  set(top "${PROJECT_SOURCE_DIR}")
  file(RELATIVE_PATH list "${top}" "${list_file}")
  file(RELATIVE_PATH own_dir "${top}" "${arg_OWN_DIR}")
  set(text "# The course's programs as this build found them, written at each configure\n")
  string(APPEND text "# (cmake/programs.cmake); the records: tool/include/course/programs/catalog.h\n")
  string(APPEND text "places|${list}|${own_dir}\n")
  string(APPEND text "rule|${COURSE_NAME_RULE}|${COURSE_NAME_RULE_EN}|${COURSE_NAME_RULE_RU}\n")
  string(REGEX REPLACE "([^\n]*\n)" "program|\\1" program_rows "${rows}")
  string(APPEND text "${program_rows}")
  foreach(name IN LISTS arg_UNBUILT)
    string(APPEND text "unbuilt|${name}\n")
  endforeach()
  # The exercises (cmake/exercises.cmake), where the build read them.
  get_property(exercise_list GLOBAL PROPERTY COURSE_EXERCISE_LIST_FILE)
  get_property(exercise_rows GLOBAL PROPERTY COURSE_EXERCISE_ROWS)
  get_property(exercise_inputs GLOBAL PROPERTY COURSE_EXERCISE_INPUTS)
  if(exercise_list)
    file(RELATIVE_PATH exercise_list "${top}" "${exercise_list}")
    string(APPEND text "exercises|${exercise_list}\n")
    string(REGEX REPLACE "([^\n]*\n)" "exercise|\\1" exercise_rows "${exercise_rows}")
    string(APPEND text "${exercise_rows}")
  endif()
  foreach(name state IN ZIP_LISTS arg_OWN arg_OWN_STATES)
    course_program_target("${arg_OWN_DIR}" "${name}" target)
    string(APPEND text "own|${name}|${target}|${state}\n")
  endforeach()
  set(reserved ${arg_RESERVED} ${COURSE_CMAKE_TARGETS})
  list(REMOVE_DUPLICATES reserved)
  foreach(name IN LISTS reserved)
    if(name MATCHES "${COURSE_NAME_RULE}")
      string(APPEND text "reserved|${name}\n")
    endif()
  endforeach()
  # What the list was read from; a change there means configure again.
  set(inputs "${list}" cmake/programs.cmake CMakePresets.json CMakeUserPresets.json)
  if(exercise_list)
    list(APPEND inputs "${exercise_list}" cmake/exercises.cmake)
    foreach(input IN LISTS exercise_inputs)
      file(RELATIVE_PATH input "${top}" "${input}")
      list(APPEND inputs "${input}")
    endforeach()
  endif()
  foreach(input IN LISTS inputs)
    string(APPEND text "input|${input}\n")
  endforeach()
  course_own_folders("${arg_OWN_DIR}" CMakeLists.txt own_lists)
  foreach(name IN LISTS own_lists)
    string(APPEND text "input|${own_dir}/${name}/CMakeLists.txt\n")
  endforeach()
  foreach(file main.cpp CMakeLists.txt)
    string(APPEND text "scan|${own_dir}/*/${file}\n")
    course_own_folders("${arg_OWN_DIR}" ${file} found)
    foreach(name IN LISTS found)
      string(APPEND text "found|${own_dir}/${name}/${file}\n")
    endforeach()
  endforeach()
  file(WRITE "${CMAKE_BINARY_DIR}/${COURSE_CATALOG_FILE}" "${text}")
endfunction()

cmake_policy(POP)
