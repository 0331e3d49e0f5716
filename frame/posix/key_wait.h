// The key wait's one timing figure, for the wait itself and for what measures
// and tests it.
//
// The wait reads the key press this long after it came, and no sooner: until
// then the key stays in the terminal's input, where every process waiting on
// the terminal sees it, and a key press that a remote link split (a terminal
// sends an escape sequence in one write) is whole by then; a later byte of it
// may come at most this long after the one before. So the wait ends this long
// after the key at the earliest.
//
// A build of the frame for the tests may make it longer
// (COURSE_KEY_PRESS_GRACE_MS), where what they show is the wait's logic, not
// its timing: then no load on the machine comes near it.
#pragma once

#include <chrono>

#ifndef COURSE_KEY_PRESS_GRACE_MS
#define COURSE_KEY_PRESS_GRACE_MS 40
#endif

namespace key_wait {

inline constexpr std::chrono::milliseconds key_press_grace{COURSE_KEY_PRESS_GRACE_MS};

}  // namespace key_wait
