// ./course run of a student's own program that crashes: after the program's
// own output, what happened in plain words in the student's language, the
// line of their code that matters, where the whole report is, and how to look
// closer. Nothing of the sanitizers' or the libraries' own English reaches the
// screen.
//
// One program of one's own holds every fault, chosen by its argument, so
// that the whole table shares one copy of the tree and one build of it.
#include "course_tree.h"

#include <memory>

namespace {

using namespace std::chrono_literals;

using course_tree::build_time;
using course_tree::russian;

// The faults, a few lines each, after the same output: a line and the start
// of another, with no line end (which a crash must not lose).
const char* const program = R"(#include <cassert>
#include <cstring>
#include <list>
#include <map>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std;

int deeper(int n) { int a[64] = {n}; return deeper(n + 1) + a[n % 64]; }

int big_local(int n)
{
    int big[10000000];
    big[n] = n;
    return big[n / 2];
}

int* dangling(int n)
{
    int local = n;
    int* p = &local;
    return p;
}

int main(int argc, char* argv[])
{
    string fault = argc > 1 ? argv[1] : "";
    int n = argc + 1;  // 3, and the compiler cannot know it
    int a[3] = {1, 2, 3};
    vector<int> v(3);
    int* p = nullptr;
    cout << "before the fault" << endl << n << ", ";
    if (fault == "array") cout << a[n] << endl;
    if (fault == "vector") cout << v[n] << endl;
    if (fault == "null") cout << *p << endl;
    if (fault == "freed") { int* q = new int(n); delete q; cout << *q << endl; }
    if (fault == "overflow") { int big = 2147483647; big += n; cout << big << endl; }
    if (fault == "division") cout << 10 / (n - 3) << endl;
    if (fault == "shift") cout << (1 << (n + 30)) << endl;
    if (fault == "recursion") cout << deeper(n) << endl;
    if (fault == "abort") abort();
    if (fault == "exception") throw runtime_error("no such thing");
    if (fault == "big") cout << big_local(n) << endl;
    if (fault == "dangling") { int* d = dangling(n); cout << *d << endl; }
    if (fault == "grew")
        for (int x : v)
            v.push_back(x);
    if (fault == "stoi") cout << stoi("three") << endl;
    if (fault == "at") cout << v.at(n) << endl;
    if (fault == "substr") cout << fault.substr(n * 4) << endl;
    if (fault == "assert") assert(n > 5);
    if (fault == "newdel") { int* q = new int[n]; delete q; }
    if (fault == "erase") { list<int> l = {1, 2, 3}; for (auto it = l.begin(); it != l.end(); ++it) if (*it == 2) l.erase(it); }
    if (fault == "mapat") { map<string, int> ages = {{"Anna", 20}}; cout << ages.at("Boris") << endl; }
    if (fault == "strcat") { char name[8] = "Ann"; strcat(name, " Petrovna"); cout << name << endl; }
    if (fault == "minus") return -1;
    if (fault == "three") return 3;
    return 0;
}
)";

struct Fault {
    const char* name;
    const char* argument;
    const char* line_holds;  // the text of the line the fault is at
    const char* english;     // a part of what happened, in each language; {2}
    const char* in_russian;  // stands for the number of the line that holds...
    const char* other = "";  // ...this text
};
void PrintTo(const Fault& f, std::ostream* os)
{
    *os << f.name;
}

const Fault faults[] = {
    {"IndexPastAnArray", "array", "fault == \"array\"", "an index past the end of an array",
     "индекс за границей массива"},
    {"IndexPastAVector", "vector", "fault == \"vector\"",
     "an index past the end of a vector or a string", "индекс за границей vector или string"},
    {"NullPointer", "null", "fault == \"null\"", "a null pointer", "нулевой указатель"},
    {"UseAfterFree", "freed", "fault == \"freed\"", "use after free",
     "обращение к освобождённой памяти"},
    {"SignedOverflow", "overflow", "fault == \"overflow\"", "signed overflow",
     "переполнение знакового целого"},
    {"DivisionByZero", "division", "fault == \"division\"", "division by zero: an integer",
     "деление на ноль: целое"},
    {"ShiftTooFar", "shift", "fault == \"shift\"", "a shift too far", "слишком далёкий сдвиг"},
    {"EndlessRecursion", "recursion", "int deeper",
     "stack overflow: a call that never ends: deeper() is called again and again",
     "переполнение стека: вызов, который никогда не кончается: deeper() вызывается снова и "
     "снова"},
    {"BigLocalArray", "big", "int big[10000000];",
     "stack overflow: the local variable 'big' takes 38 MB, more than the stack holds",
     "переполнение стека: локальная переменная 'big' занимает 38 МБ, больше, чем вмещает стек"},
    {"LocalThatIsGone", "dangling", "int* d = dangling(n)",
     "a pointer or reference to a local variable that is gone: 'local' (line {2}) belonged to "
     "dangling()",
     "указатель или ссылка на локальную переменную, которой уже нет: 'local' (строка {2}) "
     "принадлежала функции dangling()",
     "int local = n;"},
    {"VectorThatGrewInALoop", "grew", "for (int x : v)",
     "a vector grew while it was in use: push_back() at line {2} moved its elements",
     "vector вырос, пока его использовали: push_back() в строке {2} перенёс его элементы",
     "v.push_back(x);"},
    {"TextThatIsNotANumber", "stoi", "fault == \"stoi\"",
     "stoi() threw an exception that nothing caught: the text is not a number",
     "stoi() бросила исключение, которое никто не перехватил: текст не является числом"},
    {"AtPastTheEnd", "at", "fault == \"at\"",
     "at() threw an exception that nothing caught: the index is past the end",
     "at() бросила исключение, которое никто не перехватил: индекс за концом"},
    {"SubstrPastTheEnd", "substr", "fault == \"substr\"",
     "substr() threw an exception that nothing caught: the start is past the end of the string",
     "substr() бросила исключение, которое никто не перехватил: начало за концом строки"},
    {"FailedAssert", "assert", "fault == \"assert\"",
     "an assert failed: its condition n > 5 is false", "не выполнено условие assert: n > 5 ложно"},
    {"Abort", "abort", "fault == \"abort\"", "abort (SIGABRT)", "аварийное завершение (SIGABRT)"},
    {"ArrayFreedByDelete", "newdel", "fault == \"newdel\"",
     "memory made by new[] and freed by delete",
     "память выделена через new[], а освобождена через delete"},
    {"IteratorAfterErase", "erase", "fault == \"erase\"",
     "an element used after it was removed: erase() of the list at line {2}",
     "элемент использован после того, как его удалили: erase() у list в строке {2}",
     "fault == \"erase\""},
    {"MapAtOfAMissingKey", "mapat", "fault == \"mapat\"",
     "at() threw an exception that nothing caught: the map has no such key",
     "at() бросила исключение, которое никто не перехватил: в map нет такого ключа"},
    {"StringAppendedPastAnArray", "strcat", "fault == \"strcat\"",
     "a string written past the end of a char array: strcat() wrote more letters",
     "строка записана за конец массива char: strcat() записала больше букв"},
    {"UncaughtException", "exception", "fault == \"exception\"",
     "an exception that nothing caught: this line throws std::runtime_error (\"no such thing\")",
     "исключение, которое никто не перехватил: эта строка бросает std::runtime_error (\u00abno "
     "such thing\u00bb)"},
};

// The tree with the program built, once for the whole table.
class Tree : public course_tree::CourseTree {
public:
    void TestBody() override {}
    void make()
    {
        SetUp();
        if (dir_.empty())
            return;
        build_tool();
        share_compiles_ = false;  // the reports name the copy's own files
        ASSERT_EQ(course::run(course({"new", "mine"}), "", build_time).exit.code, 0);
        std::ofstream(dir_ / "my/mine/main.cpp", std::ios::binary | std::ios::trunc) << program;
        // The first crash builds the program.
        auto first = course::run(course({"run", "mine", "abort"}), "", 600s);
        ASSERT_TRUE(first.exit.exited) << first.err;
    }
    bool made() const { return !dir_.empty(); }
    ~Tree() override { TearDown(); }  // at the test program's end
    using CourseTree::course;
    using CourseTree::line_of;
    using CourseTree::TearDown;
};

// The tree of both suites below: the first to start makes it, and it is
// removed when the test program ends.
class SharedTree {
protected:
    static void make_tree()
    {
        if (tree_)
            return;
        tree_ = std::make_unique<Tree>();
        tree_->make();
        // A tree that could not be made is a failure of every case (a skip
        // would hide it), unless there was nothing to make it with (git).
        broken_ = testing::Test::HasFailure();
    }
    static std::unique_ptr<Tree> tree_;
    static bool broken_;
};
std::unique_ptr<Tree> SharedTree::tree_;
bool SharedTree::broken_ = false;

// A table of cases on the shared tree.
template <class Row> class OnTheTree : public testing::TestWithParam<Row>, protected SharedTree {
protected:
    static void SetUpTestSuite() { make_tree(); }
    void SetUp() override
    {
        if (broken_)
            FAIL() << "the tree was not made (the set-up's failure is above)";
        if (!tree_->made())
            GTEST_SKIP() << "no tree to make: git is needed to list the repository's files";
    }
};

class RunTimeFault : public OnTheTree<Fault> {};

TEST_P(RunTimeFault, IsNamedAtItsLineAfterTheProgramsOutput)
{
    const Fault& f = GetParam();
    const std::string where =
        "my/mine/main.cpp:" + std::to_string(tree_->line_of("my/mine/main.cpp", f.line_holds));
    const std::string other = std::to_string(tree_->line_of("my/mine/main.cpp", f.other));
    for (bool ru : {false, true}) {
        SCOPED_TRACE(ru ? "Russian" : "English");
        auto r = course::run(
            tree_->course({"run", "mine", f.argument}, ru ? russian : course::utf8_env()), "", 60s);
        ASSERT_TRUE(r.exit.exited) << r.err;
        EXPECT_EQ(r.out, "before the fault\n3, ");
        EXPECT_GT(r.exit.code, 128) << r.err;
        std::string what =
            ru ? std::string("course: программа аварийно завершилась: ") + f.in_russian
               : std::string("course: the program crashed: ") + f.english;
        for (std::size_t at; (at = what.find("{2}")) != std::string::npos;)
            what.replace(at, 3, other);
        EXPECT_NE(r.err.find(what), std::string::npos) << r.err;
        EXPECT_NE(r.err.find((ru ? "course: где: " : "course: where: ") + where + ": "),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(ru ? "course: весь отчёт: build/run/course-report.txt"
                                : "course: the whole report: build/run/course-report.txt"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(ru ? "course: подробнее: ./course debug mine, затем c, затем bt"
                                : "course: to look closer: ./course debug mine, then c, then bt"),
                  std::string::npos)
            << r.err;
        // The sanitizers' own lines, the C library's and the C++ library's
        // are in the report, not on the screen.
        for (const char* english :
             {"Sanitizer", "runtime error", "terminate called", "Assertion", "what():", "#0 0x"}) {
            EXPECT_EQ(r.err.find(english), std::string::npos) << english << " in:\n" << r.err;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Crash, RunTimeFault, testing::ValuesIn(faults),
                         [](const auto& info) { return std::string(info.param.name); });

// A program that ends by itself, whatever its status, did not crash: the
// status is the program's own, and no crash is told after its output.
struct OwnEnd {
    const char* name;
    const char* argument;
    int status;
};
void PrintTo(const OwnEnd& e, std::ostream* os)
{
    *os << e.name;
}

const OwnEnd own_ends[] = {
    {"ReturnZero", "none", 0},
    {"ReturnThree", "three", 3},
    {"ReturnMinusOne", "minus", 255},
};

class OwnStatus : public OnTheTree<OwnEnd> {};

TEST_P(OwnStatus, IsNoCrash)
{
    const OwnEnd& e = GetParam();
    auto r = course::run(tree_->course({"run", "mine", e.argument}), "", 60s);
    ASSERT_TRUE(r.exit.exited) << r.err;
    EXPECT_EQ(r.exit.code, e.status) << r.err;
    EXPECT_EQ(r.out, "before the fault\n3, ");
    // The build's warnings are repeated at each run; nothing else is said.
    for (const char* said : {"crashed", "signal", "debug"}) {
        EXPECT_EQ(r.err.find(said), std::string::npos) << said << " in:\n" << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Crash, OwnStatus, testing::ValuesIn(own_ends),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
