#!/usr/bin/env python3
"""Batch conversion ("wordloom convert --outdir") as a table: each row runs a
batch in a fresh folder and checks the exit code, the summary line, the
files left in the output folder (hidden temporary names included) and the
report's lines. Then Ctrl+C in the middle of a batch, and every corpus DOCX to PDF with two
damaged files among them (the corpus: $WORDLOOM_CORPUS, else the one beside
the checkout).

Usage: convert_batch.py WORDLOOM WORKDIR FIXTURES
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing is written beside the sources
from small_docx import docx  # noqa: E402

WORDLOOM, WORK, FIXTURES = sys.argv[1], sys.argv[2], sys.argv[3]
os.environ["LSAN_OPTIONS"] = os.environ.get("LSAN_OPTIONS", "") + ":print_suppressions=0"
PASSWORD = open(os.path.join(FIXTURES, "crypto", "password.txt"), "rb").read()
failures = []




def setup(folder):
    src = os.path.join(folder, "in")
    os.makedirs(src)
    os.makedirs(os.path.join(folder, "out"))
    for name in ("a", "b", "c"):
        docx(os.path.join(src, f"{name}.docx"), [f"text of {name}"])
    with open(os.path.join(src, "a.docx"), "rb") as f:
        whole = f.read()
    with open(os.path.join(src, "cut.docx"), "wb") as f:
        f.write(whole[: len(whole) // 2])
    os.makedirs(os.path.join(src, "folder.docx"))
    os.makedirs(os.path.join(src, "other"))
    docx(os.path.join(src, "other", "a.docx"), ["another a"])
    shutil.copy(os.path.join(FIXTURES, "crypto", "standard.docx"), os.path.join(src, "sealed.docx"))
    shutil.copy(os.path.join(FIXTURES, "crypto", "agile.docx"), os.path.join(src, "sealed2.docx"))
    with open(os.path.join(folder, "pw.txt"), "wb") as f:
        f.write(PASSWORD)
    with open(os.path.join(folder, "wrong.txt"), "w") as f:
        f.write("not it\n")
    os.mkfifo(os.path.join(src, "blocks.txt"))


def out_files(folder):
    return sorted(os.listdir(os.path.join(folder, "out")))


def report(folder):
    path = os.path.join(folder, "report.jsonl")
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        lines = [json.loads(line) for line in f]
    return {os.path.basename(r["input"]): (r["status"], r["reason"]) for r in lines}


KEYS = {"input", "output", "status", "reason", "seconds", "peak_kib", "pages", "warnings", "error"}


# Rows: name, inputs and options (names under in/), exit code, summary line,
# files in out/ afterwards, report (input name -> status, pattern of the
# reason), and the options: stdin bytes, environment, a preparing step.
def rows():
    conv = ("converted", "^$")
    yield ("good files", ["in/a.docx", "in/b.docx", "in/c.docx"], 0,
           "3 files: 3 converted, 0 failed, 0 skipped", ["a.pdf", "b.pdf", "c.pdf"],
           {"a.docx": conv, "b.docx": conv, "c.docx": conv}, {})
    yield ("damaged, missing and a folder", ["in/a.docx", "in/cut.docx", "in/none.docx", "in/folder.docx"], 1,
           "4 files: 1 converted, 3 failed, 0 skipped", ["a.pdf"],
           {"a.docx": conv, "cut.docx": ("failed", "damaged or truncated"),
            "none.docx": ("failed", "No such file or directory"), "folder.docx": ("failed", "is a directory")}, {})
    yield ("a name collision", ["in/a.docx", "in/other/a.docx"], 2, None, [], {}, {"err": r"in/a.docx and in/other/a.docx would both be written as out/a.pdf"})
    yield ("an existing output is skipped", ["in/a.docx", "in/b.docx"], 0,
           "2 files: 1 converted, 0 failed, 1 skipped", ["a.pdf", "b.pdf"],
           {"a.docx": ("skipped", "exists"), "b.docx": conv},
           {"prepare": lambda d: open(os.path.join(d, "out", "a.pdf"), "w").write("old")})
    yield ("--overwrite replaces it", ["--overwrite", "in/a.docx"], 0,
           "1 file: 1 converted, 0 failed, 0 skipped", ["a.pdf"], {"a.docx": conv},
           {"prepare": lambda d: open(os.path.join(d, "out", "a.pdf"), "w").write("old"),
            "check": lambda d: open(os.path.join(d, "out", "a.pdf"), "rb").read(4) == b"%PDF"})
    yield ("a FIFO under --timeout 1", ["--timeout", "1", "--to", "txt", "in/blocks.txt", "in/a.docx"], 1,
           "2 files: 1 converted, 1 failed, 0 skipped", ["a.txt"],
           {"blocks.txt": ("failed", "^timed out after 1 s$"), "a.docx": conv}, {"to": "txt"})
    yield ("a child that crashes", ["in/a.docx", "in/b.docx"], 1, "2 files: 1 converted, 1 failed, 0 skipped",
           ["a.pdf"], {"b.docx": ("failed", r"^crashed \(signal 6\)$"), "a.docx": conv},
           {"env": {"WORDLOOM_BATCH_TEST_FAULT": "abort:b.docx"}})
    yield ("a child out of memory", ["in/a.docx", "in/b.docx"], 1, "2 files: 1 converted, 1 failed, 0 skipped",
           ["b.pdf"], {"a.docx": ("failed", "^out of memory$"), "b.docx": conv},
           {"env": {"WORDLOOM_BATCH_TEST_FAULT": "oom:a.docx"}})
    yield ("an output that does not reach the disk", ["in/a.docx", "in/b.docx"], 1,
           "2 files: 1 converted, 1 failed, 0 skipped", ["b.pdf"],
           {"a.docx": ("failed", "^cannot write out/a.pdf: it did not reach the disk$"), "b.docx": conv},
           {"env": {"WORDLOOM_BATCH_TEST_FAULT": "nosync:a.docx"}})
    yield ("one password, one file it does not open", ["--password-file", "pw.txt", "in/sealed.docx", "in/a.docx"],
           0, "2 files: 2 converted, 0 failed, 0 skipped", ["a.pdf", "sealed.pdf"],
           {"sealed.docx": conv, "a.docx": conv}, {})
    yield ("a wrong password", ["--password-file", "wrong.txt", "in/sealed.docx", "in/a.docx"], 1,
           "2 files: 1 converted, 1 failed, 0 skipped", ["a.pdf"],
           {"sealed.docx": ("failed", "^wrong password$"), "a.docx": conv}, {})
    yield ("-0 --files-from -", ["-0", "--files-from", "-"], 0, "2 files: 2 converted, 0 failed, 0 skipped",
           ["a.pdf", "b.pdf"], {"a.docx": conv, "b.docx": conv}, {"stdin": b"in/a.docx\0in/b.docx\0"})
    yield ("--max-memory stops a child past it, not the others", ["--max-memory", "600", "in/a.docx", "in/b.docx"], 1,
           "2 files: 1 converted, 1 failed, 0 skipped", ["b.pdf"],
           {"a.docx": ("failed", r"^out of memory \(past --max-memory 600 MiB\)$"), "b.docx": conv},
           {"env": {"WORDLOOM_BATCH_TEST_FAULT": "hog:a.docx"}})
    yield ("a list file", ["--files-from", "list.txt", "in/c.docx"], 0, "3 files: 3 converted, 0 failed, 0 skipped",
           ["a.pdf", "b.pdf", "c.pdf"], {"a.docx": conv},
           {"prepare": lambda d: open(os.path.join(d, "list.txt"), "w").write("in/a.docx\nin/b.docx\n")})


def check_rows():
    for name, args, code, summary, left, expected, opts in rows():
        folder = os.path.join(WORK, re.sub(r"[^a-z0-9]+", "-", name.lower()))
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        setup(folder)
        if "prepare" in opts:
            opts["prepare"](folder)
        to = [] if "--to" in args else ["--to", "pdf"]
        env = dict(os.environ, **opts.get("env", {}))
        p = subprocess.run([WORDLOOM, "convert"] + to + ["--outdir", "out", "--report", "report.jsonl",
                                                         "--jobs", "2"] + args,
                           cwd=folder, input=opts.get("stdin", b""), capture_output=True, env=env, timeout=120)
        err = p.stderr.decode("utf-8", "replace")
        problems = []
        if p.returncode != code:
            problems.append(f"exit {p.returncode}, expected {code}")
        if summary and not re.search("^" + re.escape(summary) + r" in [0-9.]+ s$", err, re.M):
            problems.append(f"no summary line {summary!r}")
        if "err" in opts and not re.search(opts["err"], err):
            problems.append(f"stderr does not match {opts['err']!r}")
        if out_files(folder) != sorted(left):
            problems.append(f"out/ holds {out_files(folder)}, expected {sorted(left)}")
        got = report(folder)
        for inp, (status, pattern) in expected.items():
            if inp not in got:
                problems.append(f"no report line for {inp}")
            elif got[inp][0] != status or not re.search(pattern, got[inp][1]):
                problems.append(f"report for {inp}: {got[inp]}, expected {status} / {pattern!r}")
        if os.path.exists(os.path.join(folder, "report.jsonl")):
            for line in open(os.path.join(folder, "report.jsonl")):
                if set(json.loads(line)) != KEYS:
                    problems.append(f"report keys {sorted(json.loads(line))}")
                    break
        if "check" in opts and not opts["check"](folder):
            problems.append("the result check failed")
        if problems:
            failures.append(f"{name}: {'; '.join(problems)}\n  stderr: {err}")


def check_ctrl_c():
    """SIGINT to the tool's process group in the middle: outputs done are
    kept, no temporary file is left, the report names every input."""
    folder = os.path.join(WORK, "ctrl-c")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    setup(folder)
    # Two that finish, FIFOs that hold their children until the stop, and
    # more that never start.
    fifos = []
    for k in range(3):
        fifos.append(f"in/wait{k}.txt")
        os.mkfifo(os.path.join(folder, fifos[-1]))
    for k in range(10):
        fifos.append(f"in/later{k}.txt")
        os.mkfifo(os.path.join(folder, fifos[-1]))
    p = subprocess.Popen([WORDLOOM, "convert", "--to", "txt", "--outdir", "out", "--report", "report.jsonl",
                          "--jobs", "3", "in/a.docx", "in/b.docx"] + fifos, cwd=folder, stderr=subprocess.PIPE,
                         start_new_session=True)
    deadline = time.time() + 60
    while time.time() < deadline and not {"a.txt", "b.txt"} <= set(out_files(folder)):
        time.sleep(0.05)
    time.sleep(0.3)
    os.killpg(p.pid, signal.SIGINT)
    try:
        rc = p.wait(timeout=60)
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        rc = p.wait()
    err = p.stderr.read().decode("utf-8", "replace")
    if rc != 130:
        failures.append(f"Ctrl+C: exit {rc}, expected 130\n  stderr: {err}")
    if out_files(folder) != ["a.txt", "b.txt"]:
        failures.append(f"Ctrl+C: out/ holds {out_files(folder)}")
    got = report(folder)
    if set(got) != {"a.docx", "b.docx", "wait0.txt", "wait1.txt", "wait2.txt"} | {f"later{k}.txt" for k in range(10)}:
        failures.append(f"Ctrl+C: the report names {sorted(got)}")
    for k in range(3):
        if got.get(f"wait{k}.txt", ("", ""))[0] != "failed":
            failures.append(f"Ctrl+C: wait{k}.txt reported {got.get(f'wait{k}.txt')}")
    if not re.search(r"^15 files: 2 converted, 13 failed, 0 skipped in", err, re.M):
        failures.append(f"Ctrl+C: no summary\n  stderr: {err}")
    # The files never started are one line, not one each.
    if not re.search(r"^10 not started$", err, re.M) or "later" in err:
        failures.append(f"Ctrl+C: the files not started are not one line\n  stderr: {err}")
    if "crashed" in err:
        failures.append(f"Ctrl+C: a stopped child counted as crashed\n  stderr: {err}")


def check_html_and_a_new_outdir():
    """HTML through a batch into a folder not there yet: the folder made with
    its parents (as the umask allows), each page's pictures beside it under
    the page's own name, and nothing left behind in the batch's folder."""
    folder = os.path.join(WORK, "html")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "in"))
    shutil.copy(os.path.join(FIXTURES, "fuzz", "docx_reader", "seed-pictures.docx"),
                os.path.join(folder, "in", "pics.docx"))
    docx(os.path.join(folder, "in", "plain.docx"), ["no pictures"])
    old = os.umask(0o027)
    try:
        p = subprocess.run([WORDLOOM, "convert", "--to", "html", "--outdir", "made/deeper", "in/pics.docx",
                            "in/plain.docx"], cwd=folder, capture_output=True, timeout=120)
    finally:
        os.umask(old)
    err = p.stderr.decode("utf-8", "replace")
    out = os.path.join(folder, "made", "deeper")
    if p.returncode != 0 or not os.path.isdir(out):
        failures.append(f"HTML batch into a new folder: exit {p.returncode}\n  stderr: {err}")
        return
    if os.stat(out).st_mode & 0o777 != 0o750:
        failures.append(f"HTML batch: the new folder has mode {oct(os.stat(out).st_mode & 0o777)}, not 0750")
    if sorted(os.listdir(out)) != ["pics.html", "pics_files", "plain.html"]:
        failures.append(f"HTML batch: the folder holds {sorted(os.listdir(out))}")
        return
    page = open(os.path.join(out, "pics.html"), encoding="utf-8").read()
    srcs = re.findall(r'<img[^>]* src="([^"]+)"', page)
    if not srcs or any(not s.startswith("pics_files/") or not os.path.isfile(os.path.join(out, s)) for s in srcs):
        failures.append(f"HTML batch: the page's pictures {srcs} are not beside it in pics_files/")


def corpus_docx():
    root = os.environ.get("WORDLOOM_CORPUS") or os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared", "corpus")
    found = []
    for top, _, names in os.walk(root):
        found += [os.path.join(top, n) for n in names if n.endswith(".docx")]
    return sorted(found)


def check_corpus():
    """Every corpus DOCX to PDF in one batch, two damaged files among them:
    exit 1, every good file converted to a PDF that qpdf finds sound, the two
    named in the summary's failures and failed in the report."""
    files = corpus_docx()
    if not files:
        print("no corpus DOCX found: the corpus batch was not run")
        return
    folder = os.path.join(WORK, "corpus")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "out"))
    with open(files[0], "rb") as f:
        whole = bytearray(f.read())
    # The main part's compressed bytes overwritten, and bytes that begin
    # like a package and are none.
    at = whole.find(b"word/document.xml") + len("word/document.xml") + 20
    whole[at:at + 200] = b"\xa5" * len(whole[at:at + 200])
    damaged = {"zz-garbled.docx": bytes(whole), "zz-noise.docx": b"PK\x03\x04" + b"no package " * 64}
    for name, data in damaged.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    inputs = files[: len(files) // 2] + [os.path.join(folder, n) for n in damaged] + files[len(files) // 2:]
    p = subprocess.run([WORDLOOM, "convert", "-0", "--files-from", "-", "--to", "pdf", "--outdir", "out",
                        "--report", "report.jsonl"], cwd=folder, input=b"\0".join(i.encode() for i in inputs),
                       capture_output=True, timeout=1800)
    err = p.stderr.decode("utf-8", "replace")
    total = len(inputs)
    if p.returncode != 1:
        failures.append(f"corpus batch: exit {p.returncode}, expected 1\n  stderr: {err[-2000:]}")
    if not re.search(rf"^{total} files: {total - 2} converted, 2 failed, 0 skipped in", err, re.M):
        failures.append(f"corpus batch: no summary of {total - 2} converted and 2 failed\n  stderr: {err[-2000:]}")
    summary = err[err.rfind(f"{total} files:"):]
    for name in damaged:
        if name not in summary:
            failures.append(f"corpus batch: the summary does not name {name}")
    got = report(folder)
    for name in damaged:
        if got.get(name, ("", ""))[0] != "failed":
            failures.append(f"corpus batch: {name} reported {got.get(name)}")
    bad = []
    for src in files:
        pdf = os.path.join(folder, "out", os.path.splitext(os.path.basename(src))[0] + ".pdf")
        if got.get(os.path.basename(src), ("", ""))[0] != "converted" or not os.path.exists(pdf):
            bad.append(f"{src}: not converted")
        elif subprocess.run(["qpdf", "--check", pdf], capture_output=True).returncode != 0:
            bad.append(f"{src}: qpdf --check fails")
    if bad:
        failures.append("corpus batch:\n  " + "\n  ".join(bad))
    if any(n.startswith(".") for n in os.listdir(os.path.join(folder, "out"))):
        failures.append("corpus batch: a temporary file is left in out/")


os.makedirs(WORK, exist_ok=True)
check_rows()
check_ctrl_c()
check_html_and_a_new_outdir()
check_corpus()
if failures:
    print("\n".join(failures), file=sys.stderr)
    sys.exit(1)
print("every batch path holds")
