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
        // TODO: вычислите bool leap по правилу високосного года и выведите ответ /
        //       work out bool leap by the leap year rule and print the answer
        wcout << L"Обычный год." << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
