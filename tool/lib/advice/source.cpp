#include "course/advice/source.h"

#include <fstream>

namespace course {

std::string source_line(const std::string& file, int number)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    for (int i = 0; i < number && std::getline(in, line); ++i) {
        if (i + 1 == number) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
    }
    return {};
}

}  // namespace course
