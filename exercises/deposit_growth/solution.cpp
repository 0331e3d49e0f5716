// Reads a deposit, its yearly percent and a number of years, and prints what
// the deposit grows to with the interest added every year.
#include <cmath>
#include <iomanip>
#include <iostream>

#include "console.h"

using namespace std;

// What sum grows to in years years when percent is added to it every year.
double deposit_after(double sum, double percent, int years)
{
    return sum * pow(1 + percent / 100, years);
}

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    double sum = 0, percent = 0;
    int years = 0;
    wcout << L"Сумма вклада:" << endl;
    cin >> sum;
    wcout << L"Процентов в год:" << endl;
    cin >> percent;
    wcout << L"Число лет:" << endl;
    cin >> years;

    if (!cin || sum < 0 || percent < 0 || years < 0) {
        wcout << L"Нужны три неотрицательных числа" << endl;
    } else {
        wcout << L"Итоговая сумма: " << fixed << setprecision(2)
              << deposit_after(sum, percent, years) << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
