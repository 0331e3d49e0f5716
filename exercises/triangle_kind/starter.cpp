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
        // TODO: проверьте, есть ли такой треугольник, и выведите его вид /
        //       check whether the triangle exists and print its kind
        wcout << L"Такого треугольника нет." << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
