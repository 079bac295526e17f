#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer, or one from
outside src, or when folders of the user interface call into each other.

The layers, lowest first; a folder may include its own headers and those of
the folders before it. src/main.cpp stands above them all. Nothing in src
includes from outside these folders (the test support serves tests, tools,
benchmarks and fuzz targets only).

Inside src/ui every file lives in a sub-folder, and a folder is one module:
its files may call each other freely. Between folders a file calls another
folder's code only through that folder's headers, so the includes from one
folder to another are the calls between them. Those must run one way: any
cycle among the folders (two that include each other, or a longer ring) is a
fault. A part that needs to reach its owner sends it a message instead.
"""
import pathlib
import re
import sys

LAYERS = ["base", "image", "render", "wallpaper", "ui", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
MODULAR = "ui"  # the layer whose sub-folders are modules


def folder_cycles(edges):
    """The groups of folders that reach each other (Tarjan's strongly connected
    components of more than one folder), each sorted, in sorted order."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    nodes = sorted(set(edges) | {b for targets in edges.values() for b in targets})

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(edges.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in nodes:
        if node not in index:
            visit(node)
    return sorted(groups)


def shortest_ring(edges, group):
    """The shortest ring of includes among the folders of one group, from its
    first folder by name."""
    best = None
    for start in group:
        paths = {start: [start]}
        queue = [start]
        while queue:
            node = queue.pop(0)
            for target in sorted(edges[node] & set(group)):
                if target == start:
                    ring = paths[node]
                    if best is None or len(ring) < len(best):
                        best = ring
                    queue = []
                    break
                if target not in paths:
                    paths[target] = paths[node] + [target]
                    queue.append(target)
    return best


def folder_order(edges):
    """The folders lowest first (each after every folder it includes from),
    ties by name; only meaningful without cycles."""
    nodes = sorted(set(edges) | {b for targets in edges.values() for b in targets})
    placed, order = set(), []
    while len(order) < len(nodes):
        ready = [n for n in nodes if n not in placed and edges.get(n, set()) <= placed]
        if not ready:
            break
        order.append(ready[0])
        placed.add(ready[0])
    return order


def main(src):
    src = pathlib.Path(src)
    rank = {name: i for i, name in enumerate(LAYERS)}
    faults = []
    edges = {}  # folder of src/ui -> the folders it includes from
    evidence = {}  # (from, to) -> the first include that shows it
    for path in sorted(src.rglob("*")):
        parts = path.relative_to(src).parts
        if path.suffix not in (".h", ".cpp") or len(parts) < 2:
            continue
        layer = parts[0]
        if layer not in rank:
            faults.append(f"{path}: folder {layer} has no place in the layers")
            continue
        folder = None
        if layer == MODULAR:
            if len(parts) < 3:
                faults.append(f"{path}: every file of src/{MODULAR} belongs in one of its sub-folders")
            else:
                folder = parts[1]
                edges.setdefault(folder, set())
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            target_parts = target.split("/")
            if len(target_parts) < 2:
                continue
            target_layer = target_parts[0]
            if target_layer not in rank:
                faults.append(f"{path}: {layer} includes {target_layer}/, which is not a folder of src")
            elif rank[target_layer] > rank[layer]:
                faults.append(f"{path}: {layer} includes {target_layer}/, a higher layer")
            elif folder and target_layer == MODULAR and len(target_parts) > 2 and target_parts[1] != folder:
                edges[folder].add(target_parts[1])
                evidence.setdefault((folder, target_parts[1]), f"{path.relative_to(src)} includes {target}")
    for group in folder_cycles(edges):
        # Every pair that includes each other, or else one shortest ring.
        rings = [[a, b] for a in group for b in group if a < b and b in edges[a] and a in edges[b]]
        for ring in rings or [shortest_ring(edges, group)]:
            calls = "; ".join(evidence[(a, b)] for a, b in zip(ring, ring[1:] + ring[:1]))
            faults.append(f"src/{MODULAR}: the folders {' -> '.join(ring + ring[:1])} call into each other ({calls})")
    for fault in faults:
        print(fault)
    if edges and not folder_cycles(edges):
        print(f"{MODULAR} folders, lowest first: {' < '.join(folder_order(edges))}")
    print(f"layers: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
