// The Windows build of a lesson under Wine, for the tests and the bench.
//
//   - Prefix: a throw-away Wine prefix with a wineserver of its own, where
//     the tests on pipes run the .exe files.
//
// In Wine's own console window, on a virtual X display, typed at with real
// key events: the way a student at a Windows console meets it, as far as
// Linux can show it.
//
//   - Desktop: a virtual display (Xvfb) and a Prefix, made once and shared
//     by every window; all of it is ended and removed when the Desktop goes.
//   - Window: one lesson in a console window of its own (wineconsole, then
//     cmd /c in code page 866), its standard output redirected to a file,
//     so that the bytes checked are the program's own. Keys are typed with
//     xdotool as key presses on the X display.
//
// Each process is started through the harness: a session of its own, a
// time-out on every wait, and everything ended when its owner goes.
//
// The display's keyboard is Russian (ЙЦУКЕН, the period and the comma on
// the slash key), as a Russian student's is, from before the first window
// to the end: Wine loses now and then a letter that the keyboard lacks.
#pragma once

#include "harness.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace wine_console {

// A throw-away Wine prefix with a wineserver of its own, for the .exe files
// of a Windows build: made by start(), ended and removed with the Prefix.
class Prefix {
public:
    Prefix() = default;
    ~Prefix();
    Prefix(const Prefix&) = delete;
    Prefix& operator=(const Prefix&) = delete;

    // Afterwards either ready(), or skip_reason() says what is not installed
    // or built, or error() what went wrong. `extra_env` goes to every Wine
    // program (a display).
    void start(const std::string& windows_bin, course::Env extra_env = {});
    // Before start(): the wineserver comes up that much later, as it may on
    // a busy machine.
    void start_server_late(std::chrono::milliseconds by) { server_late_ = by; }

    bool ready() const { return skip_.empty() && error_.empty() && server_ != nullptr; }
    const std::string& skip_reason() const { return skip_; }
    const std::string& error() const { return error_; }

    const std::string& dir() const { return dir_; }  // a directory for the test's files
    // Windows paths without a blank, for a command line of cmd's: an .exe
    // of the build by its program's name, and a file in dir().
    static std::string exe_path(const std::string& program);
    static std::string dir_path(const std::string& file);
    course::Env env() const;  // for a Wine program in the prefix
    // A Wine program (wineconsole, or an .exe of the build) in the prefix.
    course::Spawn wine(std::vector<std::string> args) const;

    void fail(std::string why) { error_ = std::move(why); }
    void skip(std::string why) { skip_ = std::move(why); }

private:
    bool make_dir();             // dir_, or error_
    bool boot();                 // the server and wineboot in dir_/prefix, or error_
    void stop_server();          // ends the server and all Wine started
    std::string server_ended();  // how the server ended, once it has
    // A prefix made once for this Wine, to copy; empty where none can be made.
    static std::filesystem::path made_once();
    static void copy_prefix(const std::filesystem::path& from, const std::filesystem::path& to,
                            std::error_code& error);

    std::string skip_, error_, bin_, dir_;
    std::filesystem::path server_dir_;  // the server's lock and socket
    std::chrono::milliseconds server_late_{0};
    std::string server_keeps_ = "-p";  // until it is told to end
    course::Env extra_env_;
    std::unique_ptr<course::Process> server_, boot_;
};

class Desktop {
public:
    Desktop() = default;
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Makes the display and the prefix for the .exe files in `windows_bin`.
    // Afterwards either ready(), or skip_reason() says what is not
    // installed or built, or error() what went wrong.
    void start(const std::string& windows_bin);

    bool ready() const { return prefix_.ready(); }
    const std::string& skip_reason() const { return prefix_.skip_reason(); }
    const std::string& error() const { return prefix_.error(); }
    const Prefix& prefix() const { return prefix_; }
    // Whether a character can be typed: a Russian letter, a digit, the
    // blank, the period or the comma.
    static bool on_keyboard(char32_t c);

private:
    std::string display_;
    std::unique_ptr<course::Process> xvfb_;
    Prefix prefix_;  // ended before the display
};

class Window {
public:
    // Starts `lesson`.exe in a new console window; its standard output goes
    // to a file of its own. ready() says whether it came up.
    Window(const Desktop& desktop, const std::string& lesson);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Waits until the window is on the display with the keyboard's focus and
    // the lesson runs in it.
    bool ready(course::ms timeout = std::chrono::seconds(30));

    // Types a line (UTF-8, without its line end) and Enter. False where
    // xdotool failed, or a character of it is not on the keyboard.
    bool type_line(std::string_view utf8);
    // Presses and releases one key, by its X name ("space", "Return").
    bool press(const std::string& key);

    std::string out() const;  // the lesson's standard output so far
    bool wait_for_out(std::string_view bytes, course::ms timeout = course::wait_limit);
    bool lesson_running() const;
    bool wait_lesson_exit(course::ms timeout = course::wait_limit);

    // Processor time used so far by the lesson and its console host: what a
    // waiting lesson costs under Wine. A poll shows there, in the lesson's
    // own calls. The wineserver is left out: it serves every program of the
    // prefix, and Wine's services go on starting in the first seconds.
    double cpu_seconds() const;

private:
    bool xdotool(std::vector<std::string> args) const;
    pid_t find(const std::string& exe) const;  // a process of the window, by its .exe's name

    const Desktop& desktop_;
    std::string lesson_, title_, out_file_, x_window_;
    std::unique_ptr<course::Process> console_;
    pid_t lesson_pid_ = 0, host_pid_ = 0;
};

}  // namespace wine_console
