"""The viewer's leak-report check (leak_report.py): Qt WebEngine's own shutdown leaks pass, any
leak the program could own fails, and so does a report that holds anything else."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import leak_report  # noqa: E402

SOURCES = "/build/orvex"
PROGRAM = "/build/orvex/build-asan/orvex"
WEB_ENGINE = "(/lib/x86_64-linux-gnu/libQt5WebEngineCore.so.5+0x259ce8b)"
NEW = "in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95"
MALLOC = "in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69"
QT_EVENT = "in QObject::event(QEvent*) (/lib/x86_64-linux-gnu/libQt5Core.so.5+0x2dd54c)"

with open(os.path.join(HERE, "fixtures", "webengine-shutdown.txt"), encoding="utf-8") as stream:
    SHUTDOWN = stream.read()


def leak(*frames):
    """A leak record of 48 bytes with the given frames (the text after each frame's address)."""
    lines = ["Indirect leak of 48 byte(s) in 1 object(s) allocated from:"]
    lines += ["    #%d 0x7f0000001000 %s" % (number, frame) for number, frame in enumerate(frames)]
    return "\n".join(lines) + "\n\n"


def with_leak(*frames):
    return SHUTDOWN.replace("SUMMARY:", leak(*frames) + "SUMMARY:")


PASSING = [
    ("Chromium's shutdown leaks, as a viewer with a web panel leaves them", SHUTDOWN),
    ("no leak", ""),
    ("allocated by malloc in Chromium", with_leak(MALLOC, " " + WEB_ENGINE, QT_EVENT)),
    ("souphttpsrc's release on a streaming thread",
     with_leak(MALLOC, "in g_malloc (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5a658)",
               " (/lib/x86_64-linux-gnu/libgobject-2.0.so.0+0x1a280)",
               "in g_object_unref (/lib/x86_64-linux-gnu/libgobject-2.0.so.0+0x1b273)",
               " (/lib/x86_64-linux-gnu/gstreamer-1.0/libgstsoup.so+0xdec8)",
               "in gst_pad_set_active (/lib/x86_64-linux-gnu/libgstreamer-1.0.so.0+0x8f9bd)",
               "in start_thread nptl/pthread_create.c:442")),
]

FAILING = [
    ("a program object", "the program's code",
     with_leak(NEW, "in plantLeak %s/tests/sanitizers/plantedleak.cpp:14" % SOURCES)),
    ("Chromium's allocation with the program's code below it", "the program's code",
     with_leak(NEW, " " + WEB_ENGINE, "in OrvexApp::showPanel() %s/src/app/qmlbridge.cpp:99" % SOURCES)),
    ("Chromium's allocation below an unnamed frame of the program", "the program's code",
     with_leak(NEW, " " + WEB_ENGINE, " (%s+0x2f49b0)" % PROGRAM)),
    ("a named function of Qt WebEngine", "ProfileAdapter",
     with_leak(NEW, "in QtWebEngineCore::ProfileAdapter::ProfileAdapter(QString const&) " + WEB_ENGINE, QT_EVENT)),
    ("an unnamed function of another library", "libQt5Quick",
     with_leak(NEW, " (/lib/x86_64-linux-gnu/libQt5Quick.so.5+0x20d6bd)", " " + WEB_ENGINE)),
    ("souphttpsrc's release below the program's code", "the program's code",
     with_leak(MALLOC, "in g_object_unref (/lib/x86_64-linux-gnu/libgobject-2.0.so.0+0x1b273)",
               " (/lib/x86_64-linux-gnu/gstreamer-1.0/libgstsoup.so+0xdec8)",
               "in PipelineManager::restart() %s/src/pipeline/pipelinemanager.cpp:293" % SOURCES)),
    ("a memory error besides the leaks", "more than leaks",
     "==7==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010\n" + SHUTDOWN),
    ("a leak report whose leaks cannot be read", "could be read",
     "==7==ERROR: LeakSanitizer: detected memory leaks\n\nSUMMARY: AddressSanitizer: 8 byte(s) leaked\n"),
]


class LeakReportTest(unittest.TestCase):
    def test_passes(self):
        for name, report in PASSING:
            with self.subTest(name):
                passes, out = leak_report.judge(report, SOURCES, PROGRAM)
                self.assertTrue(passes, "\n".join(out))

    def test_says_what_it_lets_through(self):
        _, out = leak_report.judge(SHUTDOWN, SOURCES, PROGRAM)
        self.assertIn("let through: 3 leak(s) of 352 byte(s)", "\n".join(out))

    def test_fails(self):
        for name, reason, report in FAILING:
            with self.subTest(name):
                passes, out = leak_report.judge(report, SOURCES, PROGRAM)
                self.assertFalse(passes)
                self.assertIn(reason, "\n".join(out))

    def test_shows_the_leak_it_fails(self):
        _, out = leak_report.judge(FAILING[0][2], SOURCES, PROGRAM)
        self.assertIn("    #1 0x7f0000001000 in plantLeak", "\n".join(out))

    def test_exit_status(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = [("missing", None, 0), ("shutdown", SHUTDOWN, 0), ("program", FAILING[0][2], 1)]
            for name, text, status in cases:
                with self.subTest(name):
                    path = os.path.join(folder, name)
                    if text is not None:
                        with open(path, "w", encoding="utf-8") as stream:
                            stream.write(text)
                    checker = subprocess.run([sys.executable, os.path.join(HERE, "leak_report.py"), path, SOURCES,
                                              PROGRAM], stdout=subprocess.DEVNULL)
                    self.assertEqual(checker.returncode, status)


if __name__ == "__main__":
    unittest.main()
