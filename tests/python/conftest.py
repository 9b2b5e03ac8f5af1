# Paths of the build, the sources and the shared corpus, given by ctest.
import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(os.environ.get("WORDLOOM_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
CORPUS = pathlib.Path(os.environ.get("WORDLOOM_CORPUS_DIR", SOURCE.parent / "shared" / "corpus"))
TOOL = os.environ.get("WORDLOOM_TOOL", "wordloom")
CRYPTO = SOURCE / "tests" / "fixtures" / "crypto"


def corpus(rel):
    p = CORPUS / rel
    if not p.exists():
        pytest.skip(f"the shared corpus is not at {CORPUS}")
    return p


_readable = {}


def corpus_of(ext, count):
    """The COUNT smallest corpus files with extension EXT that the tool reads
    (the corpus also holds formats it refuses, such as Word 6 files)."""
    if not CORPUS.exists():
        pytest.skip(f"the shared corpus is not at {CORPUS}")
    files = sorted((p for p in CORPUS.rglob(f"*.{ext}") if p.is_file()), key=lambda p: (p.stat().st_size, str(p)))
    chosen = []
    for p in files:
        if p not in _readable:
            _readable[p] = cli("info", p, check=False).returncode == 0
        if _readable[p]:
            chosen.append(p)
            if len(chosen) == count:
                break
    return chosen


def cli(*args, check=True):
    """Runs the wordloom tool; its standard output as bytes."""
    r = subprocess.run([TOOL, *map(str, args)], capture_output=True)
    if check and r.returncode != 0:
        raise AssertionError(f"wordloom {' '.join(map(str, args))}: {r.stderr.decode(errors='replace')}")
    return r


def pdf_pages(path):
    out = subprocess.run(["pdfinfo", str(path)], capture_output=True, text=True, check=True).stdout
    return int(next(line.split()[1] for line in out.splitlines() if line.startswith("Pages:")))


def pdf_text(path):
    return subprocess.run(["pdftotext", "-layout", str(path), "-"], capture_output=True, check=True).stdout
