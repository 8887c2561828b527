#!/usr/bin/env python3
"""Draws the designer's icon and cursor files (32 x 32, 32-bit colour with an
AND mask) into this folder: router.ico, switch.ico, Pc04.ico, serial.ico and
Cross03.cur. Run it again after changing a drawing."""
import math
import os
import struct

N = 32


def canvas():
    return [[(0, 0, 0, 0) for _ in range(N)] for _ in range(N)]


def put(img, x, y, c):
    if 0 <= x < N and 0 <= y < N:
        img[y][x] = c


def rect(img, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            put(img, x, y, c)


def ellipse(img, cx, cy, rx, ry, c):
    for y in range(N):
        for x in range(N):
            if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0:
                put(img, x, y, c)


def line(img, x0, y0, x1, y1, c, w=1):
    steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
    for i in range(steps + 1):
        t = i / steps
        x = x0 + (x1 - x0) * t
        y = y0 + (y1 - y0) * t
        for dx in range(w):
            for dy in range(w):
                put(img, int(round(x)) + dx - w // 2, int(round(y)) + dy - w // 2, c)


def arrow(img, x0, y0, x1, y1, c):
    line(img, x0, y0, x1, y1, c, 2)
    ang = math.atan2(y1 - y0, x1 - x0)
    for side in (-1, 1):
        a = ang + math.pi + side * 0.6
        line(img, x1, y1, x1 + 4 * math.cos(a), y1 + 4 * math.sin(a), c, 2)


BLUE = (30, 90, 160, 255)
DARK = (15, 50, 100, 255)
WHITE = (255, 255, 255, 255)
GREY = (150, 150, 150, 255)
SCREEN = (70, 140, 210, 255)
RED = (200, 20, 20, 255)
BLACK = (0, 0, 0, 255)


def router():
    img = canvas()
    ellipse(img, 16, 20, 15, 8, DARK)
    rect(img, 1, 12, 30, 20, BLUE)
    ellipse(img, 16, 12, 15, 8, BLUE)
    arrow(img, 9, 9, 4, 13, WHITE)
    arrow(img, 23, 15, 28, 11, WHITE)
    arrow(img, 18, 8, 22, 5, WHITE)
    arrow(img, 14, 16, 10, 19, WHITE)
    return img


def switch():
    img = canvas()
    rect(img, 1, 8, 30, 24, BLUE)
    rect(img, 1, 22, 30, 24, DARK)
    arrow(img, 6, 12, 25, 12, WHITE)
    arrow(img, 25, 18, 6, 18, WHITE)
    return img


def pc():
    img = canvas()
    rect(img, 3, 2, 28, 21, GREY)
    rect(img, 5, 4, 26, 19, SCREEN)
    rect(img, 13, 22, 18, 25, GREY)
    rect(img, 7, 26, 24, 29, GREY)
    return img


def serial():
    img = canvas()
    pts = [(3, 6), (14, 14), (10, 18), (28, 27)]
    for (a, b) in zip(pts, pts[1:]):
        line(img, a[0], a[1], b[0], b[1], RED, 3)
    return img


def cross():
    img = canvas()
    line(img, 16, 2, 16, 12, BLACK)
    line(img, 16, 20, 16, 30, BLACK)
    line(img, 2, 16, 12, 16, BLACK)
    line(img, 20, 16, 30, 16, BLACK)
    put(img, 16, 16, BLACK)
    return img


def write(path, img, cursor=False, hotspot=(0, 0)):
    pixels = bytearray()
    for y in reversed(range(N)):
        for x in range(N):
            r, g, b, a = img[y][x]
            pixels += bytes((b, g, r, a))
    mask = bytearray()
    for y in reversed(range(N)):
        bits = 0
        for x in range(N):
            if img[y][x][3] == 0:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, N, 2 * N, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    data = header + pixels + mask
    if cursor:
        entry = struct.pack("<BBBBHHII", N, N, 0, 0, hotspot[0], hotspot[1], len(data), 22)
        head = struct.pack("<HHH", 0, 2, 1)
    else:
        entry = struct.pack("<BBBBHHII", N, N, 0, 0, 1, 32, len(data), 22)
        head = struct.pack("<HHH", 0, 1, 1)
    with open(path, "wb") as f:
        f.write(head + entry + data)


here = os.path.dirname(os.path.abspath(__file__))
write(os.path.join(here, "router.ico"), router())
write(os.path.join(here, "switch.ico"), switch())
write(os.path.join(here, "Pc04.ico"), pc())
write(os.path.join(here, "serial.ico"), serial())
write(os.path.join(here, "Cross03.cur"), cross(), cursor=True, hotspot=(16, 16))
