// ./course grade: a class's submissions built and checked at once (grade.h).
//
// The work is a queue of small jobs that as many workers as there are cores
// take in turn: a submission's build, and once it is built, each of its
// cases. So a class of thirty keeps every core busy compiling, and a program
// that hangs holds one worker for its time limit, not the class.
//
// A submission is built with one call of the compiler, as the build would
// build a lesson, from the recipe the build writes beside this program
// (tool/CMakeLists.txt): no CMake per submission, which would cost more than
// the compile.
#include "course/grading/grade.h"

#include "course/checking/check.h"
#include "course/process/proc.h"
#include "course/report/report.h"
#include "course/runner/runner.h"
#include "course/sessions/sessions.h"
#include "course/support/messages.h"
#include "course/support/pool.h"
#include "course/support/text.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace course {

namespace {

namespace fs = std::filesystem;

// A compile that takes longer is stopped: a student's code cannot need it.
constexpr std::chrono::seconds compile_limit{60};
// The compiler's messages kept for the report.
constexpr std::size_t messages_kept = std::size_t{64} * 1024;

[[noreturn]] void unusable(const std::string& en, const std::string& ru)
{
    throw GradeError(localized({en, ru}));
}

// ---- the request, as the command line gave it (grade.h) ------------------------

struct Order {
    fs::path exercise;
    std::vector<fs::path> submissions;
    std::string csv, html;
};

// ---- how a submission is built ------------------------------------------------

struct Recipe {
    std::string compiler;
    std::vector<std::string> options;  // before the sources
    std::string include;               // the frame's header
    std::vector<std::string> objects;  // linked into every program of the build
    std::string library;               // the frame
    std::vector<std::string> link;     // after the sources
};

// The recipe the build wrote beside this program.
Recipe read_recipe()
{
    const fs::path file = fs::path(proc::self_exe()).parent_path() / "student-build.txt";
    std::ifstream in(file);
    if (!in)
        unusable("the build has no " + file.string() + "; build course_tool again",
                 "в сборке нет " + file.string() + "; соберите course_tool заново");
    Recipe r;
    std::string line;
    while (std::getline(in, line)) {
        const std::string kind = line.substr(0, line.find(' '));
        const std::string value = line.size() > kind.size() ? line.substr(kind.size() + 1) : "";
        if (kind == "compiler")
            r.compiler = value;
        else if (kind == "option")
            r.options.push_back(value);
        else if (kind == "include")
            r.include = value;
        else if (kind == "object")
            r.objects.push_back(value);
        else if (kind == "library")
            r.library = value;
        else if (kind == "link")
            r.link.push_back(value);
    }
    if (r.compiler.empty())
        unusable(file.string() + " names no compiler; build course_tool again",
                 "в " + file.string() + " не назван компилятор; соберите course_tool заново");
    return r;
}

struct Submission {
    fs::path folder;
    std::vector<std::string> sources;  // its .cpp files, by name
    Graded graded;
};

// What the folder holds, as a submission: its .cpp files, or why it cannot
// be built (a verdict of its own, and the reason in words).
Submission read_submission(const fs::path& given)
{
    Submission s;
    s.folder = given;
    s.graded.folder = given.string();
    auto refuse = [&](Verdict v, const std::string& en, const std::string& ru) {
        s.graded.unbuilt = v;
        s.graded.messages = localized({en, ru});
        return s;
    };
    std::error_code ec;
    const fs::file_status status = fs::status(given, ec);
    if (status.type() == fs::file_type::none)
        return refuse(Verdict::Unreadable, given.string() + " cannot be read: " + ec.message(),
                      "не удаётся прочитать " + given.string() + ": " + ec.message());
    if (!fs::is_directory(status)) {
        const bool there = fs::exists(status);
        return refuse(Verdict::NotFolder,
                      given.string() + (there ? " is a file, not a folder"
                                              : " is not there: no file or folder by that name"),
                      given.string() +
                          (there ? " — файл, а не папка" : " — такого файла или папки нет"));
    }
    s.folder = fs::canonical(given, ec);
    if (ec)
        s.folder = fs::absolute(given);
    fs::directory_iterator it(s.folder, ec), end;
    if (ec)
        return refuse(Verdict::Unreadable, given.string() + " cannot be read: " + ec.message(),
                      "не удаётся прочитать " + given.string() + ": " + ec.message());
    bool any = false;
    for (; it != end; it.increment(ec)) {
        if (ec)
            break;
        any = true;
        if (it->is_regular_file(ec) && it->path().extension() == ".cpp")
            s.sources.push_back(it->path().filename().string());
    }
    if (ec)
        return refuse(Verdict::Unreadable, given.string() + " cannot be read: " + ec.message(),
                      "не удаётся прочитать " + given.string() + ": " + ec.message());
    if (!any)
        return refuse(Verdict::Empty, given.string() + " is empty",
                      "папка " + given.string() + " пуста");
    if (s.sources.empty())
        return refuse(Verdict::NoSource, given.string() + " holds no .cpp file",
                      "в " + given.string() + " нет файла .cpp");
    std::sort(s.sources.begin(), s.sources.end());
    return s;
}

// What the compiler's messages likely mean, in the user's language; the
// hints of hints.txt answer here.
std::vector<std::string> hints_for(const std::string& /*messages*/)
{
    return {};
}

// The compiler writes in the user's language; its own scratch files go into
// the submission's, which is removed whatever happens.
Env compiler_env(const fs::path& scratch)
{
    Env env{"TMPDIR=" + scratch.string()};
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        if (const char* value = std::getenv(name))
            env.push_back(std::string(name) + "=" + value);
    return env;
}

// Builds the submission into SCRATCH/program; true when it built.
bool build(Submission& s, const Recipe& r, const fs::path& scratch)
{
    std::vector<std::string> args = r.options;
    args.push_back("-fdiagnostics-color=never");
    args.push_back("-I" + r.include);
    for (const std::string& source : s.sources)
        args.push_back(source[0] == '-' ? "./" + source : source);
    args.insert(args.end(), r.objects.begin(), r.objects.end());
    args.push_back(r.library);
    args.insert(args.end(), r.link.begin(), r.link.end());
    args.push_back("-o");
    args.push_back((scratch / "program").string());
    fs::create_directory(scratch);
    Result built =
        run(Spawn(r.compiler, args, compiler_env(scratch), s.folder.string()), "", compile_limit);
    if (built.exit.exited && built.exit.code == 0)
        return true;
    std::string& messages = s.graded.messages;
    messages = built.err + built.out;
    if (messages.size() > messages_kept)
        messages.resize(messages_kept);
    if (!built.exit.exited)
        messages +=
            localized({"the compiler did not end within ", "компилятор не завершился за "}) +
            std::to_string(compile_limit.count()) + localized({" s\n", " с\n"});
    s.graded.hints = hints_for(messages);
    return false;
}

// ---- Ctrl-C ------------------------------------------------------------------------

// SIGINT, SIGTERM and SIGHUP are taken by a thread of their own: it drops the
// jobs left and ends every compiler and program running, again and again
// until the workers are done, so that grade_class() still removes the scratch
// directory before it returns. The thread outlives the work (it waits for a
// signal that may never come), so what it shares is kept alive by it too.
class Interruption {
public:
    // `stop` drops the jobs left.
    explicit Interruption(std::function<void()> stop) : shared_(std::make_shared<Shared>())
    {
        shared_->stop = std::move(stop);
        sigemptyset(&shared_->signals);
        for (int sig : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&shared_->signals, sig);
        pthread_sigmask(SIG_BLOCK, &shared_->signals, nullptr);
        std::thread([shared = shared_] { watch(*shared); }).detach();
    }
    ~Interruption()
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stop = nullptr;
    }
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    int signal() const { return shared_->signal; }

private:
    struct Shared {
        std::mutex mutex;
        std::function<void()> stop;  // empty once the work is over
        sigset_t signals{};
        std::atomic<int> signal{0};
    };

    static void watch(Shared& shared)
    {
        int sig = 0;
        if (sigwait(&shared.signals, &sig) != 0)
            return;
        shared.signal = sig;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(shared.mutex);
                if (!shared.stop)
                    return;
                shared.stop();
            }
            // The workers reap their own programs, and go on to the next
            // only to find the pool stopped.
            end_tree([] { return started_by(getpid()); }, ms(0), Reaping::None);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::shared_ptr<Shared> shared_;
};

// A fresh directory under $TMPDIR (or /tmp), removed with all it holds.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string path =
            (fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / "course-grade.XXXXXX")
                .string();
        if (mkdtemp(path.data()) == nullptr)
            unusable("cannot make a scratch folder in " + fs::path(path).parent_path().string(),
                     "не удаётся создать временную папку в " +
                         fs::path(path).parent_path().string());
        path_ = path;
    }
    ~ScratchDirectory()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Opens a report's file before the work, so that a path that cannot be
// written is told at once; nothing in it changes until it is written.
void check_writable(const std::string& file)
{
    if (file.empty())
        return;
    bool existed = fs::exists(file);
    if (!std::ofstream(file, std::ios::app))
        unusable("cannot write " + file, "не удаётся записать " + file);
    if (!existed)
        fs::remove(file);
}

GradedClass grade_order(const Order& cmd)
{
    const fs::path sessions_file = cmd.exercise / "sessions.txt";
    if (!fs::is_regular_file(sessions_file))
        unusable(
            cmd.exercise.string() +
                " has no sessions.txt: an exercise is a folder with its cases in sessions.txt",
            "в " + cmd.exercise.string() +
                " нет sessions.txt: задание — это папка, где в sessions.txt записаны его случаи");
    Grades grades;
    const Sessions exercise = read_sessions(sessions_file.string());
    grades.cases = exercise.cases;
    grades.exercise = fs::canonical(cmd.exercise).filename().string();
    if (grades.cases.empty())
        unusable(sessions_file.string() + " has no case",
                 "в " + sessions_file.string() + " нет ни одного случая");
    // A folder given twice (by two paths too) is one submission.
    std::vector<Submission> subs;
    std::vector<fs::path> seen;
    for (const fs::path& given : cmd.submissions) {
        Submission s = read_submission(given);
        std::error_code ec;
        const fs::path same = fs::weakly_canonical(fs::absolute(given), ec);
        if (std::find(seen.begin(), seen.end(), same) != seen.end())
            continue;
        seen.push_back(same);
        subs.push_back(std::move(s));
    }
    const std::vector<std::string> names = row_names(seen);
    for (std::size_t i = 0; i < subs.size(); ++i)
        subs[i].graded.student = names[i];
    check_writable(cmd.csv);
    check_writable(cmd.html);
    const Recipe recipe = read_recipe();

    // Builds take a core each; checks mostly wait (for a program that ends in
    // milliseconds, or for one's time limit), so more of them run at once:
    // a program that hangs holds up none of the others' cases.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned checkers = std::max(8u, 4 * cores);
    Pool builds, checks;
    auto stop = [&] {
        builds.stop();
        checks.stop();
    };
    Interruption interruption(stop);
    std::optional<ScratchDirectory> scratch(std::in_place);
    std::mutex failure_mutex;
    std::string failure;  // why the work could not go on
    auto fail = [&](const std::string& why) {
        std::lock_guard<std::mutex> lock(failure_mutex);
        if (failure.empty())
            failure = why;
        stop();
    };
    for (std::size_t i = 0; i < subs.size(); ++i) {
        Submission& s = subs[i];
        s.graded.results.resize(grades.cases.size());
        if (s.sources.empty()) {
            for (CaseResult& r : s.graded.results)
                r.verdict = s.graded.unbuilt;
            continue;
        }
        builds.add([&, i] {
            try {
                const fs::path dir = scratch->path() / std::to_string(i);
                s.graded.built = build(s, recipe, dir);
                for (std::size_t c = 0; c < grades.cases.size(); ++c) {
                    if (!s.graded.built) {
                        s.graded.results[c].verdict = Verdict::Build;
                        continue;
                    }
                    checks.add([&, dir, c] {
                        try {
                            CaseResult r = check_case((dir / "program").string(), grades.cases[c],
                                                      exercise.limits);
                            r.explained = crash_words(r, s.folder.string(), false);
                            s.graded.results[c] = std::move(r);
                        } catch (const std::exception& e) {
                            fail(e.what());
                        }
                    });
                }
            } catch (const std::exception& e) {
                fail(e.what());
            }
        });
    }
    checks.hold();
    std::thread checking([&] { checks.run(checkers); });
    builds.run(cores);
    checks.release();
    checking.join();
    scratch.reset();
    if (interruption.signal() != 0)
        return {std::move(grades), interruption.signal()};
    if (!failure.empty())
        throw GradeError(failure);

    for (Submission& s : subs)
        grades.rows.push_back(std::move(s.graded));
    std::stable_sort(grades.rows.begin(), grades.rows.end(), [](const Graded& a, const Graded& b) {
        return name_before(a.student, b.student);
    });
    return {std::move(grades), 0};
}

}  // namespace

GradedClass grade_class(const GradeRequest& request)
{
    Order cmd{request.exercise, {}, request.csv, request.html};
    cmd.submissions.assign(request.submissions.begin(), request.submissions.end());
    return grade_order(cmd);
}

}  // namespace course
