#!/usr/bin/env python3
"""The toolkit and the controls over it stand without GTK, checked inside the
one build that has it: no source outside the GTK host's folders is compiled
with GTK's headers on its include path, and no program of the headless labels
(nor the main library) loads a GTK library. A tree configured without GTK
(configure step only: the objects are the same) must also generate.

Usage: toolkit_without_gtk.py SOURCE_DIR BUILD_DIR PROGRAM...
"""
import json
import os
import subprocess
import sys
import tempfile

SOURCE, BUILD, PROGRAMS = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2]), sys.argv[3:]
# Folders whose sources may see GTK: the host, the window of `wordloom edit`
# and what tests or shows them.
GTK_FOLDERS = ("gtk/", "tools/wordloom-edit/", "tools/wordloom/edit/", "tests/gtk/", "examples/gtk-embed/")

problems = []
with open(os.path.join(BUILD, "compile_commands.json")) as f:
    commands = json.load(f)
checked = 0
for entry in commands:
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    # A unity build's batches and the generated bindings lie in the build
    # folder, under the folder of the target that compiles them.
    base = BUILD if path.startswith(BUILD + os.sep) else SOURCE
    rel = os.path.relpath(path, base)
    if rel.startswith("..") or rel.startswith(GTK_FOLDERS):
        continue
    checked += 1
    line = entry.get("command") or " ".join(entry.get("arguments", []))
    if "gtk-4.0" in line:
        problems.append("%s is compiled with GTK's headers" % rel)
if checked == 0:
    problems.append("no compile command outside the GTK host: is this the build folder?")

for program in PROGRAMS:
    out = subprocess.run(["ldd", program], capture_output=True, text=True)
    if out.returncode != 0:
        problems.append("ldd %s failed: %s" % (program, out.stderr.strip()))
    elif "libgtk" in out.stdout:
        problems.append("%s loads GTK" % os.path.basename(program))

# CMake's own logic for a machine without GTK: the configure step alone.
with tempfile.TemporaryDirectory(dir=BUILD) as tree:
    cfg = subprocess.run(["cmake", "-S", SOURCE, "-B", tree, "-G", "Ninja", "-DWORDLOOM_GTK=OFF",
                          "-DWORDLOOM_PYTHON=OFF", "-DWORDLOOM_TESTS=ON"], capture_output=True, text=True)
    if cfg.returncode != 0:
        problems.append("configuring without GTK failed:\n" + cfg.stdout[-2000:] + cfg.stderr[-2000:])

print("%d compile commands and %d programs checked" % (checked, len(PROGRAMS)))
for p in problems:
    print("FAIL: " + p)
sys.exit(1 if problems else 0)
