// Rectangle area: a structure that knows its own area and perimeter and
// whether it is a square.
#include <iostream>

#include "console.h"

using namespace std;

struct rectangle {
    int width, height;
    void set(int w, int h)
    {
        width = w;
        height = h;
    }
    int area() { return width * height; }
    int perimeter() { return 2 * (width + height); }
    bool is_square() { return width == height; }
};

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    int w = 0, h = 0;
    wcout << L"Введите ширину и высоту:" << endl;

    if (!(cin >> w >> h)) {
        wcout << L"Нужны два целых числа." << endl;
    } else if (w <= 0 || h <= 0) {
        wcout << L"Стороны должны быть больше нуля." << endl;
    } else {
        rectangle r;
        r.set(w, h);
        wcout << L"Площадь: " << r.area() << endl;
        wcout << L"Периметр: " << r.perimeter() << endl;
        if (r.is_square())
            wcout << L"Это квадрат." << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
