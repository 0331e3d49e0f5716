// Typed names kept in a vector until an empty line, then listed with
// their numbers by an iterator.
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

    wcout << L"Всего имён: " << names.size() << endl;

    vector<wstring>::iterator p;
    int number = 1;
    for (p = names.begin(); p != names.end(); p++) {
        wcout << number << L". " << *p << endl;
        number++;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
