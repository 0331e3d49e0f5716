# cmake/tidy-cached.cmake remembers a pass, and only a pass, of exactly the
# input clang-tidy reads:
#   cmake -DCXX=... -DSCRIPT=.../tidy-cached.cmake -DWORK=... -P tidy_cache_test.cmake
# A stand-in for clang-tidy counts its runs and fails where the source says
# so; each row says whether the row's input is run again.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
set(cache ${WORK}/cache)
set(tidy ${WORK}/clang-tidy)
file(WRITE ${tidy} "#!/bin/sh\n"
  "case \"$1\" in --version) echo 'stand-in 1.0'; exit 0 ;; esac\n"
  "echo run >> '${WORK}/runs'\n"
  "! grep -q FINDING \"$4\"\n")
file(CHMOD ${tidy} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# A clone at CLONE: its configuration, a header, a source and the build's
# commands (a path with a blank quoted in them, as CMake quotes it).
function(make_clone clone)
  file(WRITE ${clone}/.clang-tidy "Checks: 'bugprone-*'\n")
  file(WRITE ${clone}/a.h "int twice(int x);\n")
  file(WRITE ${clone}/a.cpp "#include \"a.h\"\nint twice(int x) { return 2 * x; }\n")
  file(WRITE ${clone}/build/compile_commands.json "[\n{\n"
    "  \"directory\": \"${clone}/build\",\n"
    "  \"command\": \"${CXX} -I\\\"${clone}\\\" -std=c++17 -o a.o -c \\\"${clone}/a.cpp\\\"\",\n"
    "  \"file\": \"${clone}/a.cpp\"\n}\n]\n")
endfunction()

# Runs the script in CLONE; says whether the stand-in ran, and the status.
function(tidy clone)
  file(REMOVE ${WORK}/runs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env COURSE_TIDY_CACHE=${cache}
    ${CMAKE_COMMAND} -DCLANG_TIDY=${tidy} -DBUILD_DIR=${clone}/build -DSOURCE_DIR=${clone}
    -DSOURCE=${clone}/a.cpp -P ${SCRIPT}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  set(ran NO)
  if(EXISTS ${WORK}/runs)
    set(ran YES)
  endif()
  set(ran ${ran} PARENT_SCOPE)
  set(status ${status} PARENT_SCOPE)
endfunction()

set(failures 0)
function(row name clone want_ran want_status)
  tidy(${clone})
  if(NOT ran STREQUAL want_ran OR NOT status EQUAL want_status)
    message(SEND_ERROR "${name}: clang-tidy ran: ${ran} (wanted ${want_ran}), "
                       "status ${status} (wanted ${want_status})")
  endif()
endfunction()

set(one ${WORK}/one)
set(two "${WORK}/other clone")
make_clone(${one})
make_clone(${two})
row(FirstLook ${one} YES 0)
row(SameInputAgain ${one} NO 0)
row(SameCommitInAnotherClone ${two} NO 0)
file(APPEND ${one}/a.h "int thrice(int x);\n")
row(HeaderChanged ${one} YES 0)
file(APPEND ${one}/.clang-tidy "WarningsAsErrors: '*'\n")
row(ConfigurationChanged ${one} YES 0)
file(APPEND ${one}/a.cpp "// FINDING\n")
row(FindingShown ${one} YES 1)
row(FindingShownAgain ${one} YES 1)
file(WRITE ${tidy}.version "")
file(WRITE ${tidy} "#!/bin/sh\n"
  "case \"$1\" in --version) echo 'stand-in 2.0'; exit 0 ;; esac\n"
  "echo run >> '${WORK}/runs'\n")
row(OtherClangTidy ${two} YES 0)
file(REMOVE_RECURSE ${WORK})
