#!/usr/bin/env python3
"""Compares our PDFs of DOCX files with LibreOffice's: page counts and first pages.

    first_page_alike.py WORDLOOM OUTDIR FILE.docx... [--peer-dir DIR] [--dpi 60]

Each file is converted by WORDLOOM and by LibreOffice (soffice --headless; a
PDF of the same base name already in --peer-dir is taken as it is, so a set of
peer PDFs made once serves many runs). Page 1 of both is rendered by pdftoppm
in grey at one resolution; each page gives two ink profiles, the darkness
summed over every pixel row and over every pixel column. The score of a page
is the mean of the Pearson correlations of the two row profiles and of the two
column profiles (profiles of different lengths are resampled to the shorter);
a page scoring 0.85 or more counts as alike. Page counts agree when they are
equal, or within 2% above 50 pages.

Prints one line per file and a summary; writes OUTDIR/summary.tsv. Exit code 0
(a measuring tool, not a test).
"""
import argparse
import math
import os
import shutil
import subprocess
import sys
import tempfile

ALIKE = 0.85


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    # P5 header: magic, width, height, maxval, one whitespace, then pixels.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] not in (b"\n", b""):
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P5":
        raise ValueError(path + ": not a grey PGM")
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + w * h]


def profiles(path):
    w, h, px = read_pgm(path)
    rows = [0] * h
    cols = [0] * w
    for y in range(h):
        line = px[y * w:(y + 1) * w]
        ink = 0
        for x, v in enumerate(line):
            d = 255 - v
            if d:
                ink += d
                cols[x] += d
        rows[y] = ink
    return rows, cols


def resample(v, n):
    if len(v) == n:
        return v
    return [v[min(len(v) - 1, int(i * len(v) / n))] for i in range(n)]


def correlate(a, b):
    n = min(len(a), len(b))
    a, b = resample(a, n), resample(b, n)
    ma, mb = sum(a) / n, sum(b) / n
    sab = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    saa = sum((x - ma) ** 2 for x in a)
    sbb = sum((y - mb) ** 2 for y in b)
    if saa == 0 or sbb == 0:
        return 1.0 if saa == sbb else 0.0
    return sab / math.sqrt(saa * sbb)


def page_count(pdf):
    out = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def first_page(pdf, dpi, stem):
    subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-f", "1", "-l", "1", "-singlefile", pdf, stem],
                   capture_output=True)
    return stem + ".pgm" if os.path.exists(stem + ".pgm") else None


def peer_pdf(docx, peer_dir, work):
    name = os.path.splitext(os.path.basename(docx))[0] + ".pdf"
    if peer_dir and os.path.exists(os.path.join(peer_dir, name)):
        return os.path.join(peer_dir, name)
    profile = "file://" + os.path.join(work, "lo_profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "pdf",
                    "--outdir", work, docx], capture_output=True, timeout=180)
    out = os.path.join(work, name)
    return out if os.path.exists(out) else None


def counts_agree(ours, peer):
    if ours == peer:
        return True
    return peer > 50 and abs(ours - peer) <= 0.02 * peer


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("wordloom")
    ap.add_argument("outdir")
    ap.add_argument("files", nargs="+")
    ap.add_argument("--peer-dir")
    ap.add_argument("--dpi", type=int, default=60)
    args = ap.parse_args()
    if not shutil.which("pdftoppm") or not shutil.which("pdfinfo"):
        print("pdftoppm and pdfinfo are needed")
        return 0
    os.makedirs(args.outdir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="wl_alike_")
    lines, alike, counted, same_count = [], 0, 0, 0
    for docx in args.files:
        stem = os.path.splitext(os.path.basename(docx))[0]
        ours = os.path.join(args.outdir, stem + ".pdf")
        subprocess.run([args.wordloom, "convert", docx, ours], capture_output=True, timeout=300)
        peer = peer_pdf(docx, args.peer_dir, work)
        if not os.path.exists(ours) or not peer:
            lines.append((stem, "-", "-", "-", "no PDF" if not os.path.exists(ours) else "no peer PDF"))
            continue
        a = first_page(ours, args.dpi, os.path.join(args.outdir, stem + ".ours"))
        b = first_page(peer, args.dpi, os.path.join(args.outdir, stem + ".peer"))
        if not a or not b:
            lines.append((stem, "-", "-", "-", "not rendered"))
            continue
        ra, ca = profiles(a)
        rb, cb = profiles(b)
        score = (correlate(ra, rb) + correlate(ca, cb)) / 2
        pa, pb = page_count(ours), page_count(peer)
        counted += 1
        alike += score >= ALIKE
        same_count += counts_agree(pa, pb)
        lines.append((stem, "%.3f" % score, str(pa), str(pb), "alike" if score >= ALIKE else "differs"))
    with open(os.path.join(args.outdir, "summary.tsv"), "w") as f:
        f.write("file\tscore\tour pages\tpeer pages\tverdict\n")
        for l in lines:
            f.write("\t".join(l) + "\n")
            print("\t".join(l))
    print("first pages alike: %d of %d; page counts agree: %d of %d" % (alike, counted, same_count, counted))
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
