#!/usr/bin/env python3
"""Draws the program's icon and writes it as a Windows .ico and a PNG.

The picture is the demo scene in small: on a black rounded tile, a red box
above a sphere of red and blue facets above a blue cylinder, lit from the
upper left. It is ray cast at 64 x 64 with 4 x 4 samples a pixel, then mapped
to one fixed 256-colour palette, so both files show exactly the same pixels:

  - the .ico holds one 64 x 64 image at 8 bits a pixel with a 256-entry
    palette and an AND mask that makes the tile's corners transparent;
  - the PNG is the same image as 8-bit RGBA, for the Linux desktop.

The larger desktop icons (128 and 256) are the same drawing cast again at
their own size, in full colour with soft tile corners (2 x 2 samples a pixel,
where a pixel is small enough).

Only the Python standard library is used and the output is the same on every
run. The build does not run this script: the files it wrote are committed in
packaging/icons/ (shapesdemo.ico, shapesdemo-64.png, shapesdemo-128.png,
shapesdemo-256.png). After changing the drawing, draw them again and commit
them:

    packaging/make_icon.py [FOLDER]   (default: packaging/icons)
"""

import math
import os
import struct
import sys
import zlib

SIZE = 64
SAMPLES = 4  # per axis, per pixel
LARGE_SIZES = (128, 256)

# Palette: index 0 is black; then, for each of the three hues, a ramp from
# black through the full colour to a pale highlight.
HUES = [(1.0, 0.12, 0.1), (0.62, 0.2, 0.85), (0.15, 0.3, 1.0)]
RAMP = 85


def build_palette():
    palette = [(0, 0, 0)]
    for hue in HUES:
        for i in range(RAMP):
            t = (i + 1) / RAMP * 1.6  # 0..1 darkness ramp, 1..1.6 towards white
            if t <= 1.0:
                rgb = [c * t for c in hue]
            else:
                w = (t - 1.0) / 0.6 * 0.75
                rgb = [c + (1.0 - c) * w for c in hue]
            palette.append(tuple(round(255 * min(1.0, c)) for c in rgb))
    assert len(palette) == 256
    return palette


def normalize(v):
    n = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (v[0] / n, v[1] / n, v[2] / n)


def rotate(p, yaw, pitch):
    """Turns p by yaw about y, then by pitch about x."""
    cy, sy = math.cos(yaw), math.sin(yaw)
    x, z = cy * p[0] + sy * p[2], -sy * p[0] + cy * p[2]
    cp, sp = math.cos(pitch), math.sin(pitch)
    y, z = cp * p[1] - sp * z, sp * p[1] + cp * z
    return (x, y, z)


def unrotate(p, yaw, pitch):
    cp, sp = math.cos(pitch), math.sin(pitch)
    y, z = cp * p[1] + sp * p[2], -sp * p[1] + cp * p[2]
    cy, sy = math.cos(yaw), math.sin(yaw)
    return (cy * p[0] - sy * z, y, sy * p[0] + cy * z)


# Every shape is hit by a ray that runs along -z in view space from
# (x, y, +inf); each returns (depth, view-space normal, colour) or None.
# Object space: y up, the shape centred on the origin.

def hit_box(x, y, centre, half, yaw, pitch):
    o = unrotate((x - centre[0], y - centre[1], 10.0), yaw, pitch)
    d = unrotate((0.0, 0.0, -1.0), yaw, pitch)
    t_near, t_far, axis = -1e9, 1e9, 0
    for a in range(3):
        if abs(d[a]) < 1e-12:
            if abs(o[a]) > half:
                return None
            continue
        t1, t2 = (-half - o[a]) / d[a], (half - o[a]) / d[a]
        if t1 > t2:
            t1, t2 = t2, t1
        if t1 > t_near:
            t_near, axis = t1, a
        t_far = min(t_far, t2)
    if t_near > t_far:
        return None
    n = [0.0, 0.0, 0.0]
    n[axis] = -math.copysign(1.0, d[axis])
    return (t_near, rotate(tuple(n), yaw, pitch), 0)


def hit_sphere(x, y, centre, radius, yaw, pitch):
    dx, dy = x - centre[0], y - centre[1]
    r2 = radius * radius - dx * dx - dy * dy
    if r2 < 0:
        return None
    n = (dx / radius, dy / radius, math.sqrt(r2) / radius)
    # Pick red or blue per facet, as the two-colour shapes do per vertex:
    # 10 slices by 7 stacks, each quad cut into two triangles.
    p = unrotate(n, yaw, pitch)
    lon = (math.atan2(p[2], p[0]) / (2 * math.pi) + 0.5) * 10
    lat = (math.acos(max(-1.0, min(1.0, p[1]))) / math.pi) * 7
    i, j = int(lon) % 10, min(int(lat), 6)
    half = 1 if (lon - int(lon)) + (lat - int(lat)) > 1.0 else 0
    cell = (i * 7 + j) * 2 + half
    colour = 0 if (cell * 2654435761 >> 7) % 5 < 2 else 2
    return (10.0 - n[2] * radius, n, colour)


def hit_cylinder(x, y, centre, radius, half_height, yaw, pitch):
    o = unrotate((x - centre[0], y - centre[1], 10.0), yaw, pitch)
    d = unrotate((0.0, 0.0, -1.0), yaw, pitch)
    best = None
    a = d[0] * d[0] + d[2] * d[2]
    if a > 1e-12:
        b = 2 * (o[0] * d[0] + o[2] * d[2])
        c = o[0] * o[0] + o[2] * o[2] - radius * radius
        disc = b * b - 4 * a * c
        if disc >= 0:
            t = (-b - math.sqrt(disc)) / (2 * a)
            py = o[1] + t * d[1]
            if abs(py) <= half_height:
                px, pz = o[0] + t * d[0], o[2] + t * d[2]
                best = (t, (px / radius, 0.0, pz / radius))
    if abs(d[1]) > 1e-12:
        for cap in (half_height, -half_height):
            t = (cap - o[1]) / d[1]
            px, pz = o[0] + t * d[0], o[2] + t * d[2]
            if px * px + pz * pz <= radius * radius and (best is None or t < best[0]):
                best = (t, (0.0, math.copysign(1.0, cap), 0.0))
    if best is None:
        return None
    return (best[0], rotate(best[1], yaw, pitch), 2)


LIGHT = normalize((-0.5, 0.7, 0.8))
HALFWAY = normalize((LIGHT[0], LIGHT[1], LIGHT[2] + 1.0))


def shade(normal, hue):
    """Lights a point and returns its colour as (r, g, b) in 0..1."""
    diffuse = max(0.0, sum(a * b for a, b in zip(normal, LIGHT)))
    specular = max(0.0, sum(a * b for a, b in zip(normal, HALFWAY))) ** 24
    base = HUES[hue]
    return tuple(min(1.0, c * (0.22 + 0.85 * diffuse) + 0.8 * specular) for c in base)


def trace(x, y):
    """The colour seen at view point (x, y), or None for the background."""
    hits = [
        hit_box(x, y, (0.0, 0.6), 0.21, math.radians(35), math.radians(28)),
        hit_sphere(x, y, (0.0, 0.0), 0.3, math.radians(20), math.radians(25)),
        hit_cylinder(x, y, (0.0, -0.63), 0.27, 0.17, 0.0, math.radians(30)),
    ]
    hits = [h for h in hits if h is not None]
    if not hits:
        return None
    depth, normal, hue = min(hits, key=lambda h: h[0])
    return shade(normal, hue)


def inside_tile(px, py, size=SIZE):
    """True when point (px + 0.5, py + 0.5) lies on the tile with rounded
    corners of a size x size icon."""
    r = 10.0 * size / SIZE
    cx = min(max(px + 0.5, r), size - r)
    cy = min(max(py + 0.5, r), size - r)
    return (px + 0.5 - cx) ** 2 + (py + 0.5 - cy) ** 2 <= r * r


def nearest(palette, rgb):
    best, best_d = 0, None
    for i, p in enumerate(palette):
        d = sum((a - b) ** 2 for a, b in zip(p, rgb))
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


def render(palette):
    """Returns rows top to bottom of (palette index, opaque) pairs."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    # View space: x, y in -1..1 over the tile, y up.
                    x = ((px + (sx + 0.5) / SAMPLES) / SIZE * 2 - 1) * 1.0
                    y = (1 - (py + (sy + 0.5) / SAMPLES) / SIZE * 2) * 1.0
                    c = trace(x, y)
                    if c is not None:
                        acc = [a + b for a, b in zip(acc, c)]
            rgb = tuple(round(255 * a / (SAMPLES * SAMPLES)) for a in acc)
            opaque = inside_tile(px, py)
            row.append((nearest(palette, rgb) if opaque else 0, opaque))
        rows.append(row)
    return rows


def ico_bytes(palette, rows):
    """One 64 x 64 8-bit image: BITMAPINFOHEADER, palette, XOR and AND masks."""
    xor = b"".join(bytes(i for i, _ in row) for row in reversed(rows))
    mask_stride = ((SIZE + 31) // 32) * 4
    and_mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, opaque) in enumerate(row):
            if not opaque:
                bits[x // 8] |= 0x80 >> (x % 8)
        and_mask += bytes(bits)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 8, 0,
                         len(xor) + len(and_mask), 0, 0, 256, 0)
    image = header + colours + xor + and_mask
    # ICONDIR, then one ICONDIRENTRY; 0 in the colour count means 256.
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


def png_bytes(palette, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b""
    for row in rows:
        raw += b"\0" + b"".join(
            bytes(palette[i]) + (b"\xff" if opaque else b"\0") for i, opaque in row)
    ihdr = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def render_rgba(size):
    """Rows top to bottom of (r, g, b, a) bytes at size x size, full colour;
    alpha is the share of a pixel's samples that fall on the tile."""
    samples = SAMPLES if size < 128 else 2
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc, on_tile = [0.0, 0.0, 0.0], 0
            for sy in range(samples):
                for sx in range(samples):
                    fx, fy = px + (sx + 0.5) / samples, py + (sy + 0.5) / samples
                    if not inside_tile(fx - 0.5, fy - 0.5, size):
                        continue
                    on_tile += 1
                    c = trace(fx / size * 2 - 1, 1 - fy / size * 2)
                    if c is not None:
                        acc = [a + b for a, b in zip(acc, c)]
            n = samples * samples
            if on_tile:
                row += bytes(round(255 * a / on_tile) for a in acc)
            else:
                row += b"\0\0\0"
            row.append(round(255 * on_tile / n))
        rows.append(bytes(row))
    return rows


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def rgba_png_bytes(size, rows):
    raw = b"".join(b"\0" + row for row in rows)
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) > 2:
        sys.stderr.write("usage: make_icon.py [FOLDER]   (default: icons/ beside this script)\n")
        return 2
    folder = argv[1] if len(argv) == 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")
    os.makedirs(folder, exist_ok=True)
    palette = build_palette()
    rows = render(palette)
    with open(os.path.join(folder, "shapesdemo.ico"), "wb") as f:
        f.write(ico_bytes(palette, rows))
    with open(os.path.join(folder, "shapesdemo-64.png"), "wb") as f:
        f.write(png_bytes(palette, rows))
    for size in LARGE_SIZES:
        with open(os.path.join(folder, "shapesdemo-%d.png" % size), "wb") as f:
            f.write(rgba_png_bytes(size, render_rgba(size)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
