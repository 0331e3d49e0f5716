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

class Cat : public Animal {
public:
    void speak() override { wcout << L"Мяу!" << endl; }
};

class Dog : public Animal {
public:
    void speak() override { wcout << L"Гав!" << endl; }
};

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    int choice = 0;  // 0 stays if nothing could be read
    wcout << L"Кого позвать? 1 - кошку, 2 - собаку:" << endl;
    cin >> choice;

    Cat cat;
    Dog dog;
    Animal* animal = nullptr;
    if (choice == 1)
        animal = &cat;
    else if (choice == 2)
        animal = &dog;

    if (animal != nullptr)
        animal->speak();  // Cat::speak or Dog::speak, as the object is
    else
        wcout << L"Такого зверя нет." << endl;

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
