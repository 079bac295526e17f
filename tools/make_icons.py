#!/usr/bin/env python3
"""Draws the program icon (res/dorvex.ico) and the folder browser's drag
cursor (res/drag.cur) as 32-bit images with alpha and a matching mask.

Run from the repository root: python3 tools/make_icons.py
"""
import math
import struct
import sys
from pathlib import Path

SUPERSAMPLE = 4


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def in_round_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def icon_colour(x, y):
    """Colour (r, g, b, a) of the icon at (x, y) in 0..1 units: a monitor whose
    screen shows a landscape and a calendar page."""
    colour = None
    # Stand: neck and foot.
    if 0.43 <= x <= 0.57 and 0.72 <= y <= 0.86:
        colour = (70, 78, 92, 255)
    if in_round_rect(x, y, 0.26, 0.84, 0.74, 0.92, 0.03):
        colour = (58, 66, 80, 255)
    # Bezel and screen.
    if in_round_rect(x, y, 0.04, 0.08, 0.96, 0.76, 0.08):
        colour = (40, 47, 60, 255)
    if 0.10 <= x <= 0.90 and 0.14 <= y <= 0.70:
        t = (y - 0.14) / 0.56
        colour = mix((48, 112, 210, 255), (160, 210, 246, 255), t)
        if (x - 0.30) ** 2 + (y - 0.32) ** 2 <= 0.075 ** 2:
            colour = (255, 206, 64, 255)
        if y >= 0.55 + 0.06 * math.sin(x * 6.0):
            colour = mix((72, 168, 84, 255), (40, 120, 56, 255), (y - 0.5) / 0.2)
        # Calendar page: red header, white sheet, grey day marks.
        if 0.54 <= x <= 0.82 and 0.22 <= y <= 0.52:
            colour = (250, 250, 250, 255)
            if y <= 0.30:
                colour = (214, 52, 52, 255)
            else:
                col = (x - 0.57) / 0.055
                row = (y - 0.34) / 0.055
                if 0 <= col < 4 and 0 <= row < 3 and col % 1 < 0.6 and row % 1 < 0.6:
                    colour = (120, 120, 130, 255)
    return colour or (0, 0, 0, 0)


# The arrow of the drag cursor, pixel by pixel: X outline, o fill.
ARROW = [
    "X",
    "XX",
    "XoX",
    "XooX",
    "XoooX",
    "XooooX",
    "XoooooX",
    "XooooooX",
    "XoooooooX",
    "XooooooooX",
    "XoooooooooX",
    "XooooooXXXXX",
    "XoooXooX",
    "XooXXooX",
    "XoX  XooX",
    "XX   XooX",
    "X     XooX",
    "      XooX",
    "       XX",
]


def cursor_colour(x, y):
    """Colour of the drag cursor at (x, y) in pixels of a 32 x 32 cursor: the
    arrow with a small picture card below and to its right."""
    row, col = int(y), int(x)
    if row < len(ARROW) and col < len(ARROW[row]) and ARROW[row][col] != " ":
        return (0, 0, 0, 255) if ARROW[row][col] == "X" else (255, 255, 255, 255)
    if 15 <= x <= 31 and 19 <= y <= 31:
        if x < 16 or x > 30 or y < 20 or y > 30:
            return (0, 0, 0, 255)
        if 17 <= x <= 29 and 21 <= y <= 29:
            if y >= 27 - 1.2 * math.sin((x - 17) * 0.5):
                return (60, 150, 70, 255)
            return (70, 140, 225, 255)
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


def render(size, colour_at, scale):
    """Rows top to bottom of (b, g, r, a), each pixel averaged over a grid of
    samples; colours are averaged with premultiplied alpha."""
    rows = []
    step = 1.0 / SUPERSAMPLE
    for py in range(size):
        row = []
        for px in range(size):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    r, g, b, a = colour_at((px + (sx + 0.5) * step) * scale, (py + (sy + 0.5) * step) * scale)
                    w = a / 255.0
                    total[0] += r * w
                    total[1] += g * w
                    total[2] += b * w
                    total[3] += a
            n = SUPERSAMPLE * SUPERSAMPLE
            alpha = total[3] / n
            if alpha < 1:
                row.append((0, 0, 0, 0))
                continue
            cover = alpha / 255.0 * n
            r, g, b = (round(min(255.0, c / cover)) for c in total[:3])
            row.append((b, g, r, round(alpha)))
        rows.append(row)
    return rows


def dib(rows):
    """BITMAPINFOHEADER (double height), bottom-up BGRA pixels, AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes(channel for pixel in row for channel in pixel) for row in reversed(rows))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + pixels + bytes(mask)


def icon_file(kind, images):
    """ICO (kind 1) or CUR (kind 2) file from (size, rows, hotspot) images."""
    directory = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, rows, hotspot in images:
        blob = dib(rows)
        planes, bits = hotspot if kind == 2 else (1, 32)
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, planes, bits, len(blob), offset)
        data += blob
        offset += len(blob)
    return directory + entries + data


def main():
    res = Path(sys.argv[1] if len(sys.argv) > 1 else "res")
    icons = [(s, render(s, icon_colour, 1.0 / s), None) for s in (16, 24, 32, 48)]
    (res / "dorvex.ico").write_bytes(icon_file(1, icons))
    cursor = [(32, render(32, cursor_colour, 1.0), (0, 0))]
    (res / "drag.cur").write_bytes(icon_file(2, cursor))


if __name__ == "__main__":
    main()
