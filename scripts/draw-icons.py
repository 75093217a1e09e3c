#!/usr/bin/env python3
"""Draws the program's icons (app/icons/*.png) from simple shapes: a development tool,
run again only when an icon changes. Four times supersampled for smooth edges."""
import math, struct, sys, zlib, os

S = 32      # icon size
SS = 4      # samples per pixel side

def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", S, S, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(data)

def render(layers):
    """layers: list of (inside(x, y) -> bool, (r, g, b)); later layers paint over earlier."""
    rows = []
    for py in range(S):
        row = []
        for px in range(S):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS
                    y = py + (sy + 0.5) / SS
                    colour = None
                    for inside, rgb in layers:
                        if inside(x, y):
                            colour = rgb
                    if colour:
                        acc[0] += colour[0]; acc[1] += colour[1]; acc[2] += colour[2]
                        acc[3] += 1
            n = SS * SS
            if acc[3]:
                row += [int(acc[0] / acc[3]), int(acc[1] / acc[3]), int(acc[2] / acc[3]),
                        int(255 * acc[3] / n)]
            else:
                row += [0, 0, 0, 0]
        rows.append(row)
    return rows

def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    def inside(x, y):
        d1, d2, d3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)
    return inside

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r

def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1

def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "app", "icons")

# Run: a green disc with a white play triangle.
png(os.path.join(out, "misc.png"), render([
    (circle(16, 16, 15), (30, 110, 40)),
    (circle(16, 16, 13.5), (60, 160, 70)),
    (triangle((12, 8.5), (12, 23.5), (24, 16)), (255, 255, 255)),
]))

# Update available: an amber warning triangle with an exclamation mark.
png(os.path.join(out, "messagebox_warning.png"), render([
    (triangle((16, 1.5), (1, 29.5), (31, 29.5)), (150, 100, 0)),
    (triangle((16, 4.5), (3.8, 28), (28.2, 28)), (250, 195, 40)),
    (rect(14.5, 11, 17.5, 21.5), (40, 30, 0)),
    (circle(16, 25, 1.8), (40, 30, 0)),
]))

# Update manager: a blue arrow down onto a tray.
png(os.path.join(out, "download_manager.png"), render([
    (rect(12, 3, 20, 15), (40, 90, 180)),
    (triangle((5, 14), (27, 14), (16, 25)), (40, 90, 180)),
    (rect(4, 26, 28, 29.5), (70, 70, 80)),
    (rect(4, 21, 6.5, 29.5), (70, 70, 80)),
    (rect(25.5, 21, 28, 29.5), (70, 70, 80)),
]))

# The program: a river fish, tail left, over a blue disc.
png(os.path.join(out, "zandor.png"), render([
    (circle(16, 16, 15.5), (35, 95, 150)),
    (ellipse(18, 16, 10, 5.5), (225, 215, 170)),
    (triangle((3.5, 9.5), (3.5, 22.5), (10, 16)), (225, 215, 170)),
    (circle(23.5, 14.8, 1.3), (20, 20, 20)),
]))
