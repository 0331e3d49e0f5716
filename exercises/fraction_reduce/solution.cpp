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

// d is never 0. The sign goes to the numerator, then both are divided by
// their greatest common divisor.
fraction::fraction(int n, int d)
{
    num = n;
    den = d;
    if (den < 0) {
        num = -num;
        den = -den;
    }

    long long a = num < 0 ? -num : num;
    long long b = den;
    while (b != 0) {  // Euclid: a ends as the greatest common divisor
        long long r = a % b;
        a = b;
        b = r;
    }
    num = num / a;
    den = den / a;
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
    } else if (d == 0) {
        wcout << L"Знаменатель не может быть равен 0" << endl;
    } else {
        fraction f(n, d);
        wcout << L"Несократимая дробь: ";
        f.show();
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
