# clang-tidy on one source, remembered once it has passed:
#   cmake -DCLANG_TIDY=... -DBUILD_DIR=... -DSOURCE_DIR=... -DSOURCE=... -P tidy-cached.cmake
#
# What clang-tidy reads of a source is the source as the compiler sees it
# after the preprocessor, comments included, the flags it is compiled with, and the
# configuration (.clang-tidy); what it does with them is its version's. A
# pass is remembered under a hash of all of those, as ccache remembers a
# compile, and the same input passes again without clang-tidy being run. A
# finding is never remembered: it is shown by clang-tidy itself, every time.
#
# The clone's own path is set aside in the hash (a clean clone of the same
# commit has the same input), and so is the object file's name. The cache
# is COURSE_TIDY_CACHE where set, else the user's cache directory
# ($XDG_CACHE_HOME or ~/.cache) under course-tidy; it holds an empty file a
# pass.
cmake_minimum_required(VERSION 3.25)

foreach(var CLANG_TIDY BUILD_DIR SOURCE_DIR SOURCE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "tidy-cached.cmake: ${var} is not set")
  endif()
endforeach()

# clang-tidy itself; the script fails where it does.
function(run_tidy)
  execute_process(COMMAND ${CLANG_TIDY} -p ${BUILD_DIR} --quiet ${SOURCE}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "clang-tidy failed (${status})")
  endif()
endfunction()

# The source's compile command: CMake writes compile_commands.json one field
# a line, "command" just before "file"; clang-tidy takes the first entry of
# a source compiled more than once, and so does this.
file(READ ${BUILD_DIR}/compile_commands.json commands)
string(FIND "${commands}" "\n  \"file\": \"${SOURCE}\"" file_at)
if(file_at EQUAL -1)
  # Not in this build's commands: clang-tidy says so itself.
  run_tidy()
  return()
endif()
string(SUBSTRING "${commands}" 0 ${file_at} before)
string(FIND "${before}" "\n  \"command\": \"" command_at REVERSE)
math(EXPR command_at "${command_at} + 15")
string(SUBSTRING "${before}" ${command_at} -1 command)
string(REGEX REPLACE "\",?$" "" command "${command}")
string(REPLACE "\\\"" "\"" command "${command}")
string(REPLACE "\\\\" "\\" command "${command}")
separate_arguments(command UNIX_COMMAND "${command}")

# The same command, preprocessing only, with the comments kept: clang-tidy
# reads them (NOLINT).
set(preprocess)
set(skip_next FALSE)
foreach(arg IN LISTS command)
  if(skip_next)
    set(skip_next FALSE)
  elseif(arg STREQUAL "-o")
    set(skip_next TRUE)
  elseif(NOT arg STREQUAL "-c")
    list(APPEND preprocess "${arg}")
  endif()
endforeach()
execute_process(COMMAND ${preprocess} -E -C
                WORKING_DIRECTORY ${BUILD_DIR}
                OUTPUT_VARIABLE preprocessed ERROR_QUIET RESULT_VARIABLE preprocessed_status)
execute_process(COMMAND ${CLANG_TIDY} --version OUTPUT_VARIABLE version)
file(GLOB configuration_files ${SOURCE_DIR}/.clang-tidy)
set(configuration "")
foreach(file IN LISTS configuration_files)
  file(READ ${file} text)
  string(APPEND configuration "${text}")
endforeach()

if(NOT preprocessed_status EQUAL 0)
  # clang-tidy names what is wrong with the source.
  run_tidy()
  return()
endif()

string(REPLACE ";" " " flags "${preprocess}")
set(input "${version}\n${configuration}\n${flags}\n${SOURCE}\n${preprocessed}")
string(REPLACE "${BUILD_DIR}" "<build>" input "${input}")
string(REPLACE "${SOURCE_DIR}" "<source>" input "${input}")
string(SHA256 key "${input}")

if(DEFINED ENV{COURSE_TIDY_CACHE} AND NOT "$ENV{COURSE_TIDY_CACHE}" STREQUAL "")
  set(cache "$ENV{COURSE_TIDY_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(cache "$ENV{XDG_CACHE_HOME}/course-tidy")
else()
  set(cache "$ENV{HOME}/.cache/course-tidy")
endif()
string(SUBSTRING ${key} 0 2 shard)
set(passed "${cache}/${shard}/${key}")

if(EXISTS "${passed}")
  message(STATUS "passed before with the same input (${passed})")
  return()
endif()
run_tidy()
file(MAKE_DIRECTORY "${cache}/${shard}")
file(TOUCH "${passed}")
