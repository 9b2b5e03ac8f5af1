# The cluster road on a real scheduler and two worker processes talking over
# local sockets: every good file converted as the tool converts it, damaged
# ones failed records, and no password ever sent as a value. Without a
# client, the threads of the calling process, with no cluster at all.
import os
import sys

import pytest

import wordloom
import wordloom.dask
from conftest import CRYPTO, cli, corpus, corpus_of


@pytest.fixture(scope="module")
def client():
    distributed = pytest.importorskip("distributed")
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                       host="127.0.0.1")
    c = distributed.Client(cluster)
    yield c
    c.close()
    cluster.close()


def test_forty_files_and_two_damaged(client, tmp_path):
    good = corpus_of("docx", 30) + corpus_of("rtf", 4) + corpus_of("odt", 4) + corpus_of("doc", 2)
    assert len(good) == 40
    damaged = [tmp_path / "in" / "cut.docx", tmp_path / "in" / "noise.docx"]
    damaged[0].parent.mkdir()
    damaged[0].write_bytes(corpus("pandoc/docx/lists.docx").read_bytes()[:3000])
    damaged[1].write_bytes(b"PK\x03\x04 not a package at all")
    # Stems repeat across corpus folders: each file gets a name of its own.
    inputs = tmp_path / "in"
    named = []
    for k, p in enumerate(good):
        link = inputs / f"{k:02d}-{p.name}"
        os.symlink(p, link)
        named.append(link)
    out = tmp_path / "out"
    records = wordloom.dask.convert(named + damaged, "txt", out, client=client)
    assert [r["input"] for r in records] == [str(p) for p in named + damaged]
    keys = {"input", "output", "status", "reason", "seconds", "peak_kib", "pages", "warnings", "error"}
    for r in records:
        assert set(r) == keys
    for r, p in zip(records, named):
        assert r["status"] == "converted", r
        tool = tmp_path / "tool.txt"
        cli("convert", p, tool)
        assert open(r["output"], "rb").read() == tool.read_bytes(), p
    for r in records[40:]:
        assert r["status"] == "failed" and r["reason"] and r["error"] == "FormatError", r
        assert not os.path.exists(r["output"])


def test_protected_inputs_take_a_password_file_read_on_the_worker(client, tmp_path):
    records = wordloom.dask.convert([CRYPTO / "standard.docx", CRYPTO / "agile.docx"], "pdf", tmp_path, client=client,
                                    password_file=CRYPTO / "password.txt")
    assert [r["status"] for r in records] == ["converted", "converted"], records
    assert all(r["pages"] >= 1 for r in records)
    with pytest.raises(ValueError) as e:
        wordloom.dask.convert([CRYPTO / "standard.docx"], "pdf", tmp_path, client=client, user_password="x")
    assert "user_password_file" in str(e.value)


def test_refusals_before_any_task(client, tmp_path):
    a, b = tmp_path / "a" / "same.rtf", tmp_path / "b" / "same.rtf"
    for p in (a, b):
        p.parent.mkdir()
        p.write_bytes(b"{\\rtf1 x\\par}")
    with pytest.raises(ValueError) as e:
        wordloom.dask.convert([a, b], "txt", tmp_path / "out", client=client)
    assert "would both be written as" in str(e.value)
    (tmp_path / "out").mkdir()
    (tmp_path / "out" / "same.txt").write_text("keep")
    records = wordloom.dask.convert([a, tmp_path / "none.rtf"], "txt", tmp_path / "out", client=client)
    assert [r["status"] for r in records] == ["skipped", "failed"]
    assert (tmp_path / "out" / "same.txt").read_text() == "keep"


def test_without_a_client_threads_of_this_process_convert(tmp_path, monkeypatch):
    # Dask cannot even be imported: no cluster is started behind the call.
    monkeypatch.setitem(sys.modules, "distributed", None)
    good = corpus_of("docx", 8) + corpus_of("rtf", 2) + corpus_of("odt", 2)
    inputs = tmp_path / "in"
    inputs.mkdir()
    named = []
    for k, p in enumerate(good):
        os.symlink(p, inputs / f"{k:02d}-{p.name}")
        named.append(inputs / f"{k:02d}-{p.name}")
    cut = inputs / "cut.docx"
    cut.write_bytes(corpus("pandoc/docx/lists.docx").read_bytes()[:3000])
    records = wordloom.dask.convert(named + [cut, inputs / "none.docx"], "txt", tmp_path / "out")
    assert [r["input"] for r in records] == [str(p) for p in named + [cut, inputs / "none.docx"]]
    for r, p in zip(records, named):
        assert r["status"] == "converted", r
        cli("convert", p, tmp_path / "tool.txt")
        assert open(r["output"], "rb").read() == (tmp_path / "tool.txt").read_bytes(), p
    assert [r["status"] for r in records[-2:]] == ["failed", "failed"]
    assert records[-2]["error"] == "FormatError"
