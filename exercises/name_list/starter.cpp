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
    // TODO: читайте строки через getline(wcin, name) и добавляйте их в names,
    //       пока строка не пустая и ввод не кончился
    //       read lines with getline(wcin, name) and add them to names while
    //       the line is not empty and the input has not ended
    getline(wcin, name);

    wcout << L"Всего имён: " << names.size() << endl;

    // TODO: пройдите по names итератором и выведите "1. имя", "2. имя", ...
    //       walk names with an iterator and write "1. name", "2. name", ...

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
