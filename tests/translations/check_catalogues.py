#!/usr/bin/env python3
"""Checks the translation catalogues against the sources and the desktop files.

    check_catalogues.py LUPDATE SOURCE_LIST TRANSLATIONS_DIR DESKTOP_FILE METAINFO_FILE

- every catalogue holds exactly the source texts lupdate finds in the sources (run again into a
  scratch copy), each with a finished translation and, for a text with "%n", as many plural
  forms as the language has;
- no translation loses or adds a placeholder ("%1" to "%9"; "%n" kept at least in the last
  plural form), or the final line break of a text that ends in one;
- the layout direction is "RTL" for Arabic and Hebrew and "LTR" for the others;
- the desktop entry (generic name, comment, keywords) and the metainfo (summary, description)
  have their texts in every catalogue's language; the program's name is its own in every language.
"""
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

RIGHT_TO_LEFT = {"ar", "he"}
PLACEHOLDER = re.compile(r"%([1-9])")

problems = []


def problem(text):
    problems.append(text)


def lupdate(tool, sources, catalogues):
    """Empty catalogues for the languages of `catalogues`, from one reading of the sources."""
    subprocess.run([tool, *sources, "-tr-function-alias",
                    "translate+=translated,translate+=translatedCount,QT_TRANSLATE_NOOP+=VD_UI_TEXT_NOOP",
                    "-locations", "none", "-no-obsolete", "-silent", "-ts", *map(str, catalogues)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def messages(path):
    """(context, source, comment) -> (numerus, [texts], finished) of a .ts file."""
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            key = (name, message.findtext("source"), message.findtext("comment") or "")
            translation = message.find("translation")
            numerus = message.get("numerus") == "yes"
            texts = ([form.text or "" for form in translation.iter("numerusform")] if numerus
                     else [translation.text or ""])
            finished = translation.get("type") is None and all(texts)
            found[key] = (numerus, texts, finished)
    return found


def check_placeholders(where, source, numerus, texts):
    wanted = sorted(PLACEHOLDER.findall(source))
    for index, text in enumerate(texts):
        if sorted(PLACEHOLDER.findall(text)) != wanted:
            problem(f"{where}: placeholders {sorted(PLACEHOLDER.findall(text))} in {text!r}, "
                    f"the source has {wanted}")
        if ("%n" in text) and "%n" not in source:
            problem(f"{where}: %n in {text!r}, not in the source")
        if source.endswith("\n") != text.endswith("\n"):
            problem(f"{where}: the final line break of the source is not kept in {text!r}")
    if "%n" in source and numerus and "%n" not in texts[-1]:
        problem(f"{where}: the last plural form {texts[-1]!r} has no %n")


def check_catalogue(path, fresh):
    language = ET.parse(path).getroot().get("language")
    if f"vavedozavedavi_{language}.ts" != path.name:
        problem(f"{path.name}: language {language!r} does not match the file name")
    ours = messages(path)
    wanted = messages(fresh)
    for key in wanted.keys() - ours.keys():
        problem(f"{path.name}: no translation of {key[1]!r} ({key[0]}); run the build target update_translations")
    for key in ours.keys() - wanted.keys():
        problem(f"{path.name}: {key[1]!r} ({key[0]}) is no longer in the sources")
    for key in wanted.keys() & ours.keys():
        numerus, texts, finished = ours[key]
        where = f"{path.name}: {key[1]!r}"
        if not finished:
            problem(f"{where}: translation unfinished or empty")
        if numerus != wanted[key][0] or len(texts) != len(wanted[key][1]):
            problem(f"{where}: {len(texts)} forms where the language has {len(wanted[key][1])}")
        if key[1] == "QT_LAYOUT_DIRECTION":
            expected = "RTL" if language in RIGHT_TO_LEFT else "LTR"
            if texts != [expected]:
                problem(f"{where}: layout direction {texts}, expected {expected}")
            continue
        check_placeholders(where, key[1], numerus, texts)
    return language


def desktop_locale(language):
    return language  # the catalogue names ("pt_BR", "zh_CN") are the desktop entry's locales


def check_desktop_entry(path, languages):
    keys = set()
    for line in path.read_text(encoding="utf-8").splitlines():
        match = re.match(r"^([A-Za-z]+)\[([^\]]+)\]=(.+)$", line)
        if match:
            keys.add((match.group(1), match.group(2)))
    for language in languages:
        # The name is the program's own and stays as it is.
        for key in ("GenericName", "Comment", "Keywords"):
            if (key, desktop_locale(language)) not in keys:
                problem(f"{path.name}: no {key}[{desktop_locale(language)}]")


def check_metainfo(path, languages):
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    root = ET.parse(path).getroot()
    for language in languages:
        tag = language
        for element in ("summary",):
            if not any(e.get(lang) == tag for e in root.findall(element)):
                problem(f"{path.name}: no <{element} xml:lang=\"{tag}\">")
        description = root.find("description")
        if description is None or not any(p.get(lang) == tag for p in description):
            problem(f"{path.name}: no description paragraphs in {tag}")


def main():
    tool, source_list, folder, desktop, metainfo = sys.argv[1:6]
    sources = [line for line in Path(source_list).read_text().splitlines() if line]
    catalogues = sorted(Path(folder).glob("vavedozavedavi_*.ts"))
    if not catalogues:
        problem(f"no catalogues in {folder}")
    with tempfile.TemporaryDirectory() as scratch:
        fresh = [Path(scratch) / path.name for path in catalogues]
        if catalogues:
            lupdate(tool, sources, fresh)
        languages = [check_catalogue(path, empty) for path, empty in zip(catalogues, fresh)]
    check_desktop_entry(Path(desktop), languages)
    check_metainfo(Path(metainfo), languages)
    for text in problems:
        print(text)
    print(f"{len(catalogues)} catalogues checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
