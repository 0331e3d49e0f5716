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

// A key no _kbhit() counts when it is pressed alone.
bool modifier(WORD key)
{
    switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN: return true;
    default: return false;
    }
}

// Takes out of the console's input, from its front, the records that are no
// key press: the mouse, focus and window changes, keys released, modifiers
// pressed alone. The console's input stays signalled while it holds any
// record, and these would wake the wait at once, over and over. True when
// the input is empty afterwards, so that a wait on it sleeps until
// something comes; false when a key press is at the front that _kbhit()
// did not count (yet).
bool drop_records_before_a_key(HANDLE in)
{
    INPUT_RECORD r;
    DWORD n = 0;
    while (PeekConsoleInputW(in, &r, 1, &n) && n == 1) {
        bool key_press = r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown &&
                         !modifier(r.Event.KeyEvent.wVirtualKeyCode);
        if (key_press || !ReadConsoleInputW(in, &r, 1, &n))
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
    // press that _kbhit() has not counted yet) it looks a hundred times a
    // second, which costs little and still answers a key at once for a
    // person. The key itself is never read: it stays in the console's input.
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    while (!_kbhit()) {
        // The time-out only bounds a wake-up that a console host might miss.
        if (in == INVALID_HANDLE_VALUE || !drop_records_before_a_key(in) ||
            WaitForSingleObject(in, 1000) == WAIT_FAILED)
            Sleep(10);
    }
    if (in != INVALID_HANDLE_VALUE)
        CloseHandle(in);
}
