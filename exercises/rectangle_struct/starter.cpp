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
    // TODO: добавьте функции-члены area(), perimeter() и is_square() /
    //       add the member functions area(), perimeter() and is_square()
};

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    int w = 0, h = 0;
    wcout << L"Введите ширину и высоту:" << endl;

    if (!(cin >> w >> h)) {
        wcout << L"Нужны два целых числа." << endl;
    } else {
        // TODO: проверьте, что стороны больше нуля / check that the sides are above zero
        rectangle r;
        r.set(w, h);
        // TODO: выведите r.area(), r.perimeter() и, для квадрата, "Это квадрат." /
        //       print r.area(), r.perimeter() and, for a square, "Это квадрат."
        wcout << L"Площадь: " << 0 << endl;
        wcout << L"Периметр: " << 0 << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
