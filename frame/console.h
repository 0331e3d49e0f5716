// The console frame: the start and the end that every console lesson shares.
//
// A lesson calls it in two lines:
//
//     int main(int /*argc*/, char* /*argv*/[])
//     {
//         setup_codepage();   // only in a lesson that writes Cyrillic
//         ...
//         wait_key();         // keeps the console window open
//         return 0;
//     }
//
// What it promises, on every platform:
//
// setup_codepage()
//   - Call it as the first statement of main, before any output.
//   - Afterwards std::wcout writes Cyrillic wide literals as the console's
//     letters, and std::wcin reads a typed line back into the same letters.
//   - Narrow (std::cout, std::cin, printf, puts) and wide streams share one
//     output and one input: text reaches the console in program order, and a
//     wide line read never takes bytes from a later narrow read.
//   - Only the character-type category of the C locale changes; numbers keep
//     the point as decimal separator.
//   - It never fails and reports nothing.
//
// wait_key()
//   - Everything written so far is on the console (or in the pipe or file)
//     before it starts waiting.
//   - Returns once a key is pressed on the console's keyboard, or at once if a
//     key was already waiting. The key is not echoed.
//   - Writes nothing.
//
// Windows: exactly setlocale(LC_CTYPE, ".866") and a poll of _kbhit() that
//          sleeps on the console's input between two looks, so that a
//          waiting lesson keeps no processor busy. The key is not read: it
//          is still in the console's input after the program ends, and the
//          console window usually closes with it. What _kbhit() does not
//          count as a key (the mouse, focus, a key released, Shift alone)
//          is taken.
// POSIX:   see frame/posix/ -- the user's locale when it can show Cyrillic,
//          UTF-8 otherwise. Unlike on Windows, only a lesson whose standard
//          output is the terminal waits: with its output in a pipe or a file
//          there is no window to keep open, and the terminal is for whoever
//          reads the output (a pager), so the wait returns at once and leaves
//          the terminal alone. The wait blocks on the controlling terminal
//          without using the processor, and the key is consumed: the whole
//          key press (an arrow's escape sequence, a letter's bytes) and
//          anything typed ahead of it during the lesson are read, because the
//          next reader of the terminal is the shell, which would take a
//          left-over Ctrl-D as the end of the session and a letter as part of
//          the next command; what is typed after the key press is the shell's
//          and stays. The mode the wait found is put back on every way out,
//          including every signal that ends the process but SIGKILL,
//          wherever the terminal still holds the wait's own mode: what
//          another program set since (another lesson waiting on the terminal,
//          a parent with a mode of its own, the shell) stays. The wait mode is
//          set only while the lesson is in the foreground. Without a
//          terminal, or in the background, there is no keyboard and the wait
//          returns at once.
#pragma once

void setup_codepage();
void wait_key();
