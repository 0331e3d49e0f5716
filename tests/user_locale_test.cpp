// Which encoding the code-page set-up chooses on Linux: the user's own when it
// can show Cyrillic, UTF-8 otherwise. The non-UTF-8 locales are compiled into
// the build's directory with localedef, so the test needs no system locales:
// KOI8-R, one byte a letter; GB18030, where a letter takes two bytes and
// other characters four, whose decoder is the C library's; Latin-1, which has
// no Cyrillic letters.
#include "lessons.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <iconv.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// UTF-8 text in another character set, by the C library's converters.
std::string in_charset(const std::string& utf8, const char* charset)
{
    iconv_t cd = iconv_open(charset, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "no converter to " << charset;
        return {};
    }
    std::string in = utf8;
    std::string out(in.size() * 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    std::size_t src_left = in.size(), dst_left = out.size();
    if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1))
        ADD_FAILURE() << "cannot convert to " << charset << ": " << utf8;
    iconv_close(cd);
    out.resize(out.size() - dst_left);
    return out;
}

// A lesson's output in a character set, with bytes that are no text in it
// as the line it read back (in the place of "\x01").
std::string with_raw_line(const std::string& utf8, const char* charset, const std::string& line)
{
    std::string out = in_charset(utf8, charset);
    out.replace(out.find('\x01'), 1, line);
    return out;
}

struct Case {
    const char* name;
    const char* compile;  // the locale that localedef makes for it, or null
    course::Env env;      // LOCPATH is added
    const char* lesson;
    std::string input;
    std::string output;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The locale DEF ("ru_RU:KOI8-R:ru_RU.KOI8-R": the source, the character set
// and the locale's name), compiled by localedef once for the clone's builds,
// beside them (build/test-locales, where the presets build in build/PRESET):
// the directory to give as LOCPATH, which holds it alone. GB18030's takes
// localedef many seconds, and the rows, the test programs and the presets of
// a run share it: one makes it while the others wait on a lock, and it is
// made aside and renamed into place, so that one cut short leaves none half
// made.
std::string compiled_locale(const std::string& def)
{
    namespace fs = std::filesystem;
    const auto a = def.find(':'), b = def.rfind(':');
    const std::string name = def.substr(b + 1);
    const fs::path all = fs::path(course::build_dir()).parent_path() / "test-locales";
    const fs::path dir = all / name;
    fs::create_directories(all);
    // Held until this function returns (or the program ends).
    const int lock = open((all / (name + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        ADD_FAILURE() << "cannot lock " << all / (name + ".lock");
        return {};
    }
    struct Unlock {
        int fd;
        ~Unlock() { close(fd); }
    } unlock{lock};
    if (fs::exists(dir / name / "LC_CTYPE"))
        return dir.string();
    std::string tmpl = (all / ".making.XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a directory in " << all;
        return {};
    }
    auto r = course::run(
        {"/usr/bin/localedef",
         {"-i", def.substr(0, a), "-f", def.substr(a + 1, b - a - 1), tmpl + "/" + name},
         {"I18NPATH=/usr/share/i18n"}},
        "", 60s);
    if (!r.exit.exited || r.exit.code != 0) {
        ADD_FAILURE() << "localedef (Debian's locales package) could not build " << def << "\n"
                      << r.err;
        fs::remove_all(tmpl);
        return {};
    }
    fs::rename(tmpl, dir);
    return dir.string();
}

class UserLocale : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        if (const char* def = GetParam().compile) {
            locales_ = compiled_locale(def);
            ASSERT_FALSE(locales_.empty());
            return;
        }
        // No locale at all.
        char dir[] = "/tmp/course-locales-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        locales_ = empty_ = dir;
    }
    void TearDown() override
    {
        if (!empty_.empty())
            std::filesystem::remove_all(empty_);
    }
    std::string locales_;  // LOCPATH
    std::string empty_;    // an empty one of the case's own
};

TEST_P(UserLocale, WritesAndReadsInTheChosenEncoding)
{
    const Case& c = GetParam();
    course::Env env = c.env;
    env.push_back("LOCPATH=" + locales_);
    auto r = course::run(course::Spawn(course::program(c.lesson), {}, env), c.input);
    EXPECT_EQ(r.out, c.output);
    EXPECT_EQ(r.exit.code, 0);
}

// A lesson's recorded case with another line written back.
std::string russian_echo(std::string_view line)
{
    return course::echoed("russian_echo", "Cyrillic", line);
}

const char* const koi8r = "ru_RU:KOI8-R:ru_RU.KOI8-R";
const char* const gb18030 = "zh_CN:GB18030:zh_CN.GB18030";
const char* const latin1 = "en_US:ISO-8859-1:en_US.ISO-8859-1";

INSTANTIATE_TEST_SUITE_P(
    Locales, UserLocale,
    testing::Values(
        // KOI8-R shows Cyrillic: the user's terminal gets its own bytes.
        Case{"Koi8r",
             koi8r,
             {"LANG=ru_RU.KOI8-R"},
             "russian_echo",
             in_charset("Привет\n", "KOI8-R"),
             in_charset(russian_echo("Привет\n"), "KOI8-R")},
        Case{"Koi8rFromLcAll",
             koi8r,
             {"LANG=C", "LC_ALL=ru_RU.KOI8-R"},
             "russian_echo",
             in_charset("Привет\n", "KOI8-R"),
             in_charset(russian_echo("Привет\n"), "KOI8-R")},
        // GB18030 has every character: a letter in two bytes, 😀 in four.
        Case{"Gb18030",
             gb18030,
             {"LANG=zh_CN.GB18030"},
             "russian_echo",
             in_charset("Привет 😀\n", "GB18030"),
             in_charset(russian_echo("Привет 😀\n"), "GB18030")},
        // A lead byte cut by the line end: the wide line read stops at the
        // line end, and the numbers after it are read whole.
        Case{"Gb18030CutBeforeLineEnd",
             gb18030,
             {"LANG=zh_CN.GB18030"},
             "builtin_types",
             "\x81"
             "5\n10 20\n",
             with_raw_line(course::echoed("builtin_types", "TenAndTwenty", "\x01"), "GB18030",
                           "\x81"
                           "5\n")},
        Case{"Gb18030CutByEndOfInput",
             gb18030,
             {"LANG=zh_CN.GB18030"},
             "russian_echo",
             "ab\x81\x35\x81",
             with_raw_line(russian_echo("\x01"), "GB18030", "ab\x81\x35\x81\n")},
        // Latin-1 has no Cyrillic letters: UTF-8 instead of question marks.
        Case{"Latin1FallsBackToUtf8",
             latin1,
             {"LANG=en_US.ISO-8859-1"},
             "russian_echo",
             "Эхо\n",
             russian_echo("Эхо\n")},
        Case{"UnknownLocaleFallsBackToUtf8",
             nullptr,
             {"LANG=xx_XX.NOPE"},
             "russian_echo",
             "Эхо\n",
             russian_echo("Эхо\n")},
        Case{"CLocaleFallsBackToUtf8",
             nullptr,
             {"LC_ALL=C"},
             "russian_echo",
             "Эхо\n",
             russian_echo("Эхо\n")},
        Case{"PosixFallsBackToUtf8",
             nullptr,
             {"LANG=POSIX"},
             "russian_echo",
             "Эхо\n",
             russian_echo("Эхо\n")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
