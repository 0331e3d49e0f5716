// A ';' missing: it never builds, and so never runs.
#include <iostream>

int main()
{
    std::cout << "Name?" << std::endl return 0;
}
