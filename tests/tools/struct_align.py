#!/usr/bin/python3
"""Aligns the structure of our tagged PDFs with LibreOffice's tagged export.

    struct_align.py WORDLOOM OUTDIR [FILE.docx ...] [--list tests/tools/tagged_corpus.txt]
                    [--corpus DIR] [--peer-dir DIR]

Each DOCX is converted by WORDLOOM (tagged, the default) and by LibreOffice
(soffice --headless with the PDF export's UseTaggedPDF option; a PDF of the
same base name already in --peer-dir is taken as it is). Both structure
trees are read through poppler's pdfinfo -struct-text and flattened into the
sequence of units that hold text: (kind, text), the kind being the block
element's type, with the differences of the two writers folded away:
- a list item is one unit "LI" whatever it holds (label and body, or a P
  with the label in it), its text the label and the body joined;
- a paragraph in a table cell is a "TD" unit, in a note a "Note" unit;
- inline elements (Link, Span, Lbl inside a paragraph) give their text to
  the block around them; a Figure is a unit of its own;
- empty paragraphs are left out (both writers tag some of them; they hold
  nothing a reader says).
The two sequences are aligned (difflib, kind and whitespace-normalised text
must agree); the score of a file is the share of LibreOffice's units that
align with one of ours. Prints one line per file, the units that differ
(with --verbose) and the total; writes OUTDIR/struct_align.tsv. Exit code 0
(a measuring tool, not a test).
"""
import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile

TAGGED = 'pdf:writer_pdf_Export:{"UseTaggedPDF":{"type":"boolean","value":"true"}}'
INLINE = {"Link", "Span", "Quote", "Code", "Reference", "BibEntry", "Annot", "Ruby", "Warichu", "Lbl"}


def struct_lines(pdf):
    r = subprocess.run(["pdfinfo", "-struct-text", pdf], capture_output=True, text=True, errors="replace")
    return r.stdout.splitlines()


def parse(lines):
    """The tree as nested [type, [texts and kids]] from pdfinfo's indented lines."""
    root = ["Root", []]
    stack = [(-1, root)]
    for line in lines:
        if not line.strip():
            continue
        indent = len(line) - len(line.lstrip(" "))
        body = line.strip()
        if body.startswith("/") or body.startswith("Object "):
            continue
        while stack and stack[-1][0] >= indent:
            stack.pop()
        parent = stack[-1][1]
        if body.startswith('"'):
            parent[1].append(body[1:-1] if body.endswith('"') else body[1:])
            continue
        m = re.match(r"([A-Za-z0-9_]+)", body)
        if not m:
            continue
        node = [m.group(1), []]
        parent[1].append(node)
        stack.append((indent, node))
    return root


def text_of(node):
    out = []
    for k in node[1]:
        out.append(k if isinstance(k, str) else text_of(k))
    return "".join(out)


def item_text(node):
    """An item's own text: everything in it but the lists nested in it."""
    out = []
    for k in node[1]:
        if isinstance(k, str):
            out.append(k)
        elif k[0] != "L":
            out.append(item_text(k))
    return "".join(out)


def nested_lists(node, found):
    for k in node[1]:
        if not isinstance(k, str):
            if k[0] == "L":
                found.append(k)
            else:
                nested_lists(k, found)
    return found


# Bullets: symbol-font characters (private use) and the usual bullet signs
# are left out of an item's text; how each writer extracts them differs.
BULLETS = re.compile("[\ue000-\uf8ff\u2022\u25e6\u25aa\u25a0\u25a1\u25cf\u25cb\u00b7\u2013\u2714\u27a2]")


def units(node, context, out):
    kind = node[0]
    if kind == "LI":
        out.append(("LI", BULLETS.sub("", item_text(node))))
        for l in nested_lists(node, []):
            units(l, context, out)
        return
    if kind == "Figure":
        out.append(("Figure", ""))
        return
    if kind in ("TD", "TH"):
        context = "TD"
    if kind == "Note":
        context = "Note"
    own = [k for k in node[1] if isinstance(k, str) or k[0] in INLINE]
    if own and kind not in ("Root", "Document"):
        text = "".join(k if isinstance(k, str) else text_of(k) for k in own)
        out.append((context or kind, text))
    for k in node[1]:
        if not isinstance(k, str) and k[0] not in INLINE:
            units(k, context, out)


def flatten(pdf):
    out = []
    units(parse(struct_lines(pdf)), None, out)
    # Empty units are left out; whitespace is normalised.
    return [(k, re.sub(r"\s+", " ", t).strip()) for k, t in out if t.strip() or k == "Figure"]


def lo_pdf(docx, outdir, peer_dir, profile):
    base = os.path.splitext(os.path.basename(docx))[0] + ".pdf"
    if peer_dir and os.path.exists(os.path.join(peer_dir, base)):
        return os.path.join(peer_dir, base)
    d = os.path.join(outdir, "lo")
    os.makedirs(d, exist_ok=True)
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", TAGGED,
                    "--outdir", d, docx], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    return os.path.join(d, base)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("wordloom")
    ap.add_argument("outdir")
    ap.add_argument("files", nargs="*")
    ap.add_argument("--list")
    ap.add_argument("--corpus", default=os.path.join(os.path.dirname(__file__), "../../../shared/corpus"))
    ap.add_argument("--peer-dir")
    ap.add_argument("--verbose", action="store_true")
    a = ap.parse_args()
    files = list(a.files)
    if a.list:
        with open(a.list) as f:
            files += [os.path.join(a.corpus, l.strip()) for l in f if l.strip() and not l.startswith("#")]
    os.makedirs(a.outdir, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="lo-profile-")
    total_lo = total_ok = 0
    rows = []
    try:
        for docx in files:
            name = os.path.basename(docx)
            ours = os.path.join(a.outdir, os.path.splitext(name)[0] + ".pdf")
            r = subprocess.run([a.wordloom, "convert", docx, ours], capture_output=True, text=True)
            theirs = lo_pdf(docx, a.outdir, a.peer_dir, profile)
            if r.returncode != 0 or not os.path.exists(theirs):
                print(f"{name}: not converted ({'ours' if r.returncode else 'LibreOffice'})")
                continue
            us, lo = flatten(ours), flatten(theirs)
            sm = difflib.SequenceMatcher(None, us, lo, autojunk=False)
            ok = sum(b.size for b in sm.get_matching_blocks())
            total_lo += len(lo)
            total_ok += ok
            share = ok / len(lo) if lo else 1.0
            rows.append((name, len(us), len(lo), ok, share))
            print(f"{name}: {ok} of {len(lo)} units of LibreOffice's align ({share:.0%}; ours {len(us)})")
            if a.verbose:
                for op, i1, i2, j1, j2 in sm.get_opcodes():
                    if op != "equal":
                        print(f"  {op}: ours {us[i1:i2][:4]} / LibreOffice {lo[j1:j2][:4]}")
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    with open(os.path.join(a.outdir, "struct_align.tsv"), "w") as f:
        f.write("file\tours\tlibreoffice\taligned\tshare\n")
        for r in rows:
            f.write("%s\t%d\t%d\t%d\t%.3f\n" % r)
    if total_lo:
        print(f"total: {total_ok} of {total_lo} units align ({total_ok / total_lo:.1%})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
