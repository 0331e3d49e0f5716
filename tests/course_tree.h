// A test fixture for ./course as a student meets it: a copy of the files a
// clone of the repository would have (a fresh clone, as far as the script can
// tell), so that no case changes the checkout; the copy is removed at the end.
// The fixture runs the script there and edits the copy's files.
#pragma once

#include "build_paths.h"
#include "course/process/foreground.h"
#include "course/support/files.h"
#include "harness.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace course_tree {

// The first run in a copy configures its build and compiles the course's
// tool and the frame too.
inline constexpr std::chrono::seconds build_time{300};

inline const course::Env russian = {"LANG=ru_RU.UTF-8"};

// A copy of the files a clone would have: those git tracks, and new ones it
// does not ignore beside them (a lesson just added, not yet committed). A
// directory of which git tracks nothing is left out: my/, a student's
// programs, which the tests must not depend on.
class CourseTree : public testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        std::string name;
        std::string git = course::find_in_path("git");
        if (git.empty())
            GTEST_SKIP() << "git is needed to list the repository's files";
        auto tracked = course::run(course::Spawn(git, {"-C", course::build_paths::repository,
                                                       "ls-files", "-z", "--cached"}),
                                   "");
        if (tracked.exit.code != 0)
            GTEST_SKIP() << "not a git checkout: " << tracked.err;
        auto others =
            course::run(course::Spawn(git, {"-C", course::build_paths::repository, "ls-files", "-z",
                                            "--others", "--exclude-standard"}),
                        "");
        std::set<std::string> tracked_tops;
        std::string listed = tracked.out;
        for (std::istringstream names(tracked.out); std::getline(names, name, '\0');)
            tracked_tops.insert(name.substr(0, name.find('/')));
        for (std::istringstream names(others.out); std::getline(names, name, '\0');) {
            if (tracked_tops.count(name.substr(0, name.find('/'))) != 0)
                listed += name + '\0';
        }
        std::string tmpl = (fs::temp_directory_path() / "course tree.XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::istringstream names(listed);
        while (std::getline(names, name, '\0')) {
            fs::path from = fs::path(course::build_paths::repository) / name;
            // Deleted and not yet committed; or listed again, as in a merge.
            if (!fs::is_regular_file(from) || fs::exists(dir_ / name))
                continue;
            fs::create_directories((dir_ / name).parent_path());
            fs::copy_file(from, dir_ / name);
            fs::permissions(dir_ / name, fs::status(from).permissions());
        }
        ASSERT_TRUE(fs::exists(dir_ / "course"));
    }

    void TearDown() override
    {
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    // Where ./course builds in the copy: the script says it (RUN_BUILD).
    std::filesystem::path run_build() const
    {
        std::istringstream script(course::read_file(dir_ / "course"));
        const std::string head = "RUN_BUILD=";
        for (std::string line; std::getline(script, line);)
            if (line.rfind(head, 0) == 0)
                return dir_ / line.substr(head.size());
        ADD_FAILURE() << "the script names no RUN_BUILD";
        return dir_ / "build";
    }

    // ./course ARGS... in the copy, from the directory CWD in it (or from
    // CWD itself where it is an absolute path: a folder of the user's).
    course::Spawn course(std::vector<std::string> args, course::Env env = course::utf8_env(),
                         const std::string& cwd = ".") const
    {
        share_compiles(env);
        return course::Spawn((dir_ / "course").string(), std::move(args), std::move(env),
                             (dir_ / cwd).string());
    }

    // Builds the course's tool in the copy, as its first command does,
    // through the compiler cache the copies share even where the test turns
    // the sharing off for the programs it builds: the tool's objects are
    // the same in every copy. ENV as the test's own commands have it (CXX).
    void build_tool(course::Env env = course::utf8_env()) const
    {
        if (dir_.empty())
            return;
        share_compiles(env);
        auto r = course::run(
            course::Spawn((dir_ / "course").string(), {"list"}, std::move(env), dir_.string()), "",
            build_time);
        ASSERT_EQ(r.exit.code, 0) << r.err;
    }

    // Every copy builds the same sources with the same flags: with ccache,
    // where it is installed, each is compiled once for all the copies of a
    // test run, and of the runs after it. The cache is the one the presets
    // compile through (compiler_cache_dir()), so that a fresh clone's copies
    // find the objects of the last run's; paths are seen from the copy, so
    // that one copy's objects serve another's. (The objects' debug
    // information then names the first copy's files, and the compiler's
    // messages name them relative to the copy: a test that reads either
    // turns share_compiles_ off, and then only the course's tool, which
    // ./course builds in every copy and no test reads so, is shared:
    // tests/harness/tree_compiler.)
    void share_compiles(course::Env& env) const
    {
        if (access("/usr/bin/ccache", X_OK) != 0)
            return;
        env.push_back(std::string("CMAKE_CXX_COMPILER_LAUNCHER=") +
                      course::build_paths::repository + "/tests/harness/tree_compiler");
        env.push_back(std::string("COURSE_TREE_SHARE=") + (share_compiles_ ? "all" : "tool"));
        env.push_back("CCACHE_DIR=" + compiler_cache_dir());
        env.push_back("CCACHE_BASEDIR=" + dir_.string());
        env.push_back("CCACHE_NOHASHDIR=true");
    }
    bool share_compiles_ = true;

    // ccache's cache as this test's own environment names it, which is the
    // presets' (~/.cache/ccache unless CCACHE_DIR or ccache's configuration
    // says otherwise): a child gets none of that environment of ours.
    static const std::string& compiler_cache_dir()
    {
        static const std::string dir = [] {
            course::Env env;
            for (const char* name :
                 {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "CCACHE_DIR", "CCACHE_CONFIGPATH"}) {
                if (const char* value = std::getenv(name))
                    env.push_back(std::string(name) + "=" + value);
            }
            auto r = course::run(course::Spawn("/usr/bin/ccache", {"-k", "cache_dir"}, env), "");
            std::string found = r.out.substr(0, r.out.find('\n'));
            EXPECT_TRUE(r.exit.code == 0 && !found.empty()) << "ccache -k cache_dir: " << r.err;
            return found;
        }();
        return dir;
    }

    course::Result run(std::vector<std::string> args, std::string_view input = "",
                       course::Env env = course::utf8_env()) const
    {
        return course::run(course(std::move(args), std::move(env)), input, build_time);
    }

    // Replaces the one occurrence of FROM in the file.
    void edit(const std::string& file, const std::string& from, const std::string& to) const
    {
        std::string text = course::read_file(dir_ / file);
        auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << file << " has no \"" << from << "\"";
        text.replace(at, from.size(), to);
        std::ofstream(dir_ / file, std::ios::binary | std::ios::trunc) << text;
    }

    // The number of the first line of FILE that holds TEXT (0: none).
    int line_of(const std::string& file, const std::string& text) const
    {
        std::string all = course::read_file(dir_ / file);
        auto at = all.find(text);
        if (at == std::string::npos)
            return 0;
        return static_cast<int>(std::count(all.begin(), all.begin() + at, '\n')) + 1;
    }

    // Line NUMBER of FILE (from 1), without its line end.
    std::string source_line(const std::string& file, int number) const
    {
        std::istringstream all(course::read_file(dir_ / file));
        std::string line;
        for (int i = 0; i < number && std::getline(all, line); ++i) {}
        return line;
    }

    // NAME, or NAME2, NAME3, ...: the first that no lesson, program of one's
    // own or line of programs.txt in the copy has (a teacher may have added
    // a lesson named as a test's example).
    std::string unused_name(const std::string& name) const
    {
        const std::string list = course::read_file(dir_ / "lessons/programs.txt");
        auto taken = [&](const std::string& n) {
            return std::filesystem::exists(dir_ / "lessons" / n) ||
                   std::filesystem::exists(dir_ / "my" / n) ||
                   list.find("\n" + n + " ") != std::string::npos ||
                   list.find("\n" + n + "|") != std::string::npos || list.rfind(n + " ", 0) == 0;
        };
        std::string found = name;
        for (int i = 2; taken(found); ++i)
            found = name + std::to_string(i);
        return found;
    }

    // Every file of the copy with its bytes; without what ./course keeps in
    // build/, with `builds`.
    std::map<std::string, std::string> files(bool builds = true) const
    {
        std::map<std::string, std::string> all;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir_)) {
            std::string name = std::filesystem::relative(e.path(), dir_).string();
            if (builds || (name != "build" && name.rfind("build/", 0) != 0))
                all[name] = e.is_regular_file() ? course::read_file(e.path()) : "/";
        }
        return all;
    }

    std::filesystem::path dir_;
};

}  // namespace course_tree
