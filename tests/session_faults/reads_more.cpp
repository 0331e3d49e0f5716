// Reads a second line that it never uses: through pipes it meets the end of
// input at once, at a terminal the user is left waiting.
#include <iostream>
#include <string>

#include "console.h"

int main()
{
    std::cout << "Name?" << std::endl;
    std::string name, more;
    std::getline(std::cin, name);
    std::getline(std::cin, more);
    std::cout << "Hi, " << name << std::endl;
    wait_key();
    return 0;
}
