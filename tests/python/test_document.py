# The Document object: opening from every kind of source, the exceptions of
# each failure, saving, pages and what a document holds.
import io
import os
import re
import struct
import subprocess
import threading
import time
import zipfile

import pytest

import wordloom
from conftest import CRYPTO, cli, corpus

PASSWORD = (CRYPTO / "password.txt").read_text().splitlines()[0]

HTML = b"<!DOCTYPE html><html><body><p>Hello from a page</p></body></html>"
RTF = b"{\\rtf1\\ansi Hello from RTF\\par}"
TEXT = "Plain words\nand a second line\n".encode()


def zip_bytes(entries):
    b = io.BytesIO()
    with zipfile.ZipFile(b, "w") as z:
        for name, data in entries.items():
            z.writestr(name, data)
    return b.getvalue()


def smallest(folder, ext):
    return min(folder.rglob(f"*.{ext}"), key=lambda p: (p.stat().st_size, str(p)))


def source(kind, tmp_path):
    """The sources of the opening table, made on demand."""
    docx = lambda: corpus("pandoc/docx/lists.docx")
    return {
        "docx path": lambda: docx(),
        "docx str path": lambda: str(docx()),
        "docx bytes": lambda: docx().read_bytes(),
        "docx bytearray": lambda: bytearray(docx().read_bytes()),
        "docx file object": lambda: open(docx(), "rb"),
        "odt path": lambda: smallest(corpus("pandoc/odt"), "odt"),
        "odt bytes": lambda: smallest(corpus("pandoc/odt"), "odt").read_bytes(),
        "doc path": lambda: corpus("poi/doc/simple-list.doc"),
        "doc bytes": lambda: corpus("poi/doc/simple-list.doc").read_bytes(),
        "word 6 document": lambda: corpus("poi/doc/Word6.doc"),
        "html bytes": lambda: HTML,
        "rtf file object": lambda: io.BytesIO(RTF),
        "text bytes": lambda: TEXT,
        "html without extension": lambda: (tmp_path / "page").write_bytes(HTML) and tmp_path / "page",
        "standard password file": lambda: CRYPTO / "standard.docx",
        "agile password str": lambda: CRYPTO / "agile.docx",
        "agile password bytes": lambda: (CRYPTO / "agile.docx").read_bytes(),
        "wrong password": lambda: CRYPTO / "standard.docx",
        "no password": lambda: CRYPTO / "agile.docx",
        "damaged docx": lambda: docx().read_bytes()[:3000],
        "zip of nothing known": lambda: zip_bytes({"readme.txt": "not a document"}),
        "html nested too deeply": lambda: b"<html><body>" + b"<div>" * 300 + b"x" + b"</div>" * 300,
        "folder": lambda: tmp_path,
        "missing file": lambda: tmp_path / "absent.docx",
        "unknown format": lambda: TEXT,
        "format not read": lambda: TEXT,
        "text-mode file object": lambda: io.StringIO("words"),
        "number": lambda: 42,
    }[kind]()


# kind, open() arguments, expected format or exception, and a piece of the
# text or of the exception's message.
OPENING = [
    ("docx path", {}, "DOCX", ""),
    ("docx str path", {}, "DOCX", ""),
    ("docx bytes", {}, "DOCX", ""),
    ("docx bytearray", {}, "DOCX", ""),
    ("docx file object", {}, "DOCX", ""),
    ("odt path", {}, "ODT", ""),
    ("odt bytes", {}, "ODT", ""),
    ("doc path", {}, "DOC", ""),
    ("doc bytes", {}, "DOC", ""),
    ("html bytes", {}, "HTML", "Hello from a page"),
    ("rtf file object", {}, "RTF", "Hello from RTF"),
    ("text bytes", {}, "TXT", "and a second line"),
    ("html without extension", {}, "HTML", "Hello from a page"),
    ("standard password file", {"password_file": CRYPTO / "password.txt"}, "DOCX", ""),
    ("agile password str", {"password": PASSWORD}, "DOCX", ""),
    ("agile password bytes", {"password": PASSWORD.encode()}, "DOCX", ""),
    ("wrong password", {"password": "not it"}, wordloom.PasswordError, "Wrong password"),
    ("no password", {}, wordloom.PasswordError, "Missing password"),
    ("damaged docx", {}, wordloom.FormatError, ""),
    ("word 6 document", {}, wordloom.FormatError, "Word 6 and Word 95 documents are not supported"),
    ("zip of nothing known", {}, wordloom.FormatError, "cannot tell the format"),
    ("html nested too deeply", {}, wordloom.LimitError, "nested deeper than"),
    ("folder", {}, IsADirectoryError, ""),
    ("missing file", {}, FileNotFoundError, "absent.docx"),
    ("unknown format", {"format": "xyz"}, wordloom.FormatError, "unknown format 'xyz'"),
    ("format not read", {"format": "pdf"}, wordloom.FormatError, "is not read"),
    ("text-mode file object", {}, TypeError, "binary mode"),
    ("number", {}, TypeError, "a path, bytes or a binary file object"),
]


@pytest.mark.parametrize("kind,kwargs,expected,piece", OPENING, ids=[c[0] for c in OPENING])
def test_opening(kind, kwargs, expected, piece, tmp_path):
    src = source(kind, tmp_path)
    if isinstance(expected, str):
        doc = wordloom.Document.open(src, **kwargs)
        assert doc.format == expected
        text = doc.text()
        assert text.strip(), "a document read as it should has text"
        assert piece in text
    else:
        with pytest.raises(expected) as e:
            wordloom.Document.open(src, **kwargs)
        assert piece in str(e.value)
        if issubclass(expected, wordloom.Error):
            assert not isinstance(e.value, OSError)


def test_errors_form_one_family():
    for cls in (wordloom.FormatError, wordloom.PasswordError, wordloom.LimitError):
        assert issubclass(cls, wordloom.Error)
    assert not issubclass(wordloom.Error, OSError)


def test_protected_documents_open_to_the_same_text():
    plain = [wordloom.Document.open(CRYPTO / n, password=PASSWORD).text() for n in ("standard.docx", "agile.docx")]
    assert plain[0] == plain[1] and plain[0].strip()


def test_save_writes_each_format_and_reads_back(tmp_path):
    doc = wordloom.Document.open(corpus("pandoc/docx/lists.docx"))
    text = doc.text()
    for ext in ("docx", "rtf", "html", "txt"):
        out = tmp_path / f"out.{ext}"
        assert doc.save(str(out)) is None
        assert wordloom.Document.open(out).text().split() == text.split(), ext
    pages = doc.save(str(tmp_path / "out.pdf"))
    assert pages == doc.page_count >= 1
    assert subprocess.run(["qpdf", "--check", str(tmp_path / "out.pdf")], capture_output=True).returncode == 0
    assert doc.to_bytes("pdf").startswith(b"%PDF-")
    # Tagged unless told otherwise, as the command line writes it.
    doc.save(str(tmp_path / "plain.pdf"), tagged=False)
    for name, tagged in (("out.pdf", "yes"), ("plain.pdf", "no")):
        info = subprocess.run(["pdfinfo", str(tmp_path / name)], capture_output=True, text=True).stdout
        assert re.search(r"Tagged:\s+" + tagged, info), (name, info)
    assert doc.to_bytes("txt").decode().split() == text.split()


def test_save_refuses_before_creating_anything(tmp_path):
    doc = wordloom.Document.open(io.BytesIO(RTF))
    cases = [
        (lambda: doc.save(str(tmp_path / "x.doc")), ValueError, "is not written"),
        (lambda: doc.save(str(tmp_path / "x.abc")), ValueError, "cannot tell the format"),
        (lambda: doc.save(str(tmp_path / "x.txt"), pdfa=True), TypeError, "unexpected option 'pdfa' for TXT"),
        (lambda: doc.save(str(tmp_path / "x.pdf"), permissions="print,fly"), ValueError, "unknown permission 'fly'"),
        (lambda: doc.save(str(tmp_path / "no" / "x.txt")), FileNotFoundError, ""),
        (lambda: doc.to_bytes("doc"), ValueError, "is not written"),
    ]
    for call, error, piece in cases:
        with pytest.raises(error) as e:
            call()
        assert piece in str(e.value)
    assert sorted(os.listdir(tmp_path)) == [], "nothing is left behind, not even a hidden file"


def test_a_failed_save_keeps_the_old_file(tmp_path):
    out = tmp_path / "keep.pdf"
    out.write_bytes(b"old")
    doc = wordloom.Document.open(io.BytesIO(RTF))
    with pytest.raises(OSError):
        doc.save(str(out), user_password_file=tmp_path / "no-such-password-file")
    assert out.read_bytes() == b"old"
    assert sorted(os.listdir(tmp_path)) == ["keep.pdf"]


def test_pdf_ua_takes_a_title(tmp_path):
    doc = wordloom.Document.open(io.BytesIO(RTF))
    ua = doc.to_bytes("pdf", pdfua=True, title="A titled page")
    assert b"pdfuaid" in ua and b"A titled page" in ua
    with pytest.raises(wordloom.Error):  # PDF/UA needs a title, and the file has none
        doc.save(str(tmp_path / "ua.pdf"), pdfua=True)
    assert os.listdir(tmp_path) == []


def test_passwords_protect_what_is_written(tmp_path):
    doc = wordloom.Document.open(io.BytesIO(RTF))
    # A DOCX protected with the password opens only with it.
    doc.save(str(tmp_path / "locked.docx"), set_password="s3cret")
    with pytest.raises(wordloom.PasswordError):
        wordloom.Document.open(tmp_path / "locked.docx")
    assert "Hello from RTF" in wordloom.Document.open(tmp_path / "locked.docx", password="s3cret").text()
    # The next save is plain again: the password was for that call only.
    doc.save(str(tmp_path / "plain.docx"))
    assert zipfile.is_zipfile(tmp_path / "plain.docx")
    # An encrypted PDF, as qpdf sees it.
    doc.save(str(tmp_path / "locked.pdf"), user_password="u", owner_password=b"o", permissions=["print"])
    shown = subprocess.run(["qpdf", "--password=u", "--show-encryption", str(tmp_path / "locked.pdf")],
                           capture_output=True, text=True).stdout
    assert "R = 3" in shown or "R = 4" in shown
    assert "print low resolution: allowed" in shown and "extract for any purpose: not allowed" in shown


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", data[16:24])


def test_pages_render_as_png_counted_from_one():
    path = corpus("pandoc/docx/tables.docx")
    doc = wordloom.Document.open(path)
    count = doc.page_count
    assert count >= 1
    w, h = png_size(doc.render_page(1))
    assert (w, h) == (816, 1056) or (w, h) == (794, 1123)  # Letter or A4 at 96 dpi
    # The same pixels as the tool's render, which prints through the same road.
    assert doc.render_page(1) == cli("render", path, "--pages", "1", "-o", "-").stdout
    w2, h2 = png_size(doc.render_page(count, dpi=48))
    assert abs(w2 - w / 2) <= 1 and abs(h2 - h / 2) <= 1
    for bad in (0, count + 1):
        with pytest.raises(IndexError) as e:
            doc.render_page(bad)
        assert "pages count from 1" in str(e.value)
    with pytest.raises(ValueError):
        doc.render_page(1, dpi=5)


def test_info_matches_the_tool(tmp_path):
    path = corpus("pandoc/docx/metadata.docx")  # author, revision, template and application set
    shown = dict(line.split(": ", 1) for line in cli("info", path).stdout.decode().splitlines())
    info = wordloom.Document.open(path).info()
    for key in ("format", "pages", "sections", "paragraphs", "words", "styles", "bookmarks", "revisions"):
        assert str(info[key]) == shown[key], key
    assert info["properties"]["author"] == shown["Author"]
    assert info["properties"]["last_modified_by"] == shown["LastModifiedBy"]


def test_a_document_refuses_a_second_thread():
    # Long enough to lay out that the second thread surely arrives meanwhile.
    doc = wordloom.Document.open(("A line of words to fill pages with. " * 12 + "\n").encode() * 3000, format="txt")
    refused = []

    def lay_out():
        doc.to_bytes("pdf")

    t = threading.Thread(target=lay_out)
    t.start()
    deadline = time.monotonic() + 60
    while t.is_alive() and not refused and time.monotonic() < deadline:
        try:
            doc.text()
        except wordloom.Error as e:
            refused.append(str(e))
        time.sleep(0.001)
    t.join()
    assert refused and "in use by another thread" in refused[0]
    assert doc.text()  # free again once the other thread is done
