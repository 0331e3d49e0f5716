// Bank account: a class whose balance is private, so that only its member
// functions change it, and they never let it go below zero.
#include <iostream>

#include "console.h"

using namespace std;

class account {
    int balance = 0;

public:
    // TODO: добавьте bool deposit(int sum) и bool withdraw(int sum) /
    //       add bool deposit(int sum) and bool withdraw(int sum)
    int get_balance() { return balance; }
};

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    int put = 0, take = 0;
    wcout << L"Сколько положить на счёт?" << endl;
    cin >> put;
    wcout << L"Сколько снять?" << endl;
    cin >> take;

    if (!cin) {
        wcout << L"Нужны целые числа." << endl;
    } else {
        account acc;
        // TODO: положите put на счёт и снимите take, сообщая об отказах /
        //       deposit put and withdraw take, telling where one is refused
        wcout << L"Остаток: " << acc.get_balance() << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
