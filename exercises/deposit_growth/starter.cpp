// Reads a deposit, its yearly percent and a number of years, and prints what
// the deposit grows to with the interest added every year.
#include <cmath>
#include <iomanip>
#include <iostream>

#include "console.h"

using namespace std;

// TODO: напишите здесь функцию deposit_after(sum, percent, years)
//       write the function deposit_after(sum, percent, years) here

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
        // TODO: выведите вместо sum то, что вернёт deposit_after
        //       write what deposit_after returns instead of sum
        wcout << L"Итоговая сумма: " << fixed << setprecision(2) << sum << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
