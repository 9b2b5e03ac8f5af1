#!/usr/bin/env python3
"""Hostile inputs for the wordloom tool: small files that would make a reader
take gigabytes or hours. Each is made here (large ones once per build folder),
converted with the tool, and must be refused with a clear message or read
correctly, in bounded time and memory. A plain build runs under an address
space limit of 1 GB; a sanitizer build (whose shadow memory rules such a
limit out) is held to the same bounds in resident size instead, each widened
by what the sanitizers add (the tool's own resident size at start, a quarter
more for shadow and red zones, the allocator's quarantine). A watchdog reads
the child's resident size while it runs and kills it past its bound.

Usage: hostile_inputs.py WORDLOOM WORKDIR
"""
import os
import resource
import subprocess
import sys
import tempfile
import threading
import time
import zipfile
import zlib

WORDLOOM, WORK = sys.argv[1], sys.argv[2]
os.makedirs(WORK, exist_ok=True)
LIMIT = 1 << 30
SANITIZED = b"asan" in subprocess.run(["ldd", WORDLOOM], capture_output=True).stdout
CT = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
      'content-types"><Default Extension="xml" ContentType="application/xml"/><Default Extension="rels" '
      'ContentType="application/vnd.openxmlformats-package.relationships+xml"/></Types>')
RELS_NS = "http://schemas.openxmlformats.org/package/2006/relationships"
OFFICE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"
DOC = ('<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>'
       '<w:p><w:r><w:t>%s</w:t></w:r></w:p></w:body></w:document>')


def rels(items):
    return '<Relationships xmlns="%s">%s</Relationships>' % (
        RELS_NS, "".join('<Relationship Id="%s" Type="%s" Target="%s"/>' % i for i in items))


def package(path, parts):
    """parts: (name, bytes or a function yielding chunks) in order."""
    if os.path.exists(path):
        return path
    tmp = path + ".part"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, data in parts:
            if callable(data):
                with z.open(name, "w", force_zip64=False) as f:
                    for chunk in data():
                        f.write(chunk)
            else:
                z.writestr(name, data)
    os.rename(tmp, path)
    return path


def raw_zip(path, entries):
    """A ZIP written byte by byte (stored entries), for names zipfile will not write."""
    out, central = b"", b""
    for name, data in entries:
        crc = zlib.crc32(data)
        head = (b"PK\x03\x04" + (20).to_bytes(2, "little") + bytes(4) + bytes(4) + crc.to_bytes(4, "little") +
                len(data).to_bytes(4, "little") * 2 + len(name).to_bytes(2, "little") + bytes(2))
        central += (b"PK\x01\x02" + (20).to_bytes(2, "little") * 2 + bytes(4) + bytes(4) + crc.to_bytes(4, "little") +
                    len(data).to_bytes(4, "little") * 2 + len(name).to_bytes(2, "little") + bytes(8) +
                    bytes(4) + len(out).to_bytes(4, "little") + name)
        out += head + name + data
    end = (b"PK\x05\x06" + bytes(4) + len(entries).to_bytes(2, "little") * 2 + len(central).to_bytes(4, "little") +
           len(out).to_bytes(4, "little") + bytes(2))
    with open(path, "wb") as f:
        f.write(out + central + end)
    return path


def spaces(total, head=b"", tail=b""):
    def gen():
        yield head
        block = b" " * (1 << 20)
        for _ in range(total >> 20):
            yield block
        yield tail
    return gen


def p(name):
    return os.path.join(WORK, name)


def resident(pid):
    """The resident size of a running process in bytes, 0 once it is gone."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def started_size():
    """The tool's resident size when it has done nothing (sanitizer data, tables)."""
    _, _, usage = os.wait4(subprocess.Popen([WORDLOOM, "--help"], stdout=subprocess.DEVNULL,
                                            env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0")).pid, 0)
    return usage.ru_maxrss * 1024


QUARANTINE = 256 << 20  # AddressSanitizer's default quarantine_size_mb
BASE = started_size() if SANITIZED else 0


def bound(size):
    """A resident bound for this build of what a plain build must do in SIZE."""
    return BASE + size * 5 // 4 + QUARANTINE if SANITIZED else size


def run(args, code, message, seconds=60, max_peak=None, space=LIMIT):
    def limit():
        if not SANITIZED:
            resource.setrlimit(resource.RLIMIT_AS, (space, space))
    most = bound(min(max_peak or space, space))
    start = time.monotonic()
    with tempfile.TemporaryFile() as out_file:
        proc = subprocess.Popen([WORDLOOM] + args, stdout=out_file, stderr=subprocess.STDOUT, preexec_fn=limit,
                                env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
        timer = threading.Timer(seconds, proc.kill)
        timer.start()
        over, done = [], threading.Event()

        def watch():
            # A child that passes its bound is stopped at once, before it can
            # take the machine's memory: the peak after the fact comes too late.
            # (not proc.poll(): that would reap the child before wait4 does)
            while not done.wait(0.02):
                size = resident(proc.pid)
                if size > most:
                    over.append(size)
                    proc.kill()
                    return
        watchdog = threading.Thread(target=watch)
        if SANITIZED:
            watchdog.start()
        # wait4 gives this child's own peak resident size.
        _, status, usage = os.wait4(proc.pid, 0)
        done.set()
        proc.returncode = os.waitstatus_to_exitcode(status)
        timer.cancel()
        if SANITIZED:
            watchdog.join()
        out_file.seek(0)
        out = out_file.read().decode("utf-8", "replace")
    took = time.monotonic() - start
    peak = usage.ru_maxrss * 1024
    problems = []
    if took >= seconds:
        problems.append("killed after %d s" % seconds)
    if proc.returncode != code:
        problems.append("exit %d, expected %d" % (proc.returncode, code))
    if message not in out:
        problems.append("no '%s' in the output" % message)
    if "bad_alloc" in out:
        problems.append("a bare std::bad_alloc reached the user")
    if over:
        problems.append("killed at a resident size of %d MB, at most %d MB allowed" % (over[0] >> 20, most >> 20))
    elif (SANITIZED or max_peak) and peak > most:
        problems.append("peak resident size %d MB, at most %d MB expected" % (peak >> 20, most >> 20))
    last = out.strip().splitlines()[-1:] if out.strip() else []
    return problems, took, ["%s (peak %d MB)" % (last[0] if last else "", peak >> 20)]


failures = 0
cases = 0
failed_cases = 0


def case(what, args, code, message, seconds=60, max_peak=None, space=LIMIT):
    global failures, cases, failed_cases
    cases += 1
    problems, took, last = run(args, code, message, seconds, max_peak, space)
    failed_cases += bool(problems)
    print("%-40s %5.1f s  %s" % (what, took, last[0] if last else ""))
    for pr in problems:
        failures += 1
        print("  FAIL: " + pr)


out_txt = p("out.txt")
head_ct = CT[:-len("</Types>")].encode()
case("content types inflating to 1 GB",
     ["convert", package(p("ct_bomb.docx"), [("[Content_Types].xml", spaces(LIMIT, head_ct, b"</Types>")),
                                             ("_rels/.rels", rels([("rId1", OFFICE, "word/document.xml")])),
                                             ("word/document.xml", DOC % "x")]), out_txt],
     1, "is too large")
case("relationships inflating to 1 GB",
     ["convert", package(p("rels_bomb.docx"), [("[Content_Types].xml", CT),
                                               ("_rels/.rels", spaces(LIMIT, ('<Relationships xmlns="%s">' % RELS_NS).encode(),
                                                                      b"</Relationships>")),
                                               ("word/document.xml", DOC % "x")]), out_txt],
     1, "is too large")
dag = [("[Content_Types].xml", CT), ("_rels/.rels", rels([("rId1", OFFICE, "word/document.xml")])),
       ("word/document.xml", DOC % "reached"),
       ("word/_rels/document.xml.rels", rels([("d%d" % i, "t", "p0.xml") for i in range(50)]))]
for layer in range(40):
    dag.append(("word/_rels/p%d.xml.rels" % layer, rels([("r%d" % i, "t", "p%d.xml" % (layer + 1)) for i in range(50)])))
case("relationships as a DAG of fan-out 50", ["convert", package(p("dag.docx"), dag), out_txt], 0, "1 paragraph written")
case("a million relationships",
     ["convert", package(p("many_rels.docx"), [("[Content_Types].xml", CT), ("_rels/.rels", rels(
         [("rId1", OFFICE, "word/document.xml")] + [("r%d" % i, "t", "x%d.xml" % i) for i in range(10 ** 6)])),
         ("word/document.xml", DOC % "x")]), out_txt], 1, "is too large")
case("duplicate part names",
     ["convert", raw_zip(p("dup.docx"), [(b"[Content_Types].xml", CT.encode()),
                                         (b"_rels/.rels", rels([("rId1", OFFICE, "word/document.xml")]).encode()),
                                         (b"word/document.xml", (DOC % "one").encode()),
                                         (b"word/Document.xml", (DOC % "two").encode())]), out_txt],
     1, 'Duplicate file "word/Document.xml" in ZIP')
case("a NUL inside a part name",
     ["convert", raw_zip(p("nul.docx"), [(b"[Content_Types].xml", CT.encode()),
                                         (b"_rels/.rels", rels([("rId1", OFFICE, "word/document.xml")]).encode()),
                                         (b"word/document.xml\0.png", (DOC % "x").encode())]), out_txt],
     1, 'Unsafe file name "word/document.xml\\0.png" in ZIP')
case("main document outside the package",
     ["convert", package(p("escape.docx"), [("[Content_Types].xml", CT),
                                            ("_rels/.rels", rels([("rId1", OFFICE, "../../../../etc/passwd")]))]), out_txt],
     1, "lies outside the package")
main_rels = rels([("rId1", OFFICE, "word/document.xml")])
case("a document part in UTF-16",
     ["convert", package(p("utf16.docx"), [("[Content_Types].xml", CT), ("_rels/.rels", main_rels),
                                           ("word/document.xml", (DOC % "x").encode("utf-16"))]), out_txt],
     1, 'Unsupported encoding of xml: "UTF-16"')
case("a document part cut off",
     ["convert", package(p("cut.docx"), [("[Content_Types].xml", CT), ("_rels/.rels", main_rels),
                                         ("word/document.xml", (DOC % "x")[:-40])]), out_txt],
     1, "Unexcpected end of file in XML")
case("content types that are binary data",
     ["convert", package(p("binary_ct.docx"), [("[Content_Types].xml", bytes((i * 73 + 11) % 256 for i in range(4096))),
                                               ("_rels/.rels", main_rels), ("word/document.xml", DOC % "x")]), out_txt],
     1, "holds no content types")
with open(p("empty_lines.txt"), "wb") as f:
    f.write(b"\n" * 10 ** 7)
case("ten million empty lines", ["convert", p("empty_lines.txt"), out_txt], 1, "Text has more than")

# A 100 MB attribute value: read whole, refused nowhere, in bounded memory.
# The part is inflated straight into the reader's buffer; the story parts'
# bound trees now keep one copy of the value beside it, so the peak is about
# two bytes per input byte (it was one while the body went through views into
# the buffer, and goes back to that when the bound trees keep views too).
HUGE = 100 << 20
W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
for what, head, tail in [
        ("an attribute value of 100 MB", '<w:document xmlns:w="%s"><w:body><w:p w:rsidR="' % W,
         '"><w:r><w:t>x</w:t></w:r></w:p></w:body></w:document>'),
        ("an unknown attribute of 100 MB", '<w:document xmlns:w="%s"><w:body><w:p foo="' % W,
         '"><w:r><w:t>x</w:t></w:r></w:p></w:body></w:document>')]:
    name = what.replace(" ", "_") + ".docx"
    case(what, ["convert", package(p(name), [("[Content_Types].xml", CT),
                                             ("_rels/.rels", rels([("rId1", OFFICE, "word/document.xml")])),
                                             ("word/document.xml", spaces(HUGE, head.encode(), tail.encode()))]),
                out_txt], 0, "1 paragraph written", 300, 5 * HUGE // 2)


def one_paragraph(mb):
    path = p("one_paragraph_%d.txt" % mb)
    if not os.path.exists(path):
        with open(path + ".part", "wb") as f:
            block = b"lorem ipsum dolor sit amet " * (1 << 15)
            for _ in range((mb << 20) // len(block)):
                f.write(block)
        os.rename(path + ".part", path)
    return path


# One paragraph of 200 MB (words, no line break), its first page rendered:
# read in place by the line breaker and the painter (no copy of the whole
# run per run or per row), every row broken in linear time. A sanitizer
# build, several times slower, takes a quarter of it.
MB = 50 if SANITIZED else 200
para = one_paragraph(MB)
case("one paragraph of %d MB, page 1 rendered" % MB, ["render", para, "--pages", "1", "-o", p("page.png")], 0, "", 300)

# The same paragraph, every page of it, to PDF: every row laid out and
# written, in a minute and 2 GB. The sanitizer build, whose shadow memory
# grows with the document, writes a paragraph of a few MB.
PDF_MB = 4 if SANITIZED else 200
case("one paragraph of %d MB to PDF" % PDF_MB, ["convert", one_paragraph(PDF_MB), p("para.pdf")], 0, "written as PDF", 60,
     2 * LIMIT, 4 * LIMIT)

print("hostile inputs: %d handled, %d not" % (cases - failed_cases, failed_cases))
sys.exit(1 if failures else 0)
