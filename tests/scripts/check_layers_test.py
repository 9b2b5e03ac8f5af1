#!/usr/bin/env python3
"""The layering check on small trees: each kind of fault is reported, and a
tree that keeps the rules passes. Run by ctest as `layering_rules`."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers.py")
LAYERS = """\
layer low
layer mid
layer siblings fmt/a fmt/b
layer top other
layer top/ui
layer p q
apart top other
hide low/text fonts
"""
# (case, files as {path: text}, expected words of the report or None for a pass)
CASES = [
    ("clean", {"mid/M.h": '#include "low/text/T.h"\n', "low/fonts/F.h": '#include "low/text/T.h"\n',
               "fmt/a/A.h": '#include "fmt/b/B.h"\n', "top/ui/U.h": '#include "top/X.h"\n',
               "tests/T.cpp": '#include "top/ui/U.h"\n'}, None),
    ("upward", {"low/L.h": '#include "mid/M.h"\n'}, "a higher layer"),
    ("same rank", {"top/X.h": '#include "other/O.h"\n'}, "never include each other"),
    ("apart through a sub-folder", {"other/O.h": '#include "top/ui/U.h"\n'}, "never include each other"),
    ("rank mates that are not siblings", {"mid/x/M.h": '#include "low/L.h"\n', "p/P.cpp": '#include "q/Q.h"\n'},
     "a folder of the same layer"),
    ("hidden sub-folder", {"low/text/T.cpp": '#include "low/fonts/F.h"\n'}, "must not see low/fonts"),
    ("too many files", {f"mid/f{i}.h": "" for i in range(41)}, "41 source and header files"),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "cmake"))
        with open(os.path.join(root, "cmake", "layers.txt"), "w") as f:
            f.write(LAYERS)
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        p = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return p.returncode, p.stdout


def main():
    failed = 0
    for name, files, expected in CASES:
        rc, out = run(files)
        ok = rc == 0 if expected is None else (rc == 1 and expected in out)
        if not ok:
            failed += 1
            print(f"FAIL {name}: exit {rc}, expected {'a pass' if expected is None else repr(expected)}\n{out}")
    print(f"{len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
