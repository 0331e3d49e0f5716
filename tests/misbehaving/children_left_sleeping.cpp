// Starts three children that sleep for a minute, and ends without them.
#include <iostream>
#include <unistd.h>

int main()
{
    for (int i = 0; i < 3; ++i) {
        if (fork() == 0) {
            sleep(60);
            return 0;
        }
    }
    std::cout << "left 3 children\n";
}
