// Crashes: writes through a null pointer.
int main()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 42;
    return 0;
}
