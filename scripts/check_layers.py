#!/usr/bin/env python3
"""Fails when the tree breaks the layer order of cmake/layers.txt.

Headers are included by their path from the repository root, so the folder of
every project include is visible. A folder may include its own headers and
those of lower layers; `apart` folders never include each other; a `hide` line
keeps one sub-folder of a folder from including others. Tests, tools, bench,
fuzz and deliverables may include anything. Every code folder, tests/
included, holds at most MAX_FILES source and header files of its own.
"""
import os
import re
import sys

MAX_FILES = 40
CODE = (".h", ".cpp", ".hpp", ".inc", ".c")
FREE = ("tests", "tools", "bench", "fuzz", "deliverables", "examples", "build", "scripts", "docs", ".git")
# Folders that hold data, not code (generated-from tables, schema samples).
NOT_CODE = (".git", "build", "wml_schema")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def read_layers(path):
    """Returns (rank of each folder, folders whose rank mates may include them,
    apart pairs, hidden sub-folder pairs)."""
    ranks, siblings, apart, hidden = {}, set(), set(), set()
    rank = 0
    with open(path, encoding="utf-8") as f:
        for raw in f:
            words = raw.split("#", 1)[0].split()
            if not words:
                continue
            kind, args = words[0], words[1:]
            if kind == "layer":
                mates = args[1:] if args[:1] == ["siblings"] else args
                for folder in mates:
                    ranks[folder] = rank
                    if args[:1] == ["siblings"]:
                        siblings.add(folder)
                rank += 1
            elif kind == "apart" and len(args) == 2:
                apart.add((args[0], args[1]))
                apart.add((args[1], args[0]))
            elif kind == "hide" and len(args) >= 2:
                top, sub = args[0].rsplit("/", 1)
                for other in args[1:]:
                    hidden.add((top, sub, other))
            else:
                raise SystemExit(f"{path}: cannot read '{raw.strip()}'")
    return ranks, siblings, apart, hidden


def folder_of(path, ranks):
    """The layer folder a path lies in (the longest listed prefix), or None."""
    best = None
    for folder in ranks:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def sub_of(path, folder):
    """The first sub-folder of folder that path lies in, or '' for the folder's own files."""
    rest = path[len(folder) + 1:].split("/")
    return rest[0] if len(rest) > 1 else ""


def under(folder, other):
    return folder == other or folder.startswith(other + "/")


def include_faults(rel, text, ranks, siblings, apart, hidden):
    src = folder_of(rel, ranks)
    if src is None:
        return []
    bad = []
    for inc in INCLUDE.findall(text):
        dst = folder_of(inc, ranks)
        if dst is None:
            continue
        if any(under(src, a) and under(dst, b) for a, b in apart):
            bad.append(f"{rel}: includes {inc} ({src} and {dst} never include each other)")
        elif dst == src:
            s, d = sub_of(rel, src), sub_of(inc, src)
            if (src, s, d) in hidden:
                bad.append(f"{rel}: includes {inc} ({src}/{s} must not see {src}/{d})")
        elif ranks[dst] > ranks[src]:
            bad.append(f"{rel}: includes {inc} (a higher layer)")
        elif ranks[dst] == ranks[src] and not (src in siblings and dst in siblings):
            bad.append(f"{rel}: includes {inc} (a folder of the same layer)")
    return bad


def main(root):
    ranks, siblings, apart, hidden = read_layers(os.path.join(root, "cmake", "layers.txt"))
    bad = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
        top = rel_dir.split("/")[0]
        if top in NOT_CODE:
            dirnames[:] = []
            continue
        code = [n for n in filenames if n.endswith(CODE)]
        if len(code) > MAX_FILES:
            bad.append(f"{rel_dir}/: {len(code)} source and header files (at most {MAX_FILES}; "
                       "give it sub-folders by job)")
        if top in FREE:
            continue
        for name in code:
            rel = f"{rel_dir}/{name}" if rel_dir != "." else name
            with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                bad += include_faults(rel, f.read(), ranks, siblings, apart, hidden)
    for line in bad:
        print(line)
    print(f"{0 if bad else 1} passed, {1 if bad else 0} failed")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
