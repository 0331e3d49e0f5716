// Leap year: reads a year and says whether it is a leap year.
#include <iostream>

#include "console.h"

using namespace std;

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    int year = 0;
    wcout << L"Введите год:" << endl;

    if (!(cin >> year)) {
        wcout << L"Это не год." << endl;
    } else {
        // Every fourth year is a leap year, but of the century years only
        // every fourth one: 2000 is, 1900 is not.
        bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        if (leap)
            wcout << L"Високосный год." << endl;
        else
            wcout << L"Обычный год." << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
