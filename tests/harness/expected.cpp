/*
 * Builds each console lesson's expected output from fixed text pieces. The lessons that read input
 * get it as one string, with what the test typed filled in. Every lesson also has a Session that
 * splits its output at each read. session() makes the Session table once, on its first call, and
 * returns copies by name. Session's members join the pieces three ways: the typed lines alone, the
 * written pieces plus after_key, or written and typed in turn with CR LF, as a terminal echoes
 * them.
 */
#include "expected.h"

#include "harness.h"

#include <gtest/gtest.h>

namespace harness::expected {

namespace {

// The fixed parts of the lessons' output. Plain literals, so that tables of
// test cases made before main() can use them.
constexpr const char* echo_caption = "Русский вывод\n";
constexpr const char* types_captions = "Встроенные типы  данных \n"
                                       "Вывод на экран.  Ввод с клавиатуры  \n";
constexpr const char* types_request = "Set data  x and  y\n";
constexpr const char* input_captions = "Учимся использовать функции\n"
                                       "Вывод на экран.  Ввод с клавиатуры  \n"
                                       " Введите текст с клавиатуры  \n";
constexpr const char* var_request = "Пример объявления переменных,  массив символов   \n"
                                    "Введите:  ch = ?  x = ?   y = ?   z = ?    d = ?\n";
constexpr const char* var_banner = "\n"
                                   "TestConsole ...\n"
                                   "Windows 2000\n";
// func_math writes them after its caption, func_input after the typed line.
constexpr const char* func_values = "Hello World!\n"
                                    "TestConsole \n"
                                    "x =     10\n"
                                    "3.14,   6.284\n"
                                    "10000\n"
                                    "100\n";
constexpr const char* names = "Melnart  D.K.\n"
                              "Virokhin P.S.\n"
                              "Tulbane  E.R.\n"
                              "Gorvatin L.M.\n"
                              "Pashev   N.O.\n"
                              "Orlek    T.V.\n";

// Lays the five values out in var_decl's printed format. For example,
// ("q","12","-7","2.5","3.14159") gives "ch =   q\nx =    12,  y = -7\nz =    2.5,  d =
// 3.14159\n".
std::string var_values(std::string_view ch, std::string_view x, std::string_view y,
                       std::string_view z, std::string_view d)
{
    std::string s = "ch =   ";
    s.append(ch).append("\nx =    ").append(x).append(",  y = ").append(y);
    s.append("\nz =    ").append(z).append(",  d = ").append(d).append("\n");
    return s;
}

// Gives one line per number, 0 through last inclusive. numbers_to(24) gives 25 lines, matching
// int_vector's leading "25"; a negative last gives "".
std::string numbers_to(int last)
{
    std::string s;
    for (int i = 0; i <= last; ++i)
        s += std::to_string(i) + "\n";
    return s;
}

// A lesson that reads nothing: all it writes before the key, and after.
Session fixed(std::string lesson, std::string before_key, std::string after_key = {})
{
    // There is one written piece and nothing typed, so screen() adds no echo; waits is true.
    return {std::move(lesson), {std::move(before_key)}, {}, true, std::move(after_key)};
}

// Each entry has one more written piece than typed lines. Where the program repeats what it read,
// the typed text appears again in the next written piece. In var_decl, "2.50 3.14159265" typed
// comes back printed as 2.5 and 3.14159.
std::vector<Session> all_sessions()
{
    return {
        {"russian_echo", {echo_caption, "Привет, мир\n"}, {"Привет, мир\n"}, false, {}},
        {"builtin_types",
         {types_captions, std::string("строка\n") + types_request, "7 = 3  +  4\n"},
         {"строка\n", "3 4\n"},
         true,
         {}},
        {"func_input",
         {input_captions, std::string(" два  слова \n") + func_values},
         {" два  слова \n"},
         true,
         {}},
        fixed("func_math", std::string("Учимся использовать функции\n") + func_values),
        {"var_decl",
         {var_request, var_banner + var_values("q", "12", "-7", "2.5", "3.14159")},
         {"q 12 -7 2.50 3.14159265\n"},
         true,
         {}},
        fixed("logic_ops", "Логические операции\n"
                           " 4 5 22\n"
                           "z <= 25\n"
                           "z >  18\n"
                           " a = 0\n"
                           " a = false \n"
                           " b = true \n"),
        fixed("point_struct", " x = 25 y = 75\n"),
        fixed("point_class", " x = 10 y = 20\n"),
        fixed("inherit_virtual",
              " наследование и виртуальные функции \n" +
                  repeat("Base::Constructor    \nDerived::Constructor()\n", 3) + "\n\n\n",
              repeat("Derived::Destructor()\nBase::Destructor     \n", 3)),
        fixed("ctor_show", "B Constructore\na = 4 b = 7\n"),
        fixed("copy_ctor", "a = 15 b = 44\nKavrel\na = 15 b = 44\nKavrel\n"),
        fixed("int_vector", "25\n" + numbers_to(24)),
        fixed("name_vector", "6\n" + std::string(names) + "-------------------\n" + names +
                                 "===================\n" + names),
    };
}

}  // namespace

std::string russian_echo(std::string_view line)
{
    // echo_caption is a plain pointer, so the std::string around line makes + join text rather
    // than pointers.
    return echo_caption + std::string(line);
}

std::string builtin_types(std::string_view line, std::string_view sum)
{
    return types_captions + std::string(line) + types_request + std::string(sum);
}

std::string func_input(std::string_view line)
{
    return input_captions + std::string(line) + func_values;
}

std::string var_decl_head()
{
    // Wrapping the first literal in std::string is what lets + join the second one.
    return std::string(var_request) + var_banner;
}

std::string var_decl(std::string_view ch, std::string_view x, std::string_view y,
                     std::string_view z, std::string_view d)
{
    return var_decl_head() + var_values(ch, x, y, z, d);
}

std::string Session::input() const
{
    std::string s;
    for (const auto& t : typed)
        s += t;
    return s;
}

std::string Session::output() const
{
    std::string s;
    for (const auto& w : written)
        s += w;
    // after_key goes last, since the program writes it only after the key press.
    return s + after_key;
}

std::string Session::screen() const
{
    std::string s;
    // Each typed line follows the piece written before its read. Because written holds one more
    // entry, the last piece stands alone and the screen ends where the key wait begins.
    for (std::size_t i = 0; i < written.size(); ++i) {
        s += written[i];
        if (i < typed.size())
            s += typed[i];
    }
    return crlf(s);
}

Session session(std::string_view lesson)
{
    // A function-local static, so the table is built on the first call only and its initialization
    // is thread-safe.
    static const std::vector<Session> sessions = all_sessions();
    for (const Session& s : sessions)
        if (s.lesson == lesson)
            return s;
    // Records a nonfatal failure; the test goes on with an empty Session, whose output and screen
    // are both "".
    ADD_FAILURE() << "no expected output for the lesson " << lesson;
    return {};
}

}  // namespace harness::expected
