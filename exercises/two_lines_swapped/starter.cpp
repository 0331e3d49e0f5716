// Reads two lines and writes them back in the opposite order.
#include <iostream>
#include <string>

#include "console.h"

using namespace std;

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    wstring first;
    wcout << L"Первая строка:" << endl;
    getline(wcin, first);

    // TODO: спросите и прочитайте вторую строку / ask for and read the second line

    wcout << L"Наоборот:" << endl;
    // TODO: выведите строки в обратном порядке / write the lines in the opposite order
    wcout << first << endl;

    return 0;
}
