// Order total: reads how many pieces and the price of one, prints the total.
#include <iostream>

#include "console.h"

using namespace std;

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    int count = 0;  // 0 stays if nothing could be read
    int price = 0;

    wcout << L"Сколько штук?" << endl;
    cin >> count;
    wcout << L"Цена одной штуки в рублях?" << endl;
    cin >> price;

    // TODO: объявите переменную для суммы и посчитайте её; хватит ли int? /
    //       declare a variable for the total and compute it; is int enough?
    wcout << L"Итого: " << 0 << L" руб." << endl;

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
