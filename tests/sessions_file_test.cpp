// The sessions file as `course_tool` reads it: a line that breaks its
// rules is named by file and line and nothing is run; every byte survives
// the file's quoting, typed in and written back; and `record` keeps what it
// did not change as the teacher wrote it.
#include "build_paths.h"
#include "course/support/files.h"
#include "harness.h"
#include "tables.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A sessions file of its own for each case, removed afterwards.
class SessionsFile : public testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "sessions.XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
    std::string read() const { return course::read_file(file()); }
    std::string file() const { return (dir_ / "sessions.txt").string(); }

    // course_tool VERB on the file, with /bin/cat as the program: what is
    // typed is what it writes.
    course::Result tool(const std::string& verb, const std::string& name = "cat",
                        const std::string& program = "/bin/cat") const
    {
        return course::run(course::Spawn(course::build_paths::course_tool,
                                         {verb, "--sessions", file(), "--program", program, name},
                                         {"COURSE_LANGUAGE=en"}),
                           "");
    }

    fs::path dir_;
};

struct Broken {
    const char* name;
    std::string text;
    std::string error;  // what course_tool says, after "FILE:"
};
void PrintTo(const Broken& b, std::ostream* os)
{
    *os << b.name;
}

// What each broken line is told is tests/unit/quoting_test.cpp's table; here,
// what the tool does with such a file: a line of each kind of fault (the
// quoting, the cases).
const Broken broken[] = {
    {"NoClosingQuote", "case A\nin \"abc\n", "2: the text has no closing \"\n"},
    {"TwoCasesOneName", "case A\ncase A\n", "2: a second case named A\n"},
};

class BrokenSessionsFile : public SessionsFile, public testing::WithParamInterface<Broken> {};

TEST_P(BrokenSessionsFile, IsNamedByLineAndNothingRuns)
{
    write(GetParam().text);
    for (const char* verb : {"check", "record"}) {
        auto r = tool(verb);
        EXPECT_EQ(r.exit.code, 2) << verb;
        EXPECT_EQ(r.err, file() + ":" + GetParam().error) << verb;
        EXPECT_EQ(r.out, "") << verb;
    }
    EXPECT_EQ(read(), GetParam().text) << "a broken file is left as it is";
}

INSTANTIATE_TEST_SUITE_P(Lines, BrokenSessionsFile, testing::ValuesIn(broken),
                         [](const auto& info) { return std::string(info.param.name); });

// A program without sessions is not checked: record would take what it
// writes now for the truth, which for a student's program it is not, so
// check names both ways, grade's first, and the status is that of a file
// that cannot be used.
TEST_F(SessionsFile, CheckWithoutSessionsNamesGradeAndRecord)
{
    auto r = tool("check");
    EXPECT_EQ(r.exit.code, 2);
    EXPECT_EQ(r.err, "course: cat has no recorded sessions (" + file() +
                         "). A student's program is checked against an exercise with: ./course "
                         "grade EXERCISE FOLDER. Your own solution's output becomes its cases "
                         "with: ./course record cat\n");
    EXPECT_FALSE(fs::exists(file()));
}

// Every byte, typed as \xHH, comes back through cat as the same byte: record
// writes the output in the file's own quoting, and check reads it back.
TEST_F(SessionsFile, EveryByteSurvivesTheQuoting)
{
    static const char hex[] = "0123456789abcdef";
    std::string typed;
    for (int b = 0; b < 256; ++b)
        typed += std::string("\\x") + hex[b >> 4] + hex[b & 15];
    write("case Bytes\nin  \"" + typed + "\"\n");
    auto recorded = tool("record");
    ASSERT_EQ(recorded.exit.code, 0) << recorded.err;
    auto checked = tool("check");
    EXPECT_EQ(checked.exit.code, 0) << checked.err << read();
    EXPECT_EQ(checked.err, "course: cat: 1 case matches\n");
}

// What a teacher wrote and record did not change stays as it was written:
// comments, a repeated text, the order of the lines; new output is written
// a line a step, with a blank at a line's end inside the quotes, Cyrillic as
// it is, and each `in` where the program read it.
TEST_F(SessionsFile, RecordKeepsWhatItDidNotChange)
{
    const std::string kept = "# Why this case is here.\n"
                             "case Repeated\n"
                             "in  \"ab\" * 3\n"
                             "out \"ab\" * 3\n"
                             "in  \"\\n\"\n"
                             "out \"\\n\"\n"
                             "eof\n"
                             "\n";
    write("# The head.\n\n" + kept + "case New\nin  \"Ёж \\n\"\nin  \"x\\n\"\neof\n");
    auto recorded = tool("record");
    ASSERT_EQ(recorded.exit.code, 0) << recorded.err;
    EXPECT_EQ(read(), "# The head.\n\n" + kept +
                          "case New\n"
                          "in  \"Ёж \\n\"\n"
                          "out \"Ёж \\n\"\n"
                          "in  \"x\\n\"\n"
                          "out \"x\\n\"\n"
                          "eof\n");
    EXPECT_EQ(recorded.err, "course: cat, case New: recorded anew\n"
                            "  before (-) and now (+):\n"
                            "    + \"Ёж \\n\"\n"
                            "    + \"x\\n\"\n"
                            "course: cat: 1 of 2 cases recorded anew in " +
                                file() + "\n");
    EXPECT_EQ(tool("record").err, "course: cat: nothing changed\n");
}

// cat reads to the end of its input; a case without `eof` does not give
// that, and record says so and leaves the case as it was.
TEST_F(SessionsFile, RecordNamesInputThatTheCaseDoesNotGive)
{
    const std::string text = "case Line\nin  \"a\\n\"\n";
    write(text);
    auto recorded = tool("record");
    EXPECT_EQ(recorded.exit.code, 1);
    EXPECT_EQ(recorded.err, "course: cat, case Line: the program asks for input that the case does "
                            "not give, after \"a\\n\"; write an `in \"...\"` line into the case "
                            "(or `eof` where the input ends), then record again\n");
    EXPECT_EQ(read(), text);
    EXPECT_EQ(tool("check").exit.code, 1);
}

// The program that ./course new writes asks for a name. Its first
// recording types nothing: record says what to write and keeps the case only
// up to the question, so no case claims that it reads nothing. With the
// line written, it records the whole session, and check passes.
TEST_F(SessionsFile, NewLessonTemplateAsksForTheLineToWrite)
{
    auto first = tool("record", "my_lesson", course::build_paths::new_lesson);
    EXPECT_EQ(first.exit.code, 1);
    EXPECT_NE(first.err.find("course: my_lesson, case Usual: the program asks for input that the "
                             "case does not give, after \"Как тебя зовут?\\n\"; write an `in "
                             "\"...\"` line into the case"),
              std::string::npos)
        << first.err;
    std::string started = read();
    const std::string usual = "case Usual\n"
                              "out \"Моя программа new_lesson\\n\"\n"
                              "out \"Как тебя зовут?\\n\"\n";
    ASSERT_GE(started.size(), usual.size()) << started;
    EXPECT_EQ(started.substr(started.size() - usual.size()), usual);
    EXPECT_EQ(tool("check", "my_lesson", course::build_paths::new_lesson).exit.code, 1);

    write(started.replace(started.find("case Usual\n"), 11, "case Usual\nin  \"Аня\\n\"\n"));
    auto second = tool("record", "my_lesson", course::build_paths::new_lesson);
    EXPECT_EQ(second.exit.code, 0) << second.err;
    EXPECT_NE(read().find("case Usual\n"
                          "out \"Моя программа new_lesson\\n\"\n"
                          "out \"Как тебя зовут?\\n\"\n"
                          "in  \"Аня\\n\"\n"
                          "out \"Привет, Аня!\\n\"\n"
                          "key\n"),
              std::string::npos)
        << read();
    auto checked = tool("check", "my_lesson", course::build_paths::new_lesson);
    EXPECT_EQ(checked.exit.code, 0) << checked.err;
}

}  // namespace
