#!/usr/bin/env python3
"""Draws the program icon: a handheld with a ledger on its screen and an arrow
leading out of it. Writes program.ico (one 32 by 32 image, 32-bit colour with
alpha and an AND mask) next to this script. Run it again after changing a shape."""

import os
import struct

SIZE = 32
SUBSAMPLES = 4  # per axis, for smooth edges

BODY = (47, 74, 122, 255)
BODY_EDGE = (28, 44, 76, 255)
SCREEN = (214, 230, 200, 255)
INK = (60, 72, 60, 255)
BUTTON = (150, 170, 205, 255)
ARROW = (46, 158, 62, 255)
ARROW_EDGE = (24, 96, 34, 255)


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x < right and top <= y < bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def in_arrow(x, y, grow):
    shaft = 14 - grow <= x < 25 and 17 - grow <= y < 22 + grow
    # Head: a triangle from (24, 11) and (24, 28) to its tip at (31, 19.5).
    head = False
    if 24 - grow <= x <= 31 + grow:
        half = (31 + grow - x) * (8.5 + grow) / (7 + grow)
        head = abs(y - 19.5) <= half
    return shaft or head


def colour_at(x, y):
    colour = (0, 0, 0, 0)
    if in_rounded_rect(x, y, 2, 1, 22, 31, 4):
        colour = BODY_EDGE
    if in_rounded_rect(x, y, 3, 2, 21, 30, 3):
        colour = BODY
    if 5 <= x < 19 and 4 <= y < 19:
        colour = SCREEN
        if 7 <= x < 17 and any(row <= y < row + 1 for row in (7, 10, 13, 16)):
            colour = INK
    for bx in (8.5, 15.5):
        if (x - bx) ** 2 + (y - 24.5) ** 2 <= 2.2 ** 2:
            colour = BUTTON
    if in_arrow(x, y, 1):
        colour = ARROW_EDGE
    if in_arrow(x, y, 0):
        colour = ARROW
    return colour


def render():
    pixels = []
    step = 1.0 / SUBSAMPLES
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUBSAMPLES):
                for sx in range(SUBSAMPLES):
                    r, g, b, a = colour_at(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    total[0] += r * a
                    total[1] += g * a
                    total[2] += b * a
                    total[3] += a
            count = SUBSAMPLES * SUBSAMPLES
            alpha = total[3] / count
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(total[i] / total[3]) for i in range(3)) + (round(alpha),))
        pixels.append(row)
    return pixels


def ico_bytes(pixels):
    # The image is a bottom-up DIB of twice the height: colour rows, then the mask.
    colour = b"".join(
        bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_row_bytes = 4  # 32 bits, already a multiple of 4 bytes
    mask = bytearray()
    for row in reversed(pixels):
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (31 - x)
        mask += bits.to_bytes(mask_row_bytes, "big")
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "program.ico")
    with open(path, "wb") as out:
        out.write(ico_bytes(render()))


if __name__ == "__main__":
    main()
