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
        if (h < 0 || h > 23 || m < 0 || m > 59)
            return false;
        hours = h;
        minutes = m;
        return true;
    }
    void add_minutes(int m)
    {
        const int day = 24 * 60;
        // m % day first, so that no sum grows past an int; + day keeps it
        // above zero when m is negative.
        int total = (hours * 60 + minutes + m % day + day) % day;
        hours = total / 60;
        minutes = total % 60;
    }
    void show()  // as HH:MM, with leading zeros
    {
        if (hours < 10)
            wcout << L"0";
        wcout << hours << L":";
        if (minutes < 10)
            wcout << L"0";
        wcout << minutes;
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
        t.add_minutes(add);
        wcout << L"Стало: ";
        t.show();
        wcout << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
