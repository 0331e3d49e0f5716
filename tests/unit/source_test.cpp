// A line of the student's source, as the advice reads it: the file a report
// names may be anything (the program may have written the report itself), so
// only a regular file is read, and only so far.
#include "course/advice/source.h"
#include "fixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

struct Lines {
    const char* name;
    const char* file;  // below the fixture's directory, or absolute
    int number;
    std::string line;
};
void PrintTo(const Lines& l, std::ostream* os)
{
    *os << l.name;
}

const Lines source_lines[] = {
    {"SecondLine", "main.cpp", 2, "    return 0;"},
    {"LastLineWithoutItsEnd", "main.cpp", 3, "}"},
    {"CarriageReturnDropped", "windows.cpp", 1, "int main()"},
    {"PastTheEnd", "main.cpp", 4, ""},
    {"LineZero", "main.cpp", 0, ""},
    {"LongLineCut", "long.cpp", 1, std::string(4096, 'x')},
    {"NoSuchFile", "nothing.cpp", 1, ""},
    {"Directory", "folder", 1, ""},
#ifndef _WIN32
    {"Fifo", "fifo", 1, ""},
    {"EndlessDevice", "/dev/zero", 1, ""},
    {"LinkToADevice", "zero.cpp", 1, ""},
#endif
};

class SourceLine : public unit::TreeFixture, public testing::WithParamInterface<Lines> {};

TEST_P(SourceLine, IsReadFromARegularFileOnly)
{
    write("main.cpp", "int main() {\n    return 0;\n}", -1);
    write("windows.cpp", "int main()\r\n", -1);
    write("long.cpp", std::string(100000, 'x') + "\n", -1);
    dir("folder");
#ifndef _WIN32
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", path("zero.cpp"));
#endif
    const Lines& l = GetParam();
    const std::string file = l.file[0] == '/' ? l.file : path(l.file);
    EXPECT_EQ(course::source_line(file, l.number), l.line);
}

INSTANTIATE_TEST_SUITE_P(Source, SourceLine, testing::ValuesIn(source_lines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
