#include "wine_console.h"

#include "course/process/proc.h"
#include "course/support/files.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

#if !defined(COURSE_WINE) || !defined(COURSE_WINESERVER)
#error "COURSE_WINE and COURSE_WINESERVER must name Wine's programs (or be empty)"
#endif
#if !defined(COURSE_XVFB) || !defined(COURSE_XDOTOOL) || !defined(COURSE_XMODMAP)
#error "COURSE_XVFB, COURSE_XDOTOOL and COURSE_XMODMAP must name those programs (or be empty)"
#endif

namespace wine_console {

namespace fs = std::filesystem;

namespace {

bool installed(std::string_view path)
{
    return !path.empty();
}

bool ends_with(std::string_view s, std::string_view end)
{
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The code points of UTF-8 text; a byte out of place is skipped.
std::u32string code_points(std::string_view utf8)
{
    std::u32string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[i++]);
        int more = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        if (more < 0)
            continue;
        char32_t c = b & (0x7Fu >> (more == 0 ? 0 : more + 1));
        int got = 0;
        for (; got < more && i < utf8.size() && (utf8[i] & 0xC0) == 0x80; ++got, ++i)
            c = c << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3Fu);
        if (got == more)
            out += c;
    }
    return out;
}

// The Russian keyboard (ЙЦУКЕН) laid over the US one: each key by its
// X name, and the small letter it gets, by the end of that letter's X name
// ("Cyrillic_" and the end; the capital's name ends in capitals).
struct RussianKey {
    const char* us;
    char32_t letter;
    const char* name;
};

constexpr RussianKey russian_keys[] = {
    {"q", U'й', "shorti"},      {"w", U'ц', "tse"},          {"e", U'у', "u"},
    {"r", U'к', "ka"},          {"t", U'е', "ie"},           {"y", U'н', "en"},
    {"u", U'г', "ghe"},         {"i", U'ш', "sha"},          {"o", U'щ', "shcha"},
    {"p", U'з', "ze"},          {"bracketleft", U'х', "ha"}, {"bracketright", U'ъ', "hardsign"},
    {"a", U'ф', "ef"},          {"s", U'ы', "yeru"},         {"d", U'в', "ve"},
    {"f", U'а', "a"},           {"g", U'п', "pe"},           {"h", U'р', "er"},
    {"j", U'о', "o"},           {"k", U'л', "el"},           {"l", U'д', "de"},
    {"semicolon", U'ж', "zhe"}, {"apostrophe", U'э', "e"},   {"z", U'я', "ya"},
    {"x", U'ч', "che"},         {"c", U'с', "es"},           {"v", U'м', "em"},
    {"b", U'и', "i"},           {"n", U'т', "te"},           {"m", U'ь', "softsign"},
    {"comma", U'б', "be"},      {"period", U'ю', "yu"},      {"grave", U'ё', "io"},
};

// xmodmap's arguments that lay the Russian keyboard over the US one, with
// the period and the comma on the slash key, as on a Russian keyboard.
std::vector<std::string> russian_layout()
{
    std::vector<std::string> args;
    for (const RussianKey& k : russian_keys) {
        std::string upper = k.name;
        for (char& c : upper)
            c = static_cast<char>(c - 'a' + 'A');
        args.insert(args.end(), {"-e", std::string("keysym ") + k.us + " = Cyrillic_" + k.name +
                                           " Cyrillic_" + upper});
    }
    args.insert(args.end(), {"-e", "keysym slash = period comma"});
    return args;
}

// A Russian letter's capital: А..Я for а..я, Ё for ё.
char32_t capital(char32_t small)
{
    return small == U'ё' ? U'Ё' : small - (U'а' - U'А');
}

// The prefix's drives for a console window's command line: the Windows
// build, and the prefix's own directory.
constexpr char build_drive = 'x', dir_drive = 'y';

std::string drive_path(char drive, const std::string& file)
{
    return std::string(1, drive) + ":\\" + file;
}

// The directory where the wineserver `server` keeps its lock and socket for
// the prefix `prefix`, once it holds that lock; empty before. Wine names it
// by the prefix's device and inode, server-DEV-INO in hex, under /tmp (Wine's
// programs get no TMPDIR): in wine-XXXXXX in Debian's Wine, in .wine-UID in
// Wine's own. A directory left by an earlier server may carry the same name,
// which is why the lock's holder is asked for.
fs::path server_dir(const std::string& prefix, pid_t server)
{
    struct stat st = {};
    if (stat(prefix.c_str(), &st) != 0)
        return {};
    char name[64];
    std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::error_code ignored;
    for (const auto& wine : fs::directory_iterator("/tmp", ignored)) {
        const std::string top = wine.path().filename().string();
        if (top.rfind("wine-", 0) != 0 && top.rfind(".wine-", 0) != 0)
            continue;
        fs::path dir = wine.path() / name;
        int fd = open((dir / "lock").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        bool held =
            fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK && lock.l_pid == server;
        close(fd);
        if (held)
            return dir;
    }
    return {};
}

bool gone(pid_t pid)
{
    char state = course::proc_stat(pid).state;
    return state == 0 || state == 'Z' || state == 'X';
}

}  // namespace

// ---- Prefix ---------------------------------------------------------------------

void Prefix::start(const std::string& windows_bin, course::Env extra_env)
{
    bin_ = windows_bin;
    extra_env_ = std::move(extra_env);
    if (!installed(COURSE_WINE) || !installed(COURSE_WINESERVER)) {
        skip_ = "Wine is not installed (Debian: wine wine64); the Windows build is not run";
        return;
    }
    if (!fs::exists(fs::path(bin_) / "russian_echo.exe")) {
        skip_ = "no Windows build in " + bin_ +
                "; make it with: cmake --preset mingw && cmake --build --preset mingw";
        return;
    }
    if (!make_dir())
        return;
    // A copy of the prefix that Wine made once for this Wine (made_once());
    // where there is none, Wine makes this one.
    const fs::path made = made_once();
    std::error_code copied;
    if (made.empty())
        fs::create_directory(dir_ + "/prefix", copied);
    else
        copy_prefix(made, dir_ + "/prefix", copied);
    if (copied) {
        error_ = "cannot make the Wine prefix's directory: " + copied.message();
        return;
    }
    if (!boot())
        return;
    // Drives of the prefix's own for a console window's command line: cmd
    // takes it apart at blanks, and quotes do not survive Wine's quoting of
    // it, while the build's path or the temporary directory may hold a blank.
    std::error_code made_drive;
    const std::string devices = dir_ + "/prefix/dosdevices/";
    fs::create_directory_symlink(fs::absolute(bin_), devices + build_drive + ":", made_drive);
    if (!made_drive)
        fs::create_directory_symlink(dir_, devices + dir_drive + ":", made_drive);
    if (made_drive)
        error_ = "cannot give the prefix its drives for the Windows build and its directory: " +
                 made_drive.message();
}

bool Prefix::make_dir()
{
    std::string dir = (fs::temp_directory_path() / "course-wine-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        error_ = "cannot make a temporary directory for the Wine prefix";
        return false;
    }
    dir_ = dir;
    return true;
}

bool Prefix::boot()
{
    // A wineserver of our own, in the foreground (-f) so the harness owns
    // it, that stays until it is told to end (-p): a server started by a
    // program leaves a moment after it, and Wine's services with it, so the
    // next program would start them all again, and they would write to that
    // program's standard error. The server needs its prefix directory to
    // exist, or it leaves at once; wineboot then fills the prefix (or finds
    // it filled) and starts the services, which stay until the server is
    // ended. Should the test program be cut short, the harness ends them all.
    course::Spawn server(COURSE_WINESERVER, {"-f", server_keeps_}, env());
    if (server_late_.count() > 0)  // the same process, once it has slept
        server = course::Spawn(
            "/bin/sh",
            {"-c",
             "sleep " + std::to_string(std::chrono::duration<double>(server_late_).count()) +
                 "; exec \"$0\" \"$@\"",
             COURSE_WINESERVER, "-f", server_keeps_},
            env());
    server_ = std::make_unique<course::Process>(server);
    // wineboot only once the server holds its lock: a Wine program that
    // finds no server starts one of its own, and ours, slower to come up on
    // a busy machine, would find that one's lock and leave with status 2.
    // A server that a program starts after ours has its lock leaves instead,
    // and the program goes on with ours.
    const auto until = std::chrono::steady_clock::now() + 60s;
    while ((server_dir_ = server_dir(dir_ + "/prefix", server_->pid())).empty() &&
           server_->running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    if (server_dir_.empty()) {
        error_ = server_->running()
                     ? "the prefix's own wineserver did not take its lock in /tmp within a minute"
                     : server_ended();
        return false;
    }
    boot_ = std::make_unique<course::Process>(
        course::Spawn(COURSE_WINE, {"wineboot", "--init"}, env()));
    boot_->close_stdin();
    auto e = boot_->wait_exit(120s);
    if (!e.exited || e.code != 0) {
        error_ = "wineboot did not make the prefix:\n" + boot_->err();
        return false;
    }
    if (!server_->running()) {
        error_ = server_ended();
        return false;
    }
    return true;
}

void Prefix::stop_server()
{
    if (server_) {
        course::Process stop(course::Spawn(COURSE_WINESERVER, {"-k"}, env()));
        stop.close_stdin();
        stop.wait_exit(10s);
        server_->wait_exit(10s);
    }
    boot_.reset();  // ends whatever Wine started and -k missed
    server_.reset();
    // Wine's own processes were handed to us and have ended by now.
    course::reap_orphans(2s);
    std::error_code ignored;
    if (!server_dir_.empty()) {
        // The server leaves its directory behind, and Debian's Wine the one
        // it made for it too.
        fs::remove_all(server_dir_, ignored);
        fs::remove(server_dir_.parent_path(), ignored);  // only when empty
        server_dir_.clear();
    }
}

fs::path Prefix::made_once()
{
    // Making a prefix takes Wine some 25 s of processor time, most of it in
    // the kernel, as it writes 700 MB of its libraries into it; a copy whose
    // libraries are hard links to those of a prefix made before takes a
    // fraction of a second. That prefix is kept in the user's cache
    // directory under Wine's version and its package's wine.inf (a Wine
    // that finds its prefix older than wine.inf writes its libraries again,
    // which must never reach the links), made by Wine as start() makes one,
    // and put in its place whole, with one rename, once its server has
    // ended and written the registry: a test cut short leaves none half
    // made, and two tests that make one at once both find a whole one.
    auto version = course::run(course::Spawn(COURSE_WINE, {"--version"}, {}), "", 60s);
    if (!version.exit.exited || version.exit.code != 0 || version.out.empty())
        return {};
    std::string key = version.out;
    struct stat inf = {};
    if (stat("/usr/share/wine/wine.inf", &inf) == 0)
        key += std::to_string(inf.st_size) + "-" + std::to_string(inf.st_mtime);
    const std::string cache_home = course::from_env("XDG_CACHE_HOME", "");
    const std::string home = course::from_env("HOME", "");
    if (cache_home.empty() && home.empty())
        return {};
    const fs::path cache = cache_home.empty() ? fs::path(home) / ".cache" : fs::path(cache_home);
    for (char& c : key) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '~')
            c = '_';
    }
    const fs::path made = cache / "course-wine" / (key + "-prefix");
    std::error_code ignored;
    auto whole = [&](const fs::path& prefix) {
        return fs::exists(prefix / "system.reg", ignored) &&
               fs::exists(prefix / "drive_c/windows/system32/kernel32.dll", ignored);
    };
    if (whole(made))
        return made;
    Prefix maker;
    if (!maker.make_dir())
        return {};
    const std::string prefix = maker.dir_ + "/prefix";
    fs::create_directories(cache / "course-wine", ignored);
    if (!fs::create_directory(prefix, ignored))
        return {};
    // wineboot returns while Wine still fills the prefix in the background.
    // This server ends a moment after the last of that work, as no program
    // is left but Wine's services, and writes the registry as it ends.
    maker.server_keeps_ = "-p2";
    if (!maker.boot())
        return {};
    const auto ended = maker.server_->wait_exit(300s);
    maker.stop_server();
    if (!ended.exited || ended.code != 0 || !whole(prefix))
        return {};
    if (!whole(made))
        fs::remove_all(made, ignored);  // what a Wine of the same version left unfinished
    fs::rename(prefix, made, ignored);  // or another test's is there now
    return whole(made) ? made : fs::path();
}

void Prefix::copy_prefix(const fs::path& from, const fs::path& to, std::error_code& error)
{
    // Wine never writes its libraries in a prefix of its own version: those
    // are linked. The rest, the registry above all, is copied.
    auto library = [](const fs::path& file) {
        const std::string ext = file.extension().string();
        return ext == ".dll" || ext == ".exe" || ext == ".drv" || ext == ".sys" || ext == ".nls";
    };
    fs::create_directory(to, error);
    for (auto it = fs::recursive_directory_iterator(from, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path target = to / it->path().lexically_relative(from);
        if (it->is_symlink())
            fs::copy_symlink(it->path(), target, error);
        else if (it->is_directory())
            fs::create_directory(target, error);
        else if (library(it->path()))
            fs::create_hard_link(it->path(), target, error);
        else
            fs::copy_file(it->path(), target, error);
    }
}

std::string Prefix::server_ended()
{
    // Status 2: another wineserver holds the lock of the server's directory.
    auto end = server_->wait_exit(2s);
    return "the prefix's own wineserver ended, " +
           (end.signal != 0 ? "by signal " + std::to_string(end.signal)
                            : "with status " + std::to_string(end.code)) +
           ":\n" + server_->err();
}

std::string Prefix::exe_path(const std::string& program)
{
    return drive_path(build_drive, program + ".exe");
}

std::string Prefix::dir_path(const std::string& file)
{
    return drive_path(dir_drive, file);
}

Prefix::~Prefix()
{
    stop_server();
    std::error_code ignored;
    if (!dir_.empty())
        fs::remove_all(dir_, ignored);  // symbolic links (dosdevices) are not followed
}

course::Env Prefix::env() const
{
    // No Mono and no Gecko: console programs need neither, and without them
    // the prefix is made in seconds and asks nothing. A runtime directory of
    // its own: without one, Wine 10's Wayland driver, tried where there is
    // no X display, says so on the standard error of whichever program
    // loaded it, a lesson's too. No TMPDIR (none is passed on): Debian's
    // Wine 10 wineserver aborts when it is set.
    course::Env env = {"WINEPREFIX=" + dir_ + "/prefix", "WINEDEBUG=-all",
                       "WINEDLLOVERRIDES=mscoree,mshtml=", "XDG_RUNTIME_DIR=" + dir_};
    env.insert(env.end(), extra_env_.begin(), extra_env_.end());
    return env;
}

course::Spawn Prefix::wine(std::vector<std::string> args) const
{
    return course::Spawn(COURSE_WINE, std::move(args), env());
}

// ---- Desktop --------------------------------------------------------------------

void Desktop::start(const std::string& windows_bin)
{
    if (!installed(COURSE_XVFB) || !installed(COURSE_XDOTOOL) || !installed(COURSE_XMODMAP)) {
        prefix_.skip("no virtual display to type at Wine's console window: Xvfb, xdotool or "
                     "xmodmap is not installed (Debian: xvfb xdotool x11-xserver-utils)");
        return;
    }
    // Xvfb takes the first free display number itself and writes it on its
    // standard output once it listens (-displayfd). A number picked here
    // could be taken by another server between the look and the start, or
    // be held by one whose lock file this /tmp does not show (a container
    // that shares the machine's abstract sockets); xdotool would then type
    // at that server's windows. -noreset keeps the keyboard map (below) when
    // the server's last client leaves.
    xvfb_ = std::make_unique<course::Process>(course::Spawn(
        COURSE_XVFB,
        {"-displayfd", "1", "-noreset", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
        course::no_lang_env()));
    xvfb_->close_stdin();
    if (!xvfb_->wait_for_out("\n", 10s)) {
        prefix_.fail("Xvfb did not start:\n" + xvfb_->err());
        return;
    }
    display_ = ":" + xvfb_->out().substr(0, xvfb_->out().find('\n'));
    // xdotool types Cyrillic only in a UTF-8 locale.
    course::Env env = course::utf8_env();
    env.push_back("DISPLAY=" + display_);
    // The keyboard is Russian, and stays so: xdotool puts a letter that the
    // keyboard lacks on a spare key for the moment of its press and takes it
    // off right after, and Wine, which reads the key map anew at each change,
    // loses the letter whenever it reads the map after the change back (a
    // busy machine, a new window).
    auto r = course::run(course::Spawn(COURSE_XMODMAP, russian_layout(), env), "", 10s);
    if (!r.exit.exited || r.exit.code != 0 || !r.err.empty()) {
        prefix_.fail("xmodmap did not lay the Russian keyboard on the display:\n" + r.err);
        return;
    }
    prefix_.start(windows_bin, env);
}

bool Desktop::on_keyboard(char32_t c)
{
    if (c == U' ' || c == U'.' || c == U',' || (c >= U'0' && c <= U'9'))
        return true;
    for (const RussianKey& k : russian_keys)
        if (c == k.letter || c == capital(k.letter))
            return true;
    return false;
}

Desktop::~Desktop() = default;

// ---- Window ---------------------------------------------------------------------

Window::Window(const Desktop& desktop, const std::string& lesson)
    : desktop_(desktop), lesson_(lesson)
{
    static std::atomic<int> count{0};
    title_ = "course-" + lesson + "-" + std::to_string(++count);
    out_file_ = desktop_.prefix().dir() + "/" + title_ + ".out";
    // cmd sets the title the window is found by (it keeps the blank before
    // the "&") and the course's code page, then runs the lesson with its
    // output in a file.
    const std::string command = "title " + title_ + " & chcp 866 >nul & " +
                                Prefix::exe_path(lesson) + " > " +
                                Prefix::dir_path(title_ + ".out");
    console_ = std::make_unique<course::Process>(
        course::Spawn(COURSE_WINE, {"wineconsole", "cmd", "/c", command}, desktop_.prefix().env()));
    console_->close_stdin();
}

Window::~Window() = default;  // the harness ends the window's processes

bool Window::xdotool(std::vector<std::string> args) const
{
    auto r = course::run(course::Spawn(COURSE_XDOTOOL, std::move(args), desktop_.prefix().env()),
                         "", 60s);
    return r.exit.exited && r.exit.code == 0;
}

pid_t Window::find(const std::string& exe) const
{
    // Wine names a program by its Windows path or by its Unix one.
    for (pid_t p : console_->carriers()) {
        auto args = course::proc::cmdline(p);
        if (!args.empty() && (ends_with(args[0], "\\" + exe) || ends_with(args[0], "/" + exe)))
            return p;
    }
    return 0;
}

bool Window::ready(course::ms timeout)
{
    auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (x_window_.empty()) {
            auto r = course::run(course::Spawn(COURSE_XDOTOOL,
                                               {"search", "--name", "^" + title_ + " *$"},
                                               desktop_.prefix().env()),
                                 "", 10s);
            if (r.exit.exited && r.exit.code == 0 && !r.out.empty())
                x_window_ = r.out.substr(0, r.out.find('\n'));
        }
        if (lesson_pid_ == 0)
            lesson_pid_ = find(lesson_ + ".exe");
        if (host_pid_ == 0)
            host_pid_ = find("conhost.exe");
        if (!x_window_.empty() && lesson_pid_ != 0 && host_pid_ != 0)
            return xdotool({"windowfocus", "--sync", x_window_});
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

bool Window::type_line(std::string_view utf8)
{
    for (char32_t c : code_points(utf8))
        if (!Desktop::on_keyboard(c))
            return false;
    return xdotool({"type", std::string(utf8)}) && press("Return");
}

bool Window::press(const std::string& key)
{
    return xdotool({"key", key});
}

std::string Window::out() const
{
    return course::read_file(out_file_);
}

bool Window::wait_for_out(std::string_view bytes, course::ms timeout)
{
    auto until = std::chrono::steady_clock::now() + timeout;
    while (out().find(bytes) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

bool Window::lesson_running() const
{
    return lesson_pid_ != 0 && !gone(lesson_pid_);
}

bool Window::wait_lesson_exit(course::ms timeout)
{
    auto until = std::chrono::steady_clock::now() + timeout;
    while (lesson_running()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

double Window::cpu_seconds() const
{
    double sum = 0;
    for (pid_t p : {lesson_pid_, host_pid_})
        if (p != 0)
            sum += course::proc_stat(p).cpu_seconds;
    return sum;
}

}  // namespace wine_console
