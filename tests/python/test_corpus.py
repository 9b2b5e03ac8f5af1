# The module against the command-line tool on real documents: the same
# text, the same PDF pages, and threads that change nothing.
from concurrent.futures import ThreadPoolExecutor

import pytest

import wordloom
from conftest import cli, corpus_of, pdf_pages, pdf_text


def twenty():
    # Small files of each format the corpus has: 11 DOCX, 4 RTF, 3 ODT, 2 DOC.
    return corpus_of("docx", 11) + corpus_of("rtf", 4) + corpus_of("odt", 3) + corpus_of("doc", 2)


def test_text_and_pdf_equal_the_tool(tmp_path):
    files = twenty()
    assert len(files) == 20
    for k, path in enumerate(files):
        doc = wordloom.Document.open(path)
        ours_txt, tool_txt = tmp_path / f"{k}.py.txt", tmp_path / f"{k}.cli.txt"
        cli("convert", path, tool_txt)
        doc.save(str(ours_txt))
        assert ours_txt.read_bytes() == tool_txt.read_bytes(), path
        assert doc.text().encode("utf-8", "surrogatepass") == tool_txt.read_bytes(), path
        ours_pdf, tool_pdf = tmp_path / f"{k}.py.pdf", tmp_path / f"{k}.cli.pdf"
        cli("convert", path, tool_pdf)
        assert doc.save(str(ours_pdf)) == pdf_pages(tool_pdf), path
        assert pdf_pages(ours_pdf) == pdf_pages(tool_pdf), path
        assert pdf_text(ours_pdf) == pdf_text(tool_pdf), path


def convert_one(path, out):
    doc = wordloom.Document.open(path)
    pages = doc.save(str(out))
    return doc.text(), doc.page_count, pages, pdf_text(out)


def test_eight_threads_equal_one(tmp_path):
    files = corpus_of("docx", 30) + corpus_of("rtf", 4) + corpus_of("odt", 4) + corpus_of("doc", 2)
    assert len(files) == 40
    one = [convert_one(p, tmp_path / f"{k}.one.pdf") for k, p in enumerate(files)]
    with ThreadPoolExecutor(max_workers=8) as pool:
        eight = list(pool.map(lambda k: convert_one(files[k], tmp_path / f"{k}.eight.pdf"), range(len(files))))
    for path, a, b in zip(files, one, eight):
        assert a == b, path


@pytest.mark.parametrize("ext", ["docx", "odt"])
def test_bytes_and_paths_read_alike(ext):
    for path in corpus_of(ext, 3):
        assert wordloom.Document.open(path.read_bytes()).text() == wordloom.Document.open(path).text(), path
