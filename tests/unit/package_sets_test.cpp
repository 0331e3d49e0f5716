// The sets of packages the tool asks for are the sets the script installs:
// a name that only one side knows would stop a command with "no set of
// packages" on a student's machine, where no other test runs it.
#include "course/cli/package_sets.h"
#include "paths.h"

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

// The names of the arms of the script's install() case, the catch-all left out.
std::set<std::string> script_sets()
{
    std::ifstream in(std::string(unit::source_dir) + "/course");
    const std::regex arm(R"(^ *([a-z][a-z| -]*)\))");
    std::set<std::string> names;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("install() {", 0) == 0) {
            inside = true;
            continue;
        }
        if (!inside)
            continue;
        if (line == "}")
            break;
        std::smatch m;
        if (!std::regex_search(line, m, arm))
            continue;
        const std::string arms = m[1];
        const std::regex name("[a-z][a-z-]*");
        for (auto it = std::sregex_iterator(arms.begin(), arms.end(), name);
             it != std::sregex_iterator(); ++it)
            names.insert(it->str());
    }
    return names;
}

TEST(PackageSets, AreTheScriptsOwn)
{
    std::set<std::string> ours;
    for (std::string_view name : course::cli::package_set_names)
        ours.insert(std::string(name));
    EXPECT_EQ(ours.size(), course::cli::package_set_names.size()) << "a name written twice";
    EXPECT_EQ(script_sets(), ours);
}

}  // namespace
