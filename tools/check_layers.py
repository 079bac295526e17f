#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer.

The layers, lowest first; a folder may include its own headers and those of
the folders before it. src/main.cpp stands above them all.
"""
import pathlib
import re
import sys

LAYERS = ["base", "image", "render", "wallpaper", "ui", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.MULTILINE)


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
            if target in rank and rank[target] > rank[layer]:
                faults.append(f"{path}: {layer} includes {target}/, a higher layer")
    for fault in faults:
        print(fault)
    print(f"layers: {len(faults)} include(s) pointing up")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
