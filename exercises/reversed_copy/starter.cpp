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
    // TODO: скопируйте текст src в новый массив этой копии
    //       copy src's text into a new array of this copy's own
    phrase(const phrase& /*src*/)
    {
        len = 0;
        text = new wchar_t[1];
        text[0] = L'\0';
    }
    ~phrase() { delete[] text; }
    void reverse();
    void show() { wcout << text << endl; }
};

void phrase::reverse()
{
    // TODO: переставьте буквы text задом наперёд / turn text's letters back to front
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
