"""The GTK host under Xvfb, one case per run: gui_test.py CASE --probe EXE --work DIR."""

import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from xsession import XSession, mean_difference, painted  # noqa: E402

TYPED = "Typed under Xvfb"
BOUND = 2 / 255


def probe_session(s, args, work, size="400x200"):
    out = os.path.join(work, "saved.txt")
    p = s.start([args.probe, "--out", out, "--size", size])
    first = painted(p.wait_line(lambda l: painted(l) is not None))
    return p, out, first


def save_and_read(p, s, out):
    s.key("ctrl+s")
    p.wait_line(lambda l: "saved" in l)
    with open(out, encoding="utf-8", newline="") as f:
        return f.read()


def case_probe_typing(args, work):
    with XSession() as s:
        p, out, _ = probe_session(s, args, work)
        s.type(TYPED)
        s.key("Return")
        s.type("second")
        text = save_and_read(p, s, out)
        assert text == TYPED + "\r\nsecond", repr(text)
        s.key("ctrl+q")
        assert p.stop() == 0


def case_probe_input_method(args, work):
    with XSession() as s:
        p, out, _ = probe_session(s, args, work)
        # GTK's simple input method: Ctrl+Shift+U, the hex digits, space.
        s.key("ctrl+shift+u", "e", "9", "space")
        s.type("t")
        text = save_and_read(p, s, out)
        assert text == "\u00e9t", repr(text)
        s.key("ctrl+q")
        assert p.stop() == 0


def compare_with_headless(args, work, scale):
    with XSession(scale=scale) as s:
        p, out, first = probe_session(s, args, work)
        assert first["scale"] == scale, first
        s.type(TYPED)
        info = painted(p.wait_line(lambda l: painted(l, len(TYPED)) is not None))
        x, y, w, h = info["geometry"]
        assert (w, h) == (400 * scale, 200 * scale), info
        shot = os.path.join(work, "window.png")
        s.screenshot(shot, info["geometry"])
        twin = os.path.join(work, "headless.png")
        subprocess.run([args.probe, "--headless", "--type", TYPED, "--size", "%dx%d" % (w, h), "--screenshot", twin],
                       check=True)
        diff = mean_difference(shot, twin)
        print("mean difference %.5f (bound %.5f), geometry %s" % (diff, BOUND, info["geometry"]))
        assert diff < BOUND, diff
        s.key("ctrl+q")
        assert p.stop() == 0


def case_probe_screenshot(args, work):
    compare_with_headless(args, work, 1)


def case_probe_hidpi(args, work):
    compare_with_headless(args, work, 2)


def xclip_out(s, target):
    return s.run(["xclip", "-selection", "clipboard", "-o", "-t", target], capture_output=True).stdout


def xclip_offer(s, target, path):
    """xclip holding the clipboard in the foreground (-quiet), stopped by its pid."""
    return s.start(["xclip", "-quiet", "-selection", "clipboard", "-i", "-t", target, path])


def case_probe_clipboard(args, work):
    with XSession() as s:
        p, out, _ = probe_session(s, args, work)
        s.type("Copied é")
        s.key("ctrl+c")
        # Each format converted when asked for.
        assert xclip_out(s, "UTF8_STRING").decode() == "Copied é"
        html = xclip_out(s, "text/html").decode()
        assert "<b>Copied é</b>" in html and not html.startswith("Version:"), html
        assert xclip_out(s, "text/rtf") == b"{\\rtf1\\ansi {\\b Copied \xc3\xa9}}"
        # Another program's RTF.
        rtf = os.path.join(work, "in.rtf")
        with open(rtf, "wb") as f:
            f.write(b"{\\rtf1 {\\i Pasted}}")
        holder = xclip_offer(s, "text/rtf", rtf)
        try:
            s.run(["sh", "-c", "for i in $(seq 50); do xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -q text/rtf && exit 0; sleep 0.1; done; exit 1"])
            s.key("ctrl+v")
            line = p.wait_line(lambda l: "pasted" in l)
            assert "rtf={\\rtf1 {\\i Pasted}}" in line, line
        finally:
            holder.proc.terminate()
            holder.stop()
        # An offer past 64 MB is refused with the size warning.
        big = os.path.join(work, "big.rtf")
        with open(big, "wb") as f:
            f.truncate(100 << 20)
        holder = xclip_offer(s, "text/rtf", big)
        try:
            s.run(["sh", "-c", "for i in $(seq 50); do xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -q text/rtf && exit 0; sleep 0.1; done; exit 1"])
            s.key("ctrl+v")
            warning = p.wait_line(lambda l: "warning" in l)
            assert "larger than 64 MB" in warning, warning
            line = p.wait_line(lambda l: "pasted" in l)
            assert "rtf= " in line, line
        finally:
            holder.proc.terminate()
            holder.stop()
        os.remove(big)
        s.key("ctrl+q")
        assert p.stop() == 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("case")
    ap.add_argument("--probe")
    ap.add_argument("--work", required=True)
    args = ap.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    globals()["case_" + args.case](args, args.work)
    print("ok", args.case)


if __name__ == "__main__":
    main()
