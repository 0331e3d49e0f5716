// A fraction whose constructor reduces it: reads a numerator and a
// denominator and writes the fraction in its lowest terms.
#include <iostream>

#include "console.h"

using namespace std;

class fraction {
    // long long: turning the sign of the smallest int does not fit in an int
    long long num, den;

public:
    fraction(int n, int d);
    void show();
};

// d is never 0.
fraction::fraction(int n, int d)
{
    num = n;
    den = d;
    // TODO: перенесите знак в числитель и сократите дробь
    //       move the sign to the numerator and reduce the fraction
}

void fraction::show()
{
    cout << num << '/' << den << endl;
}

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    int n, d;
    wcout << L"Введите числитель и знаменатель: ";
    if (!(cin >> n >> d)) {
        wcout << L"Нужны два целых числа" << endl;
    } else {
        // TODO: если d равен 0, напишите "Знаменатель не может быть равен 0"
        //       if d is 0, write "Знаменатель не может быть равен 0"
        fraction f(n, d);
        wcout << L"Несократимая дробь: ";
        f.show();
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
