// Waiting for a student to save a file, or to say that they are done: what
// ./course watch sleeps in between two checks. It blocks in the kernel
// (inotify and poll on Linux) and uses no processor while it waits.
//
// A FileWatch watches the files of one folder (not its subfolders): a file
// written and closed, made, moved in, or removed there is a change. It also
// reads standard input, where a line "q" (or the end of the input) asks to
// stop, and takes SIGINT and SIGTERM for itself while it lives, as a request
// to stop too; the old dispositions come back when it is destroyed.
//
// The constructor throws std::system_error where the folder cannot be
// watched. One thread owns a FileWatch; make one at a time.
#pragma once

#include <chrono>
#include <string>

namespace course {

class FileWatch {
public:
    explicit FileWatch(const std::string& folder);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    enum class Event : unsigned char {
        Changed,  // a file of the folder changed (and QUIET passed without more)
        Stop,     // "q", the end of the input, or SIGINT or SIGTERM
    };
    // Waits for the next change or a request to stop. A change is reported
    // once the folder has been quiet for QUIET, so that an editor's several
    // writes of one save are one change; changes made while the caller was
    // busy are reported at once.
    Event wait(std::chrono::milliseconds quiet = std::chrono::milliseconds(150));

private:
    int inotify_ = -1;
    int signals_[2] = {-1, -1};  // the self-pipe a signal writes into
};

}  // namespace course
