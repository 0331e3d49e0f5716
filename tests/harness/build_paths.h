// Where the tests' build put what they run, and where the repository is,
// as full paths. Their one home is tests/CMakeLists.txt, which writes them
// into build_paths.cpp in the tests' build when it is configured: the tests'
// own sources name no path of a clone, so that they compile to the same
// objects in every clone, and the compiler cache serves a fresh clone's
// build from an earlier one's.
//
// Constants, set before main(); any thread may read them. Nothing throws.
#pragma once

namespace course::build_paths {

// The repository the tests were built from. (harness.h's source_dir() is
// this one unless COURSE_TEST_SOURCE_DIR names a copy.)
extern const char* const repository;
// The course's tool of this build (course_tool).
extern const char* const course_tool;
// The tests' build directory, and the folders of small programs in it.
extern const char* const tests_dir;
extern const char* const misbehaving_dir;     // tests/misbehaving/
extern const char* const session_faults_dir;  // tests/session_faults/
// The program that ./course new writes, from its template.
extern const char* const new_lesson;
// A parent with a terminal mode of its own (tests/helpers/mode_keeper.cpp).
extern const char* const mode_keeper;
// builtin_types, logic_ops and point_class with a key wait whose grace for
// the rest of a key press is 1 s (tests/CMakeLists.txt).
extern const char* const long_grace_dir;
// A test program killed midway (tests/helpers/killed_test.cpp); "" where
// the build has no Qt pair.
extern const char* const killed_test;
// The folder of the setlocale spy library (tests/spy/).
extern const char* const setlocale_spy_dir;
// The folder of the Windows .exe files, and the Wine test program; "" where
// the build runs no Windows build.
extern const char* const windows_bin;
extern const char* const wine_test;
// The generic test programs, which take in any lesson, separated by ",".
extern const char* const generic_tests;

}  // namespace course::build_paths
