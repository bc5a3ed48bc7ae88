#!/usr/bin/env python3
"""Writes the desktop entry and the AppStream metadata from their templates, in every language of
translations/*.ts, with the same translations as the window's (context "DesktopEntry"); and lists
their texts for lupdate, which keeps them in the .ts files.

  desktopfiles.py desktop TEMPLATE OUTPUT TS...
  desktopfiles.py metainfo TEMPLATE OUTPUT CHANGELOG SCREENSHOT... -- TS...
  desktopfiles.py texts DESKTOP_TEMPLATE METAINFO_TEMPLATE OUTPUT

The desktop entry's Name, GenericName, Comment and Keywords gain Key[language] lines. In the
metainfo the name, the summary, each paragraph and list item of the description and the screenshot
captions gain siblings with xml:lang; the one <screenshot> of the template is the pattern of every
SCREENSHOT file (its name without .png for %1, the first one the default) and its image address is
relative to the homepage; <releases/> is filled with the entries of the Debian changelog. A
translation that is unfinished, empty or on more than one line is left out: the English text stays.
"""
import email.utils
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

CONTEXT = "DesktopEntry"
DESKTOP_KEYS = ("Name", "GenericName", "Comment", "Keywords")
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def load_translations(ts_files):
    """{language: {source: translation}} of the finished one-line translations in CONTEXT."""
    languages = {}
    for ts_file in ts_files:
        root = ET.parse(ts_file).getroot()
        table = languages.setdefault(root.get("language"), {})
        for context in root.iter("context"):
            if context.findtext("name") != CONTEXT:
                continue
            for message in context.iter("message"):
                translation = message.find("translation")
                text = translation.text if translation is not None else None
                if translation is None or translation.get("type") or not text or not text.strip() or "\n" in text:
                    continue
                table[message.findtext("source")] = text.strip()
    return dict(sorted(languages.items()))


def desktop_key(line):
    match = re.match(r"([A-Za-z]+)=(.*)$", line)
    return (match.group(1), match.group(2)) if match and match.group(1) in DESKTOP_KEYS else (None, None)


def write_desktop(template, output, ts_files):
    languages = load_translations(ts_files)
    lines = []
    for line in Path(template).read_text(encoding="utf-8").splitlines():
        lines.append(line)
        key, value = desktop_key(line)
        for language, table in languages.items():
            if key and value in table:
                lines.append(f"{key}[{language}]={table[value]}")
    Path(output).write_text("\n".join(lines) + "\n", encoding="utf-8")


def translatable_elements(component):
    yield from (component.find(tag) for tag in ("name", "summary"))
    description = component.find("description")
    if description is not None:
        yield from (element for element in description.iter() if element.tag in ("p", "li"))
    yield from component.iter("caption")


def translate(component, languages):
    """Puts the translations of each translatable element after it, as siblings with xml:lang."""
    english = {id(element) for element in translatable_elements(component)}
    for parent in list(component.iter()):
        for index in reversed(range(len(parent))):
            element = parent[index]
            if id(element) not in english:
                continue
            position = index + 1
            for language, table in languages.items():
                if element.text in table:
                    translated = ET.Element(element.tag, {XML_LANG: language})
                    translated.text = table[element.text]
                    parent.insert(position, translated)
                    position += 1


def expand_screenshots(component, screenshots, homepage):
    """Repeats the pattern <screenshot> for each file, %1 in its captions and image filled."""
    container = component.find("screenshots")
    pattern = container.find("screenshot")
    container.remove(pattern)
    if not screenshots:
        component.remove(container)
    for number, screenshot in enumerate(screenshots):
        skin = Path(screenshot).stem
        shot = ET.SubElement(container, "screenshot", {"type": "default"} if number == 0 else {})
        for part in pattern:
            copy = ET.SubElement(shot, part.tag, part.attrib)
            copy.text = part.text.replace("%1", skin)
            if part.tag == "image":
                copy.text = homepage + copy.text


def changelog_releases(changelog):
    """[(version, date, [change])] of a Debian changelog, newest first."""
    releases = []
    for line in Path(changelog).read_text(encoding="utf-8").splitlines():
        header = re.match(r"\S+ \(([^)]+)\) ", line)
        if header:
            releases.append([header.group(1), None, []])
        elif line.startswith("  * ") and releases:
            releases[-1][2].append(line[4:].strip())
        elif line.startswith("    ") and releases and releases[-1][2]:
            releases[-1][2][-1] += " " + line.strip()
        elif line.startswith(" -- ") and releases:
            stamp = email.utils.parsedate_to_datetime(line.split("  ", 1)[1])
            releases[-1][1] = stamp.date().isoformat()
    return releases


def fill_releases(component, changelog):
    container = component.find("releases")
    for version, date, changes in changelog_releases(changelog):
        release = ET.SubElement(container, "release", {"version": version, "date": date})
        items = ET.SubElement(ET.SubElement(release, "description"), "ul")
        for change in changes:
            ET.SubElement(items, "li").text = change


def write_metainfo(template, output, changelog, screenshots, ts_files):
    component = ET.parse(template).getroot()
    translate(component, load_translations(ts_files))
    expand_screenshots(component, screenshots, component.findtext("url[@type='homepage']"))
    fill_releases(component, changelog)
    ET.indent(component, space="  ")
    with open(output, "wb") as file:
        ET.ElementTree(component).write(file, encoding="UTF-8", xml_declaration=True)
        file.write(b"\n")


def js_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_texts(desktop_template, metainfo_template, output):
    texts = []
    for line in Path(desktop_template).read_text(encoding="utf-8").splitlines():
        key, value = desktop_key(line)
        if key:
            texts.append(value)
    texts += [element.text for element in translatable_elements(ET.parse(metainfo_template).getroot())]
    lines = ["// Made by packaging/desktopfiles.py for lupdate: the texts of the desktop entry and the AppStream metadata."]
    lines += [f"qsTranslate({js_string(CONTEXT)}, {js_string(text)});" for text in dict.fromkeys(texts)]
    Path(output).write_text("\n".join(lines) + "\n", encoding="utf-8")


def main(arguments):
    command, rest = arguments[0], arguments[1:]
    if command == "desktop":
        write_desktop(rest[0], rest[1], rest[2:])
    elif command == "metainfo":
        split = rest.index("--")
        write_metainfo(rest[0], rest[1], rest[2], rest[3:split], rest[split + 1:])
    elif command == "texts":
        write_texts(*rest)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
