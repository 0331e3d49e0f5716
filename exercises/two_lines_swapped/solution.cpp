// Reads two lines and writes them back in the opposite order.
#include <iostream>
#include <string>

#include "console.h"

using namespace std;

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    wstring first, second;
    wcout << L"Первая строка:" << endl;
    getline(wcin, first);
    wcout << L"Вторая строка:" << endl;
    getline(wcin, second);

    wcout << L"Наоборот:" << endl;
    wcout << second << endl;
    wcout << first << endl;

    return 0;
}
