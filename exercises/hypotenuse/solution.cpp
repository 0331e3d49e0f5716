// Reads the legs of a right triangle and prints its hypotenuse.
#include <cmath>
#include <iomanip>
#include <iostream>

#include "console.h"

using namespace std;

// The hypotenuse of a right triangle with the legs a and b.
double hypotenuse(double a, double b)
{
    return sqrt(pow(a, 2) + pow(b, 2));
}

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    wcout << L"Введите катеты:" << endl;

    double a = 0, b = 0;
    if (!(cin >> a >> b) || a <= 0 || b <= 0) {
        wcout << L"Нужны два положительных числа" << endl;
    } else {
        wcout << L"Гипотенуза: " << fixed << setprecision(2) << hypotenuse(a, b) << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
