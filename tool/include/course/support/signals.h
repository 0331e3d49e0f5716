// What a signal that ended a program means for it, in plain words in both
// languages. Neither function throws but for std::bad_alloc; both may be
// called from several threads at once.
#pragma once

#include <string>

namespace course {

// "SIGSEGV", "SIGRTMIN+3", ...
std::string signal_name(int sig);

// What the signal `sig` means for a program, in the language asked for. For
// example "abort (SIGABRT): it stopped itself, ...".
std::string describe_signal(int sig, bool in_russian);

}  // namespace course
