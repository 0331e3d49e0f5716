// The hint matcher on the compilers' own message lines, with the course's
// hints.txt: which line gets which hint, in which language, and which gets
// none. (tests/course_hints_test.cpp builds broken lessons with the real
// compilers; this is the matcher alone.)
#include "course/advice/hints.h"
#include "paths.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Reads tool/hints.txt from the source tree on the first call and shares it with every test after
// that. If read_hints throws, the exception reaches the calling test, and under the language's
// rule the next call tries the initialisation again.
const course::Hints& table()
{
    static const course::Hints hints =
        course::read_hints(std::string(unit::source_dir) + "/tool/hints.txt");
    return hints;
}

// The hint NAME's text, {1}, {2}, {3} filled in from VALUE split at "|".
std::string text(const char* name, bool russian, const std::string& value = {})
{
    // Builds the expected text from the table itself, not from copies, so the rows name only the
    // hint and its values and stay valid when the wording in hints.txt changes. A name missing
    // from the table yields "no hint NAME", so the failing comparison shows that name.
    const course::Hint* h = table().find(name);
    std::string t = h == nullptr ? "no hint " + std::string(name) : russian ? h->ru : h->en;
    // Each pass takes the text before the first '|' as {n} and keeps the rest. For example,
    // "сoрy|1st, 3rd|'с', 'р'" gives {1} "сoрy", {2} "1st, 3rd" and {3} "'с', 'р'". When the value
    // has no '|', the whole remainder becomes {n} and the later marks are filled with "". An empty
    // value therefore erases all three marks.
    std::string rest = value;
    for (char n = '1'; n <= '3'; ++n) {
        const std::string v = rest.substr(0, rest.find('|'));
        rest = rest.find('|') == std::string::npos ? "" : rest.substr(rest.find('|') + 1);
        const std::string mark = std::string("{") + n + "}";
        // Every occurrence of the mark is replaced; 3 is the length of "{1}", "{2}" and "{3}". The
        // search starts again from the beginning of the text after each replacement.
        for (std::size_t at; (at = t.find(mark)) != std::string::npos;)
            t.replace(at, 3, v);
    }
    return t;
}

// One case for the matcher: what the compiler wrote, the language of the hints, and the hint
// expected on each line, in order. hints and values are read side by side by index, so values must
// have an entry for every hint.
struct Output {
    const char* name;
    // May hold several lines, each ending in '\n', and may include colour escapes (see
    // ClangInColour).
    std::string messages;  // what the compiler wrote
    bool russian;
    // Files under /c appear relative to it, as "a/main.cpp:14: ". Files elsewhere keep their whole
    // path, as in "/elsewhere/x.cpp:3: brace".
    std::vector<std::string> hints;         // "FILE:LINE: " and the hint's name
    std::vector<std::string> values;        // {1} of each
    // When lines is empty, this text is returned for every line of /c/a/main.cpp except 18 and 19.
    std::string source = {};                // /c/a/main.cpp, where a row looks at it
    // When not empty, this map replaces source, and any line number missing from it reads as
    // blank.
    std::map<int, std::string> lines = {};  // or its lines by number, the rest blank
};
// Makes gtest name a failing case by its row name instead of dumping its fields.
void PrintTo(const Output& o, std::ostream* os)
{
    *os << o.name;
}

const Output outputs[] = {
    {"GccSemicolon",
     "/c/a/main.cpp:14:40: error: expected ';' before 'wcout'\n",
     false,
     {"a/main.cpp:14: semicolon"},
     {""}},
    {"GccRussianQuotes",
     "/c/a/main.cpp:18:5: ошибка: нет декларации «wcuot» в этой области видимости\n",
     true,
     {"a/main.cpp:18: undeclared"},
     {"wcuot"}},
    {"GccUtf8Quotes",
     "/c/a/main.cpp:18:5: error: \u2018wcuot\u2019 was not declared in this scope\n",
     false,
     {"a/main.cpp:18: undeclared"},
     {"wcuot"}},
    {"ClangInColour",
     "\x1b[1m/c/a/main.cpp:14:40: \x1b[0m\x1b[0;1;31merror: \x1b[0m\x1b[1mexpected ';' after "
     "expression\x1b[0m\n",
     false,
     {"a/main.cpp:14: semicolon"},
     {""}},
    {"OutsideTheCourseKeepsItsPath",
     "/elsewhere/x.cpp:3:1: error: expected '}' at end of input\n",
     false,
     {"/elsewhere/x.cpp:3: brace"},
     {""}},
    {"OnceForAFile",
     "/c/a/main.cpp:5:1: error: 'cout' was not declared in this scope; did you mean 'std::cout'?\n"
     "/c/a/main.cpp:6:1: error: 'cout' was not declared in this scope; did you mean 'std::cout'?\n",
     false,
     {"a/main.cpp:5: std_name"},
     {"cout"}},
    {"NoFollowOnAfterAMissingSemicolon",
     "/c/a/main.cpp:14:40: error: expected ';' before 'int'\n"
     "/c/a/main.cpp:16:5: error: 'x' was not declared in this scope\n",
     false,
     {"a/main.cpp:14: semicolon"},
     {""}},
    // The mistakes of the first year, in the compilers' own words.
    {"MainWithoutIntGcc",
     "/c/a/main.cpp:2:1: warning: ISO C++ forbids declaration of \u2018main\u2019 with no type "
     "[-Wpedantic]\n",
     false,
     {"a/main.cpp:2: main_int"},
     {""}},
    {"MainWithoutIntGccRussian",
     "/c/a/main.cpp:2:1: предупреждение: ISO C++ запрещает декларации «main» без типа "
     "[-Wpedantic]\n",
     true,
     {"a/main.cpp:2: main_int"},
     {""}},
    {"MainWithoutIntClang14",
     "/c/a/main.cpp:2:1: error: C++ requires a type specifier for all declarations\n",
     false,
     {"a/main.cpp:2: main_int"},
     {""},
     "main()"},
    {"MainWithoutIntClang19",
     "/c/a/main.cpp:2:1: error: a type specifier is required for all declarations\n",
     false,
     {"a/main.cpp:2: main_int"},
     {""},
     "main()"},
    {"NoTypeElsewhereGetsNone",
     "/c/a/main.cpp:2:1: error: C++ requires a type specifier for all declarations\n",
     false,
     {},
     {},
     "const x = 5;"},
    {"EmptyIfGcc",
     "/c/a/main.cpp:2:15: warning: suggest braces around empty body in an \u2018if\u2019 "
     "statement [-Wempty-body]\n",
     false,
     {"a/main.cpp:2: empty_if"},
     {""}},
    {"EmptyIfGccRussian",
     "/c/a/main.cpp:2:15: предупреждение: рекомендуется заключать в фигурные скобки пустое тело "
     "в операторе «if» [-Wempty-body]\n",
     true,
     {"a/main.cpp:2: empty_if"},
     {""}},
    {"EmptyIfClang",
     "/c/a/main.cpp:2:15: warning: if statement has empty body [-Wempty-body]\n",
     false,
     {"a/main.cpp:2: empty_if"},
     {""}},
    {"ForWithCommasGcc",
     "/c/a/main.cpp:2:22: error: expected \u2018;\u2019 before \u2018<\u2019 token\n"
     "/c/a/main.cpp:2:23: error: expected primary-expression before \u2018<\u2019 token\n"
     "/c/a/main.cpp:2:31: error: expected \u2018;\u2019 before \u2018)\u2019 token\n"
     "/c/a/main.cpp:3:5: error: \u2018i\u2019 was not declared in this scope\n",
     false,
     {"a/main.cpp:2: for_commas"},
     {""},
     "    for (int i = 0, i < n, i++)"},
    {"ForWithCommasClang",
     "/c/a/main.cpp:2:21: error: redefinition of 'i'\n"
     "/c/a/main.cpp:2:23: error: expected ';' in 'for' statement specifier\n",
     false,
     {"a/main.cpp:2: for_commas"},
     {""},
     "    for (int i = 0, i < n, i++) {"},
    {"ForMissingPartIsASemicolon",
     "/c/a/main.cpp:2:28: error: expected ';' in 'for' statement specifier\n",
     false,
     {},
     {},
     "    for (int i = 0; i < n)"},
    {"ExcessInitializersGcc",
     "/c/a/main.cpp:2:27: error: too many initializers for \u2018int [3]\u2019\n",
     false,
     {"a/main.cpp:2: excess_init"},
     {""}},
    {"ExcessInitializersGccRussian",
     "/c/a/main.cpp:2:27: ошибка: избыточные элементы в инициализаторе для «int [3]»\n",
     true,
     {"a/main.cpp:2: excess_init"},
     {""}},
    {"ExcessInitializersClang",
     "/c/a/main.cpp:2:26: error: excess elements in array initializer\n",
     false,
     {"a/main.cpp:2: excess_init"},
     {""}},
    {"TooManyForAStructGetsNone",
     "/c/a/main.cpp:2:27: error: too many initializers for \u2018Point\u2019\n",
     false,
     {},
     {}},
    {"NoReturnGcc",
     "/c/a/main.cpp:4:1: warning: no return statement in function returning non-void "
     "[-Wreturn-type]\n"
     "/c/a/main.cpp:9:1: warning: control reaches end of non-void function [-Wreturn-type]\n",
     false,
     {"a/main.cpp:4: no_return"},
     {""}},
    {"NoReturnGccRussian",
     "/c/a/main.cpp:4:1: предупреждение: в функции, которая должна возвращать значение, "
     "отсутствует оператор return [-Wreturn-type]\n",
     true,
     {"a/main.cpp:4: no_return"},
     {""}},
    {"NoReturnOnSomePathGccRussian",
     "/c/a/main.cpp:5:1: предупреждение: управление достигает конца не-void функции "
     "[-Wreturn-type]\n",
     true,
     {"a/main.cpp:5: no_return"},
     {""}},
    {"NoReturnClang",
     "/c/a/main.cpp:5:1: warning: non-void function does not return a value in all control "
     "paths [-Wreturn-type]\n",
     false,
     {"a/main.cpp:5: no_return"},
     {""}},
    {"StringForANumberGcc",
     "/c/a/main.cpp:2:9: ошибка: invalid conversion from «const char*» to «int» [-fpermissive]\n",
     true,
     {"a/main.cpp:2: string_to_number"},
     {""},
     "    a = \"5\";"},
    {"StringForANumberClang",
     "/c/a/main.cpp:2:9: error: cannot initialize a variable of type 'int' with an lvalue of "
     "type 'const char[2]'\n",
     false,
     {"a/main.cpp:2: string_to_number"},
     {""},
     "    int b = \"7\";"},
    {"PointerForANumberGetsNone",
     "/c/a/main.cpp:2:9: error: invalid conversion from \u2018const char*\u2019 to \u2018int\u2019 "
     "[-fpermissive]\n",
     false,
     {},
     {},
     "    int a = name;"},
    {"UninitializedGccAnalyzer",
     "/c/a/main.cpp:8:13: warning: use of uninitialized value \u2018sum\u2019 [CWE-457] "
     "[-Wanalyzer-use-of-uninitialized-value]\n"
     "/c/a/main.cpp:9:25: warning: use of uninitialized value \u2018sum\u2019 [CWE-457] "
     "[-Wanalyzer-use-of-uninitialized-value]\n",
     false,
     {"a/main.cpp:8: uninitialized"},
     {"sum"}},
    {"UninitializedGccRussian",
     "/c/a/main.cpp:9:19: предупреждение: «s» is used uninitialized [-Wuninitialized]\n",
     true,
     {"a/main.cpp:9: uninitialized"},
     {"s"}},
    {"MaybeUninitializedGcc",
     "/c/a/main.cpp:8:13: warning: \u2018sum\u2019 may be used uninitialized "
     "[-Wmaybe-uninitialized]\n",
     false,
     {"a/main.cpp:8: uninitialized"},
     {"sum"}},
    {"UninitializedClang",
     "/c/a/main.cpp:8:9: warning: variable 'sum' is uninitialized when used here "
     "[-Wuninitialized]\n"
     "/c/a/main.cpp:6:12: note: initialize the variable 'sum' to silence this warning\n",
     false,
     {"a/main.cpp:8: uninitialized"},
     {"sum"}},
    {"ElseWithoutIfGccRussian",
     "/c/a/main.cpp:8:5: ошибка: «else» без предшествующего «if»\n",
     true,
     {"a/main.cpp:8: else_without_if"},
     {""}},
    {"ElseWithoutIfGcc",
     "/c/a/main.cpp:8:5: error: \u2018else\u2019 without a previous \u2018if\u2019\n",
     false,
     {"a/main.cpp:8: else_without_if"},
     {""}},
    {"ElseWithoutIfClang",
     "/c/a/main.cpp:8:5: error: expected expression\n",
     false,
     {"a/main.cpp:8: else_without_if"},
     {""},
     "    } else {"},
    {"ExpectedExpressionElsewhereGetsNone",
     "/c/a/main.cpp:8:14: error: expected expression\n",
     false,
     {},
     {},
     "    else x = ;"},
    {"ShiftTheWrongWayGcc",
     "/c/a/main.cpp:6:10: error: no match for \u2018operator>>\u2019 (operand types are "
     "\u2018std::ostream\u2019 {aka \u2018std::basic_ostream<char>\u2019} and \u2018int\u2019)\n"
     "/c/a/main.cpp:6:10: note: candidate: \u2018operator>>(int, int)\u2019 (built-in)\n",
     false,
     {"a/main.cpp:6: stream_direction"},
     {""},
     "    cout >> x;"},
    {"ShiftTheWrongWayClang",
     "/c/a/main.cpp:6:10: error: invalid operands to binary expression ('std::wostream' (aka "
     "'basic_ostream<wchar_t>') and 'int')\n",
     true,
     {"a/main.cpp:6: stream_direction"},
     {""},
     "    wcout >> x;"},
    {"ShiftTheWrongWayClang19",
     "/c/a/main.cpp:6:10: error: invalid operands to binary expression ('ostream' (aka "
     "'basic_ostream<char>') and 'const char[2]')\n",
     false,
     {"a/main.cpp:6: stream_direction"},
     {""},
     "    cout >> \"x\";"},
    {"RussianLetterInANameGcc",
     "/c/a/main.cpp:5:5: error: \u2018сout\u2019 was not declared in this scope\n",
     false,
     {"a/main.cpp:5: mixed_letter"},
     {"сout|1st|'с'"}},
    {"RussianLetterInANameGccRussian",
     "/c/a/main.cpp:5:5: ошибка: нет декларации «сout» в этой области видимости\n",
     true,
     {"a/main.cpp:5: mixed_letter"},
     {"сout|1-я|'с'"}},
    {"RussianLettersInANameClang",
     "/c/a/main.cpp:5:5: error: no member named 'еndl' in namespace 'std'\n"
     "/c/a/main.cpp:6:5: error: unknown type name 'strіng'\n"
     "/c/a/main.cpp:7:5: error: use of undeclared identifier 'сoрy'\n",
     false,
     {"a/main.cpp:5: mixed_letter", "a/main.cpp:6: mixed_letter", "a/main.cpp:7: mixed_letters"},
     {"еndl|1st|'е'", "strіng|4th|'і'", "сoрy|1st, 3rd|'с', 'р'"}},
    {"LatinLetterInARussianName",
     "/c/a/main.cpp:5:5: error: use of undeclared identifier 'сумmа'\n",
     true,
     {"a/main.cpp:5: mixed_latin_letter"},
     {"сумmа|4-я|'m'"}},
    {"RussianNameGetsNone",
     "/c/a/main.cpp:5:5: ошибка: нет декларации «сумма» в этой области видимости\n",
     true,
     {},
     {}},
    // wstring is not known without std::, so GCC never declares wstr.
    {"NoFollowOnForTheNamesOfAnUnknownType",
     "/c/a/main.cpp:17:5: error: \u2018wstring\u2019 was not declared in this scope\n"
     "/c/a/main.cpp:18:19: error: \u2018wstr\u2019 was not declared in this scope; did you mean "
     "\u2018wcsstr\u2019?\n"
     "/c/a/main.cpp:19:19: error: \u2018other\u2019 was not declared in this scope\n",
     false,
     {"a/main.cpp:17: undeclared", "a/main.cpp:19: undeclared"},
     {"wstring", "other"},
     "    wstring wstr, *p = nullptr;"},
    // A value that does not fit in '{ }'.
    {"NarrowingGcc",
     "/c/a/main.cpp:8:11: error: narrowing conversion of \u20183.7000000000000002e+0\u2019 from "
     "\u2018double\u2019 to \u2018int\u2019 [-Wnarrowing]\n",
     false,
     {"a/main.cpp:8: narrowing"},
     {""}},
    {"NarrowingGccRussian",
     "/c/a/main.cpp:8:11: ошибка: narrowing conversion of «3.7000000000000002e+0» from «double» "
     "to «int» [-Wnarrowing]\n",
     true,
     {"a/main.cpp:8: narrowing"},
     {""}},
    {"NarrowingClang",
     "/c/a/main.cpp:8:11: error: type 'double' cannot be narrowed to 'int' in initializer list "
     "[-Wc++11-narrowing]\n"
     "/c/a/main.cpp:8:11: note: insert an explicit cast to silence this issue\n"
     "/c/a/main.cpp:8:11: warning: implicit conversion from 'double' to 'int' changes value from "
     "3.7 to 3 [-Wliteral-conversion]\n",
     false,
     {"a/main.cpp:8: narrowing"},
     {""}},
    {"NarrowingOfAVariableClang",
     "/c/a/main.cpp:8:11: error: non-constant-expression cannot be narrowed from type 'double' to "
     "'int' in initializer list [-Wc++11-narrowing]\n",
     false,
     {"a/main.cpp:8: narrowing"},
     {""}},
    // Text in double quotes for a vector of numbers.
    {"PushBackOfTextGcc",
     "/c/a/main.cpp:9:16: error: no matching function for call to \u2018push_back(const char "
     "[2])\u2019\n"
     "/c/a/main.cpp:9:17: error: invalid conversion from \u2018const char*\u2019 to "
     "\u2018std::vector<int>::value_type\u2019 {aka \u2018int\u2019} [-fpermissive]\n",
     false,
     {"a/main.cpp:9: push_back_string"},
     {""},
     "    v.push_back(\"x\");"},
    {"PushBackOfTextGccRussian",
     "/c/a/main.cpp:9:16: ошибка: нет соответствующей функции для вызова «push_back(const char "
     "[2])»\n",
     true,
     {"a/main.cpp:9: push_back_string"},
     {""},
     "    v.push_back(\"x\");"},
    {"PushBackOfTextNamedWithItsClass",
     "/c/a/main.cpp:9:16: error: no matching function for call to "
     "\u2018std::vector<int>::push_back(const char [6])\u2019\n",
     false,
     {"a/main.cpp:9: push_back_string"},
     {""},
     "    v.push_back(\"hello\");"},
    {"PushBackOfTextClang",
     "/c/a/main.cpp:9:7: error: no matching member function for call to 'push_back'\n",
     false,
     {"a/main.cpp:9: push_back_string"},
     {""},
     "    v.push_back(\"x\");"},
    {"PushBackOfAnotherTypeGetsNone",
     "/c/a/main.cpp:9:7: error: no matching member function for call to 'push_back'\n",
     false,
     {},
     {},
     "    v.push_back(point);"},
    {"VariableLengthArrayGcc",
     "/c/a/main.cpp:9:9: warning: ISO C++ forbids variable length array \u2018arr\u2019 "
     "[-Wvla]\n",
     false,
     {"a/main.cpp:9: variable_length_array"},
     {""}},
    {"VariableLengthArrayGccRussian",
     "/c/a/main.cpp:9:9: предупреждение: ISO C++ запрещает массив переменного размера «arr» "
     "[-Wvla]\n",
     true,
     {"a/main.cpp:9: variable_length_array"},
     {""}},
    {"VariableLengthArrayClang14",
     "/c/a/main.cpp:9:13: warning: variable length arrays are a C99 feature [-Wvla-extension]\n"
     "/c/a/main.cpp:9:13: note: read of non-const variable 'n' is not allowed in a constant "
     "expression\n",
     false,
     {"a/main.cpp:9: variable_length_array"},
     {""}},
    {"VariableLengthArrayClang19",
     "/c/a/main.cpp:9:13: warning: variable length arrays in C++ are a Clang extension "
     "[-Wvla-cxx-extension]\n",
     false,
     {"a/main.cpp:9: variable_length_array"},
     {""}},
    // s == 'abc': one line instead of a hundred and seventy.
    {"SeveralCharactersInSingleQuotesGcc",
     "/c/a/main.cpp:9:14: warning: multi-character character constant [-Wmultichar]\n"
     "/c/a/main.cpp:9:11: error: no match for \u2018operator==\u2019 (operand types are "
     "\u2018std::string\u2019 {aka \u2018std::__cxx11::basic_string<char>\u2019} and "
     "\u2018int\u2019)\n",
     false,
     {"a/main.cpp:9: several_characters"},
     {""}},
    {"SeveralCharactersInSingleQuotesGccRussian",
     "/c/a/main.cpp:9:14: предупреждение: многознаковая символьная константа [-Wmultichar]\n",
     true,
     {"a/main.cpp:9: several_characters"},
     {""}},
    {"SeveralCharactersInSingleQuotesClang",
     "/c/a/main.cpp:9:14: warning: multi-character character constant [-Wmultichar]\n"
     "/c/a/main.cpp:9:11: error: invalid operands to binary expression ('std::string' (aka "
     "'basic_string<char>') and 'int')\n",
     false,
     {"a/main.cpp:9: several_characters"},
     {""}},
    {"VoidMainGcc",
     "/c/a/main.cpp:6:1: error: \u2018::main\u2019 must return \u2018int\u2019\n",
     false,
     {"a/main.cpp:6: main_void"},
     {""}},
    {"VoidMainGccRussian",
     "/c/a/main.cpp:6:1: ошибка: «::main» должна возвращать «int»\n",
     true,
     {"a/main.cpp:6: main_void"},
     {""}},
    {"VoidMainClang",
     "/c/a/main.cpp:6:1: error: 'main' must return 'int'\n",
     false,
     {"a/main.cpp:6: main_void"},
     {""}},
    // int f(int a); { ... }
    {"SemicolonBeforeTheBodyGcc",
     "/c/a/main.cpp:7:1: error: expected unqualified-id before \u2018{\u2019 token\n",
     false,
     {"a/main.cpp:7: semicolon_before_body"},
     {""},
     "",
     {{6, "int f(int a);"}, {7, "{"}}},
    {"SemicolonBeforeTheBodyGccRussian",
     "/c/a/main.cpp:8:1: ошибка: expected unqualified-id before «{» token\n",
     true,
     {"a/main.cpp:8: semicolon_before_body"},
     {""},
     "",
     {{6, "double area(double r) const;  // the area"}, {7, ""}, {8, "{"}}},
    {"SemicolonBeforeTheBodyClang",
     "/c/a/main.cpp:7:1: error: expected unqualified-id\n",
     false,
     {"a/main.cpp:7: semicolon_before_body"},
     {""},
     "",
     {{6, "int f(int a);"}, {7, "{"}}},
    {"BraceWithoutAHeaderAboveGetsNone",
     "/c/a/main.cpp:7:1: error: expected unqualified-id before \u2018{\u2019 token\n",
     false,
     {},
     {},
     "",
     {{6, "int x = 5;"}, {7, "{"}}},
    {"ReturnedLocalGcc",
     "/c/a/main.cpp:9:12: error: reference to local variable \u2018x\u2019 returned "
     "[-Werror=return-local-addr]\n"
     "/c/a/main.cpp:8:9: note: declared here\n"
     "/c/a/main.cpp:14:12: error: address of local variable \u2018y\u2019 returned "
     "[-Werror=return-local-addr]\n",
     false,
     {"a/main.cpp:9: return_local", "a/main.cpp:14: return_local"},
     {"x", "y"}},
    {"ReturnedLocalGccRussian",
     "/c/a/main.cpp:9:12: ошибка: возвращена ссылка на локальную переменную «x» "
     "[-Werror=return-local-addr]\n"
     "/c/a/main.cpp:8:9: замечание: объявлено здесь\n"
     "/c/a/main.cpp:14:12: ошибка: возвращен адрес локальной переменной «y» "
     "[-Werror=return-local-addr]\n",
     true,
     {"a/main.cpp:9: return_local", "a/main.cpp:14: return_local"},
     {"x", "y"}},
    {"ReturnedLocalClang",
     "/c/a/main.cpp:9:12: error: reference to stack memory associated with local variable 'x' "
     "returned [-Werror,-Wreturn-stack-address]\n"
     "/c/a/main.cpp:14:13: error: address of stack memory associated with parameter 'm' returned "
     "[-Werror,-Wreturn-stack-address]\n",
     false,
     {"a/main.cpp:9: return_local", "a/main.cpp:14: return_local"},
     {"x", "m"}},
    // A '{' never closed: its note says which.
    {"UnclosedBraceAtItsOpeningGcc",
     "/c/a/main.cpp:16:1: error: a function-definition is not allowed here before \u2018{\u2019 "
     "token\n"
     "/c/a/main.cpp:28:2: error: expected \u2018}\u2019 at end of input\n"
     "/c/a/main.cpp:12:1: note: to match this \u2018{\u2019\n",
     false,
     {"a/main.cpp:12: brace_open"},
     {""}},
    {"UnclosedBraceAtItsOpeningGccRussian",
     "/c/a/main.cpp:28:2: ошибка: expected «}» at end of input\n"
     "/c/a/main.cpp:12:1: замечание: to match this «{»\n",
     true,
     {"a/main.cpp:12: brace_open"},
     {""}},
    {"UnclosedBraceAtItsOpeningClang",
     "/c/a/main.cpp:16:1: error: function definition is not allowed here\n"
     "/c/a/main.cpp:28:2: error: expected '}'\n"
     "/c/a/main.cpp:12:1: note: to match this '{'\n",
     false,
     {"a/main.cpp:12: brace_open"},
     {""}},
    {"UnclosedBraceWithoutItsNote",
     "/c/a/main.cpp:28:2: error: expected '}' at end of input\n",
     false,
     {"a/main.cpp:28: brace"},
     {""}},
    // The Russian 'е' of 'sеconds' is in its declaration; the message is
    // about the line that uses the name, typed in Latin letters.
    {"RussianLetterAtItsDeclaration",
     "/c/a/main.cpp:9:13: error: \u2018seconds\u2019 was not declared in this scope; did you mean "
     "\u2018sеconds\u2019?\n",
     false,
     {"a/main.cpp:8: mixed_letter"},
     {"sеconds|2nd|'е'"},
     "",
     {{7, "    int second = 1;"}, {8, "    int sеconds = 5;"}, {9, "    cout << seconds;"}}},
    {"RussianLetterAtItsDeclarationClang",
     "/c/a/main.cpp:9:13: error: use of undeclared identifier 'seconds'; did you mean "
     "'sеconds'?\n"
     "/c/a/main.cpp:8:9: note: 'sеconds' declared here\n",
     true,
     {"a/main.cpp:8: mixed_letter"},
     {"sеconds|2-я|'е'"},
     "",
     {{8, "    int sеconds = 5;"}, {9, "    cout << seconds;"}}},
    {"UnknownMessageGetsNone",
     "/c/a/main.cpp:14:16: error: expected primary-expression before ';' token\n",
     false,
     {},
     {}},
    {"NotAMessageLine", "In function 'int main(int, char**)':\n", false, {}, {}},
};

// Runs every row of outputs through the same check.
class HintMatcher : public testing::TestWithParam<Output> {};

// Compares the whole vector at once, so a missing, extra or reordered hint fails, as does a wrong
// text.
TEST_P(HintMatcher, GivesTheHintOfEachKnownMessage)
{
    const Output& o = GetParam();
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < o.hints.size(); ++i) {
        const std::string& h = o.hints[i];
        // Splits at the last ": ". The path and line part contains colons but no colon followed by
        // a blank, and hint names contain none. For example, "a/main.cpp:14: semicolon" gives the
        // prefix "a/main.cpp:14: " and the name "semicolon".
        auto colon = h.rfind(": ");
        // Each expected line is the row's prefix followed by the hint's filled text, in the row's
        // language.
        expected.push_back(h.substr(0, colon + 2) +
                           text(h.substr(colon + 2).c_str(), o.russian, o.values[i]));
    }
    // Line 17 for the follow-on row; every other row looks at one line only,
    // or gives its lines.
    auto line_of = [&](const std::string& file, int number) -> std::string {
        // The source lookup handed to the matcher, by absolute path and line number. Any other
        // file reads as blank.
        if (file != "/c/a/main.cpp")
            return "";
        if (!o.lines.empty())
            return o.lines.count(number) != 0 ? o.lines.at(number) : "";
        return number != 18 && number != 19 ? o.source : "";
    };
    // The "/c" root is what is stripped from paths under it; the flag chooses the language of the
    // hint texts.
    EXPECT_EQ(course::hint_lines(table(), o.messages, "/c", o.russian, line_of), expected);
}

// Names each test after its row.
INSTANTIATE_TEST_SUITE_P(Messages, HintMatcher, testing::ValuesIn(outputs),
                         [](const auto& info) { return std::string(info.param.name); });

// A broken row of the table is named by its line.
TEST(HintsTable, BrokenRowIsNamedByItsLine)
{
    const std::pair<std::string, std::string> rows[] = {
        {"hint a | only English\n", "f:1: a hint row is: hint NAME | English | Russian"},
        {"# c\nmatch a | GCC | (\n", "f:2: the pattern is not a valid extended regular expression"},
        {"match b | GCC | x\n", "f: a match names the hint 'b', which has no hint row"},
        {"hnit a | b | c\n", "f:1: a row begins with hint, match, at or after"},
    };
    // Every text must be rejected with HintsError. If parsing returns, a failure is recorded; any
    // other exception escapes and fails the test.
    for (const auto& [text, error] : rows) {
        try {
            course::parse_hints(text, "f");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const course::HintsError& e) {
            // The message is compared in full, including its file and line prefix.
            EXPECT_EQ(std::string(e.what()), error);
        }
    }
}

}  // namespace
