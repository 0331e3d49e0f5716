// Reads a line and writes it in a frame of asterisks, with a function of its own.
#include <iostream>
#include <string>

#include "console.h"

using namespace std;

// Writes text in a frame of asterisks: one space between the text and the frame.
void print_boxed(const wstring& text);

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    wcout << L"Введите строку:" << endl;
    wstring line;
    getline(wcin, line);

    print_boxed(line);

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}

void print_boxed(const wstring& text)
{
    wstring border(text.size() + 4, L'*');
    wcout << border << endl;
    wcout << L"* " << text << L" *" << endl;
    wcout << border << endl;
}
