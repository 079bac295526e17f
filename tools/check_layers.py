#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer, or one from
outside src.

The layers, lowest first; a folder may include its own headers and those of
the folders before it. src/main.cpp stands above them all. Nothing in src
includes from outside these folders (the test support serves tests, tools,
benchmarks and fuzz targets only).
"""
import pathlib
import re
import sys

LAYERS = ["base", "image", "render", "wallpaper", "ui", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/', re.MULTILINE)


def main(src):
    rank = {name: i for i, name in enumerate(LAYERS)}
    faults = []
    for path in sorted(pathlib.Path(src).rglob("*")):
        if path.suffix not in (".h", ".cpp") or len(path.relative_to(src).parts) < 2:
            continue
        layer = path.relative_to(src).parts[0]
        if layer not in rank:
            faults.append(f"{path}: folder {layer} has no place in the layers")
            continue
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if target not in rank:
                faults.append(f"{path}: {layer} includes {target}/, which is not a folder of src")
            elif rank[target] > rank[layer]:
                faults.append(f"{path}: {layer} includes {target}/, a higher layer")
    for fault in faults:
        print(fault)
    print(f"layers: {len(faults)} include(s) against the layers")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
