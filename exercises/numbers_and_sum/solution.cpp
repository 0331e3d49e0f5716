// Typed integers kept in a vector until 0: writes how many there are, each
// of them, walked with an iterator, and their sum.
#include <iostream>
#include <vector>

#include "console.h"

using namespace std;

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    vector<int> v;
    int x;

    wcout << L"Введите целые числа, в конце 0:" << endl;
    // Stops at 0, at the end of input and at what is no number.
    while (cin >> x && x != 0)
        v.push_back(x);

    wcout << L"Количество: " << v.size() << endl;

    long long sum = 0;  // the sum of many ints may not fit in an int
    vector<int>::iterator p;
    for (p = v.begin(); p != v.end(); p++) {
        cout << *p << endl;
        sum += *p;
    }
    wcout << L"Сумма: " << sum << endl;

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
