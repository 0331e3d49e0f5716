// Reads on past the end of its input, twenty times: through pipes each read
// meets the end at once and it ends, at a terminal it keeps the user typing
// Ctrl-D.
#include <cstdio>
#include <iostream>
#include <string>

#include "console.h"

int main()
{
    std::cout << "Name?" << std::endl;
    std::string name, more;
    std::getline(std::cin, name);
    for (int i = 0; i < 20; ++i) {
        std::getline(std::cin, more);
        std::cin.clear();
        std::clearerr(stdin);
    }
    std::cout << "Hi, " << name << std::endl;
    wait_key();
    return 0;
}
