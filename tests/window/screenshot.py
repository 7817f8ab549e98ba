#!/usr/bin/env python3
"""Compares a screenshot of the plug-in's window with the content's rendered picture.

    screenshot.py check SHOT.ppm REFERENCE.png
        Finds the editor in the screenshot and checks it against the reference: a few pixels
        where the look is fixed (colour stripe, section headers and their triangles, strip
        accent bars and panels, the title's colours, the logo) and the picture as a whole.
    screenshot.py crop SHOT.ppm REFERENCE.png OUT.png
        Writes the editor's part of the screenshot as a PNG.

Only the standard library: PPM as ImageMagick's import writes it, PNG as JUCE writes it.
"""

import struct
import sys
import zlib


class Image:
    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows  # rows of (r, g, b) tuples

    def at(self, x, y):
        return self.rows[y][x]


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError(path + ": not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    rows = []
    for y in range(height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        rows.append([tuple(row[i:i + 3]) for i in range(0, width * 3, 3)])
    return Image(width, height, rows)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        raise ValueError(path + ": only 8-bit RGB or RGBA, not interlaced")
    channels = 4 if colour_type == 6 else 3
    stride = width * channels
    raw = zlib.decompress(idat)
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upper_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else upper_left)
                line[i] = (line[i] + predictor) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
        previous = line
    return Image(width, height, rows)


def write_png(path, image):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in image.rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def difference(a, b):
    return max(abs(a[i] - b[i]) for i in range(3))


# Points of the content (all sections open, 860 x 678) whose colour the look fixes: the
# stripe's four segments, the three header bars and their open triangles, the four strips'
# accent bars and panels, and the MASTER panel.
FIXED_POINTS = [
    (100, 45), (300, 45), (500, 45), (750, 45),
    (400, 60), (400, 210), (400, 570),
    (20, 63), (20, 211), (20, 572),
    (111, 227), (322, 227), (533, 227), (744, 227),
    (208, 543), (419, 543), (630, 543), (841, 543),
    (560, 659),
]


def locate(shot, reference):
    """The offset of the editor in the screenshot. Every fixed point lies inside a plain area,
    so a few neighbouring offsets match them all; of those, the one that matches the whole
    picture best (on a grid of samples, edges included) wins."""
    ax, ay = FIXED_POINTS[0]
    anchor = reference.at(ax, ay)
    candidates = []
    for y in range(ay, shot.height - (reference.height - ay) + 1):
        row = shot.rows[y]
        for x in range(ax, shot.width - (reference.width - ax) + 1):
            if difference(row[x], anchor) > 2:
                continue
            dx, dy = x - ax, y - ay
            if all(difference(shot.at(px + dx, py + dy), reference.at(px, py)) <= 2 for px, py in FIXED_POINTS):
                candidates.append((dx, dy))
    if not candidates:
        return None
    samples = [(x, y) for y in range(0, reference.height, 3) for x in range(0, reference.width, 3)]

    def score(offset):
        dx, dy = offset
        return sum(1 for x, y in samples if difference(shot.at(x + dx, y + dy), reference.at(x, y)) <= 8)

    return max(candidates, key=score)


def check(shot_path, reference_path):
    shot, reference = read_ppm(shot_path), read_png(reference_path)
    offset = locate(shot, reference)
    if offset is None:
        print("the editor is not in the screenshot")
        return 1
    dx, dy = offset
    print("editor at +%d+%d" % (dx, dy))

    # The title's white and orange letters and the grey logo, as the picture has them.
    for colour, area, name in [((255, 255, 255), (16, 0, 90, 44), "white title letters"),
                               ((255, 184, 70), (16, 0, 120, 44), "the orange N"),
                               ((166, 166, 166), (790, 0, 70, 44), "the logo")]:
        x0, y0, w, h = area
        wanted = [(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w) if reference.at(x, y) == colour]
        shown = sum(1 for x, y in wanted if difference(shot.at(x + dx, y + dy), colour) <= 2)
        print("%s: %d of %d pixels" % (name, shown, len(wanted)))
        if len(wanted) < 10 or shown < 0.9 * len(wanted):
            print("%s differ" % name)
            return 1

    # The whole picture: anti-aliased edges may differ a little between renderers.
    close = sum(1 for y in range(reference.height) for x in range(reference.width)
                if difference(shot.at(x + dx, y + dy), reference.at(x, y)) <= 24)
    share = close / float(reference.width * reference.height)
    print("pixels within 24 levels of the picture: %.2f %%" % (100.0 * share))
    if share < 0.995:
        print("the window differs from the picture")
        return 1
    return 0


def crop(shot_path, reference_path, out_path):
    shot, reference = read_ppm(shot_path), read_png(reference_path)
    offset = locate(shot, reference)
    if offset is None:
        print("the editor is not in the screenshot")
        return 1
    dx, dy = offset
    rows = [shot.rows[y + dy][dx:dx + reference.width] for y in range(reference.height)]
    write_png(out_path, Image(reference.width, reference.height, rows))
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    if len(sys.argv) == 5 and sys.argv[1] == "crop":
        sys.exit(crop(sys.argv[2], sys.argv[3], sys.argv[4]))
    print(__doc__)
    sys.exit(2)
