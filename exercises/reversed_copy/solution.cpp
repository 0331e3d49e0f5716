// A phrase that owns its letters, and its copy constructor: the copy is
// turned back to front, and the original stays as it was typed.
#include <cwchar>
#include <iostream>
#include <string>

#include "console.h"

using namespace std;

class phrase {
    wchar_t* text;
    size_t len;

public:
    phrase(const wchar_t* p)
    {
        len = wcslen(p);
        text = new wchar_t[len + 1];
        wcscpy(text, p);
    }
    // The copy gets an array of its own: changing it leaves src alone.
    phrase(const phrase& src)
    {
        len = src.len;
        text = new wchar_t[len + 1];
        wcscpy(text, src.text);
    }
    ~phrase() { delete[] text; }
    void reverse();
    void show() { wcout << text << endl; }
};

// Swaps the first letter with the last, the second with the one before it...
void phrase::reverse()
{
    for (size_t i = 0; i < len / 2; i++) {
        wchar_t c = text[i];
        text[i] = text[len - 1 - i];
        text[len - 1 - i] = c;
    }
}

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    wstring line;  // stays empty if the input has ended
    wcout << L"Введите строку: ";
    getline(wcin, line);

    phrase first(line.c_str());
    phrase second(first);  // the copy constructor
    second.reverse();

    wcout << L"Оригинал: ";
    first.show();
    wcout << L"Наоборот: ";
    second.show();

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
