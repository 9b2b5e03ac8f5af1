"""An X session of our own for the GUI tests: Xvfb on a display it picks
itself (-displayfd), optionally a window manager, the environment GTK is
run with, and programs whose stderr lines are watched. Everything started
here is stopped by its process id."""

import os
import queue
import subprocess
import threading
import time

SCREEN = "1280x1024x24"


class Program:
    """A started program; its stderr lines arrive in a queue."""

    def __init__(self, args, env):
        self.proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stderr:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def wait_line(self, pred, timeout=30.0):
        """The first new line for which pred is true; raises on timeout or exit."""
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise AssertionError("timed out waiting; lines seen:\n" + "\n".join(self.seen[-40:]))
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                raise AssertionError("program ended (%s); lines:\n%s" % (self.proc.wait(), "\n".join(self.seen[-40:])))
            self.seen.append(line)
            if pred(line):
                return line

    def stop(self, timeout=10.0):
        if self.proc.poll() is None:
            try:
                return self.proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        return self.proc.wait()


class XSession:
    def __init__(self, window_manager=False, scale=1):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                                     pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ)
        self.env.update(DISPLAY=self.display, GDK_BACKEND="x11", GSK_RENDERER="cairo", GTK_A11Y="none",
                        GTK_IM_MODULE="gtk-im-context-simple", NO_AT_BRIDGE="1")
        # The cairo renderer draws; GL is not even probed, since Mesa's driver,
        # loaded and unloaded again, leaves allocations the leak checker can
        # no longer name by their library.
        self.env["GDK_DEBUG"] = "gl-disable"
        self.env.pop("WAYLAND_DISPLAY", None)
        if scale != 1:
            self.env["GDK_SCALE"] = str(scale)
        self.wm = None
        if window_manager:
            self.wm = subprocess.Popen(["matchbox-window-manager", "-use_titlebar", "no"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.5)

    def start(self, args, extra_env=None):
        env = dict(self.env)
        env.update(extra_env or {})
        return Program(args, env)

    def run(self, args, **kw):
        return subprocess.run(args, env=self.env, check=True, **kw)

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "30", text])

    def key(self, *keys):
        self.run(["xdotool", "key", "--delay", "30"] + list(keys))

    def screenshot(self, path, geometry):
        x, y, w, h = geometry
        self.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", path])

    def close(self):
        for p in (self.wm, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def mean_difference(a, b):
    """ImageMagick's mean absolute error of two images, 0..1 per channel."""
    r = subprocess.run(["/usr/bin/compare", "-metric", "MAE", a, b, "null:"], capture_output=True, text=True)
    if r.returncode not in (0, 1):
        raise AssertionError("compare failed: " + r.stderr)
    # "123.4 (0.00188)"
    return float(r.stderr.split("(")[1].split(")")[0])


def painted(line, chars=None):
    """The fields of a "painted" line, or None for other lines."""
    if " painted " not in line:
        return None
    fields = dict(kv.split("=", 1) for kv in line.split(" painted ", 1)[1].split())
    info = {"chars": int(fields["chars"]), "frames": int(fields["frames"]), "scale": int(fields["scale"]),
            "geometry": tuple(int(v) for v in fields["geometry"].split(",")), "form": fields.get("form", "-")}
    if chars is not None and info["chars"] < chars:
        return None
    return info
