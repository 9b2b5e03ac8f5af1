#!/usr/bin/env python3
"""The report's page count against the laid-out pages: 200 records with page
breaks on A4, with and without page header and footer bands. PAGES() as the
report prints it must equal the page count of our PDF written directly, of
our PDF through our DOCX, and of LibreOffice's PDF of our DOCX; every page
holds records (no page of bands alone).

Usage: report_pages.py WORDLOOM WORKDIR
"""
import os
import re
import shutil
import sqlite3
import subprocess
import sys

from report_docx import W, banded, field, r, template

# Word's Normal paragraph: 8 pt after, lines of 1.08.
STYLES = (f'<?xml version="1.0"?><w:styles xmlns:w="{W}"><w:docDefaults><w:rPrDefault><w:rPr>'
          '<w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/><w:sz w:val="22"/></w:rPr></w:rPrDefault>'
          '<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault>'
          '</w:docDefaults></w:styles>')


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, **kw)


def check(cond, what):
    if not cond:
        print("FAIL:", what)
        sys.exit(1)


def pdf_pages(pdf):
    res = run(["pdfinfo", pdf])
    check(res.returncode == 0, f"pdfinfo {pdf}: {res.stderr.decode()}")
    return int(re.search(r"^Pages:\s+(\d+)", res.stdout.decode(), re.M).group(1))


def page_texts(pdf, n):
    return [run(["pdftotext", "-f", str(k), "-l", str(k), pdf, "-"]).stdout.decode() for k in range(1, n + 1)]


def main():
    tool, work = sys.argv[1], sys.argv[2]
    if os.path.isdir(work):
        shutil.rmtree(work)
    os.makedirs(work)
    db = os.path.join(work, "rows.db")
    con = sqlite3.connect(db)
    con.execute("CREATE TABLE rows (id INTEGER, name TEXT)")
    con.executemany("INSERT INTO rows VALUES (?,?)", [(i, f"name {i}") for i in range(1, 201)])
    con.commit()
    con.close()
    src = ["--data", "sqlite:" + db, "--query", "rows=SELECT id, name FROM rows ORDER BY id"]
    def row(i):
        return banded(i, r("Row ") + field("id") + r(" ") + field("name") + r(" of ") + field("=PAGES()"))
    cases = [
        ("rows", row(1), ["-band\nname: Row\ndataset: rows"]),
        ("bands", banded(1, r("Head ") + field("=PAGE()")) + row(2) + banded(3, r("Foot ") + field("=PAGE()")),
         ["-band\nname: Head\ntype: pageheader", "-band\nname: Row\ndataset: rows",
          "-band\nname: Foot\ntype: pagefooter"]),
    ]
    profile = f"-env:UserInstallation=file://{os.path.join(work, 'lo-profile')}"
    for name, body, comments in cases:
        tpl = os.path.join(work, name + ".docx")
        template(tpl, body, comments, STYLES)
        outs = {}
        for ext in ("txt", "pdf", "docx"):
            outs[ext] = os.path.join(work, f"{name}-out.{ext}")
            res = run([tool, "report", tpl, *src, "--page-breaks", "-o", outs[ext]])
            check(res.returncode == 0, f"{name}.{ext}: {res.stderr.decode()}")
        with open(outs["txt"], encoding="utf-8") as f:
            text = f.read()
        found = set(re.findall(r"Row \d+ name \d+ of (\d+)", text))
        check(len(found) == 1 and len(re.findall(r"Row \d+ ", text)) == 200, f"{name}: PAGES() reads {found}")
        pages = int(found.pop())
        check(pages > 1, f"{name}: one page only")
        through = os.path.join(work, f"{name}-through.pdf")
        res = run([tool, "convert", outs["docx"], through])
        check(res.returncode == 0, f"{name}: convert: {res.stderr.decode()}")
        lo = os.path.join(work, "lo-" + name)
        res = run(["soffice", profile, "--headless", "--convert-to", "pdf", "--outdir", lo, outs["docx"]],
                  timeout=300)
        check(res.returncode == 0, f"soffice: {res.stderr.decode()}")
        for pdf, who in [(outs["pdf"], "our PDF"), (through, "our PDF of our DOCX"),
                         (os.path.join(lo, f"{name}-out.pdf"), "LibreOffice's PDF of our DOCX")]:
            n = pdf_pages(pdf)
            check(n == pages, f"{name}: PAGES() is {pages}, {who} has {n} pages")
            for k, t in enumerate(page_texts(pdf, n), 1):
                check("Row " in t, f"{name}: page {k} of {who} holds no record")
                if name == "bands":
                    check(f"Head {k}" in t and f"Foot {k}" in t, f"{name}: page {k} of {who}: header and footer\n{t}")
        if name == "rows":
            # The report fills a page as far as LibreOffice flows the same
            # records without breaks: a page breaks no earlier than it must.
            flowed = os.path.join(work, "rows-flowed.docx")
            res = run([tool, "report", tpl, *src, "-o", flowed])
            check(res.returncode == 0, f"rows-flowed.docx: {res.stderr.decode()}")
            res = run(["soffice", profile, "--headless", "--convert-to", "pdf", "--outdir", lo, flowed], timeout=300)
            check(res.returncode == 0, f"soffice: {res.stderr.decode()}")
            fits = page_texts(os.path.join(lo, "rows-flowed.pdf"), 1)[0].count("Row ")
            ours = page_texts(outs["pdf"], 1)[0].count("Row ")
            check(ours == fits, f"rows: page 1 holds {ours} records, LibreOffice flows {fits} onto it")
    print("ok")


if __name__ == "__main__":
    main()
