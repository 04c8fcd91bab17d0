#!/usr/bin/env python3
"""Reads a cape file with the standard plistlib and checks its keys and value types.

Prints "ok <number of cursors>" and exits 0 when the file is well formed; otherwise prints
one line per problem and exits 1.
"""
import plistlib
import sys

ROOT_TYPES = {
    "Author": str,
    "CapeName": str,
    "CapeVersion": float,
    "Cloud": bool,
    "Cursors": dict,
    "HiDPI": bool,
    "Identifier": str,
    "MinimumVersion": float,
    "Version": float,
    "BadgepointPayloadVersion": int,
    "BadgepointLanguageCode": str,
    "BadgepointStyleCode": str,
}

CURSOR_TYPES = {
    "FrameCount": int,
    "FrameDuration": float,
    "HotSpotX": float,
    "HotSpotY": float,
    "PointsWide": float,
    "PointsHigh": float,
    "Representations": list,
}

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def check_keys(where, value, expected, problems):
    if set(value) != set(expected):
        problems.append(f"{where}: keys {sorted(value)} instead of {sorted(expected)}")
        return
    for key, kind in expected.items():
        # bool is a subclass of int in Python: compare exact types.
        if type(value[key]) is not kind:
            problems.append(f"{where}.{key}: {type(value[key]).__name__} instead of {kind.__name__}")


def main(path):
    with open(path, "rb") as handle:
        data = handle.read()
    problems = []
    if not data.startswith(b"bplist00"):
        problems.append("not a binary property list")
    root = plistlib.loads(data)
    if type(root) is not dict:
        print("root is not a dictionary")
        return 1
    check_keys("root", root, ROOT_TYPES, problems)
    cursors = root.get("Cursors", {})
    if not cursors:
        problems.append("no cursors")
    for identifier, cursor in cursors.items():
        if type(cursor) is not dict:
            problems.append(f"{identifier}: not a dictionary")
            continue
        check_keys(identifier, cursor, CURSOR_TYPES, problems)
        for index, frame in enumerate(cursor.get("Representations", [])):
            if type(frame) is not bytes or not frame.startswith(PNG_SIGNATURE):
                problems.append(f"{identifier}.Representations[{index}]: not PNG data")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"ok {len(cursors)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
