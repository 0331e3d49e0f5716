// Clock time: a class that keeps a time of day as private hours and minutes,
// accepts only a real time and adds minutes round the clock.
#include <iostream>

#include "console.h"

using namespace std;

class clock_time {
    int hours = 0, minutes = 0;

public:
    bool set(int h, int m)
    {
        // TODO: откажите (false), если такого времени нет / refuse (false) a time that is no time
        hours = h;
        minutes = m;
        return true;
    }
    // TODO: добавьте void add_minutes(int m) / add void add_minutes(int m)
    void show()  // as HH:MM, with leading zeros
    {
        // TODO: ведущие нули / the leading zeros
        wcout << hours << L":" << minutes;
    }
};

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    int h = 0, m = 0, add = 0;
    wcout << L"Введите время (часы и минуты):" << endl;
    cin >> h >> m;
    wcout << L"Сколько минут прибавить?" << endl;
    cin >> add;

    clock_time t;
    if (!cin) {
        wcout << L"Нужны целые числа." << endl;
    } else if (!t.set(h, m)) {
        wcout << L"Такого времени нет." << endl;
    } else {
        wcout << L"Было: ";
        t.show();
        wcout << endl;
        // TODO: прибавьте add минут / add add minutes
        wcout << L"Стало: ";
        t.show();
        wcout << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
