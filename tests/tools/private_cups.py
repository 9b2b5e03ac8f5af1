"""A private cupsd in a temporary folder (its own ServerRoot, spool and logs,
listening on a socket there, file devices allowed), for the print tests:
start() it, then add_file_queue(NAME) for a queue whose device is a file."""
import os
import pwd
import shutil
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PPD = os.path.join(HERE, "..", "fixtures", "cups", "wordloom-file.ppd")


class PrivateCups:
    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="wordloom-cups.")
        os.chmod(self.root, 0o755)
        for d in ("spool", "cache", "state", "tmp", "log", "ppd"):
            os.mkdir(os.path.join(self.root, d))
        os.chmod(os.path.join(self.root, "tmp"), 0o1777)
        self.sock = os.path.join(self.root, "cups.sock")
        self.env = dict(os.environ, CUPS_SERVER=self.sock)
        self.proc = None
        # As root the scheduler refuses to run jobs as root: the Debian "lp" user.
        if os.getuid() == 0:
            user, group = "lp", "lp"
        else:
            user = pwd.getpwuid(os.getuid()).pw_name
            group = subprocess.run(["id", "-gn"], capture_output=True, text=True).stdout.strip()
        with open(os.path.join(self.root, "cupsd.conf"), "w") as f:
            f.write("Listen %s\nLogLevel info\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                    "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n" % self.sock)
        with open(os.path.join(self.root, "cups-files.conf"), "w") as f:
            f.write("FileDevice Yes\nServerRoot {r}\nRequestRoot {r}/spool\nCacheDir {r}/cache\n"
                    "StateDir {r}/state\nTempDir {r}/tmp\nErrorLog {r}/log/error_log\n"
                    "AccessLog {r}/log/access_log\nPageLog {r}/log/page_log\nPrintcap {r}/printcap\n"
                    "User {u}\nGroup {g}\n".format(r=self.root, u=user, g=group))

    def log(self, name="error_log"):
        path = os.path.join(self.root, "log", name)
        return open(path).read() if os.path.exists(path) else ""

    def start(self, seconds=10.0):
        """Starts the scheduler; raises when it is not running in time."""
        self.proc = subprocess.Popen(["/usr/sbin/cupsd", "-f", "-c", os.path.join(self.root, "cupsd.conf"),
                                      "-s", os.path.join(self.root, "cups-files.conf")], env=self.env)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.proc.poll() is not None:
                raise AssertionError("cupsd exited %d: %s" % (self.proc.returncode, self.log()[-2000:]))
            p = subprocess.run(["lpstat", "-r"], env=self.env, capture_output=True, text=True)
            if "scheduler is running" in p.stdout:
                return
            time.sleep(0.1)
        raise AssertionError("the scheduler was not running within %g s" % seconds)

    def add_file_queue(self, name):
        """A queue of our own driver description (its one filter passes the PDF
        through to the device: a raw queue writes nothing to a file); returns the
        device file."""
        out = os.path.join(self.root, name + ".prn")
        # The scheduler writes a file device only when the file is there.
        open(out, "wb").close()
        os.chmod(out, 0o666)
        subprocess.run(["lpadmin", "-p", name, "-E", "-v", "file://" + out, "-P", PPD], env=self.env, check=True,
                       capture_output=True, timeout=60)
        return out

    def queue_empty(self):
        return subprocess.run(["lpstat", "-o"], env=self.env, capture_output=True, text=True).stdout.strip() == ""

    def close(self):
        if self.proc:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
