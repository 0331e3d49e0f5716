// Shape areas: a rectangle and a square, both shapes; one function reports
// any shape through a reference to the base class, and a base pointer picks
// the larger.
#include <iostream>

#include "console.h"

using namespace std;

class Shape {
public:
    virtual ~Shape() {}
    virtual const wchar_t* name() = 0;
    virtual int area() = 0;
};

class Rectangle : public Shape {
    int width = 0, height = 0;

public:
    void set(int w, int h)
    {
        width = w;
        height = h;
    }
    const wchar_t* name() override { return L"Прямоугольник"; }
    int area() override { return width * height; }
};

class Square : public Shape {
    int side = 0;

public:
    void set(int s) { side = s; }
    const wchar_t* name() override { return L"Квадрат"; }
    int area() override { return side * side; }
};

// Writes any shape's name and area: the virtual functions of the shape
// itself run, whatever class it is.
void report(Shape& s)
{
    wcout << s.name() << L": площадь " << s.area() << endl;
}

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    int w = 0, h = 0, side = 0;
    wcout << L"Введите ширину и высоту прямоугольника:" << endl;
    cin >> w >> h;
    wcout << L"Введите сторону квадрата:" << endl;
    cin >> side;

    if (!cin) {
        wcout << L"Нужны целые числа." << endl;
    } else if (w <= 0 || h <= 0 || side <= 0) {
        wcout << L"Стороны должны быть больше нуля." << endl;
    } else {
        Rectangle rect;
        rect.set(w, h);
        Square sq;
        sq.set(side);
        report(rect);
        report(sq);

        if (rect.area() == sq.area()) {
            wcout << L"Площади равны." << endl;
        } else {
            Shape* bigger = &rect;
            if (sq.area() > rect.area())
                bigger = &sq;
            wcout << L"Больше площадь у фигуры: " << bigger->name() << endl;
        }
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
