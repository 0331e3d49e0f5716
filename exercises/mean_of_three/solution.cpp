// Mean of three: reads three whole marks, prints their sum and their mean
// with two digits after the point.
#include <iomanip>
#include <iostream>

#include "console.h"

using namespace std;

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    int a = 0, b = 0, c = 0;  // 0 stays if nothing could be read

    wcout << L"Введите три оценки:" << endl;
    cin >> a >> b >> c;

    int sum = a + b + c;
    double mean = sum / 3.0;  // 3.0, not 3: a division of two ints drops the fraction

    wcout << L"Сумма: " << sum << endl;
    wcout << fixed << setprecision(2) << L"Среднее: " << mean << endl;

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
