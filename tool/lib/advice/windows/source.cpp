// A line of a student's source on Windows: a regular file only, read as
// bytes, at most 16 MiB of it.
#include "course/advice/source.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace course {

namespace {

constexpr std::size_t most_read = std::size_t{16} << 20;
constexpr std::size_t longest_line = 4096;

}  // namespace

std::string source_line(const std::string& file, int number)
{
    std::error_code ec;
    if (number < 1 || !std::filesystem::is_regular_file(std::filesystem::u8path(file), ec))
        return {};
    std::ifstream in(std::filesystem::u8path(file), std::ios::binary);
    std::string line;
    int at = 1;
    std::size_t read_so_far = 0;
    bool done = false;
    char ch = 0;
    while (!done && read_so_far < most_read && in.get(ch)) {
        ++read_so_far;
        if (ch == '\n') {
            done = at == number;
            ++at;
        } else if (at == number && line.size() < longest_line) {
            line += ch;
        }
    }
    if (!done && at != number)
        line.clear();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace course
