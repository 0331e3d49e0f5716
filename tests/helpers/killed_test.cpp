// Stands in for a test program that is killed midway (a time-out, Ctrl-C):
// starts the program on its command line through the harness, and waits to
// be killed.
//
//     killed_test PROGRAM [ARGUMENT...]
#include "harness.h"

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::cerr << "usage: killed_test PROGRAM [ARGUMENT...]\n";
        return 2;
    }
    course::prepare_process();
    course::Process p(course::Spawn(argv[1], std::vector<std::string>(argv + 2, argv + argc)));
    // Killed long before this; if not, the harness ends everything as usual.
    p.collect(std::chrono::minutes(1));
}
