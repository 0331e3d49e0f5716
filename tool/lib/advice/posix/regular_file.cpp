// A regular file on POSIX systems: opened without following a link and
// without waiting, then held to be regular.
#include "../regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace course {

struct RegularFile::Handle {
    int fd = -1;
};

RegularFile::RegularFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return;
    }
    handle_ = std::make_unique<Handle>(Handle{fd});
}

RegularFile::~RegularFile()
{
    if (handle_)
        close(handle_->fd);
}

std::size_t RegularFile::read(char* buffer, std::size_t size)
{
    if (!handle_)
        return 0;
    for (;;) {
        const ssize_t got = ::read(handle_->fd, buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
}

}  // namespace course
