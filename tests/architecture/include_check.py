#!/usr/bin/env python3
"""Checks every include between the source folders against the layer table.

The table is the one under "Layers and what each may use" in ARCHITECTURE.md: its
first column names a folder (`store/`), its last column the folders that folder may
include from (`base/` `store/` ...) and, with the word Qt, whether it may include Qt.
A file may always include from its own folder.

The check fails, naming each one, on:
  - an #include "folder/..." from a folder the table does not let use that folder;
  - a Qt include (<Q...>, <qt...>) in a folder whose row does not allow Qt;
  - a folder with C++ sources that has no row (so that a new folder cannot slip by);
  - a table that is not a layer order (a cycle of "may use").

Usage: include_check.py SOURCE_ROOT [ARCHITECTURE.md]
"""

import os
import re
import sys

# Top-level folders that are not layers: they reach across the layers they test,
# measure or fuzz, or hold no C++.
NOT_LAYERS = {"tests", "bench", "fuzz", "cmake", "docs", "packaging", "scripts"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".mm", ".inc")
TABLE_TITLE = "## Layers and what each may use"

FOLDER_CELL = re.compile(r"^`([a-z_0-9]+)/`$")
FOLDER_TOKEN = re.compile(r"`([a-z_0-9]+)/`")
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
QT_INCLUDE = re.compile(r"^\s*#\s*include\s+<(Q[A-Za-z0-9_]*|qt[A-Za-z0-9_]*)(/[^>]*)?>")


class Layer:
    def __init__(self, name, uses, qt):
        self.name = name
        self.uses = uses
        self.qt = qt


def read_table(markdown_path):
    """The layer rows of the table: {folder: Layer}."""
    with open(markdown_path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    try:
        start = lines.index(TABLE_TITLE)
    except ValueError:
        raise SystemExit(f"{markdown_path}: no section '{TABLE_TITLE}'")
    layers = {}
    in_table = False
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        if not line.startswith("|"):
            if in_table:
                break
            continue
        in_table = True
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 3:
            continue
        folders = FOLDER_CELL.findall(cells[0])
        if not folders:
            continue  # the heading and the rule under it
        uses = set(FOLDER_TOKEN.findall(cells[-1]))
        qt = re.search(r"\bQt\b", cells[-1]) is not None
        name = folders[0]
        if name in layers:
            raise SystemExit(f"{markdown_path}: folder {name}/ has two rows")
        layers[name] = Layer(name, uses, qt)
    if not layers:
        raise SystemExit(f"{markdown_path}: the layer table has no rows")
    return layers


def table_problems(layers):
    """Rows naming folders without a row, and cycles of "may use"."""
    problems = []
    for layer in layers.values():
        for used in sorted(layer.uses - set(layers)):
            problems.append(f"table: {layer.name}/ may use {used}/, which has no row")
    # Depth-first search for a cycle; the path found is named.
    state = {}

    def visit(name, path):
        state[name] = "open"
        for used in sorted(layers[name].uses & set(layers)):
            if used == name:
                continue
            if state.get(used) == "open":
                cycle = path[path.index(used):] + [used]
                problems.append("table: not a layer order: " + " -> ".join(c + "/" for c in cycle))
            elif used not in state:
                visit(used, path + [used])
        state[name] = "done"

    for name in sorted(layers):
        if name not in state:
            visit(name, [name])
    return problems


def source_files(root, folder):
    for directory, subfolders, files in os.walk(os.path.join(root, folder)):
        subfolders.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(directory, name)


def top_folders(root):
    """Top-level folders of the source root that hold C++ sources."""
    found = []
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name)
        if name.startswith(".") or name in NOT_LAYERS or name.startswith("build"):
            continue
        if not os.path.isdir(path) or os.path.islink(path):
            continue
        if any(True for _ in source_files(root, name)):
            found.append(name)
    return found


def include_problems(root, layers):
    problems = []
    folders = top_folders(root)
    for folder in folders:
        if folder not in layers:
            problems.append(f"{folder}/: holds C++ sources but has no row in the layer table")
    repo_folders = {n for n in os.listdir(root) if os.path.isdir(os.path.join(root, n))}
    for folder in folders:
        layer = layers.get(folder)
        if layer is None:
            continue
        for path in source_files(root, folder):
            relative = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = QUOTED_INCLUDE.match(line)
                    if match:
                        target = match.group(1)
                        if "/" not in target:
                            continue  # a header beside the file
                        used = target.split("/", 1)[0]
                        if used == folder:
                            continue
                        if used not in layers and used not in repo_folders:
                            continue  # not one of ours (a generated or system path)
                        if used not in layer.uses:
                            problems.append(
                                f'{relative}:{number}: {folder}/ may not use {used}/ '
                                f'(#include "{target}")')
                        continue
                    match = QT_INCLUDE.match(line)
                    if match and not layer.qt:
                        problems.append(
                            f"{relative}:{number}: {folder}/ may not use Qt "
                            f"(#include <{match.group(1)}{match.group(2) or ''}>)")
    return problems


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1])
    table = argv[2] if len(argv) == 3 else os.path.join(root, "ARCHITECTURE.md")
    layers = read_table(table)
    problems = table_problems(layers) + include_problems(root, layers)
    for problem in problems:
        print(problem)
    if problems:
        print(f"include check: {len(problems)} arrow(s) the layer table does not allow "
              f"({os.path.relpath(table, root)})")
        return 1
    files = sum(1 for folder in layers for _ in source_files(root, folder))
    print(f"include check: {files} files in {len(layers)} folders follow the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
