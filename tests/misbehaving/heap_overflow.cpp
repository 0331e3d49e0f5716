// Reads one element past the end of an array on the heap. Built with
// AddressSanitizer, which reserves terabytes of address space at start and
// reports the fault.
#include <iostream>

int main()
{
    int* numbers = new int[4]{1, 2, 3, 4};
    volatile int past = 4;
    std::cout << numbers[past] << "\n";
    delete[] numbers;
}
