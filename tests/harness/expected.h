// What each console lesson writes, in one place for every test: the bytes on
// Linux, UTF-8 text with "\n" line ends. A test that sees them another way
// converts them: a terminal shows CR LF (crlf()), the Windows build writes
// code page 866.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace harness::expected {

// The lessons that read input: their output for what they read.

// russian_echo: a caption, then the line it read.
std::string russian_echo(std::string_view line);
// builtin_types: two captions, the line it read, a request for two numbers,
// then their sum as `sum` ("7 = 3  +  4\n"; empty: up to the request).
std::string builtin_types(std::string_view line, std::string_view sum = {});
// func_input: three captions, the line it read, then func_math's values.
std::string func_input(std::string_view line);
// var_decl: a request for five values, then the values read, as printed.
std::string var_decl(std::string_view ch, std::string_view x, std::string_view y,
                     std::string_view z, std::string_view d);
// What var_decl writes before its values.
std::string var_decl_head();

// A session with a console lesson: what it writes up to each read, what is
// typed there, and so on; the last piece ends where the key wait begins.
// With standard input and output as pipes, the output is the pieces joined
// and the input the typed lines joined; on a terminal the typed lines stand
// between the pieces, as the terminal echoes them.
struct Session {
    std::string lesson;
    std::vector<std::string> written;  // one more than typed
    std::vector<std::string> typed;
    bool waits = true;      // russian_echo ends without a key wait
    std::string after_key;  // inherit_virtual's destructors

    std::string input() const;
    std::string output() const;  // all of it, after_key too
    std::string screen() const;  // while it waits, as a terminal shows it
};

// One usual session with a lesson, by its name; an unknown name fails the
// test and gives an empty session.
Session session(std::string_view lesson);

}  // namespace harness::expected
