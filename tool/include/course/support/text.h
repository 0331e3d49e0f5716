// Small text helpers that the sessions, the difference, the reports, the
// advice, the commands and the tests share.
// Nothing here throws but std::bad_alloc; every function may be called from
// several threads at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace course {

// Whether C may be part of a C++ name (an ASCII letter or digit, or '_').
bool is_name_char(char c);
// Whether TEXT begins with START.
bool starts_with(std::string_view text, std::string_view start);
// Whether PART is somewhere in TEXT.
bool contains(std::string_view text, std::string_view part);
// TEXT with every FROM (not empty) replaced by TO, left to right; a TO that
// holds FROM is not replaced again.
std::string replaced(std::string text, std::string_view from, std::string_view to);
// A message's places "{1}", "{2}", ... filled with VALUES[0], VALUES[1], ...
// in one pass: a value that itself reads "{2}" stays as it is. A place with
// no value stays too.
std::string filled(std::string_view text, const std::vector<std::string>& values);
// Text as a terminal shows it: every "\n" as CR LF.
std::string crlf(std::string_view text);
// TEXT `times` times over.
std::string repeat(std::string_view text, int times);
// The text split into lines, each with its line end (the last may have none).
std::vector<std::string> lines_of(std::string_view text);
// A byte as the tool writes one it will not show raw: \x1b for ESC.
std::string hex_byte(unsigned char byte);
// Text that a program wrote (or a name a student chose), fit for a terminal
// or a page: every control character but the line end and the tab (ESC, CR,
// BEL, DEL, ...) written as hex_byte() does, so that none can hide text,
// switch screens, or reach the clipboard; every other byte as it is, UTF-8
// letters too.
std::string visible(std::string_view text);

}  // namespace course
