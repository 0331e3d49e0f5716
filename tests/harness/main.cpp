// The main() of every test program that starts processes: the process
// library is readied (process.h, prepare_process) before GoogleTest makes
// its tables of cases, which may read what a program says, and before any
// case can start a thread.
#include "course/process/process.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    course::prepare_process();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
