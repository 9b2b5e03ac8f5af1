#!/usr/bin/env python3
"""wordloom report end to end: report templates (DOCX with band comments and
MERGEFIELDs) filled from SQLite, CSV and, when WORDLOOM_PG is set,
PostgreSQL. Each report's text is compared with the expected text, with
LibreOffice's text export of our DOCX and with pdftotext of our PDF; qpdf
checks the PDF; the three sources give byte-identical text. Then the
command's errors.

Usage: report_e2e.py WORDLOOM WORKDIR
"""
import os
import re
import shutil
import sqlite3
import struct
import subprocess
import sys
import time
import zlib

from report_docx import banded, cell, end, field, r, start, template


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, **kw)


def check(cond, what):
    if not cond:
        print("FAIL:", what)
        sys.exit(1)


ORDERS = [(1, "Ann", "DE", "a note"), (2, "Bob", "DE", "two\nlines"), (3, "Cyd", "FR", "")]
LINES = [(1, 1, "pen", 2, 1.5), (2, 1, "ink", 1, 4.25), (3, 2, "pad", 3, 2.0), (4, 3, "cap", 1, 0.75)]


def sqlite_db(path):
    if os.path.exists(path):
        os.remove(path)
    con = sqlite3.connect(path)
    con.executescript(SCHEMA)
    con.executemany("INSERT INTO orders VALUES (?,?,?,?)", ORDERS)
    con.executemany("INSERT INTO lines VALUES (?,?,?,?,?)", LINES)
    con.commit()
    con.close()


SCHEMA = ("CREATE TABLE orders (id INTEGER, customer TEXT, country TEXT, note TEXT);"
          "CREATE TABLE lines (id INTEGER, order_id INTEGER, item TEXT, qty INTEGER, price DOUBLE PRECISION);")


def csv_files(work):
    def q(v):
        v = str(v)
        return '"' + v.replace('"', '""') + '"' if any(c in v for c in ',"\r\n') else v
    with open(os.path.join(work, "orders.csv"), "w", newline="") as f:
        f.write("id,customer,country,note\r\n" + "".join(",".join(q(v) for v in o) + "\r\n" for o in ORDERS))
    with open(os.path.join(work, "lines.csv"), "w", newline="") as f:
        # CSV fields are text: the prices as the mask writes them.
        f.write("id,order_id,item,qty,price\r\n" +
                "".join(",".join(q(v) for v in l[:4]) + f",{l[4]:.2f}\r\n" for l in LINES))


def png(width, height):
    """A grey WIDTH x HEIGHT PNG."""
    raw = b"".join(b"\0" + b"\x80\x80\x80" * width for _ in range(height))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def vml_box(lines):
    """An inline VML text box holding LINES, one paragraph each."""
    paras = "".join(f"<w:p>{r(line)}</w:p>" for line in lines)
    return ('<w:r><w:pict xmlns:v="urn:schemas-microsoft-com:vml"><v:shape style="width:120pt;height:40pt;'
            'mso-position-horizontal-relative:char;mso-position-vertical-relative:line" path="">'
            f'<v:textbox><w:txbxContent>{paras}</w:txbxContent></v:textbox></v:shape></w:pict></w:r>')


def band_box(desc, paras, shape_id="box1"):
    """A floating VML text box titled -Band whose description has the lines of
    DESC, holding PARAS (runs), one paragraph each."""
    desc = desc.replace("\n", "&#10;")
    return (f'<w:r><w:pict xmlns:v="urn:schemas-microsoft-com:vml"><v:shape id="{shape_id}" style="position:absolute;'
            'margin-left:0pt;margin-top:0pt;width:200pt;height:80pt" path="" alt="Title: -Band - Description: '
            f'{desc}"><v:textbox><w:txbxContent>' + "".join(f"<w:p>{p}</w:p>" for p in paras) +
            '</w:txbxContent></v:textbox></v:shape></w:pict></w:r>')


def norm(text):
    return re.sub(r"\s+", " ", text.replace("\f", " ")).strip()


def report(tool, tpl, out, sources, extra=()):
    return run([tool, "report", tpl, *sources, *extra, "-o", out])


def peers(tool, work, tpl, sources, expected, name, pdf_expected=None):
    """The report as .txt equals EXPECTED; LibreOffice's text of our .docx and
    pdftotext of our .pdf (PDF_EXPECTED when a barcode's digits show there)
    equal it after whitespace normalisation."""
    name += "-out"  # beside the template NAME.docx
    txt = os.path.join(work, name + ".txt")
    res = report(tool, tpl, txt, sources)
    check(res.returncode == 0, f"{name}.txt: {res.stderr.decode()}")
    with open(txt, encoding="utf-8") as f:
        ours = f.read()
    check(norm(ours) == norm(expected), f"{name}: expected\n{expected}\ngot\n{ours}")
    docx = os.path.join(work, name + ".docx")
    res = report(tool, tpl, docx, sources)
    check(res.returncode == 0, f"{name}.docx: {res.stderr.decode()}")
    pdf = os.path.join(work, name + ".pdf")
    res = report(tool, tpl, pdf, sources)
    check(res.returncode == 0, f"{name}.pdf: {res.stderr.decode()}")
    check(run(["qpdf", "--check", pdf]).returncode == 0, f"{name}.pdf: qpdf --check")
    pdftext = run(["pdftotext", "-layout", pdf, "-"]).stdout.decode()
    check(norm(pdftext) == norm(pdf_expected or expected), f"{name}: pdftotext\n{pdftext}")
    lo = os.path.join(work, "lo-" + name)
    os.makedirs(lo, exist_ok=True)
    conv = run(["soffice", f"-env:UserInstallation=file://{os.path.join(work, 'lo-profile')}", "--headless",
                "--convert-to", "txt:Text (encoded):UTF8", "--outdir", lo, docx], timeout=180)
    check(conv.returncode == 0, f"soffice: {conv.stderr.decode()}")
    with open(os.path.join(lo, name + ".txt"), encoding="utf-8-sig") as f:
        lotext = f.read()
    check(norm(lotext) == norm(expected), f"{name}: LibreOffice\n{lotext}")
    return ours


def pdf_links(pdf):
    """The targets of the links of PDF that lead into the document: the page
    an explicit destination names (its index, or None for no page of the
    file), or a named destination's name (None when the file has no such
    name)."""
    import json
    res = run(["qpdf", "--json", pdf])
    check(res.returncode == 0, f"qpdf --json {pdf}")
    j = json.loads(res.stdout)
    pages = [p["object"] for p in j["pages"]]
    names = set(re.findall(r"^\s*\d+\s+\[.*?\]\s+\"?([^\s\"]+)", run(["pdfinfo", "-dests", pdf]).stdout.decode(),
                           re.M))
    targets = []
    for o in j["qpdf"][1].values():
        v = o.get("value") if isinstance(o, dict) else None
        if not isinstance(v, dict) or v.get("/Subtype") != "/Link":
            continue
        d = v.get("/Dest") or (v.get("/A") or {}).get("/D")
        if isinstance(d, list):
            targets.append(pages.index(d[0]) if d and d[0] in pages else None)
        elif isinstance(d, str):
            name = d[2:] if d.startswith("u:") else d.lstrip("/")
            targets.append(name if name in names else None)
    return targets


def bookmark_links(tool, work, tpl, sources, names):
    """The report's DOCX, RTF and PDF hold bookmarks NAMES and links to each;
    the PDF links, ours and LibreOffice's of our DOCX, point at a place."""
    out = {}
    for ext in ("docx", "rtf", "pdf"):
        out[ext] = os.path.join(work, "marks-links." + ext)
        res = report(tool, tpl, out[ext], sources)
        check(res.returncode == 0, f"marks .{ext}: {res.stderr.decode()}")
    xml = run(["unzip", "-p", out["docx"], "word/document.xml"]).stdout.decode()
    with open(out["rtf"], encoding="latin-1") as f:
        rtf = f.read()
    for n in names:
        check(re.search(f'<w:bookmarkStart[^>]*w:name="{n}"', xml) and f'w:anchor="{n}"' in xml,
              f"DOCX: bookmark {n} and a link to it\n{xml}")
        check(re.search(r"\\bkmkstart\s+" + n + "}", rtf) and re.search(r'HYPERLINK\s+\\\\l\s+"?' + n, rtf),
              f"RTF: bookmark {n} and a link to it\n{rtf}")
    lo = os.path.join(work, "lo-marks")
    conv = run(["soffice", f"-env:UserInstallation=file://{os.path.join(work, 'lo-profile')}", "--headless",
                "--convert-to", "pdf", "--outdir", lo, out["docx"]], timeout=180)
    check(conv.returncode == 0, f"soffice: {conv.stderr.decode()}")
    for pdf in (out["pdf"], os.path.join(lo, "marks-links.pdf")):
        targets = pdf_links(pdf)
        check(len(targets) == len(names) and None not in targets, f"{pdf}: the links lead to {targets}")


def main():
    tool, work = sys.argv[1], sys.argv[2]
    if os.path.isdir(work):
        shutil.rmtree(work)
    os.makedirs(work)
    db = os.path.join(work, "shop.db")
    sqlite_db(db)
    csv_files(work)
    master_sql = "orders=SELECT id, customer, country, note FROM orders ORDER BY id"
    detail_sql = "lines=SELECT id, order_id, item, qty, price FROM lines WHERE order_id = :id ORDER BY id"

    # An invoice: orders with their lines, a group per country with a total,
    # a note that breaks into two paragraphs, page numbers.
    invoice = os.path.join(work, "invoice.docx")
    body = (banded(1, r("Country ") + field("=country")) +
            banded(2, r("Order ") + field("id") + r(" for ") + field("customer") + r(" page ") + field("=PAGE() \\* mask: \"0\"") +
                   r(" of ") + field("=PAGES()")) +
            banded(3, r("Note: ") + field("note")) +
            banded(4, r("- ") + field("lines.item") + r(" x ") + field("lines.qty") + r(" at ") +
                   field("lines.price \\* mask: \"0.00\"") + r(" = ") + field("=lines.qty*lines.price \\* name: amount")) +
            banded(5, r("Total ") + field("=Line.amount|sum")))
    template(invoice, body, [
        "-band\nname: Group\ntype: groupheader\ncondition: =country",
        "-band\nname: Order\ndataset: orders\npagebreaks: true\nmaxpageloops: 1",
        "-band\nname: Note\nparentband: Order",
        "-band\nname: Line\nparentband: Order\ndataset: lines",
        "-band\nname: Foot\ntype: groupfooter"])
    expected_invoice = (
        "Country DE\nOrder 1 for Ann page 1 of 3\nNote: a note\n- pen x 2 at 1.50 = 3.00\n- ink x 1 at 4.25 = 4.25\n"
        "Order 2 for Bob page 2 of 3\nNote: two\nlines\n- pad x 3 at 2.00 = 6.00\nTotal 13.25\n"
        "Country FR\nOrder 3 for Cyd page 3 of 3\nNote: \n- cap x 1 at 0.75 = 0.75\nTotal 0.75\n")
    sqlite_sources = ["--data", "sqlite:" + db, "--query", master_sql, "--detail", detail_sql]
    lite = peers(tool, work, invoice, sqlite_sources, expected_invoice, "invoice")
    csv_sources = ["--data", "csv:" + os.path.join(work, "orders.csv"), "--data",
                   "csv:" + os.path.join(work, "lines.csv"), "--link", "lines.order_id=orders.id"]
    out = os.path.join(work, "invoice-csv.txt")
    res = report(tool, invoice, out, csv_sources)
    check(res.returncode == 0, "csv: " + res.stderr.decode())
    with open(out, encoding="utf-8") as f:
        check(f.read() == lite, "csv: and sqlite: give the same text")
    pg = os.environ.get("WORDLOOM_PG", "")
    if pg:
        schema = f"wl_report_{os.getpid()}"
        setup = f"CREATE SCHEMA {schema}; SET search_path TO {schema};" + SCHEMA
        setup += "".join(f"INSERT INTO orders VALUES ({i}, '{c}', '{k}', E'{n.replace(chr(10), chr(92) + 'n')}');"
                         for i, c, k, n in ORDERS)
        setup += "".join(f"INSERT INTO lines VALUES ({i}, {o}, '{t}', {q}, {p});" for i, o, t, q, p in LINES)
        check(run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", pg], input=setup.encode()).returncode == 0,
              "psql makes the tables")
        try:
            out = os.path.join(work, "invoice-pg.txt")
            res = report(tool, invoice, out, ["--data", "postgresql:" + pg,
                                              "--query", master_sql.replace("FROM ", f"FROM {schema}."),
                                              "--detail", detail_sql.replace("FROM ", f"FROM {schema}.")])
            check(res.returncode == 0, "postgresql: " + res.stderr.decode())
            with open(out, encoding="utf-8") as f:
                check(f.read() == lite, "postgresql: and sqlite: give the same text")
            # A password from a file: read, sent, the report the same.
            pw = os.path.join(work, "pg-pass")
            with open(pw, "w") as f:
                f.write("unused-by-trust\n")
            res = report(tool, invoice, out, ["--data", "postgresql:" + pg, "--password-file", pw,
                                              "--query", master_sql.replace("FROM ", f"FROM {schema}."),
                                              "--detail", detail_sql.replace("FROM ", f"FROM {schema}.")])
            check(res.returncode == 0 and "unused-by-trust" not in res.stderr.decode(),
                  "postgresql: --password-file: " + res.stderr.decode())
        finally:
            run(["psql", "-X", "-q", pg, "-c", f"DROP SCHEMA {schema} CASCADE"])
    elif os.environ.get("WORDLOOM_REQUIRE_PG"):
        check(False, "WORDLOOM_REQUIRE_PG is set but WORDLOOM_PG is not")

    # A row band with a totals row evaluated after the records, and a
    # fill-table band that goes on in a new copy of its table.
    table = os.path.join(work, "table.docx")
    row = lambda runs1, runs2: f"<w:tr>{cell(runs1)}{cell(runs2)}</w:tr>"
    body = (f"<w:tbl><w:tblGrid><w:gridCol w:w=\"2400\"/><w:gridCol w:w=\"2400\"/></w:tblGrid>"
            + row(r("Item"), r("Price"))
            + f"<w:tr>{cell(start(1) + field('item'))}{cell(field('price') + end(1))}</w:tr>"
            + row(r("Sum"), field("=Rows.price|sum")) + "</w:tbl><w:p/>")
    template(table, body, ["-band\nname: Rows\ndataset: lines"])
    lines_src = ["--data", "sqlite:" + db, "--query", "lines=SELECT * FROM lines ORDER BY id"]
    peers(tool, work, table, lines_src, "Item Price pen 1.5 ink 4.25 pad 2 cap 0.75 Sum 8.50", "table")
    fill = os.path.join(work, "fill.docx")
    body = (f"<w:tbl><w:tblGrid><w:gridCol w:w=\"2400\"/><w:gridCol w:w=\"2400\"/></w:tblGrid>"
            + f"<w:tr>{cell(start(1) + field('item'))}{cell(field('qty') + end(1))}</w:tr>"
            + row("", "") + row(r("End"), r("-")) + "</w:tbl><w:p/>")
    template(fill, body, ["-band\nname: Fill\ndataset: lines\nfilltable: true"])
    peers(tool, work, fill, lines_src, "pen 2 ink 1 End - pad 3 cap 1 End -", "fill")

    # A block of cells per record with alternating colours, a picture from a
    # BLOB column and a barcode from a text box: their text around them.
    con = sqlite3.connect(db)
    con.execute("CREATE TABLE items (name TEXT, photo BLOB, code TEXT)")
    con.executemany("INSERT INTO items VALUES (?,?,?)",
                    [("pen", png(40, 20), "400638133393"), ("ink", None, "978020137962")])
    con.commit()
    con.close()
    items_src = ["--data", "sqlite:" + db, "--query", "items=SELECT name, photo, code FROM items ORDER BY name DESC"]
    cells = os.path.join(work, "cells.docx")
    body = (f"<w:tbl><w:tblGrid><w:gridCol w:w=\"2400\"/><w:gridCol w:w=\"2400\"/></w:tblGrid>"
            + row(r("Head"), r("-"))
            + f"<w:tr>{cell(start(1) + field('name') + end(1))}{cell(r('listed'))}</w:tr>"
            + row(r("Below"), r("")) + "</w:tbl><w:p/>")
    template(cells, body, ["-band\nname: Cells\ndataset: items\ncolors: (255,255,0)(255,255,255)"])
    peers(tool, work, cells, items_src, "Head - pen listed ink listed", "cells")
    pictures = os.path.join(work, "pictures.docx")
    body = (banded(1, r("Item ") + field("name") + r(" ") + field("photo") + r(" code ") +
                   vml_box(["-barcode", "field: code", "type: EAN13"]) + r(" end")))
    template(pictures, body, ["-band\nname: Items\ndataset: items\ncolors: (200,230,255)"])
    # The PDF draws each code's digits, with its check digit, above the line.
    peers(tool, work, pictures, items_src, "Item pen code end Item ink code end", "pictures",
          "4 006381 333931 Item pen code end 9 780201 379624 Item ink code end")
    res = run(["unzip", "-l", os.path.join(work, "pictures-out.docx")])
    check(res.stdout.decode().count("word/media/") >= 3, "pictures: one picture and two barcodes in the package")

    # A text-box band: a box titled -Band prints a paragraph per record into
    # its copy when the band around it executes it (two records: maxrows).
    # Plain text, ours and LibreOffice's, leaves boxes out; the PDFs, ours and
    # LibreOffice's of our DOCX, show the box's text.
    box = os.path.join(work, "textbox.docx")
    template(box, banded(1, r("Customers ") + band_box("-name: Names\ndataset: orders\nmaxrows: 2",
                                                       [r("- ") + field("customer")]) +
                         field('=EXECUTEBANDLOOP("Names")')), ["-band\nname: List"])
    orders_src = ["--data", "csv:" + os.path.join(work, "orders.csv")]
    peers(tool, work, box, orders_src, "Customers TRUE", "textbox", "Customers TRUE - Ann - Bob")
    lo = os.path.join(work, "lo-textbox-pdf")
    conv = run(["soffice", f"-env:UserInstallation=file://{os.path.join(work, 'lo-profile')}", "--headless",
                "--convert-to", "pdf", "--outdir", lo, os.path.join(work, "textbox-out.docx")], timeout=180)
    check(conv.returncode == 0, f"soffice: {conv.stderr.decode()}")
    lotext = norm(run(["pdftotext", "-layout", os.path.join(lo, "textbox-out.pdf"), "-"]).stdout.decode())
    check("- Ann" in lotext and "- Bob" in lotext and "Cyd" not in lotext, f"textbox: LibreOffice's PDF\n{lotext}")

    # Bookmarks made by MAKEBOOKMARK: each order's paragraph gets one, and
    # the contents before the report link to it; the links lead there in
    # our DOCX, RTF and PDF and in LibreOffice's PDF of our DOCX.
    marks = os.path.join(work, "marks.docx")
    template(marks, banded(1, r("Contents")) + banded(2, field("#2 \\* hyperlink: \"#1\"")) +
             banded(3, r("Order ") + field("id") + r(" ") + field('=EXECUTEBAND("Entry",MAKEBOOKMARK(),customer)')),
             ["-band\nname: Contents\ntype: subpages", "-band\nname: Entry\nparentband: Contents\nenabled: false",
              "-band\nname: Body\ndataset: orders"])
    peers(tool, work, marks, orders_src, "Contents Ann Bob Cyd Order 1 TRUE Order 2 TRUE Order 3 TRUE", "marks")
    bookmark_links(tool, work, marks, orders_src, ["Bmk1", "Bmk2", "Bmk3"])

    # Errors: exit 1 and no output; usage errors exit 2; an existing OUT stays.
    keep = os.path.join(work, "keep.txt")
    with open(keep, "w") as f:
        f.write("old")
    notdocx = os.path.join(work, "not.docx")
    with open(notdocx, "w") as f:
        f.write("plain text")
    bad = os.path.join(work, "bad.docx")
    template(bad, banded(1, r("a")) + banded(2, r("b")), ["-band\nname: X", "-band\nname: x"])
    missing = os.path.join(work, "missing.docx")
    template(missing, banded(1, field("nosuch")), ["-band\ndataset: orders"])
    nobands = os.path.join(work, "nobands.docx")
    template(nobands, f"<w:p>{r('no band here')}</w:p>", [])
    ghost = os.path.join(work, "ghost.docx")
    template(ghost, banded(1, field("id")), ["-band\ndataset: ghosts"])
    pwfile = os.path.join(work, "pw")
    with open(pwfile, "w") as f:
        f.write("secret\n")
    lite_src = ["--data", "sqlite:" + db, "--query", master_sql]
    for args, code, err in [
        ([notdocx, *lite_src], 1, ""),
        ([bad, *lite_src], 1, "4502 Band \"x\" is allready defined"),
        ([invoice, "--data", "sqlite:" + db, "--query", "orders=SELECT * FROM nope"], 1,
         "dataset orders: "),
        ([invoice, *lite_src, "--detail", "lines=SELECT * FROM lines WHERE x = :id"], 1, "dataset lines: "),
        ([missing, *lite_src], 1, "3503 Can not find Field \"nosuch\" in Data Set \"orders\""),
        ([nobands, *lite_src], 1, "has no bands"),
        ([ghost, *lite_src], 1, "3500 Can not find Data Set \"ghosts\""),
        ([invoice, "--data", "postgresql:host=127.0.0.1 port=1", "--query", "orders=SELECT 1"], 1,
         "can not connect"),
        ([invoice, "--data", "postgresql:host=127.0.0.1 port=1 password=x", "--query", "orders=SELECT 1"], 1,
         "password in the connection string is refused"),
        ([invoice, "--data", "sqlite:" + db], 2, "needs --query"),
        ([invoice, *lite_src, "--bogus"], 2, "unknown option"),
        ([invoice, *lite_src, "--link", "nodot"], 2, "--link takes"),
        ([invoice, "--data", "csv:" + os.path.join(work, "orders.csv"), "--link", "ghost.a=orders.id"], 2,
         "names no detail"),
        ([invoice, *lite_src, "--password-file", pwfile], 2, "applies to postgresql"),
        ([invoice], 2, "needs --data"),
    ]:
        start_time = time.monotonic()
        res = run([tool, "report", *args, "-o", keep])
        check(res.returncode == code and err in res.stderr.decode(),
              f"{args}: exit {res.returncode}: {res.stderr.decode()}")
        check(time.monotonic() - start_time < 10, f"{args}: took 10 s or more")
        with open(keep) as f:
            check(f.read() == "old", f"{args}: the existing output changed")
    check(run([tool, "report", invoice, *lite_src]).returncode == 2, "no -o")
    # The other output formats, and --page-breaks over a template without the parameter: the pages
    # counted in its text.
    for ext, marker in [("rtf", b"{\\rtf1"), ("html", b"<html")]:
        out = os.path.join(work, "invoice-out." + ext)
        res = report(tool, invoice, out, sqlite_sources)
        with open(out, "rb") as f:
            check(res.returncode == 0 and marker in f.read(4096).lower(), f".{ext}: {res.stderr.decode()}")
    paged = os.path.join(work, "paged.docx")
    template(paged, banded(1, field("id") + r(" of ") + field("=PAGES()")),
             ["-band\ndataset: orders\nmaxpageloops: 1"])
    for extra, want in [([], "1 of 1 2 of 1 3 of 1"), (["--page-breaks"], "1 of 3 2 of 3 3 of 3")]:
        out = os.path.join(work, "paged-out.txt")
        res = report(tool, paged, out, lite_src, extra)
        with open(out, encoding="utf-8") as f:
            check(res.returncode == 0 and norm(f.read()) == want, f"--page-breaks {extra}: {res.stderr.decode()}")
    # --keep-going prints [Null] for the missing field, with the warning.
    res = run([tool, "report", missing, *lite_src, "--keep-going", "--progress", "-o", keep])
    check(res.returncode == 0 and "warning 3503" in res.stderr.decode() and "3 records" in res.stderr.decode(),
          "--keep-going: " + res.stderr.decode())
    with open(keep) as f:
        check(norm(f.read()) == "[Null] [Null] [Null]", "--keep-going output")
    # --progress to PDF: the records (orders and lines), then the pages laid out and written.
    res = run([tool, "report", invoice, *sqlite_sources, "--progress", "-o", os.path.join(work, "progress.pdf")])
    err = res.stderr.decode()
    check(res.returncode == 0 and re.search(r"^7 records, .*\n3 pages laid out, .*\n(.*\n)*3 of 3 pages written, ", err, re.M),
          "--progress phases: " + err)
    res = run([tool, "report", nobands, *lite_src, "--keep-going", "-o", keep])
    check(res.returncode == 0 and "has no bands" in res.stderr.decode(), "--keep-going, no bands: " + res.stderr.decode())
    print("ok")


if __name__ == "__main__":
    main()
