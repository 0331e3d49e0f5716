// Reads a rectangle's width and height and prints its area and perimeter.
#include <iostream>

#include "console.h"

using namespace std;

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    wcout << L"Введите ширину и высоту прямоугольника:" << endl;

    int width = 0, height = 0;
    if (!(cin >> width >> height) || width <= 0 || height <= 0) {
        wcout << L"Нужны два целых положительных числа" << endl;
    } else {
        long long area = static_cast<long long>(width) * height;  // may not fit in int
        long long perimeter = 2LL * width + 2LL * height;
        wcout << L"Площадь: " << area << endl;
        wcout << L"Периметр: " << perimeter << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
