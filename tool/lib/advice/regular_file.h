// A file read only where it is a regular file: a report that names a source
// line may name a FIFO, a device or a link to one, which must not be read
// (nor waited on). One implementation a system: posix/regular_file.cpp
// (opened without following a link or waiting, then checked),
// windows/regular_file.cpp. Nothing here throws; a RegularFile belongs to
// one thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace course {

class RegularFile {
public:
    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Up to SIZE bytes of it into BUFFER; 0 at its end, on an error, or
    // where it is no regular file.
    std::size_t read(char* buffer, std::size_t size);

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

}  // namespace course
