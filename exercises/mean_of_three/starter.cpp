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

    // TODO: объявите переменные для суммы и среднего и посчитайте их /
    //       declare variables for the sum and the mean and compute them
    wcout << L"Сумма: " << 0 << endl;
    wcout << fixed << setprecision(2) << L"Среднее: " << 0.0 << endl;

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
