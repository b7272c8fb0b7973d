#!/usr/bin/env python3
"""Fails when a file includes a header of a layer above its own.

The layers, from the bottom: platform/, common/, modules/ and pendevices/,
app/ and padhost/; bench/ may use them all. A file under a tests/ folder
belongs to the layer of the code beside it, so tests include their own
folder's support and anything below. An include is found as the compiler
would: beside the including file first, then under the top of the tree,
then as the one file of that name in the tree (the nearest one to the
including file when several share the name).

Usage: scripts/include-check.py [ROOT]   (default: the tree this script is in)
"""
import os
import re
import subprocess
import sys

LAYERS = [
    ("platform/", 0),
    ("common/", 1),
    ("modules/", 2),
    ("pendevices/", 2),
    ("app/", 3),
    ("padhost/", 3),
    ("bench/", 4),
]
NAMES = {0: "platform", 1: "common", 2: "modules", 3: "app", 4: "bench"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SOURCES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hpp")


def layer(path):
    for prefix, level in LAYERS:
        if path.startswith(prefix):
            return level
    return None


def files_of(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files"], check=True, capture_output=True, text=True).stdout
        listed = out.splitlines()
    except (OSError, subprocess.CalledProcessError):
        listed = []
        for top, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
            listed += [os.path.relpath(os.path.join(top, n), root) for n in names]
    return sorted(f for f in listed if f.endswith(SOURCES) and os.path.isfile(os.path.join(root, f)))


def common_prefix_len(a, b):
    n = 0
    for x, y in zip(a.split("/"), b.split("/")):
        if x != y:
            break
        n += 1
    return n


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    files = files_of(root)
    known = set(files)
    by_tail = {}
    for f in files:
        parts = f.split("/")
        for i in range(len(parts)):
            by_tail.setdefault("/".join(parts[i:]), []).append(f)
    bad = 0
    for f in files:
        own = layer(f)
        if own is None:
            continue
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                name = m.group(1)
                beside = os.path.normpath(os.path.join(os.path.dirname(f), name))
                if beside in known:
                    target = beside
                elif os.path.normpath(name) in known:
                    target = os.path.normpath(name)
                else:
                    found = by_tail.get(os.path.normpath(name).lstrip("./"), [])
                    if not found:
                        continue  # an outside header
                    target = max(found, key=lambda c: common_prefix_len(c, f))
                theirs = layer(target)
                if theirs is not None and theirs > own:
                    print(f"{f}:{number}: {NAMES[own]} includes {target} of {NAMES[theirs]}")
                    bad += 1
    if bad:
        print(f"include-check: {bad} include(s) of a layer above (platform <- common <- modules <- app)",
              file=sys.stderr)
        return 1
    print(f"include-check: {len(files)} files include only their own layer and those below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
