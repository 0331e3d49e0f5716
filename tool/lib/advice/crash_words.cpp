// Wording a crash for the student: what the fault is, in plain words and in
// their language, where it is, and how to look closer.
#include "course/advice/crash.h"

#include "course/support/messages.h"
#include "course/support/signals.h"
#include "course/support/text.h"

#include <algorithm>
#include <cstdint>

namespace course {

namespace {

// Rounds to the nearest whole megabyte and never gives less than 1: 8,912,896 bytes (8.5 MB) gives
// (8,912,896 + 524,288) / 1,048,576 = 9, and 0 bytes gives 1, so a message never says "0 MB".
std::string megabytes(std::uint64_t bytes)
{
    constexpr std::uint64_t megabyte = std::uint64_t{1024} * 1024;
    return std::to_string(std::max<std::uint64_t>(1, (bytes + megabyte / 2) / megabyte));
}

// What a library's function that threw means, for the student: the first
// row whose functions (none: any) and exception's type fit.
struct ThrownMeaning {
    // Compared with the crash's name by exact equality; a row with an empty list fits any
    // function.
    std::vector<std::string_view> functions;
    // Compared exactly with the crash's owner, which for a thrown exception holds its type, such
    // as "std::out_of_range".
    std::string_view type;
    Text meaning;
    // Lets two rows with the same function and type differ by what() alone, as the map rows below
    // do for "at".
    std::string_view what = {};  // what() begins so (empty: anything)
};

// Built once, on the first call, and kept for the program's life. Order is meaning here, because
// thrown_meaning takes the first row that fits. The two map rows for "at" must come before the
// general index row for "at", or a missing key would be told as an index past the end. The rows
// with no functions must come last, since they fit any function of their type.
const std::vector<ThrownMeaning>& thrown_meanings()
{
    // The text-to-number conversions share these two rows; only the exception's type tells a text
    // that is no number from a number too big.
    static const std::vector<std::string_view> converts_text = {"stoi",   "stol", "stoll", "stoul",
                                                                "stoull", "stof", "stod",  "stold"};
    // Shared by the std::map row and the std::unordered_map row, which differ only by what()
    // beginning with "map::at" or "_Map_base::at".
    static const Text no_such_key = {
        "the map has no such key: at(key) needs a key that is in the map; find() or count() "
        "says whether it is",
        "в map нет такого ключа: для at(key) нужен ключ, который в map есть; find() или "
        "count() скажет, есть ли он"};
    // For at() throwing std::out_of_range with what() "vector::_M_range_check...", both map rows
    // fail on their what(), and the next "at" row gives the index meaning.
    static const std::vector<ThrownMeaning> rows = {
        {converts_text,
         "std::invalid_argument",
         {"the text is not a number: it must begin with digits (spaces and a sign before them "
          "are allowed)",
          "текст не является числом: он должен начинаться с цифр (пробелы и знак перед ними "
          "допустимы)"}},
        {converts_text,
         "std::out_of_range",
         {"the number in the text is too big for its type",
          "число в тексте слишком велико для своего типа"}},
        // std::map's and std::unordered_map's at() of a key they do not hold.
        {{"at"}, "std::out_of_range", no_such_key, "map::at"},
        {{"at"}, "std::out_of_range", no_such_key, "_Map_base::at"},
        {{"at"},
         "std::out_of_range",
         {"the index is past the end: at(i) needs i less than size()",
          "индекс за концом: для at(i) нужно, чтобы i было меньше size()"}},
        {{"substr"},
         "std::out_of_range",
         {"the start is past the end of the string: it must be at most size()",
          "начало за концом строки: оно должно быть не больше size()"}},
        {{},
         "std::out_of_range",
         {"a position or an index outside what it holds (std::out_of_range)",
          "позиция или индекс вне того, что в нём есть (std::out_of_range)"}},
        {{},
         "std::invalid_argument",
         {"a value it cannot take (std::invalid_argument)",
          "значение, которое она не принимает (std::invalid_argument)"}},
        {{},
         "std::length_error",
         {"a size too big (std::length_error)", "слишком большой размер (std::length_error)"}},
    };
    // The reference stays valid after return because the table is a function-local static.
    return rows;
}

// What exception C.owner means where C.name threw it; the type itself where
// no row fits.
std::string thrown_meaning(const Crash& c, bool ru)
{
    // The first row that fits wins, so a row below a more general row of the same type and
    // function is never reached.
    for (const ThrownMeaning& row : thrown_meanings()) {
        // An empty function list fits any crash name; otherwise the name must equal one of the
        // row's names.
        const bool by =
            row.functions.empty() ||
            std::find(row.functions.begin(), row.functions.end(), c.name) != row.functions.end();
        // All three tests must hold: the function, the exact exception type, and the beginning of
        // the crash's text.
        if (by && row.type == c.owner && starts_with(c.text, row.what))
            return row.meaning.in(ru);
    }
    // With no row fitting, the raw type is shown, such as "std::bad_alloc"; with no type known,
    // the student is sent to the report.
    return c.owner.empty() ? Text{"see the report", "см. отчёт"}.in(ru) : c.owner;
}

// What a row of the words needs of the crash, besides its kind.
enum Need : unsigned char {
    // Bits that combine with |, as in HasName | HasOwner; Always sets none, so meets() passes any
    // crash.
    Always = 0,
    HasName = 1,
    HasText = 2,
    HasOwner = 4,
    HasOtherLine = 8,
    // Picks the empty-container wording for a library check only when the failed condition
    // mentions empty().
    ChecksEmpty = 16,  // the text is a condition on empty()
};

// What fills a row's places {1}, {2}, ..., in order.
enum class Fill : unsigned char {
    // A row's fills are listed in the order of its places, so the first Fill fills {1}, the second
    // {2}, and so on; a row may put its places in its words in any order.
    Name,       // the name as it is
    OtherLine,  // the other line's number
    Owner,
    Condition,  // the text: a condition, or what() of an exception
    Megabytes,  // the bytes, in MB
    Variable,   // 'name', or "a local variable" where none is known
    AtLine,     // " (line N)" for the other line; nothing where it is not known
    Function,   // name(), or "a function of the library"
    Meaning,    // what the exception means (thrown_meanings())
};

// The words of a kind of fault: the first row of its kind whose needs the
// crash meets. A row with a signal says what the signal means.
struct Wording {
    // Matched exactly with the crash's kind; rows of other kinds are skipped.
    CrashKind kind;
    // A mask of Need bits, checked by meets().
    unsigned needs;
    // Holds an English and a Russian wording; Text::in picks one by the language flag.
    Text words;
    // GCC's -Wmissing-field-initializers asks for the initializer where a row leaves it out.
    std::vector<Fill> fills = {};  // NOLINT(readability-redundant-member-init)
    // Nonzero only in the signal rows; there words and fills are ignored and describe_signal gives
    // the text.
    int signal = 0;
};

// Within a kind, rows go from the most needs to the least, and the first row whose needs the crash
// meets is used. A kind's last row, where it needs nothing, catches what the rows above miss. For
// a library check with name "back" and text "!empty()", the first row gives "back() of an empty
// vector or string..."; with text "__n < size()", the second gives the condition. A kind whose
// every row needs something, such as StringPastArray, gets no words when the crash lacks it.
const std::vector<Wording>& wordings()
{
    static const std::vector<Wording> rows = {
        {CrashKind::ArrayIndex,
         Always,
         {"an index past the end of an array: it used an element that the array does not have",
          "индекс за границей массива: программа обратилась к элементу, которого в массиве "
          "нет"}},
        {CrashKind::LibraryIndex,
         Always,
         {"an index past the end of a vector or a string: v[i] needs i less than v.size()",
          "индекс за границей vector или string: в v[i] нужно, чтобы i было меньше "
          "v.size()"}},
        {CrashKind::LibraryCheck,
         HasName | ChecksEmpty,
         {"{1}() of an empty vector or string: there is no element to give; check that it is "
          "not empty first",
          "{1}() у пустого vector или string: элемента нет; сначала проверьте, что он не "
          "пуст"},
         {Fill::Name}},
        {CrashKind::LibraryCheck,
         HasName | HasText,
         {"a check of the C++ library failed in {1}(): {2} is false",
          "не прошла проверка библиотеки C++ в {1}(): условие {2} ложно"},
         {Fill::Name, Fill::Condition}},
        {CrashKind::LibraryCheck,
         Always,
         {"a check of the C++ library failed (the report says which)",
          "не прошла проверка библиотеки C++ (какая — сказано в отчёте)"}},
        {CrashKind::NullPointer,
         Always,
         {"a null pointer: it used a pointer that points to nothing",
          "нулевой указатель: программа обратилась по указателю, который ни на что не "
          "указывает"}},
        {CrashKind::UseAfterFree,
         Always,
         {"use after free: it used memory that was already given back (by delete, or by the "
          "container that held it)",
          "обращение к освобождённой памяти: программа использовала память, уже отданную "
          "(через delete или контейнером, который её держал)"}},
        {CrashKind::VectorGrew,
         HasOtherLine,
         {"a vector grew while it was in use: {1}() at line {2} moved its elements to new "
          "memory, and this line used their old place; do not add to a vector while a loop "
          "walks it",
          "vector вырос, пока его использовали: {1}() в строке {2} перенёс его элементы на "
          "новое место, а эта строка обратилась к старому; не добавляйте в vector, пока цикл "
          "идёт по нему"},
         {Fill::Name, Fill::OtherLine}},
        {CrashKind::VectorGrew,
         Always,
         {"a vector grew while it was in use: {1}() moved its elements to new memory, and this "
          "line used their old place; do not add to a vector while a loop walks it",
          "vector вырос, пока его использовали: {1}() перенёс его элементы на новое место, а "
          "эта строка обратилась к старому; не добавляйте в vector, пока цикл идёт по нему"},
         {Fill::Name}},
        {CrashKind::ErasedElement,
         HasName | HasOwner | HasOtherLine,
         {"an element used after it was removed: {2}() of the {1} at line {3} removed what "
          "this line uses (an iterator or a pointer kept past it); after it = c.erase(it), go "
          "on with the iterator that erase() gives back",
          "элемент использован после того, как его удалили: {2}() у {1} в строке {3} удалила "
          "то, чем пользуется эта строка (итератор или указатель, сохранённый после неё); "
          "после it = c.erase(it) продолжайте с итератором, который вернула erase()"},
         {Fill::Name, Fill::Owner, Fill::OtherLine}},
        {CrashKind::ErasedElement,
         HasName | HasOwner,
         {"an element used after it was removed: {2}() of the {1} removed what this line uses "
          "(an iterator or a pointer kept past it); after it = c.erase(it), go on with the "
          "iterator that erase() gives back",
          "элемент использован после того, как его удалили: {2}() у {1} удалила то, чем "
          "пользуется эта строка (итератор или указатель, сохранённый после неё); после "
          "it = c.erase(it) продолжайте с итератором, который вернула erase()"},
         {Fill::Name, Fill::Owner}},
        {CrashKind::DoubleFree,
         Always,
         {"the same memory freed twice: delete of a pointer that was deleted already",
          "одна и та же память освобождена дважды: delete указателя, который уже удалён"}},
        {CrashKind::DanglingLocal,
         HasOwner,
         {"a pointer or reference to a local variable that is gone: {1}{2} belonged to {3}(), "
          "which had already returned; return the value itself, not its address or a "
          "reference to it",
          "указатель или ссылка на локальную переменную, которой уже нет: {1}{2} "
          "принадлежала функции {3}(), а та уже вернула управление; возвращайте само "
          "значение, а не его адрес или ссылку на него"},
         {Fill::Variable, Fill::AtLine, Fill::Owner}},
        {CrashKind::DanglingLocal,
         Always,
         {"a pointer or reference to a variable that is gone: {1}{2} ended with the block { } "
          "it was declared in",
          "указатель или ссылка на переменную, которой уже нет: {1}{2} кончилась вместе с "
          "блоком { }, в котором объявлена"},
         {Fill::Variable, Fill::AtLine}},
        {CrashKind::FreedOtherWay,
         HasName | HasOwner,
         {"memory made by {1} and freed by {2}: what new[] makes, delete[] frees; what new "
          "makes, delete; what malloc makes, free",
          "память выделена через {1}, а освобождена через {2}: что выделяет new[], освобождает "
          "delete[]; что new — delete; что malloc — free"},
         {Fill::Name, Fill::Owner}},
        {CrashKind::FreedOtherWay,
         Always,
         {"memory freed another way than it was made: what new[] makes, delete[] frees; what "
          "new makes, delete; what malloc makes, free",
          "память освобождена не так, как выделена: что выделяет new[], освобождает delete[]; "
          "что new — delete; что malloc — free"}},
        {CrashKind::StringPastArray,
         HasName,
         {"a string written past the end of a char array: {1}() wrote more letters than the "
          "array holds, the closing '\\0' counted; make the array bigger, or use "
          "std::string, which grows by itself",
          "строка записана за конец массива char: {1}() записала больше букв, чем "
          "вмещает массив, считая завершающий '\\0'; увеличьте массив или возьмите "
          "std::string, который растёт сам"},
         {Fill::Name}},
        {CrashKind::SignedOverflow,
         Always,
         {"signed overflow: the result does not fit in its type (an int holds -2147483648 to "
          "2147483647)",
          "переполнение знакового целого: результат не помещается в свой тип (int вмещает от "
          "-2147483648 до 2147483647)"}},
        {CrashKind::DivisionByZero,
         Always,
         {"division by zero: an integer divided by 0",
          "деление на ноль: целое число разделено на 0"}},
        {CrashKind::ShiftTooFar,
         Always,
         {"a shift too far: a shift by a negative number, or by as many bits as the type has "
          "(32 for int) or more",
          "слишком далёкий сдвиг: сдвиг на отрицательное число или на столько битов, сколько "
          "их в типе (32 у int), или больше"}},
        {CrashKind::MissingReturn,
         Always,
         {"a function that must return a value reached its end without return",
          "функция, которая должна вернуть значение, дошла до конца без return"}},
        {CrashKind::BigLocal,
         HasName,
         {"stack overflow: the local variable '{1}' takes {2} MB, more than the stack holds "
          "(usually 8 MB); make it a vector instead of an array, or declare it static",
          "переполнение стека: локальная переменная '{1}' занимает {2} МБ, больше, чем "
          "вмещает стек (обычно 8 МБ); сделайте её vector вместо массива или объявите "
          "static"},
         {Fill::Name, Fill::Megabytes}},
        {CrashKind::BigLocal,
         Always,
         {"stack overflow: the local variables of {1}() take {2} MB, more than the stack holds "
          "(usually 8 MB); make a big array there a vector",
          "переполнение стека: локальные переменные {1}() занимают {2} МБ, больше, чем "
          "вмещает стек (обычно 8 МБ); большой массив там сделайте vector"},
         {Fill::Owner, Fill::Megabytes}},
        {CrashKind::EndlessCalls,
         Always,
         {"stack overflow: a call that never ends: {1}() is called again and again from this "
          "line, and each call waits for the next until the stack is full; make the calls "
          "stop at some point",
          "переполнение стека: вызов, который никогда не кончается: {1}() вызывается снова и "
          "снова из этой строки, и каждый вызов ждёт следующего, пока стек не переполнится; "
          "сделайте так, чтобы вызовы где-то останавливались"},
         {Fill::Name}},
        {CrashKind::StackOverflow,
         Always,
         {"stack overflow: either a local variable too big for the stack, or a call that "
          "never ends",
          "переполнение стека: либо локальная переменная слишком велика для стека, либо "
          "вызов никогда не кончается"}},
        {CrashKind::PureVirtualCall,
         Always,
         {"a pure virtual function was called while its object was being made or destroyed: "
          "in a base class's constructor or destructor the object is of that class only, and "
          "there the function has no body; call no virtual function from a constructor or "
          "destructor",
          "вызвана чисто виртуальная функция, пока её объект создавался или уничтожался: в "
          "конструкторе и деструкторе базового класса объект — только этого класса, и там у "
          "функции нет тела; не вызывайте виртуальные функции из конструктора и "
          "деструктора"}},
        {CrashKind::LibraryException,
         Always,
         {"{1} threw an exception that nothing caught: {2}",
          "{1} бросила исключение, которое никто не перехватил: {2}"},
         {Fill::Function, Fill::Meaning}},
        {CrashKind::UncaughtException,
         HasOwner | HasText,
         {"an exception that nothing caught: this line throws {1} (\"{2}\"), and no try/catch "
          "around it catches it",
          "исключение, которое никто не перехватил: эта строка бросает {1} («{2}»), и ни один "
          "try/catch вокруг неё его не ловит"},
         {Fill::Owner, Fill::Condition}},
        {CrashKind::UncaughtException,
         Always,
         {"an exception that nothing caught: no try/catch around this line catches it",
          "исключение, которое никто не перехватил: ни один try/catch вокруг этой строки его "
          "не ловит"}},
        {CrashKind::FailedAssert,
         HasText,
         {"an assert failed: its condition {1} is false", "не выполнено условие assert: {1} ложно"},
         {Fill::Condition}},
        {CrashKind::FailedAssert,
         Always,
         {"an assert failed: its condition is false", "не выполнено условие assert"}},
        {CrashKind::OtherUndefined,
         Always,
         {"undefined behaviour (the report says which)",
          "неопределённое поведение (какое — сказано в отчёте)"}},
        {CrashKind::OtherMemory,
         Always,
         {"a memory error (the report says which)",
          "ошибка работы с памятью (какая — сказано в отчёте)"}},
        {CrashKind::Segv, Always, {}, {}, signals::segv},
        {CrashKind::Abort, Always, {}, {}, signals::abort},
    };
    // Function-local static, so every call returns the same table.
    return rows;
}

// Each set bit is one demand on the crash and each unset bit passes, so HasName | HasOwner with an
// empty owner fails and the search moves to the next row.
bool meets(const Crash& c, unsigned needs)
{
    return (!(needs & HasName) || !c.name.empty()) && (!(needs & HasText) || !c.text.empty()) &&
           (!(needs & HasOwner) || !c.owner.empty()) &&
           (!(needs & HasOtherLine) || c.other_line > 0) &&
           (!(needs & ChecksEmpty) || c.text.find("empty()") != std::string::npos);
}

// Turns one place of a row into its text; the language flag matters only for the fills that bring
// words of their own.
std::string fill(Fill f, const Crash& c, bool ru)
{
    switch (f) {
    case Fill::Name: return c.name;
    case Fill::OtherLine: return std::to_string(c.other_line);
    case Fill::Owner: return c.owner;
    case Fill::Condition: return c.text;
    case Fill::Megabytes: return megabytes(c.bytes);
    // Quotes a known name so it stands apart in the sentence; with no name known, it gives the
    // generic words instead.
    case Fill::Variable:
        return c.name.empty() ? Text{"a local variable", "локальная переменная"}.in(ru)
                              : "'" + c.name + "'";
    case Fill::AtLine:
        // Only a positive line is shown, which matches meets() treating other_line > 0 as known.
        return c.other_line > 0 ? filled(Text{" (line {1})", " (строка {1})"}.in(ru),
                                         {std::to_string(c.other_line)})
                                : "";
    case Fill::Function:
        // Adds the "()" here, because the LibraryException row writes {1} with no parentheses of
        // its own.
        return c.name.empty() ? Text{"a function of the library", "функция библиотеки"}.in(ru)
                              : c.name + "()";
    // Looks up the library exception's meaning; see thrown_meaning for the order of its rows.
    case Fill::Meaning: return thrown_meaning(c, ru);
    }
    // Reached only for a value outside the enumerators, and then the place is left empty.
    return {};
}

// What the fault is, in the student's words; empty for CrashKind::None.
std::string fault_words(const Crash& c, bool ru)
{
    // The row must be of the crash's kind and its needs met; rows after the first match are never
    // looked at.
    for (const Wording& row : wordings()) {
        if (row.kind != c.kind || !meets(c, row.needs))
            continue;
        // For a segmentation fault or an abort with nothing better known, the signal's own
        // description is the wording.
        if (row.signal != 0)
            return describe_signal(row.signal, ru);
        // Values follow the row's fills in order, so values[0] goes to {1}.
        std::vector<std::string> values;
        values.reserve(row.fills.size());
        for (Fill f : row.fills)
            values.push_back(fill(f, c, ru));
        return filled(row.words.in(ru), values);
    }
    // Empty for a kind with no row, such as CrashKind::None, and for a crash that meets the needs
    // of none of its kind's rows; explain() then falls back to the signal.
    return {};
}

// Strips spaces and tabs at the front, and spaces, tabs and a '\r' at the end: "  x = v[i];\r"
// gives "x = v[i];". A line of only blanks gives an empty string, and then explain() shows no text
// after the place.
std::string trimmed(const std::string& line)
{
    auto start = line.find_first_not_of(" \t");
    auto end = line.find_last_not_of(" \t\r");
    return start == std::string::npos ? std::string() : line.substr(start, end - start + 1);
}

}  // namespace

std::vector<std::string> explain(int status, std::string_view report, const CrashContext& context,
                                 bool ru)
{
    // Falls back to source_line when the context gives no reader of source lines.
    const SourceLine line_of = context.line_of ? context.line_of : SourceLine(source_line);
    // The whole report is read first; everything after it works from this Crash alone.
    const Crash crash = read_report(report, context.program_dir, context.objects, line_of);
    std::string what = fault_words(crash, ru);
    // A status above 128 is taken as 128 plus the number of the signal that ended the program: 139
    // gives 11, and 0 or 1 give no signal.
    const int sig = status > 128 ? status - 128 : 0;
    // Neither a recognised fault nor a signal: nothing to explain, so an empty list is returned.
    if (what.empty() && sig == 0)
        return {};
    // A signal with no recognised fault is explained by the signal alone.
    if (what.empty())
        what = describe_signal(sig, ru);
    const std::string head =
        context.in_debugger
            ? (ru ? "программа остановилась на ошибке: " : "the program stopped at a fault: ")
            : (ru ? "программа аварийно завершилась: " : "the program crashed: ");
    // The first line is always the head and the fault's words; the lines after it are added only
    // where their parts are known.
    std::vector<std::string> lines{head + what};
    // Ended from outside: nothing in the program to look at.
    if (crash.kind == CrashKind::None && (sig == signals::kill || sig == signals::terminate ||
                                          sig == signals::interrupt || sig == signals::hangup))
        return lines;
    std::string dir = context.program_dir;
    // Drops trailing slashes but keeps a lone "/", so "/home/s/task3/" becomes "/home/s/task3".
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    // The last part of the directory, "task3" above; with no '/', rfind gives npos and npos + 1
    // wraps to 0, so the whole string is kept.
    const std::string name = dir.substr(dir.rfind('/') + 1);
    std::string parent =
        context.shown_from.empty() ? dir.substr(0, dir.rfind('/') + 1) : context.shown_from;
    if (!parent.empty() && parent.back() != '/')
        parent += '/';
    // The place line is written only when the report gave a source line.
    if (crash.line > 0) {
        std::string shown = crash.file;
        // "/home/s/task3/main.cpp" becomes "task3/main.cpp"; a file outside the parent, or an
        // empty parent, keeps its whole path.
        if (shown.compare(0, parent.size(), parent) == 0)
            shown.erase(0, parent.size());
        std::string where = (ru ? "где: " : "where: ") + shown + ":" + std::to_string(crash.line);
        // The file is read by its full path, not the shortened one, so the line's text is found
        // wherever the shown path starts.
        const std::string text = trimmed(line_of(crash.file, crash.line));
        if (!text.empty())
            where += ": " + text;
        lines.push_back(where);
    }
    // Points to the full report only when there was one and the context says where it can be seen.
    if (!report.empty() && !context.report_shown.empty())
        lines.push_back((ru ? "весь отчёт: " : "the whole report: ") + context.report_shown);
    // Inside the debugger the student is told its commands; outside it, and only when asked for,
    // they are told how to start it on this program.
    if (context.in_debugger) {
        lines.push_back(ru ? "p x показывает переменную x, bt — вызовы, которые привели сюда; "
                             "дальше ошибки программа идти не может: c завершает её, run "
                             "запускает заново"
                           : "p x shows the variable x, bt the calls that led here; the program "
                             "cannot go on past the fault: c ends it, run starts it again");
    } else if (context.debug_advice) {
        lines.push_back(ru ? "подробнее: ./course debug " + name + ", затем c, затем bt"
                           : "to look closer: ./course debug " + name + ", then c, then bt");
    }
    return lines;
}

std::vector<std::string> explain(int status, std::string_view report,
                                 const std::string& program_dir, bool in_russian)
{
    // Only program_dir is set, so every other field keeps CrashContext's defaults, and line_of, if
    // empty, falls back to source_line in the overload above.
    CrashContext context;
    context.program_dir = program_dir;
    return explain(status, report, context, in_russian);
}

}  // namespace course
