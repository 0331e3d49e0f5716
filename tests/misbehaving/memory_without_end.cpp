// Takes memory without end, and really uses it: every page is written.
#include <cstring>
#include <iostream>
#include <vector>

int main()
{
    const std::size_t block = std::size_t{64} << 20;
    std::vector<char*> kept;
    for (;;) {
        char* more = new char[block];
        std::memset(more, 1, block);
        kept.push_back(more);
        std::cout << "using " << kept.size() * 64 << " MiB\n";
    }
}
