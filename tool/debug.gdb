# What ./course debug tells gdb before the program starts, for a student who
# debugs their first program. ./course sets first:
#   $course_dir      the course's directory
#   $course_ru       1 for Russian messages
#   $course_program  the program's sources' directory
#   $course_reports  where the checked build writes its report of a fault
#                    (log_path; the report is REPORTS.PID)
#   $course_tool     the course's tool, which explains a fault; built in
#   $course_build    (the run build) when first needed
#
# `step` goes into the student's functions, not into the standard library's,
# the C library's or the course's frame (setup_codepage, wait_key). The
# headers are under /usr (Clang names them through /usr/bin/../lib/gcc/...);
# the C library's sources, where its debug information is installed, have
# relative names (./math/w_sqrt_compat.c). A '*' of these patterns stands for
# one part of a path only, so each depth is a pattern of its own; they are
# given quietly (gdb would say each), in the Python below.
#
# `watch x` stops where x changes: with software watchpoints, as some virtual
# machines never report a hardware one.
#
# A fault that the checked build catches (an index past the end, a null
# pointer, a stack overflow, an exception that nothing caught ...) stops the
# program once its report is written, before it ends: the frame calls
# course_fault_reported() then (frame/posix/checked_build.cpp). The report
# goes to its file, not to the screen; the signals on the way there (the
# sanitizer's own SIGSEGV and SIGABRT) pass without a stop. The student's
# frame that the fault is in is selected and shown, with what went wrong in
# plain words (course_tool --explain-fault). The program cannot go on past
# the fault: `continue` ends it.
#
# A program stopped by a signal (Ctrl-C in a loop) is mostly inside a library:
# in write() for a loop that prints. Then the frame of the student's own code
# that called it is selected and shown, and a course: line says so: `p i`
# works at once, and `continue` stops back there, where the library returns
# to the student's line.
#
# `bt` shows the student's frames; the frames of the libraries and of the
# course's frame between them are folded into one line each, and so is the
# same call of the student's again and again, after its first two (bt
# -no-filters shows them all). It shows the newest 200 frames at most.
set can-use-hw-watchpoints 0
# A call that never ends has its frames by the ten thousand.
set backtrace limit 200
handle SIGSEGV SIGBUS SIGFPE SIGILL SIGABRT nostop noprint pass

python
import os
import re
import subprocess

import gdb
from gdb.FrameDecorator import FrameDecorator


def _course_setting(name):
    value = gdb.convenience_variable(name)
    if value is None:
        return None
    try:
        return value.string()
    except gdb.error:
        return str(int(value))


def _course_russian():
    value = gdb.convenience_variable("course_ru")
    return value is not None and int(value) == 1


def _course_say(english, russian):
    gdb.write("course: %s\n" % (russian if _course_russian() else english))


_course_home = (_course_setting("course_dir") or "").rstrip("/") + "/"


def _course_word(text):
    """TEXT as one word of a gdb command's arguments: blanks, quotes and
    backslashes escaped (the course may live under a path with a blank)."""
    return re.sub(r"""([\s'"\\])""", r"\\\1", text)


for _prefix, _depth in (("/usr", 14), (".", 5), ("..", 5), (_course_home + "frame", 2)):
    for _n in range(1, _depth + 1):
        gdb.execute("skip -gfi " + _course_word(_prefix + "/*" * _n), to_string=True)


def _course_frame_file(frame):
    sal = frame.find_sal()
    if sal is None or sal.symtab is None:
        return None
    try:
        return sal.symtab.fullname()
    except gdb.error:
        return None


def _course_own(frame):
    """Whether FRAME is in the student's files: the course's, not its frame's."""
    name = _course_frame_file(frame)
    return (name is not None and name.startswith(_course_home)
            and not name.startswith(_course_home + "frame/"))


def _course_first_own():
    """The newest of the student's frames and its level, or (None, -1)."""
    frame = gdb.newest_frame()
    level = 0
    while frame is not None:
        if _course_own(frame):
            return frame, level
        try:
            frame = frame.older()
        except gdb.error:
            return None, -1
        level += 1
    return None, -1


class _CourseReturn(gdb.Breakpoint):
    """Where a library that the student's line called returns to it: the
    stop of `continue` after Ctrl-C. Only in the run it was set in."""

    def __init__(self, pc):
        super().__init__("*%d" % pc, internal=True, temporary=True)
        self.silent = True
        self.pid = gdb.selected_inferior().pid

    def stop(self):
        return gdb.selected_inferior().pid == self.pid


_course_return = None


def _course_forget_return():
    global _course_return
    if _course_return is not None:
        try:
            if _course_return.is_valid():
                _course_return.delete()
        except RuntimeError:
            pass
        _course_return = None


class _CourseFault(gdb.Breakpoint):
    """The report of a fault is written: the program stops there."""

    def __init__(self):
        super().__init__("course_fault_reported", internal=True)
        self.silent = True


def _course_tool_built(tool):
    """Whether the course's tool is there, built now if it must be."""
    build = _course_setting("course_build")
    if os.access(tool, os.X_OK) or not build:
        return os.access(tool, os.X_OK)
    _course_say("building the course's tool ...", "собираю инструмент курса ...")
    try:
        done = subprocess.run(["ninja", "-C", build, "course_tool"], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=900, check=False)
    except (OSError, subprocess.SubprocessError):
        return False
    if done.returncode != 0:
        gdb.write(done.stdout.decode("utf-8", "replace"))
        _course_say("the course's tool did not build (the messages are above)",
                    "инструмент курса не собрался (сообщения выше)")
    return done.returncode == 0


def _course_explain():
    tool = _course_setting("course_tool")
    reports = _course_setting("course_reports")
    program = _course_setting("course_program")
    if not tool or not reports or not program or not _course_tool_built(tool):
        return
    pid = gdb.selected_inferior().pid
    report = "%s.%d" % (reports, pid)
    command = [tool, "--explain-fault", report, program, _course_home]
    binary = gdb.selected_inferior().progspace.filename
    if binary:
        command += [binary]
    try:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=20, check=False)
    except (OSError, subprocess.SubprocessError):
        return
    gdb.write(done.stderr.decode("utf-8", "replace"))


def _course_on_stop(event):
    global _course_return
    if isinstance(event, gdb.BreakpointEvent):
        hit = event.breakpoints
        if _course_return is not None and _course_return in hit:
            _course_return = None
            gdb.execute("frame 0")
            return
        if not any(isinstance(b, _CourseFault) for b in hit):
            return
        frame, level = _course_first_own()
        if frame is not None:
            gdb.execute("frame %d" % level)
        _course_explain()
        return
    if not isinstance(event, gdb.SignalEvent):
        return
    frame, level = _course_first_own()
    if frame is None or level == 0:
        return
    # `next` would go on in the library's own lines: `continue` stops back
    # here instead, where the library returns to the student's line.
    _course_forget_return()
    _course_return = _CourseReturn(frame.pc())
    gdb.execute("frame %d" % level)
    _course_say("the program stopped inside a library; above is your line that called it: "
                "p shows its variables, c comes back to it, then n goes on line by line",
                "программа остановилась внутри библиотеки; выше — ваша строка, которая её "
                "вызвала: p показывает её переменные, c возвращает к ней, затем n — дальше по "
                "строкам")


def _course_on_exit(event):
    _course_forget_return()


class _CourseFolded(FrameDecorator):
    """Frames as one line: of the libraries, or the same call of the
    student's again and again."""

    def __init__(self, first, count, again=None):
        super().__init__(first)
        self.count = count
        self.again = again

    def function(self):
        if self.again is not None:
            if _course_russian():
                return "[ещё %d раз(а) тот же вызов: %s]" % (self.count, self.again)
            return "[the same call %d more times: %s]" % (self.count, self.again)
        if _course_russian():
            return "[кадров библиотек: %d; bt -no-filters показывает их]" % self.count
        return "[%d frames of the libraries; bt -no-filters shows them]" % self.count

    def address(self):
        return None

    def filename(self):
        return None

    def line(self):
        return None

    def frame_args(self):
        return None

    def frame_locals(self):
        return None


class _CourseOwnFrame(FrameDecorator):
    """A frame of the student's, named as gdb names it without filters:
    main, not main(int, char**)."""

    def function(self):
        name = super().function()
        if not isinstance(name, str) or not name.endswith(")"):
            return name
        depth = 0
        for at in range(len(name) - 1, -1, -1):
            if name[at] == ")":
                depth += 1
            elif name[at] == "(":
                depth -= 1
                if depth == 0:
                    return name[:at]
        return name


class _CourseOwnFrames:
    """bt: the student's frames, the others folded."""

    def __init__(self):
        self.name = "course-own-frames"
        self.priority = 100
        self.enabled = True
        gdb.frame_filters[self.name] = self

    def filter(self, frames):
        folded = []  # the libraries' frames since the student's last
        again = []  # the student's frames that repeat the last two shown
        shown = []  # the places of the student's frames shown last
        for decorator in frames:
            frame = decorator.inferior_frame()
            if not _course_own(frame):
                folded.append(decorator)
                continue
            place = (frame.name(), frame.find_sal().line)
            if not folded and len(shown) >= 2 and shown[-1] == place and shown[-2] == place:
                again.append(decorator)
                continue
            if again:
                yield _CourseFolded(again[0], len(again), shown[-1][0])
                again = []
            if folded:
                yield _CourseFolded(folded[0], len(folded))
                folded = []
                shown = []
            shown.append(place)
            yield _CourseOwnFrame(decorator)
        if again:
            yield _CourseFolded(again[0], len(again), shown[-1][0])
        if folded:
            yield _CourseFolded(folded[0], len(folded))


_CourseOwnFrames()
_CourseFault()
gdb.events.stop.connect(_course_on_stop)
gdb.events.exited.connect(_course_on_exit)
end

# A new run forgets where the last one was to stop.
define hook-run
python _course_forget_return()
end
