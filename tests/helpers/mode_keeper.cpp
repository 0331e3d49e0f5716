// Stands in for a parent that keeps a terminal mode of its own while its
// command runs, as watch does: sets its mode (no line editing, no echo, no
// CR-to-LF, as a full-screen program's), runs the command in its own
// process group, the terminal's foreground job, and on Ctrl-C puts its mode
// back and ends at once, while the command may still be ending. Should the
// command end first, it puts its mode back then.
//
//     mode_keeper PROGRAM [ARGUMENT...]
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

int tty = -1;
termios found;  // the terminal as the shell handed it over

void put_back()
{
    tcsetattr(tty, TCSANOW, &found);
}

void on_interrupt(int)
{
    put_back();
    _exit(130);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fputs("usage: mode_keeper PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0 || tcgetattr(tty, &found) != 0) {
        std::perror("mode_keeper: /dev/tty");
        return 2;
    }
    termios own = found;
    own.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    own.c_iflag &= static_cast<tcflag_t>(~ICRNL);
    own.c_cc[VMIN] = 1;
    own.c_cc[VTIME] = 0;
    tcsetattr(tty, TCSANOW, &own);

    struct sigaction sa = {};
    sa.sa_handler = on_interrupt;
    sigaction(SIGINT, &sa, nullptr);

    pid_t command = fork();
    if (command == 0) {
        execv(argv[1], argv + 1);  // the handler does not survive exec
        std::perror("mode_keeper: exec");
        _exit(127);
    }
    int status = 0;
    while (command > 0 && waitpid(command, &status, 0) < 0 && errno == EINTR) {}
    put_back();
    return 0;
}
