// A right solution of the exercise, with iostream.
#include "console.h"
#include <iostream>

int main()
{
    setup_codepage();
    std::cout << "Сколько чисел? ";
    int n = 0;
    // When no number can be read, n stays 0, so the loop is skipped and "Чисел нет" is written.
    std::cin >> n;
    long sum = 0;
    int largest = 0, read = 0;
    for (int i = 1; i <= n; ++i) {
        std::cout << "Число " << i << ": ";
        int x = 0;
        // Input that ends or is not a number stops the loop, and the values read so far are still
        // reported.
        if (!(std::cin >> x))
            break;
        sum += x;
        // The first value read becomes the largest even when negative: for -5 then -3, largest
        // goes -5, then -3.
        largest = read == 0 || x > largest ? x : largest;
        ++read;
    }
    if (read == 0)
        std::cout << "Чисел нет\n";
    else
        std::cout << "Сумма " << sum << ", наибольшее " << largest << "\n";
    wait_key();
    return 0;
}
