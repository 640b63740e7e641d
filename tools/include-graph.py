#!/usr/bin/env python3
"""Prints which folders of source/ include which, from the #include lines of every file.

Each line is one edge "from -> to  count". The folders are layered, from the bottom up:

    engine -> look -> displays -> processor -> editor

and an include may only go to the same folder or to one below it. An edge that goes up is marked
"UPWARD" and followed by the includes behind it; with --check the script then exits with status 1.

Usage: tools/include-graph.py [--check] [source-dir]
"""

import collections
import pathlib
import re
import sys

LAYERS = ["engine", "look", "displays", "processor", "editor"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path, root):
    parts = path.relative_to(root).parts
    return parts[0] if len(parts) > 1 else "."


def target_folder(name, including_folder, root):
    """The folder an include names: "folder/File.h" from the source root, or a sibling file."""
    first = name.split("/")[0]
    if "/" in name and (root / first).is_dir():
        return first
    if (root / including_folder / name).exists():
        return including_folder
    return None  # generated (BinaryData.h) or from outside source/


def edges(root):
    counts = collections.Counter()
    files = collections.defaultdict(list)
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        source = folder_of(path, root)
        for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
            match = INCLUDE.match(line)
            if match:
                target = target_folder(match.group(1), source, root)
                if target is not None and target != source:
                    counts[(source, target)] += 1
                    files[(source, target)].append(f"{path.relative_to(root)}: {match.group(1)}")
    return counts, files


def rank(folder):
    return LAYERS.index(folder) if folder in LAYERS else len(LAYERS)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent / "source")

    counts, files = edges(root)
    upward = 0
    for (source, target), count in sorted(counts.items(), key=lambda e: (rank(e[0][0]), rank(e[0][1]))):
        goes_up = rank(target) > rank(source)
        upward += goes_up
        print(f"{source:>9} -> {target:<9} {count:3d}{'  UPWARD' if goes_up else ''}")
        if goes_up:
            for line in files[(source, target)]:
                print(f"{'':14}{line}")
    print(f"{upward} upward edge(s)")
    return 1 if check and upward else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
