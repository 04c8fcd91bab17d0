#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

Run again after changing a seed here; regression inputs (files named regression-*) are
added by hand next to the seeds and are never touched by this script.
"""
import os
import plistlib
import struct
import sys
import zlib

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def png(width, height, colour_type=6, bit_depth=8, pixel=b"\xff\x00\x00\x80"):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    row = b"\x00" + pixel * width
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


def cursor(frames, **numbers):
    entry = {"FrameCount": len(frames), "FrameDuration": 0.0, "HotSpotX": 1.0, "HotSpotY": 2.0,
             "PointsWide": 4.0, "PointsHigh": 3.0, "Representations": frames}
    entry.update(numbers)
    return {k: v for k, v in entry.items() if v is not None}


def cape(cursors, language="en", style="letterbadge", version=5):
    root = {"Author": "VavedozaveDavi", "CapeName": "VavedozaveDavi EN letterbadge",
            "CapeVersion": 1.0, "Cloud": False, "Cursors": cursors, "HiDPI": True,
            "Identifier": "com.vavedozavedavi.%s.%s" % (language, style),
            "MinimumVersion": 2.0, "Version": 2.0, "BadgepointPayloadVersion": version,
            "BadgepointLanguageCode": language, "BadgepointStyleCode": style}
    return {k: v for k, v in root.items() if v is not None}


def binary(value):
    return plistlib.dumps(value, fmt=plistlib.FMT_BINARY, sort_keys=True)


def xml(value):
    return plistlib.dumps(value, fmt=plistlib.FMT_XML, sort_keys=True)


def cape_file():
    arrow = cursor([png(4, 3)])
    write("cape_file", "two-cursors.cape", binary(cape({
        "com.apple.coregraphics.Arrow": arrow,
        "com.apple.cursor.13": cursor([png(2, 2), png(2, 2, pixel=b"\x00\xff\x00\xff")], FrameDuration=0.1)})))
    write("cape_file", "xml-layout.cape", xml(cape({"com.apple.coregraphics.IBeam": arrow})))
    write("cape_file", "numbers-as-other-types.cape", binary(cape({
        "a": cursor([png(1, 1)], FrameCount=-2, HotSpotX=3, PointsWide=None, PointsHigh=True),
        "b": cursor([png(1, 1, colour_type=0, pixel=b"\x7f")], FrameCount=3.7, FrameDuration="x")},
        version=5.0)))
    write("cape_file", "other-image-kinds.cape", binary(cape({
        "grey": cursor([png(3, 1, colour_type=0, pixel=b"\x10")]),
        "rgb": cursor([png(2, 1, colour_type=2, pixel=b"\x01\x02\x03")]),
        "not-data": cursor(["text", 7, png(1, 1)]),
        "broken": cursor([png(1, 1)[:-6] + b"\x00" * 6]),
        "huge": cursor([png(1, 1).replace(struct.pack(">II", 1, 1), struct.pack(">II", 70000, 70000), 1)])})))
    write("cape_file", "incompatible-version.cape", binary(cape({"a": arrow}, version=4)))
    write("cape_file", "no-cursors.cape", binary(cape({"a": arrow}) | {"Cursors": []}))
    write("cape_file", "empty-cursor.cape", binary(cape({"a": {}, "b": {"Representations": []}})))


def plist_decode():
    everything = {"bool": True, "false": False, "int": 42, "negative": -7, "big": 2**63 - 1,
                  "real": 3.25, "string": "text", "unicode": "\u0420\u0443 \u7b80",
                  "data": b"\x00\x01\xff", "array": [1, "two", [3.0], {}],
                  "nested": {"a": {"b": {"c": []}}}}
    write("plist_decode", "all-types.bplist", binary(everything))
    write("plist_decode", "all-types.xml", xml(everything))
    write("plist_decode", "array-root.bplist", binary([1, 2, 3]))
    write("plist_decode", "string-root.xml", xml("only text"))
    write("plist_decode", "cape.bplist", binary(cape({"a": cursor([png(1, 1)])})))
    write("plist_decode", "escapes.xml", xml({"<&>": "a&b<c>\"'", "tab\tkey": "line\nbreak"}))


def accessibility_backup():
    values = {"cursorIsCustomized": True, "cursorFill": b"\x01\x02", "cursorOutline": 3,
              "mouseDriverCursorFillColor": "red", "unrelated": 1.5}
    # Even first byte: the backup file; odd: the preferences domain's file.
    write("accessibility_backup", "backup.xml",
          b"\x00" + xml({"values": values, "savedAt": "2026-01-02T03:04:05Z"}))
    write("accessibility_backup", "backup-no-managed-keys.xml", b"\x00" + xml({"values": {}}))
    write("accessibility_backup", "backup-values-not-dictionary.bplist", b"\x00" + binary({"values": [1]}))
    write("accessibility_backup", "backup-not-plist", b"\x00{\"values\": {}}")
    write("accessibility_backup", "domain-customized.bplist", b"\x01" + binary(values))
    write("accessibility_backup", "domain-standard.xml", b"\x01" + xml({"cursorIsCustomized": False}))
    write("accessibility_backup", "domain-number-flag.xml", b"\x01" + xml({"cursorIsCustomized": 2.0}))


def user_defaults():
    prefix = "vavedozavedavi."
    settings = {prefix + "cursor_style.global": "dotBadge", prefix + "cursor_style.en": "letterBadge",
                prefix + "cursor_style.ru": "highContrast",
                prefix + "primary_input_source_id": "  xkb:us  ",
                prefix + "primary_input_source_return_delay_seconds": 30}
    write("user_defaults", "settings.xml", xml(settings))
    write("user_defaults", "settings.bplist", binary(settings))
    odd = {prefix + "cursor_style.global": 5, prefix + "primary_input_source_id": "   ",
           prefix + "primary_input_source_return_delay_seconds": 1e30, "other": {"nested": [b"x"]}}
    write("user_defaults", "odd-values.xml", xml(odd))
    write("user_defaults", "negative-delay.xml",
          xml({prefix + "primary_input_source_return_delay_seconds": -5, prefix + "cursor_style.ru": "nope"}))
    write("user_defaults", "array-root.xml", xml(["not", "a", "dictionary"]))
    write("user_defaults", "not-a-plist.txt", "key = value\n")
    write("user_defaults", "empty", b"")


def texts():
    write_all("input_language", ["en_US", " zh-Hant-HK \n", "pt_BR", "zh-MO", "zh_TW", "yue-Hant", "x-foo",
                                 "EN", "e1", "-", "--en", "english", "\u00a0ru\u2028", "zh-Latn", "zh",
                                 "\u212aa", "\xff"])
    write_all("sanitize_component", ["en", "zh hans!", "--x--", "pt_br", "../", "Zh-Hant", "\u0440\u0443-en",
                                     "\u212aa", "\u0130x", "a\x00b", "\U0001f600b", ""])
    write_all("custom_delay", ["15", " 15 ", "+7", "-3", "1.5", "abc", "", "9223372036854775807",
                               "9223372036854775808", "-0", "+-1", "\u3000 42\n", "0x10", "007"])


def write_all(target, inputs):
    for number, text in enumerate(inputs):
        write(target, "seed-%02d" % number, text)


def binary_list(objects, ref_size):
    """A version 1.0 binary list of `objects` (encoded by hand; the first is the root)."""
    out = bytearray(b"bplist00")
    offsets = []
    for body in objects:
        offsets.append(len(out))
        out += body
    table = len(out)
    for offset in offsets:
        out += struct.pack(">Q", offset)
    out += bytes(6) + bytes([8, ref_size]) + struct.pack(">QQQ", len(objects), 0, table)
    return bytes(out)


def marker(kind, count):
    if count < 15:
        return bytes([kind << 4 | count])
    return bytes([kind << 4 | 0xF, 0x13]) + struct.pack(">Q", count)


def array_of(children, ref_size):
    return marker(0xA, len(children)) + b"".join(c.to_bytes(ref_size, "big") for c in children)


def hostile():
    """Lists that expand or nest beyond what the readers accept: deep nesting in both forms,
    containers sharing references (2^40 values from a few hundred bytes), shared data (100 MB
    from 100 KB) and containers holding each other."""
    deep = [array_of([i + 1], 2) for i in range(299)] + [array_of([], 2)]
    lists = {
        "deep-300.bplist": binary_list(deep, 2),
        "deep-300.xml": "<plist version=\"1.0\">" + "<array>" * 300 + "</array>" * 300 + "</plist>",
        "shared-references.bplist": binary_list([array_of([i + 1, i + 1], 1) for i in range(40)] +
                                                [marker(0x5, 6) + b"shared"], 1),
        "shared-data.bplist": binary_list([array_of([1] * 1000, 1),
                                           marker(0x4, 100_000) + bytes(100_000)], 1),
        "cycle.bplist": binary_list([array_of([1], 1), array_of([0], 1)], 1),
    }
    for name, data in lists.items():
        write("plist_decode", "hostile-" + name, data)
        write("cape_file", "hostile-" + name, data)
        write("user_defaults", "hostile-" + name, data)
        data = data.encode() if isinstance(data, str) else data
        write("accessibility_backup", "hostile-backup-" + name, b"\x00" + data)
        write("accessibility_backup", "hostile-domain-" + name, b"\x01" + data)
    # Deep enough to overflow the stack of a reader that recurses without a bound.
    write("plist_decode", "hostile-deep-20000.xml",
          "<plist version=\"1.0\">" + "<array>" * 20000 + "</array>" * 20000 + "</plist>")


def main():
    cape_file()
    plist_decode()
    accessibility_backup()
    user_defaults()
    texts()
    hostile()
    return 0


if __name__ == "__main__":
    sys.exit(main())
