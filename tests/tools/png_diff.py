"""Mean absolute difference (0..255) of two PNG files of one size, compared
as grey levels averaged over blocks of 4 x 4 pixels, so that two rasterizers'
anti-aliasing of the same page counts little and a line or a word out of
place counts much. Read with the standard library only; prints the figure
and exits 1 when it is not below the limit given as third argument (or the
sizes differ)."""
import sys
import zlib
import struct


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG: " + path)
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace != 0 or color not in (0, 2, 4, 6):
                raise ValueError("unsupported PNG layout")
            bpp = {0: 1, 2: 3, 4: 2, 6: 4}[color]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def grey(row, bpp, width):
    if bpp >= 3:
        return [(row[x * bpp] + row[x * bpp + 1] + row[x * bpp + 2]) / 3.0 for x in range(width)]
    return [row[x * bpp] for x in range(width)]


def blocks(rows, bpp, width, height, n=4):
    g = [grey(r, bpp, width) for r in rows]
    out = []
    for by in range(0, height - n + 1, n):
        for bx in range(0, width - n + 1, n):
            out.append(sum(sum(g[y][bx:bx + n]) for y in range(by, by + n)) / (n * n))
    return out


def main():
    w1, h1, b1, r1 = read_png(sys.argv[1])
    w2, h2, b2, r2 = read_png(sys.argv[2])
    if (w1, h1) != (w2, h2):
        print("sizes differ: %dx%d and %dx%d" % (w1, h1, w2, h2))
        sys.exit(1)
    a, b = blocks(r1, b1, w1, h1), blocks(r2, b2, w2, h2)
    mean = sum(abs(p - q) for p, q in zip(a, b)) / max(1, len(a))
    print("mean difference %.3f" % mean)
    sys.exit(0 if mean < float(sys.argv[3]) else 1)


if __name__ == "__main__":
    try:
        main()
    except Exception as e:  # noqa: BLE001 - any failure to read is a test failure
        print("png_diff: %s" % e, file=sys.stderr)
        sys.exit(1)
