// Takes memory without end, four mebibytes at a time with a pause after each:
// it uses little processor time, so only the memory cap stops it in time.
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

int main()
{
    const std::size_t block = std::size_t{4} << 20;
    std::vector<char*> kept;
    for (;;) {
        char* more = new char[block];
        std::memset(more, 1, block);
        kept.push_back(more);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
