// The sets of packages that a command asks the script to install (`course
// --install SET`): their names, written once for the tool. The script's
// install() is where each set's packages are listed; a unit test holds its
// names to these. Plain constants: nothing here throws, threads may share them.
#pragma once

#include <array>
#include <string_view>

namespace course::cli {

enum class PackageSet : unsigned char {
    Build,       // a compiler, CMake and Ninja: what ./course run needs
    Debug,       // gdb, for ./course debug
    Sandbox,     // bubblewrap, for check, record and grade
    Qt,          // Qt 6 for the pair of Qt programs
    GccLocales,  // GCC's messages in the user's language, where it has them
    Unit,        // the fast lane's build and GoogleTest
    Bench,       // what ./course bench builds and runs
    TestFirst,   // what the first build of ./course test needs
    Test,        // everything the whole suite needs
};

inline constexpr std::array<std::string_view, 9> package_set_names = {
    "build", "debug", "sandbox", "qt", "gcc-locales", "unit", "bench", "test-first", "test",
};

constexpr std::string_view name_of(PackageSet set)
{
    return package_set_names[static_cast<std::size_t>(set)];
}

}  // namespace course::cli
