#!/usr/bin/python3
"""Opens password-protected documents in LibreOffice and writes their text.

Usage: office_open_protected.py PASSWORD_FILE IN OUT.txt [PASSWORD_FILE IN OUT.txt ...]

Each password comes from the first line of its PASSWORD_FILE, never from
the command line. One LibreOffice runs headless for all documents, with a
profile of its own in a temporary folder, reached over a pipe through its
UNO bridge (its command line cannot hand it a password). OUT.txt is
written for each document LibreOffice opened and left absent for one it
refused. Exit codes: 0 done, 1 LibreOffice did not start, 2 usage, 77
LibreOffice or its Python bridge is missing.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException
except ImportError:
    sys.exit(77)


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main():
    args = sys.argv[1:]
    if not args or len(args) % 3:
        sys.stderr.write(__doc__)
        return 2
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if not office:
        return 77
    work = tempfile.mkdtemp(prefix="wl-office-")
    pipe = "wl_office_%d" % os.getpid()

    def give_up(signum, frame):
        raise TimeoutError("LibreOffice took too long")

    # LibreOffice and all it started are killed below when it hangs.
    signal.signal(signal.SIGALRM, give_up)
    signal.alarm(180)
    env = dict(os.environ, HOME=work)
    proc = subprocess.Popen(
        [office, "-env:UserInstallation=" + uno.systemPathToFileUrl(os.path.join(work, "profile")),
         "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
         "--accept=pipe,name=%s;urp;" % pipe],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        ctx = None
        for _ in range(240):
            try:
                ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except NoConnectException:
                if proc.poll() is not None:
                    return 1
                time.sleep(0.25)
        if ctx is None:
            return 1
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        for i in range(0, len(args), 3):
            with open(args[i], encoding="utf-8") as f:
                password = f.readline().rstrip("\r\n")
            src = os.path.abspath(args[i + 1])
            dst = os.path.abspath(args[i + 2])
            try:
                doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(src), "_blank", 0,
                                                   (prop("Hidden", True), prop("Password", password)))
            except Exception as e:  # a wrong password raises an argument or I/O error
                sys.stderr.write("LibreOffice could not open %s: %s\n" % (src, type(e).__name__))
                doc = None
            if doc is None:
                continue
            doc.storeToURL(uno.systemPathToFileUrl(dst),
                           (prop("FilterName", "Text (encoded)"), prop("FilterOptions", "UTF8")))
            doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass
        return 0
    finally:
        signal.alarm(0)
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            pass
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
