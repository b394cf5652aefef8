#!/usr/bin/env python3
"""Fails when a game source includes a header from a folder above its own.

Folders on one line share a level and may not include each other either.
"""
import pathlib
import re
import sys

ORDER = [
    ["game"],
    ["mechanics"],
    ["player"],
    ["ui"],
    ["audio", "services"],
    ["flow"],
    ["platform"],
]

LEVEL = {folder: rank for rank, level in enumerate(ORDER) for folder in level}
INCLUDE = re.compile(r'\s*#\s*include\s*"([^/"]+)/')

root = pathlib.Path(__file__).resolve().parent.parent
failures = 0
for folder, rank in LEVEL.items():
    for path in sorted((root / folder).rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            match = INCLUDE.match(line)
            target = match and match.group(1)
            if target in LEVEL and target != folder and LEVEL[target] <= rank:
                print(f"{path.relative_to(root)}:{number}: {folder}/ includes {target}/, "
                      "which is not below it", file=sys.stderr)
                failures += 1
sys.exit(1 if failures else 0)
