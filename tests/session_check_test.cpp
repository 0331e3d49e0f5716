// A program held to its whole session, not only its bytes: small programs
// that write exactly the case's bytes through pipes but read or wait in the
// wrong place get the fault named, through check_case and through
// `course_tool check` (its words and its exit status).
#include "build_paths.h"
#include "course/checking/check.h"
#include "harness.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The session of tests/session_faults/right.cpp, with the key wait or not,
// and with the end of input (a second read) or not.
std::string session(bool key, bool eof = false)
{
    // Builds the text of one case: eof puts "eof\n" between the typed name and the greeting, and
    // key adds "key\n" after the greeting, so session(true, true) has six lines: case, out, in,
    // eof, out, key.
    return std::string("case Usual\n"
                       "out \"Name?\\n\"\n"
                       "in  \"Ann\\n\"\n") +
           (eof ? "eof\n" : "") + "out \"Hi, Ann\\n\"\n" + (key ? "key\n" : "");
}

// One row per program and case text: the verdict and English reason that check_case must give, and
// the reason the tool must print word for word.
struct Row {
    const char* name;
    const char* program;  // in tests/session_faults/
    std::string sessions;
    course::Verdict verdict;
    std::string reason;  // in English
};
// Gives the row's name to gtest, which otherwise prints a row as raw bytes in failure messages.
void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.name;
}

// Several programs appear under more than one case text: right passes with key, fails without it
// and fails with eof, and reads_more passes only where the case has eof.
const Row rows[] = {
    {"Right", "right", session(true), course::Verdict::None, ""},
    {"ReadsBeforeItsPrompt", "reads_early", session(true), course::Verdict::Input,
     "it reads input before it writes \"Name?\\n\""},
    {"WaitsWhereTheCaseHasNoKey", "right", session(false), course::Verdict::Key,
     "it waits for a key after \"Hi, Ann\\n\", where the case has no key wait"},
    {"NoWaitWhereTheCaseHasOne", "no_key", session(true), course::Verdict::Key,
     "it does not wait for a key after \"Hi, Ann\\n\", where the case has `key`"},
    {"ReadsMoreThanTheCaseGives", "reads_more", session(true), course::Verdict::Input,
     "it asks for more input than the case gives, after \"Name?\\n\""},
    {"ReadsToTheEndWhereTheCaseSaysSo", "reads_more", session(true, true), course::Verdict::None,
     ""},
    {"KeepsReadingPastTheEnd", "reads_on", session(true, true), course::Verdict::Input,
     "it keeps asking for input after the end of the input"},
    // The case's `eof` is one end of input: a read after it would wait at a
    // terminal.
    {"ReadsAgainAfterTheEnd", "reads_again", session(true, true), course::Verdict::Input,
     "it asks for more input than the case gives, after \"Name?\\n\""},
    {"EndOfInputThatItNeverReads", "right", session(true, true), course::Verdict::Input,
     "it does not read to the end of the input, where the case has `eof` after \"Name?\\n\""},
};

class SessionCheck : public testing::TestWithParam<Row> {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the XXXXXX inside the string's own buffer, so tmpl then names the new
        // folder, one for each test.
        std::string tmpl = (fs::temp_directory_path() / "session_check.XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The case is written to disk before each test, as CheckSaysSoAndFails hands the tool a
        // file; binary mode keeps the bytes unchanged.
        std::ofstream(file(), std::ios::binary) << GetParam().sessions;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string file() const { return (dir_ / "sessions.txt").string(); }
    // GetParam is static in gtest's parameter interface, so this helper can be static too.
    static std::string program()
    {
        return std::string(course::build_paths::session_faults_dir) + "/" + GetParam().program;
    }

    fs::path dir_;
};

TEST_P(SessionCheck, TheFaultIsNamed)
{
    const Row& row = GetParam();
    // Every row holds exactly one case; the assertion stops the test before cases[0] is read from
    // an empty list.
    course::Sessions s = course::parse_sessions(row.sessions, "sessions.txt");
    ASSERT_EQ(s.cases.size(), 1U);
    course::CaseResult r = course::check_case(program(), s.cases[0]);
    // Every row's program writes the case's bytes exactly, so the verdict must come from reading
    // or waiting in the wrong place, not from the output.
    EXPECT_EQ(r.run.out, s.cases[0].output()) << "the same bytes through pipes";
    // Compared as integers so that gtest can print both sides; the message adds the verdict's word
    // and the reason got.
    EXPECT_EQ(static_cast<int>(r.verdict), static_cast<int>(row.verdict))
        << course::verdict_word(r.verdict) << ": " << r.reason;
    EXPECT_EQ(r.reason, row.reason);
}

TEST_P(SessionCheck, CheckSaysSoAndFails)
{
    const Row& row = GetParam();
    // The tool runs as a process of its own, in English through COURSE_LANGUAGE, with no input and
    // thirty seconds at most; "fault" is the name its report uses.
    auto r =
        course::run(course::Spawn(course::build_paths::course_tool,
                                  {"check", "--sessions", file(), "--program", program(), "fault"},
                                  {"COURSE_LANGUAGE=en"}),
                    "", std::chrono::seconds(30));
    if (row.verdict == course::Verdict::None) {
        EXPECT_EQ(r.exit.code, 0) << r.err;
        EXPECT_EQ(r.err, "course: fault: 1 case matches\n");
        return;
    }
    // A failing case gives status 1: the reason after the name and case, the typed input quoted,
    // then the count of differing cases.
    EXPECT_EQ(r.exit.code, 1) << r.err;
    EXPECT_EQ(r.err, "course: fault, case Usual: " + row.reason +
                         "\n"
                         "  typed:\n"
                         "    \"Ann\\n\"\n"
                         "course: fault: 1 of 1 cases differ\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, SessionCheck, testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

// The same fault in Russian, under a Russian locale.
TEST(SessionCheckWords, InRussian)
{
    // A fixed name in the shared temporary folder; it is removed right after the run, before any
    // expectation can end the test.
    const std::string sessions = (fs::temp_directory_path() / "session_check_ru.txt").string();
    std::ofstream(sessions, std::ios::binary) << session(true);
    auto r = course::run(
        course::Spawn(course::build_paths::course_tool,
                      {"check", "--sessions", sessions, "--program",
                       std::string(course::build_paths::session_faults_dir) + "/reads_early",
                       "fault"},
                      {"COURSE_LANGUAGE=ru"}),
        "", std::chrono::seconds(30));
    fs::remove(sessions);
    EXPECT_EQ(r.exit.code, 1);
    // Only the Russian line of the fault is looked for in the report; the name, the case's name
    // and the quoted prompt stay as written.
    EXPECT_NE(r.err.find("course: fault, случай Usual: программа читает ввод раньше, чем выводит "
                         "\"Name?\\n\"\n"),
              std::string::npos)
        << r.err;
}

}  // namespace
