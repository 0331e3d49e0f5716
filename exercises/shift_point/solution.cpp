// Shift a point: reads a point and a shift, moves the point through a pointer
// to it and prints where it was and where it is now.
#include <iostream>

#include "console.h"

using namespace std;

struct point {
    int x, y;
    void set(int a, int b)
    {
        x = a;
        y = b;
    }
    void shift(int dx, int dy)
    {
        x = x + dx;
        y = y + dy;
    }
    int getx() { return x; }
    int gety() { return y; }
};

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    int x = 0, y = 0, dx = 0, dy = 0;
    wcout << L"Введите координаты точки x и y:" << endl;
    cin >> x >> y;
    wcout << L"Введите сдвиг dx и dy:" << endl;
    cin >> dx >> dy;

    if (!cin) {
        wcout << L"Нужны целые числа." << endl;
    } else {
        point p;
        point* ptr = &p;
        ptr->set(x, y);
        wcout << L"Точка: (" << ptr->getx() << L", " << ptr->gety() << L")" << endl;
        ptr->shift(dx, dy);
        wcout << L"После сдвига: (" << ptr->getx() << L", " << ptr->gety() << L")" << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
