// The key wait's one timing figure, for the wait itself and for what measures
// and tests it.
//
// A key press is over once the terminal has been quiet this long after its
// last byte: a terminal sends an escape sequence in one write, but a remote
// link may split it. So the wait ends this long after the key at the
// earliest, and the bytes of one key press may come at most this far apart.
#pragma once

#include <chrono>

namespace key_wait {

inline constexpr std::chrono::milliseconds key_press_grace{40};

}  // namespace key_wait
