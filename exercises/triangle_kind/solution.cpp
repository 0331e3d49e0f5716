// Triangle kind: reads three sides and says whether they make a triangle,
// and if they do, whether it is equilateral, isosceles or scalene.
#include <iostream>

#include "console.h"

using namespace std;

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    int a = 0, b = 0, c = 0;
    wcout << L"Введите три стороны:" << endl;

    if (!(cin >> a >> b >> c)) {
        wcout << L"Нужны три целых числа." << endl;
    } else {
        bool positive = a > 0 && b > 0 && c > 0;
        // Each side must be shorter than the other two together.
        bool closes = a < b + c && b < a + c && c < a + b;

        if (!positive || !closes)
            wcout << L"Такого треугольника нет." << endl;
        else if (a == b && b == c)
            wcout << L"Равносторонний треугольник." << endl;
        else if (a == b || b == c || a == c)
            wcout << L"Равнобедренный треугольник." << endl;
        else
            wcout << L"Разносторонний треугольник." << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
