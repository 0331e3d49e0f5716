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

    // TODO: если список пуст, выведите "Список пуст"; иначе найдите итератором
    //       самое длинное имя (из равных - первое) и выведите его и его длину
    //       if the list is empty, write "Список пуст"; otherwise find the
    //       longest name with an iterator (the first of equal ones) and write
    //       it and its length
    wcout << L"Самое длинное имя: " << endl;
    wcout << L"Его длина: " << 0 << endl;

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
