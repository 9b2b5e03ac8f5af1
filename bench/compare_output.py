#!/usr/bin/env python3
"""Compares what two builds of the wordloom tool make of the same documents: for every
file of the corpus with one of the given extensions, the PDF's page count, its text
(pdftotext -layout), its pages rendered by pdftoppm (pixels, not file bytes) and the plain
text export. Speed work must leave all of them as they were; the bytes of the PDF may differ.

Usage: compare_output.py BEFORE_WORDLOOM AFTER_WORDLOOM CORPUS_DIR [--ext docx,odt] [--dpi 40] [--jobs 3]
Prints one line per difference and a summary; exit status 1 when anything differs.
(needs pdftotext and pdftoppm from poppler-utils)
"""
import argparse
import concurrent.futures
import hashlib
import os
import subprocess
import sys
import tempfile


def run(cmd, timeout=300):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=timeout)


def outputs(tool, src, work):
    """What one build makes of one file: (state, pages, pdf text, hashes of pages, plain text)."""
    os.makedirs(work, exist_ok=True)
    pdf = os.path.join(work, "out.pdf")
    txt = os.path.join(work, "out.txt")
    try:
        ok_pdf = run([tool, "convert", src, pdf]).returncode == 0 and os.path.exists(pdf)
        ok_txt = run([tool, "convert", src, txt]).returncode == 0 and os.path.exists(txt)
    except subprocess.TimeoutExpired:
        return ("timeout", None, None, None, None)
    plain = open(txt, "rb").read() if ok_txt else None
    if not ok_pdf:
        return ("no pdf", None, None, None, plain)
    info = run(["pdfinfo", pdf]).stdout.decode("utf-8", "replace")
    pages = next((int(l.split()[1]) for l in info.splitlines() if l.startswith("Pages:")), None)
    text = run(["pdftotext", "-layout", pdf, "-"]).stdout
    prefix = os.path.join(work, "page")
    run(["pdftoppm", "-r", str(ARGS.dpi), "-gray", pdf, prefix])
    hashes = []
    for name in sorted(n for n in os.listdir(work) if n.startswith("page")):
        path = os.path.join(work, name)
        with open(path, "rb") as f:
            hashes.append(hashlib.sha256(f.read()).hexdigest())
        os.remove(path)
    return ("ok", pages, text, hashes, plain)


def compare(src, root):
    name = os.path.relpath(src, ARGS.corpus)
    tag = hashlib.md5(name.encode()).hexdigest()[:12]
    a = outputs(ARGS.before, src, os.path.join(root, tag, "a"))
    b = outputs(ARGS.after, src, os.path.join(root, tag, "b"))
    diffs = []
    if a[0] != b[0]:
        diffs.append(f"state {a[0]} -> {b[0]}")
    if a[1] != b[1]:
        diffs.append(f"pages {a[1]} -> {b[1]}")
    if a[2] != b[2]:
        diffs.append("pdftotext differs")
    if a[3] != b[3]:
        changed = [i + 1 for i, (x, y) in enumerate(zip(a[3] or [], b[3] or [])) if x != y]
        diffs.append(f"rendered pages differ {changed[:10]}")
    if a[4] != b[4]:
        diffs.append("text export differs")
    return name, a[0], a[1] or 0, diffs


def main():
    global ARGS
    p = argparse.ArgumentParser()
    p.add_argument("before")
    p.add_argument("after")
    p.add_argument("corpus")
    p.add_argument("--ext", default="docx")
    p.add_argument("--dpi", type=int, default=40)
    p.add_argument("--jobs", type=int, default=3)
    ARGS = p.parse_args()
    exts = tuple("." + e.strip().lstrip(".") for e in ARGS.ext.split(","))
    files = sorted(os.path.join(d, f) for d, _, fs in os.walk(ARGS.corpus) for f in fs if f.lower().endswith(exts))
    differing = 0
    pages = 0
    converted = 0
    with tempfile.TemporaryDirectory(prefix="wl_compare_") as root:
        with concurrent.futures.ThreadPoolExecutor(ARGS.jobs) as pool:
            for name, state, n, diffs in pool.map(lambda f: compare(f, root), files):
                pages += n
                converted += state == "ok"
                if diffs:
                    differing += 1
                    print(f"{name}: " + "; ".join(diffs))
    print(f"{len(files)} files ({converted} converted to PDF by both, {pages} pages): "
          f"{differing} with differences")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
