// Small text helpers that the sessions, the difference and the tests share.
// Nothing here throws but std::bad_alloc; every function may be called from
// several threads at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace course {

// Text as a terminal shows it: every "\n" as CR LF.
std::string crlf(std::string_view text);
// TEXT `times` times over.
std::string repeat(std::string_view text, int times);
// The text split into lines, each with its line end (the last may have none).
std::vector<std::string> lines_of(std::string_view text);

}  // namespace course
