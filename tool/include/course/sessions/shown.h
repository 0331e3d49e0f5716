// How a case is shown to the person who reads a check, a recording or a
// class's grades: the one way check, record and grade show a case's input,
// a difference of outputs and a place in the output. Pure functions, in the
// user's language: nothing here throws but std::bad_alloc, and any thread
// may call them.
#pragma once

#include "course/sessions/sessions.h"
#include "course/support/messages.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace course {

// The typed text, each line quoted under "  typed:" ("  typed: nothing" for
// none).
std::string typed_text(const Case& c);

// The lines of a difference: "- " for the expected, "+ " for the written,
// an unchanged line of context cut after 160 bytes.
std::string difference_text(std::string_view expected, std::string_view written);

// A few bytes of output as the sessions file quotes them; a long piece by
// its end (where a prompt is), after "…".
std::string output_piece(std::string_view bytes);

// Where in the output a mark stands, in words: "after \"LINE\"", the last
// line written by then (or "before it writes anything").
std::string place_in(std::string_view output, std::size_t at);

// "course: NAME, case CASE: WHAT" and a line end.
std::string case_line(const std::string& name, const Case& c, const Text& what);

// What a program wrote to standard error, under "  on standard error:";
// empty for nothing.
std::string error_text(const std::string& err);

}  // namespace course
