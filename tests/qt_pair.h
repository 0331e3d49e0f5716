// What the tests of the Qt pair share: the receiver's message, the
// environment the programs run in, and what Qt itself writes to standard
// error besides that message (this part only where the build names the Qt
// version: COURSE_QT_VERSION_MAJOR and _MINOR).
#pragma once

#include "harness.h"

#include <string>
#include <string_view>

namespace qt_pair {

// The receiver's one line on standard error for the numbers X and Y as it
// writes them (at most six significant digits): its caption, then the
// blanks Qt's debug stream puts around the two spacers.
inline std::string message(std::string_view x, std::string_view y)
{
    return "this is arg_recv.bin    " + std::string(x) + "     " + std::string(y) + "\n";
}

// The message of the receiver the launcher starts, with 3.1415 and 2.7.
inline std::string launched_message()
{
    return message("3.1415", "2.7");
}

// Qt writes its messages to standard error only when it thinks that is a
// console, and a Qt built with journald would log a pipe's messages there
// instead. Forcing standard error makes the tests the same on every build.
inline course::Env env(course::Env env)
{
    env.push_back("QT_FORCE_STDERR_LOGGING=1");
    return env;
}

#ifdef COURSE_QT_VERSION_MAJOR

// Qt's own note, not the program's. When the application object is made and
// the character encoding of the locale is not UTF-8 (no locale at all: CI,
// cron, a bare container), Qt switches to a UTF-8 locale. Qt 6.8 (Debian 13)
// says so in four lines on standard error; Qt 6.4 (Debian 12) switches
// without a word. Under a UTF-8 locale neither says anything.
inline std::string note_without_locale()
{
#if COURSE_QT_VERSION_MAJOR > 6 || (COURSE_QT_VERSION_MAJOR == 6 && COURSE_QT_VERSION_MINOR >= 8)
    return "Detected locale \"C\" with character encoding \"ANSI_X3.4-1968\", which is not UTF-8.\n"
           "Qt depends on a UTF-8 locale, and has switched to \"C.UTF-8\" instead.\n"
           "If this causes problems, reconfigure your locale. See the locale(1) manual\n"
           "for more information.\n";
#else
    return "";
#endif
}

// What Qt writes before a program's own output in the environment `env`.
inline std::string note(const course::Env& env)
{
    for (const std::string& entry : env) {
        if (entry.rfind("LANG=", 0) == 0 || entry.rfind("LC_", 0) == 0)
            return "";  // the harness's locales with a name are all UTF-8
    }
    return note_without_locale();
}
#endif

}  // namespace qt_pair
