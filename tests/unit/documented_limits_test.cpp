// The guides state the limits of a run in figures; the figures are the
// code's (limits.h). Each row is a way a guide states one limit, the words
// before and after its figure: the guide must still state it that way, and every such figure in it
// must be the code's, so a limit changed in the code and not in a guide is caught here.
#include "course/limits/limits.h"
#include "paths.h"

#include <cctype>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

// Names which of the code's limits a statement in a guide gives; value_of turns each into the
// figure the guide is expected to write.
enum class Limit { Time, Wall, Output, Memory };

// Reads the limits of a default-built course::Limits and converts each to the unit the guides use:
// whole seconds for time and wall, MiB for output and memory. Shifting right by 20 divides by
// 1048576, so 67108864 bytes give 64. Both conversions truncate: 1500 ms gives 1 s, and 1.5 MiB
// gives 1.
long value_of(Limit limit)
{
    const course::Limits base;
    switch (limit) {
    case Limit::Time: return static_cast<long>(duration_cast<seconds>(base.time).count());
    case Limit::Wall: return static_cast<long>(duration_cast<seconds>(base.wall()).count());
    case Limit::Output: return static_cast<long>(base.output >> 20);
    case Limit::Memory: return static_cast<long>(base.memory >> 20);
    }
    // Reached only by a value outside the four enumerators. The figures compared with it are digit
    // runs, so they are never negative and can never equal it.
    return -1;
}

// The file, its lines joined by single blanks: a figure and its unit may
// stand on two lines.
const std::string& text_of(const char* file)
{
    // Each guide is read once per test process and shared by every row that names it. The returned
    // references stay valid because std::map never moves its nodes.
    static std::map<std::string, std::string> texts;
    // try_emplace inserts an empty text only for a file not seen yet; added is false when the text
    // is already cached.
    auto [it, added] = texts.try_emplace(file);
    if (!added)
        return it->second;
    // If the file cannot be opened, the loop reads nothing and the text stays empty and cached.
    // Every row for that file then fails its found check.
    std::ifstream in(std::string(unit::source_dir) + "/" + file);
    std::string& text = it->second;
    // Line ends become blanks, and a blank that follows a blank is dropped, so a figure and unit
    // split across lines read as one phrase. For example, "64\nMiB" becomes "64 MiB", which
    // matches " MiB of output". Tabs are kept as they are.
    for (char c; in.get(c);) {
        if (c == '\n')
            c = ' ';
        if (c != ' ' || text.empty() || text.back() != ' ')
            text += c;
    }
    return text;
}

struct Statement {
    const char* name;
    const char* file;
    // The text that must sit directly before the digits and directly after them. An empty before
    // accepts any figure that ends where after begins.
    const char* before;  // the words around the figure
    const char* after;
    Limit limit;
};
void PrintTo(const Statement& s, std::ostream* os)
{
    *os << s.name;
}

// clang-format off
const Statement statements[] = {
    {"ReadmeTime", "README.md", "", " seconds of processor time", Limit::Time},
    {"ReadmeWall", "README.md", "processor time and ", " by the clock", Limit::Wall},
    {"ReadmeOutput", "README.md", "", " MiB of output", Limit::Output},
    {"ReadmeMemory", "README.md", "", " MiB of memory", Limit::Memory},
    {"ReadmeRuTime", "README.ru.md", "", " секунд процессорного времени", Limit::Time},
    {"ReadmeRuWall", "README.ru.md", "времени и ", " по часам", Limit::Wall},
    {"ReadmeRuOutput", "README.ru.md", "", " МиБ вывода", Limit::Output},
    {"ReadmeRuMemory", "README.ru.md", "", " МиБ памяти", Limit::Memory},
    {"TeachersTime", "TEACHERS.md", "", " s of processor time", Limit::Time},
    {"TeachersTimeUnlessSet", "TEACHERS.md", "(", " s unless set)", Limit::Time},
    {"TeachersTimeVerdict", "TEACHERS.md", "its processor time (", " s:", Limit::Time},
    {"TeachersWall", "TEACHERS.md", "processor time and ", " s by the clock", Limit::Wall},
    {"TeachersOutput", "TEACHERS.md", "the larger of ", " MiB and ten times", Limit::Output},
    {"TeachersMemory", "TEACHERS.md", "It may use ", " MiB of memory", Limit::Memory},
    {"TeachersMemoryUnlessSet", "TEACHERS.md", "(", " MiB unless set)", Limit::Memory},
    {"TeachersMemoryVerdict", "TEACHERS.md", "than its limit (", " MiB)", Limit::Memory},
    {"TeachersRuTime", "TEACHERS.ru.md", "", " с процессорного времени", Limit::Time},
    {"TeachersRuTimeUnlessSet", "TEACHERS.ru.md", "без строки — ", " с)", Limit::Time},
    {"TeachersRuTimeVerdict", "TEACHERS.ru.md", "процессорное время (", " с:", Limit::Time},
    {"TeachersRuWall", "TEACHERS.ru.md", "времени и ", " с по часам", Limit::Wall},
    {"TeachersRuOutput", "TEACHERS.ru.md", "больше из ", " МиБ и десяти", Limit::Output},
    {"TeachersRuMemory", "TEACHERS.ru.md", "может занять ", " МиБ памяти", Limit::Memory},
    {"TeachersRuMemoryUnlessSet", "TEACHERS.ru.md", "без строки — ", " МиБ)", Limit::Memory},
    {"TeachersRuMemoryVerdict", "TEACHERS.ru.md", "положено (", " МиБ)", Limit::Memory},
    {"MaintainersTime", "MAINTAINERS.md", "limit of processor time (", " s:", Limit::Time},
    {"MaintainersOutput", "MAINTAINERS.md", "the larger of ", " MiB and ten times", Limit::Output},
    {"MaintainersMemory", "MAINTAINERS.md", "memory cap (", " MiB of resident", Limit::Memory},
};
// clang-format on

class DocumentedLimits : public testing::TestWithParam<Statement> {};

TEST_P(DocumentedLimits, AreTheCodes)
{
    const Statement& s = GetParam();
    const std::string& text = text_of(s.file);
    const std::string before = s.before;
    int found = 0;
    // Every occurrence of after is tried. Searching again from at + 1 means no occurrence is
    // skipped, so a phrase used several times has each of its figures checked.
    for (auto at = text.find(s.after); at != std::string::npos; at = text.find(s.after, at + 1)) {
        auto figure = at;
        // Walks back over the digits that end right at the match. For example, in "up to 64 MiB of
        // memory" with after " MiB of memory", figure ends two characters before at.
        while (figure > 0 && std::isdigit(static_cast<unsigned char>(text[figure - 1])))
            --figure;
        // Skips an occurrence with no digits before it, or one not preceded by before. The size
        // test keeps figure - before.size() from wrapping below zero. Skipped occurrences are
        // neither checked nor counted.
        if (figure == at || figure < before.size() ||
            text.compare(figure - before.size(), before.size(), before) != 0)
            continue;
        ++found;
        // Each matched figure must be the code's value. On failure the message shows before, the
        // figure and up to 20 characters after it; substr stops at the end of the text.
        EXPECT_EQ(std::stol(text.substr(figure, at - figure)), value_of(s.limit))
            << s.file << ": "
            << text.substr(figure - before.size(), at - figure + before.size() + 20);
    }
    // At least one match is required, so a guide reworded until the phrase disappears fails here
    // instead of passing with nothing checked.
    EXPECT_GT(found, 0) << s.file << " no longer says \"" << s.before << "N" << s.after << "\"";
}

// Names each test after its row, so a failure says which guide and limit it concerns.
INSTANTIATE_TEST_SUITE_P(Guides, DocumentedLimits, testing::ValuesIn(statements),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
