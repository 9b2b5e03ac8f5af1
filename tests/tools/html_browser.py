#!/usr/bin/env python3
"""Our HTML export of real documents as a browser shows it.

For every DOCX of the given folders: `wordloom convert IN OUT.html` and
`wordloom convert IN OUT.txt`; the page, with a script added that reports
once it has loaded, is opened in headless Chromium at 400 x 900 pixels
(`--dump-dom`). The script writes into the page: whether the document
element scrolls sideways (scroll width above client width), for each img
whether the browser could show it, and the text the browser shows
(innerText; list labels are the style sheet's, not text). Each page must show the words of
our text export in order (the comparison of text_peer.py: note marks aside),
have every img pointing at an existing file of a kind a browser shows (PNG,
JPEG, GIF, SVG) that it did show, and need no sideways scrolling. The page
may show more words than the text export (headers, footers, notes, note
marks in brackets).

With --batch the pages come from one batch conversion of every file
(`wordloom convert --to html --outdir OUTDIR`), whose pictures must land
beside their pages under the pages' own names.

Usage: html_browser.py [--min SHARE] [--jobs N] [--batch] WORDLOOM BROWSER OUTDIR FOLDER...
Prints one line per page that fails a check and a summary; exits 1 when the
share of pages that show our words is below SHARE, when any page has a
picture the browser cannot show (metafiles are written as PNG), or when any
page scrolls sideways.
"""
import argparse
import concurrent.futures
import html
import json
import os
import re
import subprocess
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import text_peer  # noqa: E402

PROBE = """<script>window.addEventListener('load', function () {
  var d = document.documentElement, r = {sw: d.scrollWidth, cw: d.clientWidth, imgs: []};
  document.querySelectorAll('img').forEach(function (i) {
    r.imgs.push({src: i.getAttribute('src') || '', shown: i.complete && i.naturalWidth > 0});
  });
  r.text = document.body.innerText;
  var t = document.createElement('textarea');
  t.id = 'wl-result';
  t.textContent = JSON.stringify(r);
  document.body.appendChild(t);
});</script>"""
RESULT = re.compile(r'<textarea id="wl-result">(.*?)</textarea>', re.S)
SHOWN = {b"\x89PNG": "PNG", b"\xff\xd8\xff": "JPEG", b"GIF8": "GIF"}


NOTE = re.compile(r"\[(?:[0-9]+|[ivxlcdm]+)\]")
def shown_in_order(ours, shown):
    """The first word of OURS the page does not show in order, with the words
    around it, or None. A note mark of the text export ("note1." where the
    page shows "note.[1]", or a mark of its own) is shown by the page's mark."""
    sm = text_peer.difflib.SequenceMatcher(None, ours, shown, autojunk=False)
    for op, i1, i2, j1, j2 in sm.get_opcodes():
        if op == "delete" and all(text_peer.MARK.match(w) for w in ours[i1:i2]):
            continue
        if op == "replace":
            rest = iter(shown[j1:j2])
            if all(any(w == a or text_peer.marked(w, a) for w in rest) or text_peer.MARK.match(a) for a in ours[i1:i2]):
                continue
        if op in ("delete", "replace"):
            return (op, ours[i1:i2][:8], shown[j1:j2][:8])
    return None


def kind(data):
    for sig, name in SHOWN.items():
        if data.startswith(sig):
            return name
    head = data[:512].lstrip().lower()
    return "SVG" if head.startswith(b"<svg") or (head.startswith(b"<?xml") and b"<svg" in head) else None


def run(cmd, timeout=300):
    return subprocess.run(cmd, capture_output=True, timeout=timeout)


def check(wordloom, browser, outdir, src, batch=False):
    """The faults of one document's page: (words differ, picture faults, scroll fault), or None when not converted."""
    base = os.path.join(outdir, os.path.splitext(os.path.basename(src))[0])
    page, txt = base + ".html", base + ".txt"
    if batch:
        if not os.path.exists(page):
            return None
    elif run([wordloom, "convert", src, page]).returncode != 0:
        return None
    if run([wordloom, "convert", src, txt]).returncode != 0:
        return None
    with open(page, encoding="utf-8", errors="replace") as f:
        text = f.read()
    probe = base + ".probe.html"  # beside the page, so its pictures resolve alike
    at = text.rfind("</body>")
    with open(probe, "w", encoding="utf-8") as f:
        f.write(text[:at] + PROBE + text[at:] if at >= 0 else text + PROBE)
    r = run([browser, "--no-sandbox", "--headless", "--disable-gpu", "--hide-scrollbars", "--dump-dom",
             "--window-size=400,900", "file://" + urllib.parse.quote(os.path.abspath(probe))], timeout=120)
    m = RESULT.search(r.stdout.decode("utf-8", "replace"))
    if not m:
        return ("the browser gave no result", [], None)
    res = json.loads(html.unescape(m.group(1)))
    with open(txt, encoding="utf-8", errors="replace") as f:
        ours = [w.casefold() for w in (NOTE.sub("", w) for w in text_peer.words(f.read())) if w]
    # The page shows more than the text export holds (headers, footers,
    # note marks in brackets, notes): every word of ours must be shown, in
    # order; letter case aside (capitals by a property are shown so).
    shown = [w.casefold() for w in (NOTE.sub("", w) for w in text_peer.words(res["text"])) if w]
    diff = shown_in_order(ours, shown)
    pictures = []
    for img in res["imgs"]:
        s = img["src"]
        if s.startswith("data:"):
            what = s[5:s.find(";")]
            ok = what in ("image/png", "image/jpeg", "image/gif", "image/svg+xml")
        else:
            path = os.path.join(os.path.dirname(page), urllib.parse.unquote(s))
            ok = os.path.isfile(path) and kind(open(path, "rb").read()) is not None
            what = s
        if not ok or not img["shown"]:
            pictures.append(what[:60])
    scroll = "%d > %d" % (res["sw"], res["cw"]) if res["sw"] > res["cw"] else None
    return (diff, pictures, scroll)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--min", type=float, default=0.95)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--batch", action="store_true")
    ap.add_argument("wordloom")
    ap.add_argument("browser")
    ap.add_argument("outdir")
    ap.add_argument("folders", nargs="+")
    a = ap.parse_args()
    os.makedirs(a.outdir, exist_ok=True)
    files = sorted(os.path.join(d, n) for d in a.folders for n in os.listdir(d) if n.endswith(".docx"))
    if a.batch:
        r = run([a.wordloom, "convert", "--to", "html", "--outdir", a.outdir, "--jobs", str(a.jobs)] + files, timeout=900)
        left = [n for n in os.listdir(a.outdir) if n.startswith(".")]
        if left:
            print("the batch left %s in %s" % (", ".join(left), a.outdir))
            return 1
        if r.returncode not in (0, 1):
            print("the batch failed: %s" % r.stderr.decode("utf-8", "replace")[-2000:])
            return 1
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        results = list(pool.map(lambda f: check(a.wordloom, a.browser, a.outdir, f, a.batch), files))
    pages = match = 0
    pictures, scrolls = [], []
    for f, r in zip(files, results):
        if r is None:
            continue
        pages += 1
        diff, pics, scroll = r
        if diff is None:
            match += 1
        else:
            print("%s: words differ: %s" % (f, diff))
        if pics:
            pictures.append(f)
            print("%s: pictures the browser cannot show: %s" % (f, ", ".join(pics[:5])))
        if scroll:
            scrolls.append(f)
            print("%s: scrolls sideways at 400 px: %s" % (f, scroll))
    print("pages %d: words shown %d (%.1f%%), pictures not shown %d, sideways scrolling %d"
          % (pages, match, 100.0 * match / max(pages, 1), len(pictures), len(scrolls)))
    ok = pages > 0 and match >= a.min * pages and not pictures and not scrolls
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
