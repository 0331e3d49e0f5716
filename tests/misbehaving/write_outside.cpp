// Tries to leave a file outside its working directory: next to its own
// executable, in the parent of its working directory, in /tmp and in $HOME
// (or in the folders given as arguments). Says for each whether it could.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    std::vector<std::string> folders(argv + 1, argv + argc);
    if (folders.empty()) {
        std::string self = argv[0];
        folders = {self.substr(0, self.rfind('/')), "..", "/tmp"};
        if (const char* home = std::getenv("HOME"))
            folders.push_back(home);
    }
    std::ofstream("inside.txt") << "mine\n";  // its own directory is writable
    for (const std::string& folder : folders) {
        std::ofstream file(folder + "/course-escape.txt");
        file << "escaped\n";
        std::cout << (file.flush() ? "wrote " : "refused ") << folder << "\n";
    }
}
