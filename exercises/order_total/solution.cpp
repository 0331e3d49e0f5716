// Order total: reads how many pieces and the price of one, prints the total.
// The total can exceed the largest int, so it is a long long.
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

    long long total = count;  // a long long already, so the product is one too
    total = total * price;
    wcout << L"Итого: " << total << L" руб." << endl;

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
