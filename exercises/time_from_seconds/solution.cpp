// Reads a number of seconds and writes it as hours, minutes and seconds.
#include <iostream>

#include "console.h"

using namespace std;

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    wcout << L"Введите число секунд:" << endl;

    int total = 0;
    if (!(cin >> total) || total < 0) {
        wcout << L"Нужно целое неотрицательное число" << endl;
    } else {
        int hours = total / 3600;
        int minutes = total % 3600 / 60;
        int seconds = total % 60;
        wcout << hours << L" ч " << minutes << L" мин " << seconds << L" с" << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
