// Asks for a name, reads it, greets, and waits for a key: the session its
// case describes.
#include <iostream>
#include <string>

#include "console.h"

int main()
{
    std::cout << "Name?" << std::endl;
    std::string name;
    std::getline(std::cin, name);
    std::cout << "Hi, " << name << std::endl;
    wait_key();
    return 0;
}
