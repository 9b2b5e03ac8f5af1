#!/usr/bin/env python3
"""The tool's failure paths as a table: each row runs one command in a fresh
folder and checks its exit code, a line of standard error and exactly which
files are left there afterwards (hidden temporary names included). Then the
stops: SIGTERM, SIGINT, SIGHUP and SIGPIPE sent to a conversion held open on
a FIFO input leave no temporary file.

Usage: cli_failures.py WORDLOOM WORKDIR FIXTURES
"""
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing is written beside the sources
from small_docx import docx  # noqa: E402

WORDLOOM, WORK, FIXTURES = sys.argv[1], sys.argv[2], sys.argv[3]
# The leak checker's list of the suppressions it used is no message of ours.
os.environ["LSAN_OPTIONS"] = os.environ.get("LSAN_OPTIONS", "") + ":print_suppressions=0"
PASSWORD = open(os.path.join(FIXTURES, "crypto", "password.txt"), "rb").read()
SEALED = os.path.join(FIXTURES, "crypto", "standard.docx")
# A 1x1 PNG, for an HTML page with a picture.
PNG = bytes.fromhex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                    "1f15c4890000000a49444154789c63000100000500010d0a2db40000000049454e44ae426082")
failures = []




def setup(folder):
    """The files every row starts from."""
    docx(os.path.join(folder, "in.docx"), ["Hello", "world"])
    with open(os.path.join(folder, "in.docx"), "rb") as f:
        whole = f.read()
    with open(os.path.join(folder, "cut.docx"), "wb") as f:
        f.write(whole[: len(whole) // 2])
    with open(os.path.join(folder, "in.txt"), "w") as f:
        f.write("one\ntwo\n")
    with open(os.path.join(folder, "long.txt"), "w") as f:
        f.write("line\n" * 200)  # more than one page
    with open(os.path.join(folder, "dot.png"), "wb") as f:
        f.write(PNG)
    with open(os.path.join(folder, "pic.html"), "w") as f:
        f.write("<p>x<img src=dot.png>y</p>")
    with open(os.path.join(folder, "pw.txt"), "wb") as f:
        f.write(PASSWORD)
    shutil.copy(SEALED, os.path.join(folder, "sealed.docx"))
    os.mkdir(os.path.join(folder, "folder"))
    shutil.copy(os.path.join(folder, "in.txt"), os.path.join(folder, "noext"))


BASE = {"in.docx", "cut.docx", "in.txt", "long.txt", "dot.png", "pic.html", "pw.txt", "sealed.docx", "folder",
        "noext"}


def listing(folder):
    out = set()
    for root, dirs, files in os.walk(folder):
        for n in dirs + files:
            out.add(os.path.relpath(os.path.join(root, n), folder))
    return out


def run(args, folder, stdin=None, stdout=None, prepare=None, umask=None):
    def child():
        if umask is not None:
            os.umask(umask)
    out = open(stdout, "wb") if stdout else subprocess.PIPE
    try:
        p = subprocess.run([WORDLOOM] + args, cwd=folder, stdin=stdin, stdout=out, stderr=subprocess.PIPE,
                           preexec_fn=child, timeout=120)
    finally:
        if stdout:
            out.close()
    return p.returncode, (p.stdout or b"").decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


# Rows: name, arguments, exit code, a pattern standard error must match
# (None: empty), files added to the starting set (and, with "-name", gone),
# and the options: stdout to a path, a preparing step, a check of the result.
def rows():
    full = "/dev/full"
    nospace = r"cannot write standard output: No space left on device"
    for fmt in ("pdf", "docx", "rtf", "html", "txt"):
        yield (f"full disk, {fmt}", ["convert", "--to", fmt, "in.docx", "-"], 1, nospace, set(), {"stdout": full})
    yield ("full disk, text by paragraphs", ["convert", "--to", "txt", "long.txt", "-"], 1, nospace, set(),
           {"stdout": full})
    yield ("full disk, render", ["render", "in.txt", "-o", "-"], 1, nospace, set(), {"stdout": full})
    yield ("render -o - of many pages", ["render", "long.txt", "-o", "-"], 2, r"-o - writes one page", set(), {})
    yield ("render -o - writes PNG", ["render", "in.txt", "-o", "-"], 0, None, {"page.png"},
           {"stdout": "page.png", "check": lambda d: open(os.path.join(d, "page.png"), "rb").read(8) == PNG[:8]})
    yield ("onto itself", ["convert", "in.docx", "in.docx"], 1, r"in.docx: input and output are the same file",
           set(), {"check": lambda d: open(os.path.join(d, "in.docx"), "rb").read(2) == b"PK"})
    yield ("onto itself through a link", ["convert", "in.docx", "same.docx"], 1,
           r"input and output are the same file", {"same.docx"},
           {"prepare": lambda d: os.symlink("in.docx", os.path.join(d, "same.docx"))})
    yield ("HTML page and pictures", ["convert", "pic.html", "out.html"], 0, None,
           {"out.html", "out_files", "out_files/Pict1.png"}, {})
    yield ("HTML again replaces the pictures", ["convert", "pic.html", "out.html"], 0, None,
           {"out.html", "out_files", "out_files/Pict1.png", "-out_files/Pict9.png"},
           {"prepare": lambda d: (os.mkdir(os.path.join(d, "out_files")),
                                  open(os.path.join(d, "out_files", "Pict9.png"), "w").close())})
    yield ("HTML page that cannot be written", ["convert", "pic.html", "taken.html"], 1, r"cannot replace .*taken.html",
           {"taken.html"}, {"prepare": lambda d: os.mkdir(os.path.join(d, "taken.html"))})
    yield ("a loop of links", ["convert", "in.txt", "loop.txt"], 1, r"loop.txt: Too many levels of symbolic links",
           {"loop.txt", "loop2.txt"},
           {"prepare": lambda d: (os.symlink("loop2.txt", os.path.join(d, "loop.txt")),
                                  os.symlink("loop.txt", os.path.join(d, "loop2.txt"))),
            "check": lambda d: os.path.islink(os.path.join(d, "loop.txt"))})
    yield ("setuid not carried", ["convert", "in.txt", "tool.txt"], 0, None, {"tool.txt"},
           {"prepare": lambda d: (open(os.path.join(d, "tool.txt"), "w").close(),
                                  os.chmod(os.path.join(d, "tool.txt"), 0o6755)),
            "check": lambda d: stat.S_IMODE(os.stat(os.path.join(d, "tool.txt")).st_mode) == 0o755})
    yield ("a new file follows the umask", ["convert", "in.txt", "new.txt"], 0, None, {"new.txt"},
           {"umask": 0o027, "check": lambda d: stat.S_IMODE(os.stat(os.path.join(d, "new.txt")).st_mode) == 0o640})
    yield ("a folder", ["convert", "folder", "out.pdf"], 1, r"cannot tell the format of folder: give --from/--to",
           set(), {})
    yield ("no extension", ["convert", "noext", "out.pdf"], 1, r"cannot tell the format of noext: give --from/--to",
           set(), {})
    yield ("no extension out", ["convert", "in.txt", "folder"], 1,
           r"cannot tell the format of folder: give --from/--to", set(), {})
    yield ("a cut DOCX", ["convert", "cut.docx", "out.pdf"], 1, r"damaged or truncated", set(), {})
    yield ("dump of standard input", ["dump", "--pages", "-"], 2, r"^wordloom: --from is needed with '-'\nTry 'wordloom dump --help'.\n$",
           set(), {})
    yield ("password from /dev/stdin", ["convert", "--password-file", "/dev/stdin", "sealed.docx", "out.txt"], 0,
           None, {"out.txt"}, {"stdin": PASSWORD})
    yield ("password from a pipe", ["convert", "--password-file", "/dev/fd/0", "sealed.docx", "out.txt"], 0,
           None, {"out.txt"}, {"stdin": PASSWORD})
    yield ("password from a FIFO", ["render", "--password-file", "pw.fifo", "sealed.docx", "-o", "p.png"], 0,
           None, {"p.png", "pw.fifo"}, {"fifo": "pw.fifo"})
    yield ("dump takes a password file", ["dump", "--pages", "--password-file", "pw.txt", "sealed.docx"], 0,
           None, set(), {})
    yield ("wrong password", ["info", "--password-file", "in.txt", "sealed.docx"], 1, r"Wrong password", set(), {})
    yield ("protected to DOCX warns", ["convert", "--password-file", "pw.txt", "sealed.docx", "open.docx"], 0,
           r"warning: sealed.docx is password-protected, open.docx is not", {"open.docx"}, {})
    yield ("protected stays protected", ["convert", "--password-file", "pw.txt", "--set-password-file", "pw.txt",
                                         "sealed.docx", "again.docx"], 0, None, {"again.docx"}, {})


def check_rows():
    for name, args, code, err_pattern, added, opts in rows():
        folder = os.path.join(WORK, re.sub(r"[^a-z0-9]+", "-", name.lower()))
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        setup(folder)
        if "prepare" in opts:
            opts["prepare"](folder)
        before = listing(folder)
        writer = None
        if "fifo" in opts:
            fifo = os.path.join(folder, opts["fifo"])
            os.mkfifo(fifo)
            before.add(opts["fifo"])
            writer = subprocess.Popen([sys.executable, "-c",
                                       "import sys; open(sys.argv[1], 'wb').write(sys.stdin.buffer.read())", fifo],
                                      stdin=subprocess.PIPE)
            writer.stdin.write(PASSWORD)
            writer.stdin.close()
        stdin = None
        if "stdin" in opts:
            r, w = os.pipe()
            os.write(w, opts["stdin"])
            os.close(w)
            stdin = r
        stdout = opts.get("stdout")
        if stdout and stdout != "/dev/full":
            stdout = os.path.join(folder, stdout)
        rc, out, err = run(args, folder, stdin=stdin, stdout=stdout, umask=opts.get("umask"))
        if stdin is not None:
            os.close(stdin)
        if writer:
            try:
                writer.wait(timeout=5)
            except subprocess.TimeoutExpired:  # the tool never opened the FIFO
                writer.kill()
                writer.wait()
        left = listing(folder)
        expected = (before | {a for a in added if not a.startswith("-")}) - {a[1:] for a in added if a.startswith("-")}
        problems = []
        if rc != code:
            problems.append(f"exit {rc}, expected {code}")
        if err_pattern is None and err.strip():
            problems.append("stderr not empty")
        if err_pattern is not None and not re.search(err_pattern, err):
            problems.append(f"stderr does not match {err_pattern!r}")
        if left != expected:
            problems.append(f"files left: extra {sorted(left - expected)}, missing {sorted(expected - left)}")
        if "check" in opts and not opts["check"](folder):
            problems.append("the result check failed")
        if problems:
            failures.append(f"{name}: {'; '.join(problems)}\n  wordloom {' '.join(args)}\n  stderr: {err}")


def check_signals():
    """A conversion waits on a FIFO that nobody writes; its output file is
    made already. A stop by each signal removes it."""
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGPIPE):
        folder = os.path.join(WORK, f"signal-{sig.name}")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        os.mkfifo(os.path.join(folder, "in.fifo"))
        p = subprocess.Popen([WORDLOOM, "convert", "--from", "txt", "in.fifo", "out.txt"], cwd=folder,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        deadline = time.time() + 60
        while time.time() < deadline and not any(n.startswith(".out.txt.") for n in os.listdir(folder)):
            time.sleep(0.02)
        hidden = [n for n in os.listdir(folder) if n.startswith(".out.txt.")]
        p.send_signal(sig)
        try:
            rc = p.wait(timeout=60)
        except subprocess.TimeoutExpired:
            p.kill()
            rc = p.wait()
        left = sorted(os.listdir(folder))
        if not hidden:
            failures.append(f"{sig.name}: no hidden output file appeared while the input was waited for")
        if rc != -sig:
            failures.append(f"{sig.name}: ended with {rc}, not by the signal; stderr: {p.stderr.read().decode()}")
        if left != ["in.fifo"]:
            failures.append(f"{sig.name}: files left {left}")
        p.stderr.close()


def check_help():
    """Every option a command takes is in its help, and every help option is taken."""
    takes = {
        "convert": ["--from", "--to", "--ansi", "--password-file", "--set-password-file", "--accept-revisions",
                    "--reject-revisions", "--pdfa", "--untagged", "--pdfua", "--title", "--pdf-user-password-file",
                    "--pdf-owner-password-file",
                    "--pdf-permissions", "--outdir", "--files-from", "--jobs", "--timeout", "--max-memory",
                    "--overwrite", "--report", "--verbose"],
        "render": ["--from", "--password-file", "--pages", "--dpi", "-o"],
        "print": ["--from", "--password-file", "--pages", "--dpi", "-o", "--printer", "--copies", "--list-printers"],
        "dump": ["--pages", "--from", "--password-file", "--runs", "--paras", "--seps", "--rows"],
        "info": ["--from", "--password-file"],
    }
    for command, options in takes.items():
        rc, out, _ = run([command, "--help"], WORK)
        shown = set(re.findall(r"(?<![\w-])(--?[a-z][a-z0-9-]*)", out))
        for o in options:
            if o not in shown:
                failures.append(f"{command} --help does not name {o}")
        for o in shown - set(options) - {"--help"}:
            failures.append(f"{command} --help names {o}, which it does not take")


os.makedirs(WORK, exist_ok=True)
check_rows()
check_signals()
check_help()
if failures:
    print("\n".join(failures), file=sys.stderr)
    sys.exit(1)
print("every failure path holds")
