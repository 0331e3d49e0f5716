// What the tests of the Qt pair share: the environment the programs run in,
// and what Qt itself writes to standard error besides the receiver's message.
#pragma once

#include "harness.h"

#include <string>

#ifndef COURSE_QT_VERSION_MAJOR
#error "COURSE_QT_VERSION_MAJOR and _MINOR must name the Qt version the pair is built with"
#endif

namespace qt_pair {

// Qt writes its messages to standard error only when it thinks that is a
// console, and a Qt built with journald would log a pipe's messages there
// instead. Forcing standard error makes the tests the same on every build.
inline harness::Env env(harness::Env env)
{
    env.push_back("QT_FORCE_STDERR_LOGGING=1");
    return env;
}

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
inline std::string note(const harness::Env& env)
{
    for (const std::string& entry : env) {
        if (entry.rfind("LANG=", 0) == 0 || entry.rfind("LC_", 0) == 0)
            return "";  // the harness's locales with a name are all UTF-8
    }
    return note_without_locale();
}

}  // namespace qt_pair
