// A rectangle made by a constructor with two arguments, its sides:
// reads the sides, then shows them and the area.
#include <iostream>

#include "console.h"

using namespace std;

class rectangle {
    int width, height;

public:
    rectangle(int w, int h);
    void show();
};

// A negative side makes no sense: the constructor keeps it as 0.
rectangle::rectangle(int w, int h)
{
    wcout << L"Работает конструктор" << endl;
    width = w < 0 ? 0 : w;
    height = h < 0 ? 0 : h;
}

void rectangle::show()
{
    wcout << L"Ширина " << width << L", высота " << height << endl;
    // long long: the product of two large int sides does not fit in an int
    wcout << L"Площадь " << (long long)width * height << endl;
}

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    int w, h;
    wcout << L"Введите ширину и высоту: ";
    if (cin >> w >> h) {
        rectangle r(w, h);
        r.show();
    } else {
        wcout << L"Нужны два целых числа" << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
