// Animal sounds: a cat and a dog, both animals; the one chosen speaks
// through a pointer to the base class.
#include <iostream>

#include "console.h"

using namespace std;

class Animal {
public:
    virtual ~Animal() {}
    virtual void speak() = 0;  // each animal says it its own way
};

// TODO: классы Cat и Dog, наследники Animal / the classes Cat and Dog, derived from Animal

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    int choice = 0;  // 0 stays if nothing could be read
    wcout << L"Кого позвать? 1 - кошку, 2 - собаку:" << endl;
    cin >> choice;

    // TODO: направьте указатель Animal* на выбранного зверя и вызовите speak() /
    //       point an Animal* at the animal chosen and call speak()
    wcout << L"Такого зверя нет." << endl;

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
