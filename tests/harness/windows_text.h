// Text as the Windows build of a lesson writes and reads it: Cyrillic in code
// page 866, one byte a letter, and "\n" as CR LF. The lessons' recorded
// sessions are UTF-8 with "\n"; a test of the Windows build turns them into
// these bytes.
#pragma once

#include <string>
#include <string_view>

namespace course {

// Whether UTF-8 text has code page 866 bytes for all of it: ASCII, and the
// Cyrillic letters А..я, Ё and ё.
bool in_cp866(std::string_view utf8);

// The text as the Windows build's bytes; a character without a code page 866
// byte (see in_cp866) becomes '?'.
std::string windows_bytes(std::string_view utf8);

}  // namespace course
