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

    wcout << L"Слов: " << count_words(line) << endl;

    wait_key();  // keeps the window open until a key is pressed
    return 0;
}

int count_words(const wstring& line)
{
    int words = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        // A word starts at a character that is not a space and has a space or nothing before it.
        if (line[i] != L' ' && (i == 0 || line[i - 1] == L' ')) {
            ++words;
        }
    }
    return words;
}
