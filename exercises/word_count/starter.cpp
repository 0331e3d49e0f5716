// Reads a line and counts its words, with a function of its own.
#include <iostream>
#include <string>

#include "console.h"

using namespace std;

// Returns how many words line holds; words are separated by spaces.
int count_words(const wstring& line);

int main(int /*argc*/, char* /*argv*/[])
{
    setup_codepage();  // Cyrillic letters on the console

    wcout << L"Введите строку:" << endl;
    wstring line;
    getline(wcin, line);

    // TODO: выведите вместо 0 то, что вернёт count_words(line)
    //       write what count_words(line) returns instead of 0
    wcout << L"Слов: " << 0 << endl;

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}

int count_words(const wstring& line)
{
    int words = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        // TODO: прибавьте 1, где начинается слово / add 1 where a word starts
    }
    return words;
}
