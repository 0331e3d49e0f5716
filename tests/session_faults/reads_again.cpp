// Reads to the end of its input, then clears the end and reads once more:
// through pipes the end comes again at once, at a terminal the user is left
// waiting after the Ctrl-D that the case has.
#include <cstdio>
#include <iostream>
#include <string>

#include "console.h"

int main()
{
    std::cout << "Name?" << std::endl;
    std::string name, more;
    std::getline(std::cin, name);
    std::getline(std::cin, more);
    std::cin.clear();
    std::clearerr(stdin);
    std::getline(std::cin, more);
    std::cout << "Hi, " << name << std::endl;
    wait_key();
    return 0;
}
