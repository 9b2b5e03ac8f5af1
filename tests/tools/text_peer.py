#!/usr/bin/env python3
"""Our text export of real documents beside a peer's.

For every file of the given folders: LibreOffice's text export (one soffice
process per folder, cached by the input's hash) and ours (`wordloom convert IN
OUT.txt`), compared word by word. With --html, each DOCX is first written as
HTML by LibreOffice; that HTML is then read by us and by pandoc, whose words
are the text of the inlines of its document tree (`-t json`: no list
markers, table rules or alt texts), and the two are compared.

The comparison: both texts NFC, the byte-order mark dropped, split at white
space. The two word lists must be equal, except that the peer may have words
we lack where they are list labels or note marks: one of the first three words
of a line that LibreOffice indents (it indents the lines of list paragraphs
and writes their labels there) or that begins with a label ("1.", "a)", a
bullet); a note mark (digits, a roman number, *, a dagger) inside a word
("note1.") or as a word of its own.

Usage: text_peer.py [--html] [--show N] WORDLOOM CACHE FOLDER...
Prints one line per file that differs (with the first difference) and a
summary per folder: matching files of all files read by both.
"""
import argparse
import difflib
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

LABEL = re.compile(r"^\s*(?:[\u2022\u25e6\u25aa\u25a0\u25a1\u25cf\u25cb\u2013\u2014\u2212\u00b7\u2023\u2043\u27a2"
                   r"\u2713\u2714\u2751\u25c6\u25c7\u2666\u2605\u2606\u00a7\-\*o\ue000-\uf8ff]"
                   r"|\(?(?:[0-9]+|[a-zA-Z]|[ivxlcdmIVXLCDM]+)(?:[.)](?:[0-9]+[.)]?)*))[ \t\u00a0]+")
# C0 controls other than white space are no text (LibreOffice leaves some of
# its field marks in its HTML; browsers and we drop them).
CONTROL = re.compile(r"[\x00-\x08\x0b\x0e-\x1f]")
MARK = re.compile(r"^(?:[0-9]+|[ivxlcdm]+|[*\u2020\u2021]+)+$")


def words(text, peer=False):
    """The words of TEXT; for the peer also the positions of words that may be a
    list label (the first three of an indented line: LibreOffice indents the
    lines of list paragraphs and writes their labels there)."""
    text = unicodedata.normalize("NFC", CONTROL.sub("", text.lstrip("\ufeff")))
    out, labels = [], set()
    for line in text.splitlines():
        if peer and (line[:1].isspace() or LABEL.match(line)):
            labels.update(range(len(out), len(out) + 3))
        out.extend(line.split())
    return (out, labels) if peer else out


def pandoc_words(html):
    """The words of pandoc's reading of HTML: the text of its inlines (code
    included; a picture's alt text and list markers are no text), blocks and
    spaces apart. None when pandoc fails."""
    r = subprocess.run(["pandoc", "-f", "html", "-t", "json", html], capture_output=True, timeout=60)
    if r.returncode != 0:
        return None
    parts = []

    inline = {"Emph", "Strong", "Underline", "Strikeout", "Superscript", "Subscript", "SmallCaps", "Span",
              "Link", "Cite"}

    def walk(node):
        if isinstance(node, list):
            for n in node:
                walk(n)
            return
        if not isinstance(node, dict):
            return
        t, c = node.get("t"), node.get("c")
        if t == "Str":
            parts.append(c)
        elif t in ("Space", "SoftBreak", "LineBreak"):
            parts.append(" ")
        elif t in ("Code", "CodeBlock", "RawInline"):
            parts.append(" " + c[-1] + " ")
        elif t == "Quoted":
            q = "\u201c\u201d" if c[0]["t"] == "DoubleQuote" else "\u2018\u2019"
            parts.append(q[0])
            walk(c[1])
            parts.append(q[1])
        elif t in ("Image", "Note"):
            return  # alt text is no text; notes stand apart from the body
        elif t in inline:
            walk(c)
        else:
            parts.append(" ")
            walk(c)
            parts.append(" ")

    walk(json.loads(r.stdout)["blocks"])
    return unicodedata.normalize("NFC", CONTROL.sub("", "".join(parts))).split()


def marked(a, b):
    """B is A with a note mark put in somewhere ("note1." for "note.")."""
    if len(b) <= len(a) or not b.startswith(a[:1]) and not MARK.match(b[:len(b) - len(a)]):
        return False
    n = len(b) - len(a)
    return any(b[:k] + b[k + n:] == a and MARK.match(b[k:k + n]) for k in range(len(a) + 1))


def differs(ours, peer, labels=frozenset()):
    """The first difference not explained by note marks or list labels, or None."""
    sm = difflib.SequenceMatcher(None, ours, peer, autojunk=False)
    for op, i1, i2, j1, j2 in sm.get_opcodes():
        if op == "equal":
            continue
        if op == "insert" and all(k in labels for k in range(j1, j2)):
            continue
        if op == "delete" or op == "insert" and not all(MARK.match(w) for w in peer[j1:j2]):
            return (op, ours[i1:i2][:8], peer[j1:j2][:8])
        if op == "replace":
            if i2 - i1 != j2 - j1:
                return (op, ours[i1:i2][:8], peer[j1:j2][:8])
            for a, b in zip(ours[i1:i2], peer[j1:j2]):
                if not marked(a, b):
                    return (op, [a], [b])
    return None


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        h.update(f.read())
    return h.hexdigest()[:20]


def soffice_all(files, target, ext, cache):
    """LibreOffice's conversion of each file into CACHE/<hash>.<ext>, one process for the uncached ones."""
    os.makedirs(cache, exist_ok=True)
    out = {f: os.path.join(cache, digest(f) + "." + ext) for f in files}
    # Files of equal bytes share one conversion.
    todo = list({out[f]: f for f in files if not os.path.exists(out[f])}.values())
    if todo and shutil.which("soffice"):
        with tempfile.TemporaryDirectory() as work:
            links = []
            for f in todo:  # named by hash, so equal names in two folders cannot collide
                link = os.path.join(work, digest(f) + os.path.splitext(f)[1])
                os.symlink(os.path.abspath(f), link)
                links.append(link)
            subprocess.run(["soffice", "-env:UserInstallation=file://" + work + "/home", "--headless",
                            "--convert-to", target, "--outdir", cache] + links,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=3600)
    return {f: p for f, p in out.items() if os.path.exists(p)}


def ours_text(wordloom, src, dst):
    r = subprocess.run([wordloom, "convert", src, dst], capture_output=True, timeout=300)
    if r.returncode != 0:
        return None, r.stderr.decode("utf-8", "replace").strip()[:200]
    with open(dst, encoding="utf-8", errors="replace") as f:
        return f.read(), None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--html", action="store_true")
    ap.add_argument("--show", type=int, default=1000)
    ap.add_argument("wordloom")
    ap.add_argument("cache")
    ap.add_argument("folders", nargs="+")
    a = ap.parse_args()
    total = [0, 0, 0]
    with tempfile.TemporaryDirectory() as tmp:
        for folder in a.folders:
            files = sorted(os.path.join(folder, n) for n in os.listdir(folder)
                           if os.path.isfile(os.path.join(folder, n)))
            if a.html:
                files = [f for f in files if f.endswith(".docx")]
                html = soffice_all(files, "html", "html", os.path.join(a.cache, "html"))
            else:
                peer = soffice_all(files, "txt:Text (encoded):UTF8", "txt", os.path.join(a.cache, "txt"))
            match = both = failed = 0
            for f in files:
                dst = os.path.join(tmp, "out.txt")
                if a.html:
                    if f not in html:
                        continue
                    theirs, labels = pandoc_words(html[f]), set()
                    if theirs is None:
                        continue
                    text, err = ours_text(a.wordloom, html[f], dst)
                    mine = words(text) if text is not None else None
                else:
                    if f not in peer:
                        continue
                    with open(peer[f], encoding="utf-8", errors="replace") as p:
                        theirs, labels = words(p.read(), peer=True)
                    text, err = ours_text(a.wordloom, f, dst)
                    mine = words(text) if text is not None else None
                both += 1
                if mine is None:
                    failed += 1
                    print("%s: not read: %s" % (f, err))
                    continue
                d = differs(mine, theirs, labels)
                if d is None:
                    match += 1
                elif a.show > 0:
                    a.show -= 1
                    print("%s: %s ours %r peer %r" % (f, d[0], " ".join(d[1]), " ".join(d[2])))
            print("%s: %d of %d match (%d not read)" % (folder, match, both, failed))
            total = [total[0] + match, total[1] + both, total[2] + failed]
    print("all: %d of %d match (%d not read)" % tuple(total))


if __name__ == "__main__":
    sys.exit(main())
