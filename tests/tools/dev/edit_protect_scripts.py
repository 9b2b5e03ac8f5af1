#!/usr/bin/env python3
"""Seeded random "wordloom dev edit" scripts over a protected document: 200
scripts, each a few paragraphs, an editable range and a dozen random edits
with a dump after each. Every script must run without a crash or an editor
error, and after every step the paragraphs wholly outside the editable range
(counted from the document's start and from its end), the text before the
range in its first paragraph and the text after it in its last must be as
they were. Ranges begin and end inside runs, at their edges and nowhere
(empty); edits include replacements and pastes, which meet those edges.
Bookmarks are put, moved and deleted before protection, and put among the
edits (each of a new name: protection may keep a bookmark from moving or
going, and a refused line would end the script): every bookmark the dump
lists stands in a paragraph there is, within its text. A step that puts one
cuts the runs it stands in, so the check of the text outside the range skips
that step.

Usage: edit_protect_scripts.py WORDLOOM [SEED]
"""
import random
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

WORDLOOM = sys.argv[1]
SEED = int(sys.argv[2]) if len(sys.argv) > 2 else 76
WORDS = ["alpha beta", "gamma", "delta epsilon zeta", "eta", "theta iota"]
KEYS = ["VK_BACK", "VK_DELETE", "VK_RETURN", "ctrl+VK_BACK", "ctrl+VK_DELETE", "shift+VK_LEFT", "shift+VK_RIGHT",
        "VK_LEFT", "VK_RIGHT", "VK_HOME", "VK_END", "ctrl+VK_UP", "ctrl+VK_DOWN", "ctrl+X", "ctrl+V", "ctrl+C",
        "VK_TAB", "shift+VK_DOWN"]


def bookmark(rng, paras, names, delete=True):
    """A bookmark of one of names put (a point or a range in one paragraph;
    a name in use moves) or deleted."""
    name = rng.choice(names)
    if delete and rng.random() < 0.25:
        return f"unbookmark {name}"
    p = rng.randrange(len(paras))
    c = rng.randint(1, 3)
    if rng.random() < 0.3:
        return f"bookmark {name} {p}.{c}"
    return f"bookmark {name} {p}.{c} {p}.{rng.randint(c, 4)}"


def script(rng):
    """The lines, and the indexes of the steps (dumps after the first) that
    put or move a bookmark."""
    paras = [rng.choice(WORDS) for _ in range(rng.randint(2, 4))]
    lines = [f"para {p}" for p in paras]
    lines += [bookmark(rng, paras, ["m1", "M2"]) for _ in range(rng.randint(0, 3))]
    own = set()
    a = rng.randrange(len(paras))
    b = rng.randrange(a, len(paras))
    ca = rng.randint(1, len(paras[a]) + 1)
    cb = rng.randint(ca if a == b else 1, len(paras[b]) + 1)
    lines.append(f"protect {a}.{ca} {b}.{cb}")
    lines.append("dump")
    for step in range(1, 13):
        k = rng.randrange(7)
        p = rng.randrange(len(paras))
        pos = f"{p}.{rng.randint(1, 4)}"
        if k == 0:
            lines.append(f"caret {pos}")
        elif k == 1:
            q = rng.randrange(len(paras))
            lines.append(f"select {pos} {q}.{rng.randint(1, 4)}")
        elif k == 2:
            lines.append("type " + rng.choice(["x", "yz", " w"]))
        elif k == 3 and rng.random() < 0.5:
            lines.append("replaceall " + rng.choice(["a", "beta", "eta", "t"]) + " " + rng.choice(["Q", "qq", "e"]))
        elif k == 3:
            lines.append("clip " + rng.choice(["p", "pq r", "p\\nq"]))
            lines.append("key ctrl+V")
        elif k == 6:
            lines.append(bookmark(rng, paras, [f"n{step}"], delete=False))
            own.add(step)
        else:
            lines.append("key " + rng.choice(KEYS))
        lines.append("dump")
    return lines, own


def parse(out):
    """The dumps in order: (paragraph lines, editable range, bookmark
    positions)."""
    dumps, paras, rng, marks = [], [], None, []
    for line in out.splitlines():
        m = re.match(r"^(\d+):", line)
        if m and int(m.group(1)) == 0 and (paras or rng):
            dumps.append((paras, rng, marks))
            paras, rng, marks = [], None, []
        if m:
            paras.append(line)
        elif line.startswith("editable "):
            a, b = line.split()[1].split("-")
            rng = (tuple(int(x) for x in a.split(".")), tuple(int(x) for x in b.split(".")))
        elif line.startswith("bookmark "):
            marks += line.split()[2].split("-")
    if paras:
        dumps.append((paras, rng, marks))
    return dumps


ATOM = {"<tab>": "\t", "<br>": "\v", "<page>": "\f", "<pict>": "\x01", "<noteref>": "\x02"}


def plain(line):
    """The text of a dump line (its runs' texts, an atom one character), or
    None for a line that is not a paragraph of runs (a table)."""
    m = re.match(r"^\d+:(.*)$", line)
    if not m or m.group(1).startswith(" table"):
        return None
    out = []
    for t in re.finditer(r'"((?:[^"\\]|\\.)*)"|<[a-z]+>', m.group(1)):
        out.append(ATOM.get(t.group(0), "?") if t.group(1) is None else re.sub(r"\\(.)", r"\1", t.group(1)))
    return "".join(out)


def check(job):
    lines, own = job
    p = subprocess.run([WORDLOOM, "dev", "edit", "\n".join(lines)], capture_output=True, timeout=60)
    text = "\n".join(lines)
    err = p.stderr.decode(errors="replace")
    # A join inside the range may take away a paragraph a later line names:
    # the script stops there, and its steps so far are checked.
    if p.returncode != 0 and not (p.returncode == 1 and err.startswith("wordloom: Not a paragraph")):
        return f"exit {p.returncode}: {err[-400:]}\nscript:\n{text}"
    dumps = parse(p.stdout.decode(errors="replace"))
    for step, (paras, _, marks) in enumerate(dumps):
        for mark in marks:
            item, char = (int(x) for x in mark.split("."))
            t = plain(paras[item]) if item < len(paras) else None
            if t is None or not 1 <= char <= len(t) + 1:
                return f"step {step}: a bookmark at {mark} stands nowhere\n{paras}\nscript:\n{text}"
    for step in range(1, len(dumps)):
        (before, rng, _), (after, _, _) = dumps[step - 1], dumps[step]
        if rng is None:
            return f"step {step}: the editable range went\nscript:\n{text}"
        if step in own:
            continue
        (fa, ca), (fb, cb) = rng
        tail = len(before) - 1 - fb
        if after[:fa] != before[:fa]:
            return f"step {step}: a paragraph before the range changed\n{before}\n{after}\nscript:\n{text}"
        if tail and [l.split(":", 1)[1] for l in after[-tail:]] != [l.split(":", 1)[1] for l in before[-tail:]]:
            return f"step {step}: a paragraph after the range changed\n{before}\n{after}\nscript:\n{text}"
        pb, pa = plain(before[fa]), plain(after[fa]) if fa < len(after) else None
        if pb is not None and (pa is None or pa[: ca - 1] != pb[: ca - 1]):
            return f"step {step}: the text before the range changed\n{before}\n{after}\nscript:\n{text}"
        lb = plain(before[fb])
        la = plain(after[len(after) - 1 - tail]) if len(after) - 1 - tail >= 0 else None
        if lb is not None:
            keep = len(lb) - (cb - 1)
            if la is None or keep > len(la) or (keep > 0 and la[-keep:] != lb[-keep:]):
                return f"step {step}: the text after the range changed\n{before}\n{after}\nscript:\n{text}"
    return None


rng = random.Random(SEED)
scripts = [script(rng) for _ in range(200)]
with ThreadPoolExecutor(3) as pool:
    problems = [r for r in pool.map(check, scripts) if r]
if problems:
    for pr in problems[:3]:
        print(pr, file=sys.stderr)
    print(f"{len(problems)} of {len(scripts)} scripts fail", file=sys.stderr)
    sys.exit(1)
print(f"{len(scripts)} protected edit scripts hold")
