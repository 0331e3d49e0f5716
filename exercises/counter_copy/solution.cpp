// A counter with a constant member and a reference member, and its copy
// constructor: the copy counts on its own and leaves the original alone.
#include <iostream>

#include "console.h"

using namespace std;

class counter {
    const int start;  // where the counting began; never changes
    int count;
    int& ref;  // refers to this object's own count

public:
    counter(int s) : start(s), count(s), ref(count) {}
    // The copy's ref refers to the copy's own count, not to src's.
    counter(const counter& src) : start(src.start), count(src.count), ref(count) {}
    void add(int k) { ref += k; }
    void show();
};

void counter::show()
{
    wcout << L"начало " << start << L", сейчас " << count << endl;
}

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    int s, k;
    wcout << L"Начальное значение: ";
    cin >> s;
    wcout << L"Сколько прибавить к копии: ";
    cin >> k;

    if (cin) {
        counter first(s);
        counter second(first);  // the copy constructor
        second.add(k);

        wcout << L"Оригинал: ";
        first.show();
        wcout << L"Копия: ";
        second.show();
    } else {
        wcout << L"Нужны два целых числа" << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
