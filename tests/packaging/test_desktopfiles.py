"""The writer of the translated desktop entry and AppStream metadata (packaging/desktopfiles.py):
which translations are taken, where the translated elements go, the screenshots and the releases."""
import os
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging"))
import desktopfiles  # noqa: E402

LANG = desktopfiles.XML_LANG

DESKTOP = """[Desktop Entry]
Name=Orvex
Comment=Watch & listen
Exec=orvex %u
"""

METAINFO = """<?xml version="1.0" encoding="UTF-8"?>
<!-- a comment that stays out of the output -->
<component type="desktop-application">
  <id>org.example.viewer</id>
  <name>Orvex</name>
  <summary>Watch &amp; listen</summary>
  <description><p>First.</p><ul><li>Item.</li></ul><p>Second.</p></description>
  <url type="homepage">https://viewer.example.org/</url>
  <screenshots><screenshot><caption>With the %1 toolbar</caption><image>shots/%1.png</image></screenshot></screenshots>
  <releases/>
</component>
"""

CHANGELOG = """orvex (2.0) unstable; urgency=medium

  * A change that goes on
    over two lines.
  * Another.

 -- Someone <someone@example.org>  Sat, 02 Jan 2027 10:00:00 +0000

orvex (1.0) unstable; urgency=low

  * First.

 -- Someone <someone@example.org>  Thu, 31 Dec 2026 23:30:00 -0500
"""


def ts(language, messages, context=desktopfiles.CONTEXT):
    """A .ts file: messages are (source, translation, type or None)."""
    body = "".join(
        "<message><source>%s</source><translation%s>%s</translation></message>"
        % (source, ' type="%s"' % kind if kind else "", text) for source, text, kind in messages)
    return ('<?xml version="1.0" encoding="utf-8"?><TS version="2.1" language="%s">'
            "<context><name>%s</name>%s</context></TS>" % (language, context, body))


class DesktopFilesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def write(self, name, text):
        (self.path / name).write_text(text, encoding="utf-8")
        return str(self.path / name)

    def test_only_finished_one_line_translations_of_the_context_are_taken(self):
        cases = {
            "finished": (("Orvex", "Orvex", None), True),
            "unfinished": (("Orvex", "Orvex", "unfinished"), False),
            "vanished": (("Orvex", "Orvex", "vanished"), False),
            "empty": (("Orvex", "", None), False),
            "two lines": (("Orvex", "Or\nvex", None), False),
        }
        for name, (message, taken) in cases.items():
            with self.subTest(name):
                table = desktopfiles.load_translations([self.write("de.ts", ts("de", [message]))])
                self.assertEqual("Orvex" in table["de"], taken)
        other = desktopfiles.load_translations([self.write("fr.ts", ts("fr", [("Orvex", "X", None)], "Toolbar"))])
        self.assertEqual(other, {"fr": {}})

    def test_desktop_entry_gains_a_line_per_language_after_each_key(self):
        files = [self.write("fr.ts", ts("fr", [("Watch &amp; listen", "Voir &amp; écouter", None)])),
                 self.write("de.ts", ts("de", [("Watch &amp; listen", "Sehen &amp; hören", None)]))]
        output = self.path / "out.desktop"
        desktopfiles.write_desktop(self.write("in.desktop", DESKTOP), output, files)
        self.assertEqual(output.read_text(encoding="utf-8").splitlines(), [
            "[Desktop Entry]", "Name=Orvex", "Comment=Watch & listen", "Comment[de]=Sehen & hören",
            "Comment[fr]=Voir & écouter", "Exec=orvex %u"])

    def test_metainfo_translations_screenshots_and_releases(self):
        files = [self.write("es.ts", ts("es", [("Second.", "Segundo.", None), ("Item.", "Punto.", None),
                                                ("With the %1 toolbar", "Con la barra %1", None),
                                                ("Watch &amp; listen", "Ver &lt;y&gt; oír", None)]))]
        output = self.path / "out.xml"
        desktopfiles.write_metainfo(self.write("in.xml", METAINFO), output, self.write("changelog", CHANGELOG),
                                    ["/shots/zoom.png", "/shots/google.png"], files)
        text = output.read_text(encoding="utf-8")
        self.assertNotIn("comment", text)
        component = ET.fromstring(text)
        summaries = [(element.get(LANG), element.text) for element in component.iter("summary")]
        self.assertEqual(summaries, [(None, "Watch & listen"), ("es", "Ver <y> oír")])
        description = [(element.tag, element.get(LANG), element.text) for element in component.find("description").iter()
                       if element.tag in ("p", "li")]
        self.assertEqual(description, [("p", None, "First."), ("li", None, "Item."), ("li", "es", "Punto."),
                                       ("p", None, "Second."), ("p", "es", "Segundo.")])
        shots = [(shot.get("type"), [(part.get(LANG), part.text) for part in shot]) for shot in component.iter("screenshot")]
        self.assertEqual(shots, [
            ("default", [(None, "With the zoom toolbar"), ("es", "Con la barra zoom"),
                         (None, "https://viewer.example.org/shots/zoom.png")]),
            (None, [(None, "With the google toolbar"), ("es", "Con la barra google"),
                    (None, "https://viewer.example.org/shots/google.png")])])
        releases = [(release.get("version"), release.get("date"), [item.text for item in release.iter("li")])
                    for release in component.iter("release")]
        self.assertEqual(releases, [("2.0", "2027-01-02", ["A change that goes on over two lines.", "Another."]),
                                    ("1.0", "2026-12-31", ["First."])])

    def test_no_screenshots_leave_no_empty_list(self):
        output = self.path / "out.xml"
        desktopfiles.write_metainfo(self.write("in.xml", METAINFO), output, self.write("changelog", CHANGELOG), [], [])
        self.assertIsNone(ET.parse(output).getroot().find("screenshots"))

    def test_texts_for_lupdate_are_quoted_and_listed_once(self):
        output = self.path / "texts.js"
        desktopfiles.write_texts(self.write("in.desktop", DESKTOP + 'GenericName=Say "hi" \\ there\nComment[de]=x\n'),
                                 self.write("in.xml", METAINFO), output)
        lines = output.read_text(encoding="utf-8").splitlines()[1:]
        self.assertEqual(lines[:3], ['qsTranslate("DesktopEntry", "Orvex");',
                                     'qsTranslate("DesktopEntry", "Watch & listen");',
                                     'qsTranslate("DesktopEntry", "Say \\"hi\\" \\\\ there");'])
        self.assertEqual(len(lines), len(set(lines)))
        self.assertIn('qsTranslate("DesktopEntry", "With the %1 toolbar");', lines)


if __name__ == "__main__":
    unittest.main()
