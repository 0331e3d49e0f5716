// A line of the student's source by its number, read with a bound on what
// is read, for the hints and the crash words.
#include "course/advice/source.h"

#include "regular_file.h"

namespace course {

namespace {

// How much of a file is read for one line, and how much of the line is
// kept: a source is small, and the file a report names may be anything.
constexpr std::size_t most_read = std::size_t{16} << 20;
constexpr std::size_t longest_line = 4096;

}  // namespace

std::string source_line(const std::string& file, int number)
{
    if (number < 1)
        return {};
    RegularFile in(file);
    std::string line;
    int at = 1;
    char buffer[8192];
    std::size_t read_so_far = 0;
    bool done = false;
    while (!done && read_so_far < most_read) {
        const std::size_t got = in.read(buffer, sizeof buffer);
        if (got == 0)
            break;
        read_so_far += got;
        for (std::size_t i = 0; i < got && !done; ++i) {
            if (buffer[i] == '\n') {
                done = at == number;
                ++at;
            } else if (at == number && line.size() < longest_line) {
                line += buffer[i];
            }
        }
    }
    if (!done && at != number)
        line.clear();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace course
