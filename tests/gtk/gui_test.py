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


def ribbon_rect(p, caption):
    """The rectangle the program told last for the ribbon button of that caption."""
    for line in reversed(p.seen):
        m = re.search(r' ribbon button "%s" name=\S+ rect=(\d+),(\d+),(\d+),(\d+)$' % re.escape(caption), line)
        if m:
            return tuple(int(v) for v in m.groups())
    raise AssertionError("no ribbon button %r in:\n%s" % (caption, "\n".join(p.seen[-60:])))


def wait_form(p, form, timeout=30):
    """The first frame of the next showing of the form of that name ("-" for
    dialogs): each showing is a window or popup of its own, counted from 1."""
    def first(line):
        info = painted(line)
        return info is not None and info["form"] == form and info["frames"] == 1
    return painted(p.wait_line(first, timeout=timeout))


def click(s, x, y):
    s.run(["xdotool", "mousemove", "--sync", str(x), str(y), "sleep", "0.1", "click", "1"])


def quit_discarding(s, p):
    """Ctrl+Q over unsaved changes: the question comes and its No button (the
    second of Yes, No, Cancel, 75 px wide from x 192, 37 px above the foot)
    discards them. The window's exit code."""
    s.key("ctrl+q")
    x, y, _, h = wait_form(p, "MessageForm")["geometry"]
    click(s, x + 192 + 37, y + h - 37 + 12)
    return p.stop()


def region_difference(s, work, reference, box):
    """The mean difference of a box of the screen now and of a screenshot."""
    now = os.path.join(work, "now.png")
    s.screenshot(now, box)
    ref = os.path.join(work, "ref.png")
    subprocess.run(["convert", reference, "-crop", "%dx%d+%d+%d" % (box[2], box[3], box[0], box[1]), "+repage", ref],
                   check=True)
    return mean_difference(now, ref)


def wait_back(s, work, reference, box, seconds=10):
    """Waits until a box of the screen shows what the screenshot does again."""
    end = time.monotonic() + seconds
    while True:
        diff = region_difference(s, work, reference, box)
        if diff < BOUND or time.monotonic() > end:
            return diff
        time.sleep(0.2)


def docx_xml(docx, part="word/document.xml"):
    import zipfile
    return zipfile.ZipFile(docx).read(part).decode("utf-8")


def case_edit_popups(args, work):
    """Each kind of popup of the ribbon opens at its button, is drawn there, closes on
    Escape and on a click outside, and a choice in it acts on the document."""
    doc = os.path.join(work, "new.docx")
    with XSession() as s:
        p, first = edit_session(s, args, doc, "--no-blink", "--size", "800x600")
        x0, y0, w0, h0 = first["geometry"]
        before = os.path.join(work, "before.png")
        s.screenshot(before, (0, 0, 1280, 1024))
        # A new document: the combo buttons show their actions' captions.
        kinds = [("Underline", "PopupForm"), ("Font Size arrow", "RibbonDropDown"),
                 ("Typeface arrow", "RibbonDropDown"), ("Font Color arrow", "RibbonDropDown")]
        for caption, form in kinds:
            pl, pt, pr, pb = ribbon_rect(p, caption)
            # The drop-down hangs under the whole button, not only its arrow.
            left, top, right, bottom = ribbon_rect(p, caption.replace(" arrow", ""))
            for close in ("Escape", "outside"):
                click(s, x0 + (pl + pr) // 2, y0 + (pt + pb) // 2)
                info = wait_form(p, form)
                px, py, pw, ph = info["geometry"]
                # At the anchor: under the button, the left edges together.
                assert abs(px - (x0 + left)) <= 3 and abs(py - (y0 + bottom + 1)) <= 3, (caption, info, left, bottom)
                shot = os.path.join(work, "%s-open.png" % caption.replace(" ", "_"))
                s.screenshot(shot, (0, 0, 1280, 1024))
                box = (px, py, pw, min(ph, 1024 - py))
                drawn = region_difference(s, work, before, box)
                print("%s: popup at %s, %.4f from the window under it" % (caption, info["geometry"], drawn))
                assert drawn > 0.05, (caption, drawn)
                if close == "Escape":
                    s.key("Escape")
                else:
                    click(s, x0 + 700, y0 + 500)
                diff = wait_back(s, work, before, box)
                assert diff < BOUND, (caption, close, diff)
        # A choice acts: double underline from the menu's fourth row, 20 pt from
        # the size list, typed text saved with both.
        left, top, right, bottom = ribbon_rect(p, "Underline")
        click(s, x0 + (left + right) // 2, y0 + (top + bottom) // 2)
        info = wait_form(p, "PopupForm")
        px, py = info["geometry"][:2]
        click(s, px + 30, py + 1 + 3 * 20 + 10)
        left, top, right, bottom = ribbon_rect(p, "Font Size arrow")
        click(s, x0 + (left + right) // 2, y0 + (top + bottom) // 2)
        info = wait_form(p, "RibbonDropDown")
        px, py, pw, ph = info["geometry"]
        # Ten rows show: the ninth is "20".
        click(s, px + 20, py + ph * 17 // 20)
        s.type("Doubled")
        s.key("ctrl+s")
        p.wait_line(lambda l: "saved" in l)
        s.key("ctrl+q")
        assert p.stop() == 0
    xml = docx_xml(doc)
    run = re.search(r"<w:r>(?:(?!</w:r>).)*Doubled", xml, re.S)
    assert run and re.search(r'<w:u w:val="double" ?/>', run.group(0)), xml[-1500:]
    assert re.search(r'<w:sz w:val="40" ?/>', run.group(0)), xml[-1500:]


def popup_closes(s, p, work, open_at, form, anchor, closes=("Escape", "outside"), outside=(700, 500)):
    """Opens the popup of that form name by a click, checks it is drawn at its
    anchor (its top-left corner on the screen), then that each way of closing
    gives back the screen it covered. The last showing's geometry is returned."""
    before = os.path.join(work, "before-%s.png" % form)
    s.screenshot(before, (0, 0, 1280, 1024))
    info = None
    for close in closes:
        click(s, *open_at)
        info = wait_form(p, form)
        px, py, pw, ph = info["geometry"]
        assert abs(px - anchor[0]) <= 3 and abs(py - anchor[1]) <= 3, (form, info, anchor)
        s.screenshot(os.path.join(work, "%s-open.png" % form), (0, 0, 1280, 1024))
        box = (px, py, pw, min(ph, 1024 - py))
        drawn = region_difference(s, work, before, box)
        print("%s: popup at %s, %.4f from the screen under it" % (form, info["geometry"], drawn))
        assert drawn > 0.05, (form, drawn)
        if close == "Escape":
            s.key("Escape")
        else:
            click(s, *outside)
        diff = wait_back(s, work, before, box)
        assert diff < BOUND, (form, close, diff)
    return info


def case_edit_app_menu_popups(args, work):
    """The application menu under the File tab and the Font dialog's colour
    drop-down under its box are popups above their form: drawn there, closed
    by Escape and a click outside; a colour picked in the drop-down is saved."""
    doc = os.path.join(work, "new.docx")
    with XSession() as s:
        p, first = edit_session(s, args, doc, "--no-blink", "--size", "800x600")
        x0, y0 = first["geometry"][:2]
        # The File tab is the ribbon's first, at its top-left corner; the menu
        # hangs under the tabs, whose row ends where the page's buttons start.
        top = min(ribbon_rect(p, c)[1] for c in ("Cut", "Copy"))
        popup_closes(s, p, work, (x0 + 15, y0 + 12), "RibbonAppMenu", (x0, y0 + top - 3))
        s.type("Coloured")
        s.key("ctrl+a")
        left, top, right, bottom = ribbon_rect(p, "Font dialog")
        click(s, x0 + (left + right) // 2, y0 + (top + bottom) // 2)
        dialog = wait_form(p, "-")
        dx, dy = dialog["geometry"][:2]
        # The colour box at (220, 24), 110 x 21, of the dialog; a click
        # outside lands on the dialog's empty lower left.
        box = (dx + 275, dy + 34)
        info = popup_closes(s, p, work, box, "ComboDropDown", (dx + 220, dy + 46), outside=(dx + 20, dy + 200))
        click(s, *box)
        info = wait_form(p, "ComboDropDown")
        px, py, pw, ph = info["geometry"]
        # The standard colours are the last row: the second is red.
        click(s, px + 1 + 17 + 8, py + ph - 12)
        s.screenshot(os.path.join(work, "colour-chosen.png"), (0, 0, 1280, 1024))
        s.key("Return")
        s.key("ctrl+s")
        p.wait_line(lambda l: "saved" in l)
        s.key("ctrl+q")
        assert p.stop() == 0
    xml = docx_xml(doc)
    run = re.search(r"<w:r>(?:(?!</w:r>).)*Coloured", xml, re.S)
    assert run and re.search(r'<w:color w:val="FF0000" ?/>', run.group(0)), xml[-1500:]


def case_edit_options_languages(args, work):
    """The Options dialog lists the spelling languages of the dictionaries the
    window loaded: its list opens with a row for each, drawn under the box."""
    doc = os.path.join(work, "new.docx")
    with XSession() as s:
        p, first = edit_session(s, args, doc, "--no-blink", "--size", "800x600")
        x0, y0 = first["geometry"][:2]
        l, t, r, b = ribbon_rect(p, "View tab")
        click(s, x0 + (l + r) // 2, y0 + (t + b) // 2)
        p.wait_line(lambda line: ' ribbon button "Options" ' in line)
        l, t, r, b = ribbon_rect(p, "Options")
        click(s, x0 + (l + r) // 2, y0 + (t + b) // 2)
        dialog = wait_form(p, "-")
        dx, dy = dialog["geometry"][:2]
        before = os.path.join(work, "dialog.png")
        s.screenshot(before, (0, 0, 1280, 1024))
        # The language box at (12, 82), 200 x 21, of the dialog.
        click(s, dx + 110, dy + 92)
        info = wait_form(p, "PopupForm")
        px, py, pw, ph = info["geometry"]
        s.screenshot(os.path.join(work, "languages-open.png"), (0, 0, 1280, 1024))
        assert abs(px - (dx + 12)) <= 3, (dialog, info)
        # en_US comes with the packages: its row holds a name (dark text
        # inside the frame; an empty list shows a blank row).
        inner = subprocess.run(["convert", os.path.join(work, "languages-open.png"), "-crop",
                                "%dx%d+%d+%d" % (pw - 4, 16, px + 2, py + 2), "+repage", "-colorspace", "gray",
                                "-threshold", "50%", "-negate", "-format", "%[fx:mean]", "info:"],
                               check=True, capture_output=True, text=True).stdout
        print("text in the first row: %s" % inner)
        assert float(inner) > 0.01, inner
        drawn = region_difference(s, work, before, (px, py, pw, ph))
        assert drawn > 0.05, drawn
        s.key("Escape")
        s.key("Escape")
        s.key("ctrl+q")
        assert p.stop() == 0


def case_edit_dialog_combo(args, work):
    """The Paragraph dialog's alignment list: shown under its box, Center picked by a click."""
    doc = os.path.join(work, "new.docx")
    with XSession() as s:
        p, first = edit_session(s, args, doc, "--no-blink", "--size", "800x600")
        x0, y0 = first["geometry"][:2]
        s.type("Centred")
        left, top, right, bottom = ribbon_rect(p, "Paragraph dialog")
        click(s, x0 + (left + right) // 2, y0 + (top + bottom) // 2)
        dialog = wait_form(p, "-")
        dx, dy = dialog["geometry"][:2]
        before = os.path.join(work, "dialog.png")
        s.screenshot(before, (0, 0, 1280, 1024))
        # The alignment box at (110, 28), 120 x 21, of the dialog.
        click(s, dx + 170, dy + 38)
        info = wait_form(p, "PopupForm")
        px, py, pw, ph = info["geometry"]
        assert abs(px - (dx + 110)) <= 3 and abs(py - (dy + 49)) <= 3 and pw >= 120, (dialog, info)
        s.screenshot(os.path.join(work, "list-open.png"), (0, 0, 1280, 1024))
        drawn = region_difference(s, work, before, (px, py, pw, ph))
        assert drawn > 0.05, drawn
        s.key("Escape")
        assert wait_back(s, work, before, (px, py, pw, ph)) < BOUND
        click(s, dx + 170, dy + 38)
        info = wait_form(p, "PopupForm")
        px, py = info["geometry"][:2]
        # Rows of 18 pixels under a 1-pixel frame: the second is Center.
        click(s, px + 30, py + 1 + 18 + 9)
        s.screenshot(os.path.join(work, "center-chosen.png"), (0, 0, 1280, 1024))
        s.key("Return")
        s.key("ctrl+s")
        p.wait_line(lambda l: "saved" in l)
        s.key("ctrl+q")
        assert p.stop() == 0
    assert re.search(r'<w:jc w:val="center" ?/>', docx_xml(doc)), docx_xml(doc)[-1200:]


def case_edit_print(args, work):
    """Ctrl+P: the print dialog offers "PDF file" and the queues of a private
    print server; the queue chosen gets the document as a job, and "PDF file"
    writes the file named after it; both are PDFs qpdf accepts."""
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tools"))
    from private_cups import PrivateCups
    doc = sample_copy(args, work)
    # The file chooser proposes the document's name as PDF, in its folder.
    pdf = os.path.join(work, "doc.pdf")
    with PrivateCups() as cups, XSession() as s:
        cups.start()
        device = cups.add_file_queue("wl-window")
        p = s.start([args.wordloom, "edit", doc, "--no-blink", "--size", "800x600"], extra_env=cups.env)
        painted(p.wait_line(lambda l: painted(l) is not None, timeout=60))
        # The queue: the list under "PDF file" holds it; Enter is OK.
        s.key("ctrl+p")
        dialog = wait_form(p, "PrintSetupForm")
        s.screenshot(os.path.join(work, "print-dialog.png"), dialog["geometry"])
        s.key("Down", "Return")
        end = time.monotonic() + 30
        while not (cups.queue_empty() and os.path.getsize(device) > 0):
            assert time.monotonic() < end, "no job reached the queue's device: " + cups.log()[-1500:]
            time.sleep(0.2)
        # "PDF file" (Up from the queue now chosen), then its name.
        s.key("ctrl+p")
        wait_form(p, "PrintSetupForm")
        s.key("Up", "Return")
        found = s.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Print to PDF file"],
                      capture_output=True, text=True).stdout.split()
        assert found, "no file chooser"
        time.sleep(1)
        s.screenshot(os.path.join(work, "file-chooser.png"), (0, 0, 1280, 1024))
        s.key("Return")
        end = time.monotonic() + 30
        while not os.path.exists(pdf):
            assert time.monotonic() < end, "no PDF file written"
            time.sleep(0.2)
        time.sleep(0.5)
        s.key("ctrl+q")
        assert p.stop() == 0
        for printed in (device, pdf):
            check = subprocess.run(["qpdf", "--check", printed], capture_output=True, text=True)
            assert check.returncode == 0, check.stdout + check.stderr
            text = subprocess.run(["pdftotext", printed, "-"], capture_output=True, text=True).stdout
            assert "Wordloom sample document" in text, text[:300]


def case_edit_keymap(args, work):
    """The key map's requests reach the window: Ctrl+F opens Find, Ctrl+H
    Replace, F7 the spell check at the first misspelled word."""
    doc = os.path.join(work, "new.docx")
    with XSession() as s:
        p, first = edit_session(s, args, doc, "--no-blink", "--size", "800x600")
        s.type("Good wrods here")
        shots = {}
        for key, title in (("ctrl+f", "Find and Replace"), ("ctrl+h", "Find and Replace"), ("F7", "Spell checking")):
            name = key.replace("+", "-")
            if key == "F7":
                s.key("ctrl+Home")  # the check walks on from the caret
            s.key(key)
            dialog = wait_form(p, "-")
            shots[name] = os.path.join(work, name + ".png")
            s.screenshot(shots[name], dialog["geometry"])
            titles = s.run(["xdotool", "search", "--onlyvisible", "--name", "."], capture_output=True,
                           text=True).stdout.split()
            names = [s.run(["xdotool", "getwindowname", w], capture_output=True, text=True).stdout.strip()
                     for w in titles]
            print(key, "opened", names)
            assert title in names, (key, names)
            s.key("Escape")
            time.sleep(0.5)
        assert quit_discarding(s, p) == 0


def case_edit_menus(args, work):
    """The ten menu buttons of the standard ribbon, each on its page: the menu
    shows under the button and a pick acts (the saved document tells)."""
    doc = os.path.join(work, "new.docx")
    # page, button, row picked (Show Markup lists the authors of revisions:
    # a document without any shows no menu)
    table = [("Home", "Underline", 3), ("Home", "Bullets", 1), ("Home", "Numbering", 1),
             ("Home", "Multilevel List", 1), ("Home", "Line Spacing", 3), ("Review", "Show Markup", None),
             ("Layout", "Margins", 1), ("Layout", "Size", 0), ("Layout", "Orientation", 1), ("View", "Zoom", 0)]
    with XSession() as s:
        p, first = edit_session(s, args, doc, "--no-blink", "--size", "800x600")
        x0, y0 = first["geometry"][:2]
        s.type("Listed words")
        page = "Home"
        for tab, caption, row in table:
            if tab != page:
                l, t, r, b = ribbon_rect(p, tab + " tab")
                click(s, x0 + (l + r) // 2, y0 + (t + b) // 2)
                p.wait_line(lambda line: (' ribbon button "%s" ' % caption) in line)
                page = tab
            left, top, right, bottom = ribbon_rect(p, caption)
            click(s, x0 + (left + right) // 2, y0 + (top + bottom) // 2)
            if row is None:
                time.sleep(0.7)
                continue
            info = wait_form(p, "PopupForm")
            px, py, pw, ph = info["geometry"]
            assert abs(px - (x0 + left)) <= 3 and abs(py - (y0 + bottom + 1)) <= 3, (caption, info)
            shot = os.path.join(work, "menu-%s.png" % caption.replace(" ", "_"))
            s.screenshot(shot, (px, py, pw, ph))
            print("%s: menu at %s, %s" % (caption, info["geometry"], shot))
            click(s, px + 30, py + 1 + row * 20 + 10)
            # Some picks change nothing on the screen (an author's marks shown
            # already): the next step waits for the window itself.
            time.sleep(0.7)
        s.key("ctrl+s")
        p.wait_line(lambda l: "saved" in l)
        s.key("ctrl+q")
        assert p.stop() == 0
    xml = docx_xml(doc)
    assert "<w:numPr>" in xml, xml[-1500:]
    assert re.search(r'<w:u w:val="double" ?/>', xml), xml[-1500:]
    # Narrow margins, the size's A4, then landscape: the page wider than high.
    assert re.search(r'<w:pgMar w:top="720"', xml), xml[-800:]
    size = re.search(r'<w:pgSz w:w="(\d+)" w:h="(\d+)"', xml)
    assert size and int(size.group(1)) > int(size.group(2)), xml[-800:]
    assert re.search(r'<w:spacing [^>]*w:line=', xml), xml[-1500:]


def case_edit_keyboard_road(args, work):
    """Alt, then the arrows and Enter, reach a page's menu button without the
    mouse; Escape gives the keys back to the document."""
    doc = os.path.join(work, "new.docx")
    with XSession() as s:
        p, first = edit_session(s, args, doc, "--no-blink", "--size", "800x600")
        s.type("Keys ")
        # Home, Insert, Layout; Margins, Orientation; its menu: Portrait, Landscape.
        s.key("alt")
        time.sleep(0.3)
        s.key("Right", "Right", "Down", "Right")
        s.screenshot(os.path.join(work, "road.png"), first["geometry"])
        s.key("Return")
        wait_form(p, "PopupForm")
        s.key("Down", "Down", "Return")
        time.sleep(0.5)
        s.key("Escape")
        s.type("only")
        s.key("ctrl+s")
        p.wait_line(lambda l: "saved" in l)
        s.key("ctrl+q")
        assert p.stop() == 0
    xml = docx_xml(doc)
    assert "Keys only" in re.sub(r"<[^>]+>", "", xml), xml[-1200:]
    size = re.search(r'<w:pgSz w:w="(\d+)" w:h="(\d+)"', xml)
    assert size and int(size.group(1)) > int(size.group(2)), xml[-800:]


def case_edit_ribbon_fit(args, work):
    """At 800 pixels the Home page is wider than the window: an arrow at the
    right end scrolls it, and the last button, then in the window, works."""
    doc = os.path.join(work, "new.docx")
    with XSession() as s:
        p, first = edit_session(s, args, doc, "--no-blink", "--size", "800x600")
        x0, y0, w0, h0 = first["geometry"]
        left, top, right, bottom = ribbon_rect(p, "Find Next")
        assert right > w0, ("the page fits already", right, w0)
        l, t, r, b = ribbon_rect(p, "scroll right")
        s.screenshot(os.path.join(work, "before.png"), first["geometry"])
        click(s, x0 + (l + r) // 2, y0 + (t + b) // 2)
        p.wait_line(lambda line: ' ribbon button "scroll left" ' in line)
        p.wait_line(lambda line: ' ribbon button "Find Next" ' in line)
        left, top, right, bottom = ribbon_rect(p, "Find Next")
        assert 0 <= left and right <= w0 - 16, (left, right)
        s.screenshot(os.path.join(work, "scrolled.png"), first["geometry"])
        click(s, x0 + (left + right) // 2, y0 + (top + bottom) // 2)
        # Nothing searched yet: Find Next asks what to find.
        wait_form(p, "-")
        s.key("Escape")
        s.key("ctrl+q")
        assert p.stop() == 0


def case_edit_text_fields(args, work):
    """A dialog's text field pastes another program's text, selects all of it
    with Ctrl+A and copies it to the desktop's clipboard; what it holds then
    finds the word in the document."""
    doc = os.path.join(work, "new.docx")
    src = os.path.join(work, "offered.txt")
    with open(src, "w") as f:
        f.write("needle")
    with XSession() as s:
        p, first = edit_session(s, args, doc, "--no-blink", "--size", "800x600")
        s.type("hay needle hay")
        s.key("ctrl+Home")
        holder = xclip_offer(s, "UTF8_STRING", src)
        try:
            wait_offered(s, "UTF8_STRING")
            s.key("ctrl+f")
            dialog = wait_form(p, "-")
            s.key("ctrl+v")
            time.sleep(0.5)
        finally:
            holder.proc.terminate()
            holder.stop()
        # Shift+Home selects back over the word: copied, it is the word.
        s.key("shift+Home", "ctrl+c")
        wait_offered(s, "UTF8_STRING")
        assert xclip_out(s, "UTF8_STRING").decode() == "needle", xclip_out(s, "UTF8_STRING")
        s.screenshot(os.path.join(work, "find-field.png"), dialog["geometry"])
        # Enter finds it: the word found is selected in the document, and a
        # letter typed replaces it.
        s.key("Return")
        time.sleep(0.5)
        s.key("Escape")
        s.type("X")
        s.key("ctrl+s")
        p.wait_line(lambda l: "saved" in l)
        s.key("ctrl+q")
        assert p.stop() == 0
    assert "hay X hay" in text_of(args, doc, work), text_of(args, doc, work)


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
