// A rectangle made by a constructor with two arguments, its sides:
// reads the sides, then shows them and the area.
#include <iostream>

#include "console.h"

using namespace std;

class rectangle {
    int width = 0, height = 0;

public:
    // TODO: объявите конструктор rectangle(int w, int h)
    //       declare the constructor rectangle(int w, int h)
    void show();
};

// TODO: напишите конструктор: он пишет "Работает конструктор" и запоминает
//       стороны, отрицательную - как 0
//       write the constructor: it writes "Работает конструктор" and keeps
//       the sides, a negative one as 0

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
        // TODO: создайте прямоугольник из w и h / make the rectangle from w and h
        rectangle r;
        r.show();
    } else {
        wcout << L"Нужны два целых числа" << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
