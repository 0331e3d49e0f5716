// A line of the student's source by its number, read with a bound on what
// is read, for the hints and the crash words.
#include "course/advice/source.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // A regular file only, opened without waiting: a report may name a FIFO,
    // a device or a link to one.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st = {};
    std::string line;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        int at = 1;
        char buffer[8192];
        std::size_t read_so_far = 0;
        bool done = false;
        while (!done && read_so_far < most_read) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            read_so_far += static_cast<std::size_t>(got);
            for (ssize_t i = 0; i < got && !done; ++i) {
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
    }
    close(fd);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace course
