#!/usr/bin/env python3
"""Printing to a real print-server queue: a private cupsd in a temporary
folder (its own ServerRoot, spool and logs, listening on a socket there,
file devices allowed) with one queue, wl-file, whose device is a file.

1. `wordloom print IN --printer wl-file` puts a PDF into the device file
   that passes `qpdf --check` and has the text of the document.
2. A job made to fail after its first page (the probe) is cancelled: the
   queue (`lpstat -o`) is empty within 10 s and nothing reached the device.
3. The queue chosen in the print-setup form becomes the current printer:
   the print component, naming no printer, prints the document there.

Fails, never skips, when cupsd cannot start.
usage: cups_print.py WORDLOOM PROBE SAMPLE.docx
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from private_cups import PrivateCups  # noqa: E402

WORDLOOM, PROBE, SAMPLE = sys.argv[1:4]


def fail(msg):
    print("FAIL: " + msg, file=sys.stderr)
    sys.exit(1)


def run(args, env, check=True):
    p = subprocess.run(args, env=env, capture_output=True, text=True, timeout=120)
    if check and p.returncode != 0:
        fail("%s exited %d: %s%s" % (" ".join(args), p.returncode, p.stdout, p.stderr))
    return p


def poll(what, test, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if test():
            return
        time.sleep(0.1)
    fail(what + " within %g s" % seconds)


def main():
    for tool in ("/usr/sbin/cupsd", "lpadmin", "lpstat", "qpdf", "pdftotext"):
        if not shutil.which(tool):
            fail(tool + " is missing (scripts/setup.sh installs it)")
    cups = PrivateCups()
    sock, env = cups.sock, cups.env
    # 0. No server at the socket yet: the listing says so and names none.
    p = run([WORDLOOM, "print", "--list-printers"], env, check=False)
    if p.returncode == 0 or p.stdout.strip() or "No print server answers at " + sock not in p.stderr:
        fail("--list-printers without a server gave %d: %r %r" % (p.returncode, p.stdout, p.stderr))
    p = run([PROBE, "--setup", "wl-file"], env, check=False)
    if "offered: PDF file" not in p.stdout or "note: No print server answers at " + sock not in p.stdout:
        fail("the print setup without a server: " + p.stdout + p.stderr)
    try:
        try:
            cups.start()
            out = cups.add_file_queue("wl-file")
        except (AssertionError, subprocess.CalledProcessError) as e:
            fail(str(e))

        listed = run([WORDLOOM, "print", "--list-printers"], env).stdout.split()
        if "wl-file" not in listed:
            fail("--list-printers gave %r" % listed)
        # The print-setup form offers the server's queues after the PDF file.
        p = run([PROBE, "--setup", "wl-file"], env, check=False)
        if p.returncode != 0 or "offered: PDF file\noffered: wl-file" not in p.stdout:
            fail("the print setup did not offer wl-file: " + p.stdout + p.stderr)

        # 1. A document through the queue.
        run([WORDLOOM, "print", SAMPLE, "--printer", "wl-file", "--copies", "2"], env)
        poll("the job did not leave the queue",
             lambda: run(["lpstat", "-o"], env).stdout.strip() == "" and os.path.getsize(out) > 0)
        check = run(["qpdf", "--check", out], env, check=False)
        if check.returncode != 0:
            fail("qpdf --check of the printed file: " + check.stdout + check.stderr)
        text = run(["pdftotext", out, "-"], env).stdout
        if "Wordloom sample document" not in text:
            fail("the printed PDF lacks the sample's title: %r" % text[:300])
        log = cups.log("page_log")

        # 2. A job that fails after its first page is cancelled.
        open(out, "wb").close()
        p = run([PROBE, "wl-file"], env, check=False)
        if p.returncode != 0:
            fail("the fault probe: " + p.stdout + p.stderr)
        poll("lpstat -o was not empty", lambda: run(["lpstat", "-o"], env).stdout.strip() == "")
        if os.path.getsize(out) != 0:
            fail("a cancelled job reached the device")
        # 3. The queue chosen in print setup is the current printer: the
        # print component, naming none, prints to it.
        p = run([PROBE, "--use", "wl-file"], env, check=False)
        if p.returncode != 0 or "current: wl-file" not in p.stdout:
            fail("printing to the chosen queue: " + p.stdout + p.stderr)
        poll("the chosen queue's job did not reach the device",
             lambda: run(["lpstat", "-o"], env).stdout.strip() == "" and os.path.getsize(out) > 0)
        text = run(["pdftotext", out, "-"], env).stdout
        if "Printed where print setup chose" not in text:
            fail("the chosen queue printed %r" % text[:300])
        # Unknown queues are refused clearly.
        p = run([WORDLOOM, "print", SAMPLE, "--printer", "no-such-queue"], env, check=False)
        if p.returncode == 0 or "There is no printer no-such-queue" not in p.stderr:
            fail("an unknown queue gave %d: %s" % (p.returncode, p.stderr))
        print("cups: printed through wl-file, cancelled the failing job, printed to the queue print setup chose" + (" (page log kept)" if log else ""))
    finally:
        cups.close()


main()
