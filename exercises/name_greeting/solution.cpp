// Asks for a name and greets the person by it, in Russian.
#include <iostream>
#include <string>

#include "console.h"

using namespace std;

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    wcout << L"Как вас зовут?" << endl;

    wstring name;
    getline(wcin, name);
    wcout << L"Здравствуйте, " << name << L"!" << endl;

    return 0;
}
