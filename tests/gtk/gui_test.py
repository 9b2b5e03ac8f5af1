"""The GTK host under Xvfb, one case per run: gui_test.py CASE --probe EXE --work DIR."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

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


def wait_offered(s, target, seconds=60):
    """Waits until the clipboard's owner offers a target: a copy or another program's
    offer is taken by the X server in its own time, later still on a loaded machine."""
    s.run(["sh", "-c", "for i in $(seq %d); do xclip -selection clipboard -o -t TARGETS 2>/dev/null"
           " | grep -qx '%s' && exit 0; sleep 0.1; done; exit 1" % (seconds * 10, target)])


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
            wait_offered(s, "text/rtf")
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
            wait_offered(s, "text/rtf")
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


def case_probe_modal(args, work):
    with XSession() as s:
        p, out, _ = probe_session(s, args, work)
        s.key("ctrl+m")
        # The message box is a window of its own, transient for the probe's.
        found = s.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Probe question"],
                      capture_output=True, text=True).stdout.split()
        assert found, "no window for the modal form"
        prop = s.run(["xprop", "-id", found[0], "WM_TRANSIENT_FOR"], capture_output=True, text=True).stdout
        assert "window id" in prop, prop
        # The probe's window takes no input meanwhile; Escape answers Cancel.
        s.key("Escape")
        line = p.wait_line(lambda l: "modal returned" in l)
        assert line.endswith("returned 2"), line
        # Back in the probe's window, typing reaches the memo again.
        s.type("after")
        assert save_and_read(p, s, out) == "after"
        s.key("ctrl+q")
        assert p.stop() == 0


def case_probe_wayland(args, work):
    """A headless weston session: the window opens and paints on Wayland
    (positions unknown there: -1), and the probe saves and quits."""
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    env.pop("DISPLAY", None)
    weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--socket=wl-wordloom", "--idle-time=0",
                               "--no-config"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.exists(os.path.join(runtime, "wl-wordloom")):
                break
            time.sleep(0.05)
        env.update(WAYLAND_DISPLAY="wl-wordloom", GDK_BACKEND="wayland", GSK_RENDERER="cairo", GTK_A11Y="none",
                   GDK_DEBUG="gl-disable")
        out = os.path.join(work, "saved.txt")
        r = subprocess.run([args.probe, "--out", out, "--size", "300x120", "--save-after-paint"], env=env,
                           capture_output=True, text=True, timeout=60)
        assert r.returncode == 0, r.stderr
        info = [painted(l) for l in r.stderr.splitlines() if painted(l)]
        assert info and info[0]["geometry"] == (-1, -1, 300, 120), r.stderr
        assert os.path.exists(out), r.stderr
    finally:
        weston.terminate()
        weston.wait(timeout=10)


# --- wordloom edit ----------------------------------------------------------

def sample_copy(args, work, name="doc.docx"):
    path = os.path.join(work, name)
    shutil.copy(args.sample, path)
    return path


def text_of(args, docx, work):
    out = os.path.join(work, os.path.basename(docx) + ".txt")
    subprocess.run([args.wordloom, "convert", docx, out], check=True, capture_output=True)
    with open(out, encoding="utf-8") as f:
        return f.read()


def edit_session(s, args, doc, *extra):
    p = s.start([args.wordloom, "edit", doc] + list(extra))
    first = painted(p.wait_line(lambda l: painted(l) is not None, timeout=60))
    return p, first


def case_edit_typing(args, work):
    doc = sample_copy(args, work)
    before = text_of(args, doc, work)
    with XSession() as s:
        p, _ = edit_session(s, args, doc)
        s.type(TYPED)
        s.key("Return")
        # GTK's simple input method: Ctrl+Shift+U, the hex digits, space.
        s.key("ctrl+shift+u", "e", "9", "space")
        s.key("ctrl+s")
        p.wait_line(lambda l: "saved" in l)
        s.key("ctrl+q")
        assert p.stop() == 0
    text = text_of(args, doc, work)
    assert TYPED in text, text[:400]
    assert "\u00e9" in text and "\u00e9" not in before, text[:400]
    # The rest of the document is still there.
    tail = before.strip().splitlines()[-1]
    assert tail in text, tail


def edit_compare(args, work, scale):
    doc = sample_copy(args, work)
    with XSession(scale=scale) as s:
        p, first = edit_session(s, args, doc, "--no-blink", "--size", "640x480")
        assert first["scale"] == scale, first
        s.type(TYPED)
        info = painted(p.wait_line(lambda l: painted(l, len(TYPED)) is not None))
        x, y, w, h = info["geometry"]
        shot = os.path.join(work, "window.png")
        s.screenshot(shot, info["geometry"])
        # Saved first: closing with changes asks what to do with them.
        s.key("ctrl+s")
        p.wait_line(lambda l: "saved" in l)
        s.key("ctrl+q")
        assert p.stop() == 0
    twin = os.path.join(work, "headless.png")
    subprocess.run([args.wordloom, "edit", sample_copy(args, work, "twin.docx"), "--headless", "--no-blink",
                    "--size", "%dx%d" % (w // scale, h // scale), "--scale", str(scale), "--type", TYPED,
                    "--screenshot", twin], check=True)
    diff = mean_difference(shot, twin)
    print("mean difference %.5f (bound %.5f), geometry %s" % (diff, BOUND, info["geometry"]))
    assert diff < BOUND, diff


def window_titles(s):
    found = subprocess.run(["xdotool", "search", "--name", "Wordloom"], env=s.env, capture_output=True, text=True)
    titles = []
    for wid in found.stdout.split():
        name = subprocess.run(["xdotool", "getwindowname", wid], env=s.env, capture_output=True, text=True)
        titles.append(name.stdout.strip())
    return titles


def wait_titles(s, pred, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        titles = window_titles(s)
        if pred(titles):
            return titles
        time.sleep(0.2)
    raise AssertionError("no such windows: %r" % window_titles(s))


def case_edit_close_prompt(args, work):
    doc = sample_copy(args, work)
    with XSession() as s:
        p, _ = edit_session(s, args, doc)
        wait_titles(s, lambda t: "doc.docx - Wordloom" in t)
        s.type("x")
        # The title marks unsaved changes.
        wait_titles(s, lambda t: "*doc.docx - Wordloom" in t)
        s.key("ctrl+q")
        # The question comes; Cancel (Escape) keeps the window and the changes.
        wait_titles(s, lambda t: "Wordloom" in t)
        s.key("Escape")
        wait_titles(s, lambda t: "Wordloom" not in t and "*doc.docx - Wordloom" in t)
        time.sleep(0.5)
        assert p.proc.poll() is None, "the window closed"
        s.key("ctrl+s")
        p.wait_line(lambda l: "saved" in l)
        wait_titles(s, lambda t: "doc.docx - Wordloom" in t)
        s.key("ctrl+q")
        assert p.stop() == 0


def case_edit_screenshot(args, work):
    edit_compare(args, work, 1)


def case_edit_hidpi(args, work):
    edit_compare(args, work, 2)


def case_edit_clipboard(args, work):
    doc = sample_copy(args, work)
    with XSession() as s:
        p, _ = edit_session(s, args, doc)
        s.key("ctrl+a", "ctrl+c")
        wait_offered(s, "text/rtf")
        text = xclip_out(s, "UTF8_STRING").decode()
        html = xclip_out(s, "text/html").decode()
        rtf = xclip_out(s, "text/rtf")
        first = text_of(args, doc, work).strip().splitlines()[0]
        assert first in text, (first, text[:200])
        assert "<html" in html.lower() and first.split()[0] in html, html[:300]
        assert rtf.startswith(b"{\\rtf"), rtf[:100]
        # Another program's RTF pastes formatted.
        src = os.path.join(work, "in.rtf")
        with open(src, "wb") as f:
            f.write(b"{\\rtf1\\ansi {\\b Bold paste}\\par}")
        holder = xclip_offer(s, "text/rtf", src)
        try:
            wait_offered(s, "text/rtf")
            s.key("ctrl+End", "ctrl+v", "ctrl+s")
            p.wait_line(lambda l: "saved" in l)
        finally:
            holder.proc.terminate()
            holder.stop()
        s.key("ctrl+q")
        assert p.stop() == 0
    html_out = os.path.join(work, "pasted.html")
    subprocess.run([args.wordloom, "convert", doc, html_out], check=True, capture_output=True)
    with open(html_out, encoding="utf-8") as f:
        page = f.read()
    # The pasted run keeps its bold: the class of its span says so.
    m = re.search(r'<span class="(\w+)">Bold paste</span>', page)
    assert m, page[-800:]
    rule = re.search(r"\." + m.group(1) + r" *\{([^}]*)\}", page)
    assert rule and ("font-weight: 700" in rule.group(1) or "bold" in rule.group(1)), rule and rule.group(1)


def ribbon_button(p, name):
    """The rectangle (left, top, right, bottom) the program told for a ribbon button."""
    for line in p.seen:
        m = re.search(r' ribbon button ".*" name=%s rect=(\d+),(\d+),(\d+),(\d+)$' % re.escape(name), line)
        if m:
            return tuple(int(v) for v in m.groups())
    raise AssertionError("no ribbon button %s in:\n%s" % (name, "\n".join(p.seen[-40:])))


def bold_runs(docx):
    """The texts of the bold runs of a DOCX's body."""
    import zipfile
    xml = zipfile.ZipFile(docx).read("word/document.xml").decode("utf-8")
    runs = re.findall(r"<w:r>(.*?)</w:r>|<w:r [^>]*>(.*?)</w:r>", xml, re.S)
    out = []
    for a, b in runs:
        r = a or b
        props = re.search(r"<w:rPr>(.*?)</w:rPr>", r, re.S)
        if props and re.search(r"<w:b/>|<w:b w:val=\"(1|true|on)\"/>", props.group(1)):
            out.append("".join(re.findall(r"<w:t[^>]*>(.*?)</w:t>", r, re.S)))
    return out


def case_edit_ribbon(args, work):
    """A click at the centre of the ribbon's bold button, then typing: bold text saved."""
    doc = os.path.join(work, "new.docx")  # not there: the editor starts empty
    with XSession() as s:
        p, first = edit_session(s, args, doc, "--no-blink", "--size", "800x600")
        left, top, right, bottom = ribbon_button(p, "Bold")
        x0, y0 = first["geometry"][:2]
        cx, cy = x0 + (left + right) // 2, y0 + (top + bottom) // 2
        s.run(["xdotool", "mousemove", "--sync", str(cx), str(cy), "click", "1"])
        s.type("Bold words")
        info = painted(p.wait_line(lambda l: painted(l, len("Bold words")) is not None))
        shot = os.path.join(work, "ribbon.png")
        s.screenshot(shot, info["geometry"])
        s.key("ctrl+s")
        p.wait_line(lambda l: "saved" in l)
        s.key("ctrl+q")
        assert p.stop() == 0
    print("bold button at %d,%d (rect %s), screenshot %s" % (cx, cy, (left, top, right, bottom), shot))
    bold = bold_runs(doc)
    assert "Bold words" in "".join(bold), bold
    assert "Bold words" in text_of(args, doc, work)


def case_edit_headless(args, work):
    # The twin needs no display: type, save and read back.
    doc = sample_copy(args, work)
    out = os.path.join(work, "out.docx")
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    subprocess.run([args.wordloom, "edit", doc, "--headless", "--type", "Headless words", "--key", "ctrl+s",
                    "--save-as", out], check=True, env=env)
    assert "Headless words" in text_of(args, out, work)


def case_edit_without_gtk(args, work):
    # A tool with no wordloom-edit beside it, as a build without GTK installs it.
    alone = os.path.join(work, "alone")
    os.makedirs(alone)
    tool = os.path.join(alone, "wordloom")
    shutil.copy(args.wordloom, tool)
    r = subprocess.run([tool, "edit", sample_copy(args, work)], capture_output=True, text=True)
    assert r.returncode == 2, (r.returncode, r.stderr)
    assert "built without GTK" in r.stderr, r.stderr



def case_embed_typing(args, work):
    """The writer widget inside a plain GTK window of another program."""
    doc = sample_copy(args, work)
    out = os.path.join(work, "embedded.docx")
    with XSession() as s:
        p = s.start([args.embed, doc, out])
        s.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Embedded Wordloom"], capture_output=True)
        p.wait_line(lambda l: "gtk-embed: shown" in l)
        s.type(TYPED)
        # The widget's "modified" property and its notification.
        p.wait_line(lambda l: "gtk-embed: modified 1" in l)
        s.run(["xdotool", "search", "--sync", "--name", r"\*Embedded Wordloom"], capture_output=True)
        s.key("ctrl+s")
        p.wait_line(lambda l: "gtk-embed: modified 0" in l)
        saved = p.wait_line(lambda l: "saved" in l)
        # Every typed character moved the caret ("caret-moved").
        moves = int(re.search(r"after (\d+) caret moves", saved).group(1))
        assert moves >= len(TYPED), saved
        s.key("ctrl+q")
        assert p.stop() == 0
    assert TYPED in text_of(args, out, work)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("case")
    ap.add_argument("--probe")
    ap.add_argument("--wordloom")
    ap.add_argument("--sample")
    ap.add_argument("--embed")
    ap.add_argument("--work", required=True)
    args = ap.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    globals()["case_" + args.case](args, args.work)
    print("ok", args.case)


if __name__ == "__main__":
    main()
