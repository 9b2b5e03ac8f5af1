#!/usr/bin/env python3
"""Checks that our PDF shows a document's text in order.

    words_in_order.py WORDLOOM OUTDIR FILE... [--show N] [--allow LIST]

Each file is converted by WORDLOOM to plain text and to PDF; the words of the
text export must appear in that order among the words pdftotext reads from
the PDF (its own reading order, -raw: the order the page draws them). Words
of the PDF may come between them (headers, footers, notes, list labels,
note marks). Both sides are normalised: whitespace runs are one space, soft
hyphens go, a word broken by a hyphen at a line's end is joined again, and
a word is compared by its letters and digits only (punctuation is left out).
A note mark drawn against a word ("test1." for "test.") is that word.

LIST names words a file may miss, a line each: "NAME: word word ...  # why"
(NAME is the file's base name without extension; words as compared, case
folded), for what the PDF rightly shows otherwise than the text export.

Prints one line per file that misses words (with the first N missed and the
PDF text where the first one was looked for) and a summary; the exit code is
1 when a file misses a word its LIST line does not name, 0 otherwise, 2 when
pdftotext is missing.
"""
import argparse
import collections
import os
import re
import shutil
import subprocess
import sys

# How far (letters) past the last word found the next one is looked for; a
# page's header, footer and notes fit between two words of the text.
WINDOW = 4000
# A jump over more than SHORT letters (more than a note mark or a list label)
# needs the CONFIRM words after it to follow within NEAR letters each.
SHORT = 8
NEAR = 200
CONFIRM = 3


def words(text):
    text = text.replace("\u00ad", "").replace("\u00a0", " ")
    # A word hyphenated at a line's end is one word again.
    text = re.sub(r"(\w)-\s*\n\s*(\w)", r"\1\2", text)
    out = []
    for token in text.split():
        w = "".join(c for c in token if c.isalnum()).casefold()
        if w:
            out.append(w)
    return out


def missed(ours, shown):
    """The words of ours not found in order in shown, each with where it was sought.

    The PDF's words are read as one run of letters: a word found anywhere in
    it from where the last one ended is in order, so a word the page breaks
    (a narrow cell) or draws against the next (a note mark, a tab without
    space) is found as well."""
    run = "".join(shown)
    def near(at, i):
        # The words after ours[i], found at at, follow it closely.
        for w in ours[i + 1:i + 1 + CONFIRM]:
            nxt = run.find(w, at, at + NEAR + len(w))
            if nxt < 0:
                return False
            at = nxt + len(w)
        return True

    out, pos = [], 0
    for i, w in enumerate(ours):
        # A word found further ahead than a mark is taken only when the words
        # after it follow it closely: a word the PDF lacks (hidden text the export keeps) is
        # missed, and does not carry the search to where its letters happen
        # to stand again.
        at = run.find(w, pos, pos + WINDOW + len(w))
        if at >= 0 and at - pos > SHORT and not near(at + len(w), i):
            at = -1
        if at < 0:
            out.append((w, pos))
        else:
            pos = at + len(w)
    return out, run


def allowances(path):
    out = {}
    if path:
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    name, _, rest = line.partition(":")
                    out[name.strip()] = collections.Counter(words(rest))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("wordloom")
    ap.add_argument("outdir")
    ap.add_argument("files", nargs="+")
    ap.add_argument("--show", type=int, default=5)
    ap.add_argument("--allow")
    args = ap.parse_args()
    if not shutil.which("pdftotext"):
        print("pdftotext is needed")
        return 2
    os.makedirs(args.outdir, exist_ok=True)
    allowed = allowances(args.allow)
    failed = 0
    for path in args.files:
        stem = os.path.splitext(os.path.basename(path))[0]
        txt = os.path.join(args.outdir, stem + ".txt")
        pdf = os.path.join(args.outdir, stem + ".pdf")
        for out in (txt, pdf):
            r = subprocess.run([args.wordloom, "convert", path, out], capture_output=True, timeout=600)
            if r.returncode != 0:
                print("%s: convert to %s failed: %s" % (stem, out, r.stderr.decode(errors="replace").strip()))
                failed += 1
                break
        else:
            with open(txt, encoding="utf-8", errors="replace") as f:
                ours = words(f.read())
            r = subprocess.run(["pdftotext", "-raw", "-enc", "UTF-8", pdf, "-"], capture_output=True)
            shown = words(r.stdout.decode("utf-8", errors="replace"))
            miss, run = missed(ours, shown)
            left = collections.Counter(w for w, _ in miss) - allowed.get(stem, collections.Counter())
            if miss:
                failed += bool(left)
                first, at = miss[0]
                print("%s: %d of %d words missed%s: %s; sought '%s' in: %s" %
                      (stem, len(miss), len(ours), "" if left else " (as allowed)", " ".join(w for w, _ in miss[:args.show]), first,
                       run[at:at + 80]))
    print("words in order: %d of %d files" % (len(args.files) - failed, len(args.files)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
