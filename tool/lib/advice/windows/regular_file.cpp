// A regular file on Windows, which has no FIFOs or devices among a
// program's files: one that the file system calls regular, read as bytes.
#include "../regular_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace course {

struct RegularFile::Handle {
    std::ifstream in;
};

RegularFile::RegularFile(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::u8path(path);
    if (!std::filesystem::is_regular_file(file, ec))
        return;
    auto handle = std::make_unique<Handle>();
    handle->in.open(file, std::ios::binary);
    if (handle->in)
        handle_ = std::move(handle);
}

RegularFile::~RegularFile() = default;

std::size_t RegularFile::read(char* buffer, std::size_t size)
{
    if (!handle_)
        return 0;
    handle_->in.read(buffer, static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(handle_->in.gcount());
}

}  // namespace course
