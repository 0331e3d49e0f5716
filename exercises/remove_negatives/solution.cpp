// Typed integers kept in a vector until 0; the negative ones are erased
// with an iterator, and what is left is written.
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

    // erase() returns the element after the erased one: p is not moved on
    // then, or the next number would be skipped.
    vector<int>::iterator p = v.begin();
    while (p != v.end()) {
        if (*p < 0)
            p = v.erase(p);
        else
            p++;
    }

    wcout << L"Осталось: " << v.size() << endl;
    for (p = v.begin(); p != v.end(); p++)
        cout << *p << endl;

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
