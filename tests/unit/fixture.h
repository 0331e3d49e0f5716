// A small tree of files in a temporary directory, each with the time it was
// last changed set as the test says, for what the tool decides from files
// and their times alone. Removed at the end.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace unit {

class TreeFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // A directory of its own, on every system (there is no mkdtemp()
        // on Windows).
        std::random_device random;
        for (int tries = 0; root_.empty() && tries < 100; ++tries) {
            const auto dir =
                std::filesystem::temp_directory_path() / ("unit_tree." + std::to_string(random()));
            if (std::filesystem::create_directory(dir))
                root_ = std::filesystem::canonical(dir);
        }
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override
    {
        if (!root_.empty())
            std::filesystem::remove_all(root_);
    }

    std::string root() const { return root_.string(); }
    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

    // Writes FILE (its directories too) and sets its time to SECONDS past a
    // fixed moment; a negative SECONDS leaves the time as it is.
    void write(const std::string& file, const std::string& text, int seconds) const
    {
        std::filesystem::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file, std::ios::binary | std::ios::trunc) << text;
        if (seconds >= 0)
            touch(file, seconds);
    }
    void dir(const std::string& directory) const
    {
        std::filesystem::create_directories(root_ / directory);
    }
    void touch(const std::string& file, int seconds) const
    {
        std::filesystem::last_write_time(root_ / file, moment + std::chrono::seconds(seconds));
    }
    void remove(const std::string& file) const { std::filesystem::remove(root_ / file); }

private:
    // A moment in the past, so that no file of the fixture is newer than now.
    const std::filesystem::file_time_type moment =
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::path root_;
};

}  // namespace unit
