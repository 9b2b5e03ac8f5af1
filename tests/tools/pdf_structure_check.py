#!/usr/bin/python3
"""Checks the marked content and structure tree of a tagged PDF.

    pdf_structure_check.py FILE.pdf

- every BDC/BMC ... EMC sequence opens and closes at the same q/Q depth and
  inside the same BT/ET text object (or outside any), and never stays open
  at the end of a page;
- every MCID of a page's content has exactly one parent element in the
  tree, every marked-content reference of the tree names an MCID the page
  has, and the page's ParentTree entry gives that same parent;
- artifacts carry no MCID; every kid element names its parent (/P);
- an element's /Lang differs from the language around it (its ancestors'
  or the catalog's): a span names its language only where it changes;
- reading order: the pages of the tree's marked content, walked in tree
  order, never go back (a note is read apart: within each note, and in the
  text outside notes; a table row split over pages counts as its first and
  last page, as its second cell starts on the page where the first began;
  a sequence that paints nothing reads nothing and is left out).

Prints the element types in tree order and "ok", or the faults and exits 1.
Needs Debian's python3-pikepdf (run by /usr/bin/python3).
"""
import sys

import pikepdf


PAINT = {"Tj", "TJ", "'", '"', "Do", "f", "F", "f*", "S", "s", "B", "B*", "b", "b*", "sh", "BI"}


def content_marks(page, faults, pno, empty):
    """MCIDs of one page, checking how sequences nest with q/Q and BT/ET;
    adds to empty the MCIDs whose sequence paints nothing."""
    mcids = []
    painted = []  # per open sequence: (MCID or None, painted anything)
    q = 0
    in_text = False
    stack = []  # (q depth, in text) of each open sequence
    for operands, op in pikepdf.parse_content_stream(page):
        op = str(op)
        if op == "q":
            q += 1
        elif op == "Q":
            if stack and stack[-1][0] == q:
                faults.append("page %d: Q closes the q a marked sequence opened in" % pno)
            q -= 1
        elif op == "BT":
            in_text = True
        elif op == "ET":
            if stack and stack[-1][1]:
                faults.append("page %d: ET inside a marked sequence opened in the text object" % pno)
            in_text = False
        elif op in PAINT:
            painted = [(m, True) for m, _ in painted]
        elif op in ("BDC", "BMC"):
            stack.append((q, in_text))
            mcid = None
            if op == "BDC" and len(operands) == 2 and isinstance(operands[1], pikepdf.Dictionary):
                props = operands[1]
                tag = str(operands[0])
                if "/MCID" in props:
                    if tag == "/Artifact":
                        faults.append("page %d: an artifact with an MCID" % pno)
                    mcids.append(int(props.MCID))
                    mcid = int(props.MCID)
            painted.append((mcid, False))
        elif op == "EMC":
            if not stack:
                faults.append("page %d: EMC without BDC" % pno)
                continue
            oq, ot = stack.pop()
            mcid, done = painted.pop()
            if mcid is not None and not done:
                empty.add((pno - 1, mcid))
            if oq != q or ot != in_text:
                faults.append("page %d: a marked sequence closes at another q depth or text object" % pno)
    if stack:
        faults.append("page %d: %d marked sequences left open" % (pno, len(stack)))
    return mcids


def main():
    pdf = pikepdf.open(sys.argv[1])
    faults = []
    root = pdf.Root
    if "/StructTreeRoot" not in root:
        print("no structure tree")
        return 1
    if not ("/MarkInfo" in root and bool(root.MarkInfo.get("/Marked", False))):
        faults.append("the catalog has no /MarkInfo <</Marked true>>")
    page_no = {}
    content = {}
    empty = set()  # (page, MCID) of sequences that paint nothing: they read nothing
    for i, page in enumerate(pdf.pages):
        page_no[page.objgen] = i
        content[i] = content_marks(page, faults, i + 1, empty)
        if len(set(content[i])) != len(content[i]):
            faults.append("page %d: an MCID used twice" % (i + 1))
    tree_root = root.StructTreeRoot
    parent_tree = {}
    nums = tree_root.ParentTree.get("/Nums", pikepdf.Array())
    for k in range(0, len(nums) - 1, 2):
        parent_tree[int(nums[k])] = nums[k + 1]
    owners = {}  # (page, mcid) -> element objgen
    types = []
    pages_in_order = {None: []}  # per note (None: the text outside notes)

    catalog_lang = str(root.get("/Lang", "")).lower()

    def walk(elem, parent, depth, note=None, row=None, lang=catalog_lang):
        if depth > 200:
            faults.append("the tree is deeper than 200")
            return
        types.append(str(elem.get("/S", "?")).lstrip("/"))
        if "/Lang" in elem:
            own = str(elem.Lang).lower()
            if own == lang:
                faults.append("a %s names the language around it (%s)" % (types[-1], own))
            lang = own
        if parent is not None and elem.get("/P") is not None and elem.P.objgen != parent.objgen:
            faults.append("an element names another parent")
        if types[-1] == "Note":
            note = elem.objgen
            row = None
            pages_in_order.setdefault(note, [])
        if types[-1] == "TR" and row is None:
            pages = []
            walk_kids(elem, depth, note, pages, lang)
            if pages:
                pages_in_order[note].extend([min(pages), max(pages)])
            return
        walk_kids(elem, depth, note, row, lang)

    def walk_kids(elem, depth, note, row, lang):
        kids = elem.get("/K")
        if kids is None:
            return
        if not isinstance(kids, pikepdf.Array):
            kids = [kids]
        for kid in kids:
            if isinstance(kid, int):
                pg = elem.get("/Pg")
                key = (page_no.get(pg.objgen, -1) if pg is not None else -1, int(kid))
            elif isinstance(kid, pikepdf.Dictionary) and kid.get("/Type") == "/MCR":
                key = (page_no.get(kid.Pg.objgen, -1), int(kid.MCID))
            elif isinstance(kid, pikepdf.Dictionary) and kid.get("/Type") == "/OBJR":
                continue
            elif isinstance(kid, pikepdf.Dictionary):
                walk(kid, elem, depth + 1, note, row, lang)
                continue
            else:
                continue
            if key in owners:
                faults.append("MCID %d of page %d has two parents" % (key[1], key[0] + 1))
            owners[key] = elem.objgen
            if key not in empty:
                (row if row is not None else pages_in_order[note]).append(key[0])

    top = tree_root.K
    for elem in (top if isinstance(top, pikepdf.Array) else [top]):
        walk(elem, None, 0)
    for i, mcids in content.items():
        page = pdf.pages[i]
        sp = page.obj.get("/StructParents")
        for m in mcids:
            if (i, m) not in owners:
                faults.append("MCID %d of page %d has no parent" % (m, i + 1))
            elif sp is None or int(sp) not in parent_tree:
                faults.append("page %d has no ParentTree entry" % (i + 1))
            else:
                arr = parent_tree[int(sp)]
                if m >= len(arr) or arr[m].objgen != owners[(i, m)]:
                    faults.append("the ParentTree of page %d names another parent for MCID %d" % (i + 1, m))
    for (p, m) in owners:
        if m not in content.get(p, []):
            faults.append("the tree refers to MCID %d of page %d, which the page lacks" % (m, p + 1))
    for seq in pages_in_order.values():
        if any(b < a for a, b in zip(seq, seq[1:])):
            faults.append("the tree's reading order goes back a page")
    print(" ".join(types))
    for f in faults[:50]:
        print(f)
    if faults:
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
