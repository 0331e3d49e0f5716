// Bank account: a class whose balance is private, so that only its member
// functions change it, and they never let it go below zero.
#include <iostream>

#include "console.h"

using namespace std;

class account {
    int balance = 0;

public:
    bool deposit(int sum)
    {
        if (sum <= 0)
            return false;
        balance = balance + sum;
        return true;
    }
    bool withdraw(int sum)
    {
        if (sum <= 0 || sum > balance)
            return false;
        balance = balance - sum;
        return true;
    }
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
        if (!acc.deposit(put))
            wcout << L"Взнос отклонён." << endl;
        if (acc.withdraw(take))
            wcout << L"Выдано: " << take << endl;
        else
            wcout << L"Снятие отклонено." << endl;
        wcout << L"Остаток: " << acc.get_balance() << endl;
    }

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}
