#!/usr/bin/env python3
"""Turns entities.tables into a C++ array: sorted by name (byte order), so the
reader finds a name by binary search, and the HTML 4 subset for the encoder."""
import sys

src, out = sys.argv[1], sys.argv[2]
rows = []
for line in open(src, encoding="ascii"):
    line = line.strip()
    if not line or line.startswith("#"):
        continue
    parts = line.split()
    name, cps = parts[0], parts[1:]
    html4 = cps and cps[-1] == "4"
    if html4:
        cps = cps[:-1]
    units = []
    for cp in cps:
        v = int(cp, 16)
        if v > 0xFFFF:
            v -= 0x10000
            units += [0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF)]
        else:
            units.append(v)
    assert 1 <= len(units) <= 4, line
    rows.append((name.encode(), units, html4))
rows.sort(key=lambda r: r[0])
with open(out, "w", encoding="ascii") as f:
    f.write("// Generated from formats/html/tables/entities.tables; do not edit.\n")
    for name, units, html4 in rows:
        u = ", ".join("0x%04X" % x for x in units)
        f.write('{"%s", %d, {%s}, %s},\n' % (name.decode(), len(units), u, "true" if html4 else "false"))
