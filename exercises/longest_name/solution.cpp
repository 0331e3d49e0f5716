// Typed names kept in a vector until an empty line; an iterator finds the
// longest of them.
#include <iostream>
#include <string>
#include <vector>

#include "console.h"

using namespace std;

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    vector<wstring> names;
    wstring name;

    wcout << L"Введите имена, по одному в строке, в конце пустая строка:" << endl;
    // Stops at an empty line and at the end of input.
    while (getline(wcin, name) && !name.empty())
        names.push_back(name);

    if (names.empty()) {
        // begin() of an empty vector is its end(): there is no name to look at
        wcout << L"Список пуст" << endl;
    } else {
        vector<wstring>::iterator longest = names.begin();
        vector<wstring>::iterator p;
        for (p = names.begin(); p != names.end(); p++) {
            if (p->size() > longest->size())  // a tie keeps the first
                longest = p;
        }
        wcout << L"Самое длинное имя: " << *longest << endl;
        wcout << L"Его длина: " << longest->size() << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
