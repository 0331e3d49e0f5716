// A stand-in for the sandbox until the real one lands: runs the program as
// it is, held to the time limit and the output cap only.
#include "sandbox.h"

#include "messages.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace course {

struct Sandbox::Impl {
    std::string directory;
};

Sandbox::Sandbox(const Limits& /*limits*/) : impl_(std::make_unique<Impl>())
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "course-run.XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr)
        throw SandboxError(
            tr("cannot make a working directory", "не удаётся создать рабочий каталог"));
    impl_->directory = tmpl;
}

Sandbox::~Sandbox()
{
    std::error_code ignored;
    std::filesystem::remove_all(impl_->directory, ignored);
}

Spawn Sandbox::wrap(const Spawn& program, bool /*terminal*/) const
{
    return program;
}

bool Sandbox::memory_exceeded()
{
    return false;
}

const std::string& Sandbox::directory() const
{
    return impl_->directory;
}

LimitedRun run_limited(const Spawn& program, std::string_view input, const Limits& limits)
{
    Result r = run(program, input, limits.time);
    LimitedRun l;
    l.out = std::move(r.out);
    l.err = std::move(r.err);
    if (l.out.size() > limits.output) {
        l.out_more = l.out.size() - limits.output;
        l.out.resize(limits.output);
        l.ending = Ending::Output;
    } else if (!r.exit.exited) {
        l.ending = Ending::Time;
    } else if (r.exit.signal != 0) {
        l.ending = Ending::Signal;
        l.signal = r.exit.signal;
    } else {
        l.code = r.exit.code;
    }
    return l;
}

std::string describe_ending(const LimitedRun& run, const Limits& limits)
{
    const std::string seconds = std::to_string(limits.time.count() / 1000);
    switch (run.ending) {
    case Ending::Exited:
        if (run.code == 0)
            return {};
        return tr("it ended with status ", "программа завершилась с кодом ") +
               std::to_string(run.code);
    case Ending::Signal:
        return tr("it was ended by signal ", "программа завершена сигналом ") +
               std::to_string(run.signal);
    case Ending::Time:
        return tr("did not end within " + seconds + " s", "не завершилась за " + seconds + " с");
    case Ending::Output: return tr("wrote past the output cap", "вывела больше предела");
    case Ending::Memory: return tr("used memory past the cap", "заняла памяти больше предела");
    }
    return {};
}

}  // namespace course
