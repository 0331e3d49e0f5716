// Reads the name before it asks for it: the same bytes through pipes, but a
// user at a terminal sees no question while it waits.
#include <iostream>
#include <string>

#include "console.h"

int main()
{
    std::string name;
    std::getline(std::cin, name);
    std::cout << "Name?" << std::endl;
    std::cout << "Hi, " << name << std::endl;
    wait_key();
    return 0;
}
