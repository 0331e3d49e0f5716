# What ./course debug tells gdb before the program starts, for a student who
# debugs their first program. ./course sets $course_dir (the course's
# directory) and $course_ru (1 for Russian messages) first.

# `step` goes into the student's functions, not into the standard library's
# or the C library's. The headers are under /usr (Clang names them through
# /usr/bin/../lib/gcc/...); the C library's sources, where its debug
# information is installed, have relative names (./math/w_sqrt_compat.c).
# A '*' of these patterns stands for one part of a path only, so each depth
# is a pattern of its own; they are given quietly (gdb would say each), in
# the Python below.
#
# A program stopped by a signal (Ctrl-C in a loop, a crash) is mostly inside a
# library: in write() for a loop that prints. Then the frame of the student's
# own code that called it is selected and shown, and a course: line says so:
# `p i` works at once, `bt` shows the whole way down.
python
import gdb

for _prefix, _depth in (("/usr", 14), (".", 5), ("..", 5)):
    for _n in range(1, _depth + 1):
        gdb.execute("skip -gfi " + _prefix + "/*" * _n, to_string=True)


def _course_frame_file(frame):
    sal = frame.find_sal()
    if sal is None or sal.symtab is None:
        return None
    try:
        return sal.symtab.fullname()
    except gdb.error:
        return None


def _course_on_stop(event):
    if not isinstance(event, gdb.SignalEvent):
        return
    home = gdb.convenience_variable("course_dir")
    if home is None:
        return
    home = home.string().rstrip("/") + "/"
    frame = gdb.newest_frame()
    level = 0
    while frame is not None:
        name = _course_frame_file(frame)
        if name is not None and name.startswith(home):
            break
        frame = frame.older()
        level += 1
    if frame is None or level == 0:
        return
    ru = gdb.convenience_variable("course_ru")
    # `next` would go on in the library's own lines: `continue` stops back
    # here instead, where the library returns to the student's line.
    gdb.Breakpoint("*%d" % frame.pc(), internal=True, temporary=True)
    gdb.execute("frame %d" % level)
    if ru is not None and int(ru) == 1:
        gdb.write("course: программа остановилась внутри библиотеки; выше — ваша строка, "
                  "которая её вызвала: p показывает её переменные, c возвращает к ней, затем n — дальше по строкам\n")
    else:
        gdb.write("course: the program stopped inside a library; above is your line that "
                  "called it: p shows its variables, c comes back to it, then n goes on line by line\n")


gdb.events.stop.connect(_course_on_stop)
end
