// The main() of every test program that starts processes: the process
// library is readied (process.h, prepare_process) before GoogleTest makes
// its tables of cases, which may read what a program says, and before any
// case can start a thread.
//
// A program that CTest runs whole (all its cases in one test) says with its
// status that it skipped: 77 when no case failed and none passed, every one
// skipped (no Wine, no Xvfb). One skipped case among others that passed or
// failed skips nothing: the program's status is GoogleTest's.
#include "course/process/process.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    course::prepare_process();
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const testing::UnitTest& all = *testing::UnitTest::GetInstance();
    if (status == 0 && all.successful_test_count() == 0 && all.skipped_test_count() > 0)
        return 77;
    return status;
}
