"""Compares the pictures of a DOCX we saved with those of its source, with
nothing but the standard library: every picture the source's story parts use
is in the saved package's word/media with equal bytes, and each of those is
stored once. Prints "N pictures" and exits 0, or names what differs and
exits 1."""
import re
import sys
import zipfile


def used_media(z):
    """The bytes of each media part that a relationship of a story part names."""
    out = {}
    for rels in z.namelist():
        m = re.match(r"word/_rels/(document|header\d*|footer\d*)\.xml\.rels$", rels)
        if not m:
            continue
        part = z.read("word/" + m.group(1) + ".xml").decode("utf-8")
        for rid, target in re.findall(r'Id="([^"]+)"[^>]*Target="(media/[^"]+)"',
                                      z.read(rels).decode("utf-8")):
            if re.search(r'(r:embed|r:id)="' + re.escape(rid) + '"', part):
                out["word/" + target] = z.read("word/" + target)
    return out


def main():
    src = zipfile.ZipFile(sys.argv[1])
    ours = zipfile.ZipFile(sys.argv[2])
    want = used_media(src)
    stored = [n for n in ours.namelist() if n.startswith("word/media/")]
    have = [ours.read(n) for n in stored]
    bad = False
    for name, data in want.items():
        if data not in have:
            print("missing or changed: " + name)
            bad = True
    if len(set(have)) != len(have):
        print("a picture is stored more than once")
        bad = True
    if len(have) != len(set(want.values())):
        print("%d pictures stored, the source uses %d" % (len(have), len(set(want.values()))))
        bad = True
    if bad:
        sys.exit(1)
    print("%d pictures" % len(have))


if __name__ == "__main__":
    main()
