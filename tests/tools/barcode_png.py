"""Reads a barcode PNG written by `wordloom barcode` with nothing but the
standard library (zlib) and prints the module string of its middle row: runs
of bars and spaces measured in narrow widths ('5'..'8' bars, '0'..'3' spaces,
1 to 4 widths), the quiet zones left out. Prints the quiet zone and module
widths in pixels on a second line. Exit 1 for anything it cannot read."""
import sys
from math import gcd

from png_diff import read_png  # the one PNG decoder of the tool tests


def main():
    width, height, bpp, rows = read_png(sys.argv[1])
    row = rows[height // 2]
    dark = [row[x * bpp] < 128 for x in range(width)]
    if True not in dark:
        raise ValueError("no bars")
    first = dark.index(True)
    last = width - 1 - dark[::-1].index(True)
    runs = []
    x = first
    while x <= last:
        n = 0
        while x + n <= last and dark[x + n] == dark[x]:
            n += 1
        runs.append((dark[x], n))
        x += n
    unit = 0
    for _, n in runs:
        unit = gcd(unit, n)
    modules = ""
    for bar, n in runs:
        w = n // unit
        if not 1 <= w <= 4:
            raise ValueError("run of %d widths" % w)
        modules += chr((ord("5") if bar else ord("0")) + w - 1)
    print(modules)
    print("quiet %d %d unit %d" % (first, width - 1 - last, unit))


if __name__ == "__main__":
    try:
        main()
    except Exception as e:  # noqa: BLE001 - any failure to read is a test failure
        print("barcode_png: %s" % e, file=sys.stderr)
        sys.exit(1)
