// Runs a program and writes what the kernel counted of it to a file: its
// peak resident memory in kilobytes, and its page faults.
//
//   usage: peak_memory FILE PROGRAM [ARG...]
//
// The kernel counts into a child's peak memory what its parent had resident
// when it forked, since the child starts as a copy of it; the bench holds
// tens of megabytes, more than a lesson uses. This small process forks the
// program instead, so the peak is the program's own. Standard input, output
// and error are the program's; the exit status is its own, or 128 + N for
// the signal N.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: peak_memory FILE PROGRAM [ARG...]\n");
        return 2;
    }
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return 2;
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr)
        return 2;
    std::fprintf(out, "%ld %ld\n", usage.ru_maxrss, usage.ru_minflt);
    std::fclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
