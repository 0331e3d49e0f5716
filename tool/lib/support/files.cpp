// A whole file read at once.
#include "course/support/files.h"

#include <fstream>
#include <sstream>

namespace course {

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace course
