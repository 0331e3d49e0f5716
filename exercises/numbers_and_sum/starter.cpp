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
    // TODO: читайте числа в x и добавляйте их в v, пока не прочитан 0
    //       read numbers into x and add them to v until 0 is read
    cin >> x;

    wcout << L"Количество: " << v.size() << endl;

    long long sum = 0;  // the sum of many ints may not fit in an int
    // TODO: пройдите по v итератором: выведите каждое число и прибавьте его к sum
    //       walk v with an iterator: write each number and add it to sum
    wcout << L"Сумма: " << sum << endl;

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
