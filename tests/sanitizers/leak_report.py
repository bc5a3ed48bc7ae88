#!/usr/bin/env python3
"""Judges the LeakSanitizer report of one viewer process of the end-to-end tests.

    leak_report.py REPORT SOURCE_DIR PROGRAM

Qt WebEngine's Chromium leaves a few blocks unfreed when it shuts down, allocated in its own
functions, which Debian's Qt WebEngine carries without names; the suppression file cannot name
them, and a whole-library entry would hide the program's leaks too. The viewers of the end-to-end
tests therefore keep their report (tests/e2e/lib.sh), and this script lets a leak through only
when the frame that allocated it (the first one after the sanitizer's allocator) is such an
unnamed frame inside libQt5WebEngineCore and no frame of its stack is the program's: code built
from SOURCE_DIR (the program, its library, the tests) or any frame of the PROGRAM binary.
Anything else in the report (another leak, a memory error, a report it cannot read) fails it.

Exit status 0 when there is no report or every leak is let through, 1 otherwise; what was let
through, and each leak that fails with its reason, are written to stdout.
"""
import os
import re
import sys

LEAK_HEADER = re.compile(r"^(Direct|Indirect) leak of (\d+) byte\(s\) in (\d+) object\(s\) allocated from:$")
FRAME = re.compile(r"^\s+#\d+ 0x[0-9a-f]+ (?P<rest>.*)$")
# The location at a frame's end: "(MODULE+0xOFFSET)", else "FILE:LINE[:COLUMN]".
MODULE_LOCATION = re.compile(r"\((?P<module>[^()]+)\+0x[0-9a-f]+\)$")
SANITIZER_ERROR = re.compile(r"ERROR: \w+Sanitizer|runtime error:|Sanitizer has encountered a fatal error")
LSAN_HEADER = re.compile(r"^==\d+==ERROR: LeakSanitizer: detected memory leaks$")
WEB_ENGINE = "libQt5WebEngineCore.so"
SOUP = "libgstsoup.so"


class Frame:
    """One line of a stack: its function (empty when the library carries no name for it), and the
    module or the source file it is in."""

    def __init__(self, rest):
        module = MODULE_LOCATION.search(rest)
        if rest.startswith(" "):
            self.function = ""
            location = rest.strip()
        elif rest.startswith("in "):
            location = module.group(0) if module else rest.rsplit(" ", 1)[-1]
            self.function = rest[len("in "):len(rest) - len(location)].strip()
        else:
            raise ValueError("unreadable frame: " + rest)
        self.module = module.group("module") if module else ""
        self.file = "" if module else location.split(":")[0]

    def in_sanitizer(self):
        return ("/libsanitizer/" in self.file or self.function.startswith("__interceptor_")
                or os.path.basename(self.module).startswith(("libasan", "libubsan")))

    def is_program(self, source_dir, program):
        in_sources = os.path.isabs(self.file) and os.path.realpath(self.file).startswith(source_dir + os.sep)
        return in_sources or (self.module != "" and os.path.realpath(self.module) == program)


def read_leaks(lines):
    """The leaks of a report, each as [bytes, frames, lines]."""
    leaks, current = [], None
    for line in lines:
        header, frame = LEAK_HEADER.match(line), FRAME.match(line)
        if header:
            current = [int(header.group(2)), [], [line]]
            leaks.append(current)
        elif frame and current:
            current[1].append(Frame(frame.group("rest")))
            current[2].append(line)
        else:
            current = None
    return leaks


def in_souphttpsrc_release(frames):
    """Whether the block is the one GStreamer's souphttpsrc loses as it releases its session in a
    state change: GLib's, under g_object_unref called from an unnamed frame of libgstsoup (Debian
    carries no names for the plugin's functions). The same loss under Qt Multimedia's player is
    suppressed by name (lsan.supp); on the demuxer's own download thread no named frame of Qt's is
    on the stack."""
    return any(called.function == "g_object_unref" and not caller.function
               and os.path.basename(caller.module).startswith(SOUP)
               for called, caller in zip(frames, frames[1:]))


def why_refused(frames, source_dir, program):
    """Why a leak fails the check, or None when it is Chromium's own or souphttpsrc's."""
    if any(frame.is_program(source_dir, program) for frame in frames):
        return "the program's code is on its stack"
    if in_souphttpsrc_release(frames):
        return None
    allocating = next((frame for frame in frames if not frame.in_sanitizer()), None)
    if allocating is None:
        return "no frame allocated it"
    if allocating.function or not os.path.basename(allocating.module).startswith(WEB_ENGINE):
        return "allocated in " + (allocating.function or allocating.module or allocating.file) \
            + ", not in an unnamed function of Qt WebEngine's Chromium"
    return None


def judge(text, source_dir, program):
    """(passes, lines to print) for the text of a report."""
    lines = text.splitlines()
    errors = [line for line in lines if SANITIZER_ERROR.search(line) and not LSAN_HEADER.match(line)]
    if errors:
        return False, ["the report holds more than leaks: " + errors[0]] + lines
    try:
        leaks = read_leaks(lines)
    except ValueError as error:
        return False, [str(error)] + lines
    if any(LSAN_HEADER.match(line) for line in lines) and not leaks:
        return False, ["a leak report without a leak that could be read"] + lines
    out, let_through, let_through_bytes = [], 0, 0
    for size, frames, leak_lines in leaks:
        reason = why_refused(frames, source_dir, program)
        if reason is None:
            let_through += 1
            let_through_bytes += size
        else:
            out += ["LEAK (" + reason + "):"] + leak_lines + [""]
    if let_through:
        out.append("let through: %d leak(s) of %d byte(s) allocated in unnamed functions of Qt WebEngine's "
                   "Chromium or lost by souphttpsrc's release, away from the program's code"
                   % (let_through, let_through_bytes))
    return not any(line.startswith("LEAK (") for line in out), out


def main(argv):
    if len(argv) != 4:
        print("usage: leak_report.py REPORT SOURCE_DIR PROGRAM", file=sys.stderr)
        return 2
    report, source_dir, program = argv[1], os.path.realpath(argv[2]), os.path.realpath(argv[3])
    if not os.path.exists(report):
        return 0
    with open(report, encoding="utf-8", errors="replace") as stream:
        passes, out = judge(stream.read(), source_dir, program)
    print("\n".join(out))
    return 0 if passes else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
