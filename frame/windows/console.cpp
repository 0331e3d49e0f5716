// The console frame on Windows: the course's home platform, with the runtime
// library's own calls. Code page 866 is the console's Cyrillic code page, and
// _kbhit() polls the console keyboard without taking the key.
#include "../console.h"

#include <clocale>
#include <conio.h>
#include <cstdio>
#include <iostream>
#include <windows.h>

namespace {

// Takes out of the console's input, from its front, what _kbhit() does not
// count as a key press: records that are no key press at all (the mouse,
// focus and window changes, keys released), and key presses among the
// first `seen` - 1 records, which _kbhit() has just looked at and turned
// down (Shift alone; an arrow, for some runtimes). The console's input
// stays signalled while it holds any record, and these would wake the wait
// at once, over and over. The last record _kbhit() saw stays: some
// runtimes count a key press only once a record follows it. True when the
// input is empty afterwards, so that a wait on it sleeps until something
// comes.
bool drop_uncounted(HANDLE in, DWORD seen)
{
    INPUT_RECORD r;
    DWORD n = 0;
    for (DWORD i = 0; PeekConsoleInputW(in, &r, 1, &n) && n == 1; ++i) {
        bool key_press = r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown;
        if ((key_press && i + 1 >= seen) || !ReadConsoleInputW(in, &r, 1, &n))
            return false;
    }
    return n == 0;
}

}  // namespace

void setup_codepage()
{
    std::setlocale(LC_CTYPE, ".866");
}

void wait_key()
{
    // With standard output redirected the runtime buffers it: without this
    // the last lines would be missing while the program waits.
    std::cout.flush();
    std::wcout.flush();
    std::fflush(stdout);
    // _kbhit() in a loop that never rests keeps a processor busy for as long
    // as the window stays open. So between two looks the wait sleeps on the
    // console's input, which wakes it as soon as anything is typed. Where
    // that cannot be done (no console: _kbhit() never answers yes; or a key
    // press that _kbhit() has not looked at yet) it looks a hundred times a
    // second, which costs little and still answers a key at once for a
    // person. The key itself is never read: it stays in the console's input.
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    for (;;) {
        DWORD seen = 0;
        bool console = in != INVALID_HANDLE_VALUE && GetNumberOfConsoleInputEvents(in, &seen) != 0;
        if (_kbhit())
            break;
        // The time-out only bounds a wake-up that a console host might miss.
        if (!console || !drop_uncounted(in, seen) || WaitForSingleObject(in, 1000) == WAIT_FAILED)
            Sleep(10);
    }
    if (in != INVALID_HANDLE_VALUE)
        CloseHandle(in);
}
