# GoogleTest and the standard headers the tests use most, parsed once a build
# rather than once a file: every test program compiles with this target's
# precompiled header (course_pch_for). Its flags are the tests' own; the macros
# a test program defines for itself appear in none of these headers.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/tests/tests_pch.cpp CONTENT "")
add_library(tests_pch OBJECT ${CMAKE_BINARY_DIR}/tests/tests_pch.cpp)
target_link_libraries(tests_pch PRIVATE GTest::gtest)
target_precompile_headers(tests_pch PRIVATE <gtest/gtest.h> <algorithm> <chrono> <filesystem>
  <fstream> <functional> <map> <memory> <sstream> <string> <string_view> <thread> <vector>)
course_warnings(tests_pch)
function(course_pch_for target)
  target_precompile_headers(${target} REUSE_FROM tests_pch)
endfunction()
