#!/usr/bin/env python3
"""Draws the launchers' icons and writes them as .ico files beside this script.

kalduwin.ico: 32x32, 256 colours: a sun with a planet on a tilted orbit, under a night sky.
veranwin.ico: 32x32, 16 colours: a comet with its tail, over a dark blue field.

Both are drawn from the shapes below, pixel by pixel, with no image library.
  make_icons.py                 writes both .ico files
  make_icons.py --check         fails unless the committed files are exactly what it draws
  make_icons.py --preview DIR   also writes 8x enlarged PNG previews into DIR
"""

import argparse
import math
import os
import struct
import sys
import zlib

SIZE = 32
HERE = os.path.dirname(os.path.abspath(__file__))
CORNER_RADIUS = 5.0

# The 16 colours of the classic Windows palette, in index order.
VGA_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def inside_rounded_square(x, y):
    """True for the pixel centres inside the icon's rounded square."""
    cx = min(max(x, CORNER_RADIUS), SIZE - CORNER_RADIUS)
    cy = min(max(y, CORNER_RADIUS), SIZE - CORNER_RADIUS)
    return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER_RADIUS ** 2


def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def steps(t, count):
    """t in [0, 1] rounded to one of `count` levels, which keeps the colour count small."""
    return round(min(max(t, 0.0), 1.0) * (count - 1)) / (count - 1)


STARS = [(5, 6), (11, 3), (26, 4), (29, 11), (4, 22), (23, 27), (15, 28), (27, 19), (8, 13)]


def kalduwin_pixel(x, y):
    """Colour at pixel centre (x, y), or None where the icon is transparent."""
    if not inside_rounded_square(x, y):
        return None
    # Night sky, darker at the top.
    colour = mix((8, 12, 40), (40, 60, 140), steps(y / SIZE, 24))
    if (int(x), int(y)) in STARS:
        colour = (230, 235, 255)
    # Orbit: an ellipse tilted by 25 degrees around the sun.
    sx, sy = 16.0, 16.5
    angle = math.radians(-25)
    u = (x - sx) * math.cos(angle) - (y - sy) * math.sin(angle)
    v = (x - sx) * math.sin(angle) + (y - sy) * math.cos(angle)
    ring = math.hypot(u / 13.0, v / 6.0)
    if abs(ring - 1.0) < 0.07:
        colour = mix((120, 200, 230), (200, 240, 255), steps(1.0 - abs(ring - 1.0) / 0.07, 6))
    # Sun: yellow core fading to orange at its edge.
    r = math.hypot(x - sx, y - sy)
    if r < 6.5:
        colour = mix((255, 250, 180), (240, 120, 20), steps(r / 6.5, 16))
    # Planet on the orbit, lit from the sun.
    px = sx + 13.0 * math.cos(math.radians(35)) * math.cos(angle) + 6.0 * math.sin(
        math.radians(35)) * math.sin(angle)
    py = sy - 13.0 * math.cos(math.radians(35)) * math.sin(angle) + 6.0 * math.sin(
        math.radians(35)) * math.cos(angle)
    rp = math.hypot(x - px, y - py)
    if rp < 3.0:
        light = ((sx - px) * (x - px) + (sy - py) * (y - py)) / (3.0 * math.hypot(sx - px, sy - py))
        colour = mix((20, 70, 60), (90, 210, 150), steps(0.5 + light, 8))
    return colour


def veranwin_pixel(x, y):
    """Colour at pixel centre (x, y) before mapping to the 16 colours, or None."""
    if not inside_rounded_square(x, y):
        return None
    colour = (0, 0, 128)
    if (int(x), int(y)) in STARS[:6]:
        colour = (192, 192, 192)
    # Comet head at the upper right, tail widening towards the lower left.
    hx, hy = 23.0, 9.0
    dx, dy = x - hx, y - hy
    along = (-dx + dy * 0.8) / math.hypot(1.0, 0.8)  # distance along the tail
    across = (dx * 0.8 + dy) / math.hypot(1.0, 0.8)
    if 0.0 < along < 22.0 and abs(across) < 1.6 + along * 0.12:
        outer = abs(across) > 0.8 + along * 0.06
        colour = (0, 128, 128) if outer or along > 14.0 else (0, 255, 255)
    r = math.hypot(dx, dy)
    if r < 4.2:
        colour = (255, 255, 0) if r > 3.0 else (255, 255, 255)
    # A small red planet below the tail.
    if math.hypot(x - 25.0, y - 24.5) < 3.2:
        colour = (255, 0, 0) if (x - 25.0) + (y - 24.5) < 1.5 else (128, 0, 0)
    return colour


def nearest(palette, colour):
    return min(range(len(palette)),
               key=lambda i: sum((palette[i][k] - colour[k]) ** 2 for k in range(3)))


def render(pixel):
    """Rows top to bottom of RGB tuples (None for transparent)."""
    return [[pixel(x + 0.5, y + 0.5) for x in range(SIZE)] for y in range(SIZE)]


def kalduwin_image():
    rows = render(kalduwin_pixel)
    used = sorted({c for row in rows for c in row if c is not None})
    palette = [(0, 0, 0)] + [c for c in used if c != (0, 0, 0)]
    if len(palette) > 256:
        raise SystemExit("kalduwin: %d colours, more than 256" % len(palette))
    palette += [(0, 0, 0)] * (256 - len(palette))
    index = {c: i for i, c in reversed(list(enumerate(palette)))}
    return palette, [[None if c is None else index[c] for c in row] for row in rows]


def veranwin_image():
    rows = render(veranwin_pixel)
    return VGA_16, [[None if c is None else nearest(VGA_16, c) for c in row] for row in rows]


def ico_bytes(palette, indexes, bits):
    """A one-image .ico file: header, directory entry, BITMAPINFOHEADER, palette, colour bits
    (rows bottom to top, each padded to 4 bytes) and the 1-bit transparency mask."""
    colour_rows = []
    mask_rows = []
    for row in reversed(indexes):
        values = [0 if i is None else i for i in row]
        if bits == 8:
            line = bytes(values)
        else:
            line = bytes((values[k] << 4) | values[k + 1] for k in range(0, SIZE, 2))
        colour_rows.append(line + b"\0" * (-len(line) % 4))
        mask = 0
        for i in row:
            mask = (mask << 1) | (1 if i is None else 0)
        mask_rows.append(mask.to_bytes(SIZE // 8, "big"))
    pixels = b"".join(colour_rows) + b"".join(mask_rows)
    colours = 1 << bits
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, bits, 0, len(pixels), 0, 0,
                       colours, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    image = info + table + pixels
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, colours if colours < 256 else 0, 0, 1, bits,
                        len(image), 6 + 16)
    return header + entry + image


def png_bytes(palette, indexes, scale):
    """An enlarged RGB PNG of the image, transparent pixels shown in grey."""
    raw = b""
    for row in indexes:
        line = b"".join(bytes(palette[i] if i is not None else (160, 160, 160)) * scale
                        for i in row)
        raw += (b"\0" + line) * scale

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    side = SIZE * scale
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


ICONS = [("kalduwin", kalduwin_image, 8), ("veranwin", veranwin_image, 4)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--preview")
    args = parser.parse_args()
    stale = []
    for name, image, bits in ICONS:
        palette, indexes = image()
        data = ico_bytes(palette, indexes, bits)
        path = os.path.join(HERE, name + ".ico")
        if args.check:
            with open(path, "rb") as f:
                if f.read() != data:
                    stale.append(path)
        else:
            with open(path, "wb") as f:
                f.write(data)
        if args.preview:
            with open(os.path.join(args.preview, name + ".png"), "wb") as f:
                f.write(png_bytes(palette, indexes, 8))
    if stale:
        print("not what make_icons.py draws: " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
