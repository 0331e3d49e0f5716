// A right solution of the exercise, with printf and scanf: its prompts reach
// a terminal only because the C library writes them out before it reads one.
#include "console.h"
#include <cstdio>

int main()
{
    setup_codepage();
    std::printf("Сколько чисел? ");
    int n = 0;
    if (std::scanf("%d", &n) != 1)
        n = 0;
    long sum = 0;
    int largest = 0, read = 0;
    for (int i = 1; i <= n; ++i) {
        std::printf("Число %d: ", i);
        int x = 0;
        if (std::scanf("%d", &x) != 1)
            break;
        sum += x;
        largest = read == 0 || x > largest ? x : largest;
        ++read;
    }
    if (read == 0)
        std::printf("Чисел нет\n");
    else
        std::printf("Сумма %ld, наибольшее %d\n", sum, largest);
    wait_key();
    return 0;
}
