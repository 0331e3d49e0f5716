#include "windows_text.h"

namespace course {

namespace {

// The code page 866 byte of the UTF-8 character at `at` (one or two bytes,
// said in `length`), or 0 when it has none.
unsigned char cp866_at(std::string_view utf8, std::size_t at, std::size_t& length)
{
    auto b = static_cast<unsigned char>(utf8[at]);
    length = 1;
    if (b < 0x80)
        return b;
    if ((b != 0xD0 && b != 0xD1) || at + 1 >= utf8.size())
        return 0;
    auto b1 = static_cast<unsigned char>(utf8[at + 1]);
    if ((b1 & 0xC0) != 0x80)
        return 0;
    length = 2;
    unsigned cp = (b & 0x1Fu) << 6 | (b1 & 0x3Fu);
    if (cp >= 0x410 && cp <= 0x43F)  // А..Я, а..п
        return static_cast<unsigned char>(0x80 + (cp - 0x410));
    if (cp >= 0x440 && cp <= 0x44F)  // р..я
        return static_cast<unsigned char>(0xE0 + (cp - 0x440));
    if (cp == 0x401)  // Ё
        return 0xF0;
    if (cp == 0x451)  // ё
        return 0xF1;
    return 0;
}

}  // namespace

bool in_cp866(std::string_view utf8)
{
    std::size_t length = 1;
    for (std::size_t i = 0; i < utf8.size(); i += length)
        if (cp866_at(utf8, i, length) == 0 && utf8[i] != '\0')
            return false;
    return true;
}

std::string windows_bytes(std::string_view utf8)
{
    std::string out;
    std::size_t length = 1;
    for (std::size_t i = 0; i < utf8.size(); i += length) {
        unsigned char b = cp866_at(utf8, i, length);
        if (b == '\n')
            out += '\r';
        out += b == 0 && utf8[i] != '\0' ? '?' : static_cast<char>(b);
    }
    return out;
}

}  // namespace course
