#!/usr/bin/env python3
"""The worked example of docs/reports.md, run as the page prints it: the
database from its SQL block, the template from its paragraph list (text with
«fields», each band's comment after "<- comment:", its lines split at " / "),
the command from its shell block, and the output compared with its text
block; the PDF of the same command shows the same text.

Usage: report_guide.py WORDLOOM DOCS/reports.md WORKDIR
"""
import os
import re
import shlex
import shutil
import sqlite3
import subprocess
import sys

from report_docx import banded, field, r, template


def check(cond, what):
    if not cond:
        print("FAIL:", what)
        sys.exit(1)


def block(doc, lang):
    m = re.search(r"```" + lang + r"\n(.*?)```", doc, re.S)
    check(m, f"no {lang} block")
    return m.group(1)


def runs(text):
    """Text with «code» fields as WordprocessingML runs."""
    out = ""
    for k, part in enumerate(re.split(r"«(.*?)»", text)):
        if part:
            out += field(part) if k % 2 else r(part.replace("&", "&amp;").replace("<", "&lt;"))
    return out


def main():
    tool, guide, work = sys.argv[1:4]
    if os.path.isdir(work):
        shutil.rmtree(work)
    os.makedirs(work)
    with open(guide, encoding="utf-8") as f:
        doc = f.read()
    example = doc[doc.index("## Worked example"):]
    con = sqlite3.connect(os.path.join(work, "shop.db"))
    con.executescript(block(example, "sql"))
    con.close()
    lines = re.search(r"four paragraphs.*?:\n\n((?:    .*\n)+)", example).group(1).splitlines()
    body, comments = "", []
    for line in lines:
        text, _, comment = line[4:].partition("<- comment:")
        if comment:
            comments.append("\n".join(p.strip() for p in comment.split(" / ")))
            body += banded(len(comments), runs(text.rstrip()))
        else:
            body += f"<w:p>{runs(text.rstrip())}</w:p>"
    check(len(comments) == 4, f"four bands in the template, got {comments}")
    template(os.path.join(work, "shop.docx"), body, comments)
    cmd = shlex.split(block(example, "sh").replace("\\\n", " "))
    check(cmd[0] == "wordloom", f"the command: {cmd}")
    want = block(example, "text")
    for out in ("shop.txt", "shop.pdf"):
        res = subprocess.run([tool, *cmd[1:-1], out], cwd=work, capture_output=True)
        check(res.returncode == 0, f"{out}: {res.stderr.decode()}")
    with open(os.path.join(work, "shop.txt"), encoding="utf-8") as f:
        got = f.read()
    check(got.rstrip("\n") == want.rstrip("\n"), f"shop.txt:\n{got}\nthe page shows:\n{want}")
    pdf = subprocess.run(["pdftotext", os.path.join(work, "shop.pdf"), "-"], capture_output=True).stdout.decode()
    check(pdf.split() == want.split(), f"shop.pdf:\n{pdf}")
    print("ok")


if __name__ == "__main__":
    main()
