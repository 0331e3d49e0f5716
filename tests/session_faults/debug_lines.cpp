// The session of right.cpp, with debug lines on standard error between its
// own: what a student leaves in while looking for a fault. They fail nothing.
#include <iostream>
#include <string>

#include "console.h"

int main()
{
    std::cerr << "debug: started\n";
    std::cout << "Name?" << std::endl;
    std::string name;
    std::getline(std::cin, name);
    std::cerr << "debug: read \"" << name << "\"\n";
    std::cout << "Hi, " << name << std::endl;
    std::cerr << "debug: waiting\n";
    wait_key();
    return 0;
}
