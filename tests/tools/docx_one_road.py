#!/usr/bin/env python3
"""The DOCX reader and writer read and write WordprocessingML and DrawingML
through the bindings only, where namespaces decide and prefixes never do.

Refuses, in formats/docx, any use of the small DOM (TBndSimpleDOM,
TBndDOMNode), any lookup by local name (a local name split off a qualified
name, BndLocalIs) and any compare of a name with a literal prefix ("w:", "o:",
...) in a test (==, !=, starts_with, rfind(..., 0), compare). The core and
extended properties are not WordprocessingML: their part (QMVDocxProps.cpp)
and the manager that holds their small DOMs (QMVDocxManager.*) may use the
small DOM, and the property part matches names by namespace.

Usage: docx_one_road.py SOURCE_ROOT [FILE...]  (files given: check only those)
Exit 1 with one line per finding.
"""
import os
import re
import sys

# The property parts' files: the small DOM is theirs.
DOM_ALLOWED = {"QMVDocxProps.cpp", "QMVDocxManager.h", "QMVDocxManager.cpp"}
# ... and only the property part may split a qualified name (it resolves the prefix).
LOCAL_ALLOWED = {"QMVDocxProps.cpp"}

DOM = re.compile(r"\bTBnd(SimpleDOM|DOMNode|DOMAttribute)\b")
LOCAL = re.compile(r"\b(DocxLocalName|LocalName\s*\(|BndLocalIs)\b|\bQName\(\)\s*\.\s*(substr|find)\b")
# A literal with a short prefix and a colon, in a comparison; not a URL's
# scheme ("file://") nor a namespace declaration ("xmlns:"), which is how
# prefixes are resolved.
PREFIX_LIT = r'u?8?"(?!xmlns:)[A-Za-z][A-Za-z0-9]{0,5}:(?!//)'
PREFIX = re.compile(r"(==|!=)\s*" + PREFIX_LIT + r"|" + PREFIX_LIT + r'[^"]*"\s*(==|!=)'
                    r"|\b(starts_with|rfind|compare|find)\s*\(\s*" + PREFIX_LIT)


def strip_comments(line):
    # The line up to a "//" comment outside string and character literals.
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        elif line.startswith("//", i):
            return line[:i]
        i += 1
    return line


def check(path, name):
    found = []
    with open(path, encoding="utf-8") as f:
        for no, raw in enumerate(f, 1):
            line = strip_comments(raw)
            if DOM.search(line) and name not in DOM_ALLOWED:
                found.append(f"{path}:{no}: small DOM: {raw.strip()}")
            if LOCAL.search(line) and name not in LOCAL_ALLOWED:
                found.append(f"{path}:{no}: lookup by local name: {raw.strip()}")
            if PREFIX.search(line):
                found.append(f"{path}:{no}: compare with a literal prefix: {raw.strip()}")
    return found


def main():
    root = sys.argv[1]
    files = sys.argv[2:]
    if not files:
        folder = os.path.join(root, "formats", "docx")
        files = [os.path.join(folder, n) for n in sorted(os.listdir(folder)) if n.endswith((".cpp", ".h"))]
    found = []
    for path in files:
        found += check(path, os.path.basename(path))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} finding(s): read and write these names through the bindings", file=sys.stderr)
        return 1
    print(f"{len(files)} files: one road")
    return 0


if __name__ == "__main__":
    sys.exit(main())
