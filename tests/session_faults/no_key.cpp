// Greets and ends at once: no key wait, so a console window would close
// before the greeting can be read.
#include <iostream>
#include <string>

int main()
{
    std::cout << "Name?" << std::endl;
    std::string name;
    std::getline(std::cin, name);
    std::cout << "Hi, " << name << std::endl;
    return 0;
}
