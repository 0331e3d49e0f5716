// bubblewrap's command line: the system read-only, no network, namespaces
// of its own, the working directory bound in.
//
// The program is started through two small shell steps, so that everything
// the sandbox needs happens in the process that becomes the program, before
// it runs:
//   outside: the shell joins the sandbox's cgroup (so bubblewrap and all it
//     starts are capped from their first byte), opens the two files that
//     bubblewrap and the step inside report on, and becomes bubblewrap;
//   inside: the shell writes a line on the "started" file (the sandbox is
//     set up; whatever fails from now on is the program's), closes both
//     files and becomes the program.
#include "sandbox.h"

#include "course/support/files.h"

#include <cstdlib>
#include <unistd.h>

namespace course {

namespace {

// The two shell steps (see the top of this file). Outside: $1 the cgroup's
// list of processes (or empty), $2 the "started" file, $3 bubblewrap's report
// on its first child, then bubblewrap's command.
constexpr const char* outside_step = "if [ -n \"$1\" ]; then echo $$ >\"$1\" || exit 125; fi; "
                                     "exec 3>\"$2\" 4>\"$3\" || exit 125; shift 3; exec \"$@\"";
// Inside: the program's command.
constexpr const char* inside_step = "echo >&3; exec \"$@\" 3>&- 4>&-";

}  // namespace

Spawn Sandbox::wrap(const Spawn& program, bool terminal) const
{
    const Impl& s = *impl_;
    std::string path = program.path;
    if (path.find('/') != std::string::npos && path[0] != '/') {
        std::string base = program.cwd;
        if (base.empty()) {
            char here[4096];
            if (getcwd(here, sizeof here) != nullptr)
                base = here;
        }
        path = base + "/" + path;
    }
    std::vector<std::string> args = {
        "-c",
        outside_step,
        "sh",
        s.cgroup.empty() ? std::string() : s.cgroup + "/cgroup.procs",
        s.started_file(),
        s.info_file(),
        s.bwrap,
        "--ro-bind",
        "/",
        "/",
        "--dev",
        "/dev",
        "--proc",
        "/proc",
        "--tmpfs",
        "/tmp",
        "--bind",
        s.work,
        s.work,
        "--chdir",
        s.work,
        "--unshare-pid",
        "--unshare-net",
        "--unshare-ipc",
        "--unshare-uts",
        "--die-with-parent",
        "--cap-drop",
        "ALL",
        "--info-fd",
        "4",
    };
    // The program itself, where the private /tmp would hide it (a build in
    // a scratch directory there); by its real path, since bubblewrap will
    // not mount over a symbolic link (/bin is one on a merged /usr).
    if (path.rfind("/tmp/", 0) == 0) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
        args.insert(args.end(), {"--ro-bind", path, path});
    }
    if (!terminal)
        args.emplace_back("--new-session");
    for (const char* rest : {"--", "/bin/sh", "-c", inside_step, "sh"})
        args.emplace_back(rest);
    args.push_back(path);
    args.insert(args.end(), program.args.begin(), program.args.end());
    return Spawn("/bin/sh", std::move(args), program.env, s.work);
}

}  // namespace course
