"""Prints the share of coloured pixels of a page PNG (a channel spread over
40: photographs and drawings, never black text on white) and the box they
fill as fractions of the page: "SHARE X0 Y0 X1 Y1". Exit 1 for a file it
cannot read."""
import sys

from png_diff import read_png  # the one PNG decoder of the tool tests


def main():
    width, height, bpp, rows = read_png(sys.argv[1])
    if bpp < 3:
        print("0 0 0 0 0")
        return
    n, x0, y0, x1, y1 = 0, width, height, -1, -1
    for y, row in enumerate(rows):
        for x in range(width):
            r, g, b = row[x * bpp], row[x * bpp + 1], row[x * bpp + 2]
            if max(r, g, b) - min(r, g, b) > 40:
                n += 1
                x0, y0, x1, y1 = min(x0, x), min(y0, y), max(x1, x), max(y1, y)
    if n == 0:
        print("0 0 0 0 0")
        return
    print("%.4f %.3f %.3f %.3f %.3f" % (n / (width * height), x0 / width, y0 / height, (x1 + 1) / width,
                                        (y1 + 1) / height))


if __name__ == "__main__":
    try:
        main()
    except (OSError, ValueError) as e:
        print(e, file=sys.stderr)
        sys.exit(1)
