#!/usr/bin/env python3
"""Checks a screenshot of the running scene by regions and colours.

   scene_picture.py RAW-RGB-FILE WIDTH HEIGHT

The picture must show the red shape above the blue one, in both drawings
(the filled one and the lines), and the middle shape's blend of the two.
Colours count by hue: red when red clearly outweighs green and blue, blue
likewise, a blend when red and blue both show and green does not."""
import sys


def main():
    path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    data = open(path, "rb").read()
    if len(data) != width * height * 3:
        sys.exit(f"picture: {len(data)} bytes, expected {width * height * 3}")
    counts = {"red": 0, "blue": 0, "blend": 0}
    rows = {"red": 0, "blue": 0}
    halves = {"red": [0, 0], "blue": [0, 0]}
    for y in range(height):
        row = data[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            if r + g + b < 12:
                continue
            kind = None
            if r > 2 * max(g, b) + 8:
                kind = "red"
            elif b > 2 * max(r, g) + 8:
                kind = "blue"
            if r >= 30 and b >= 30 and 2 * g < min(r, b):
                counts["blend"] += 1
            if kind:
                counts[kind] += 1
                rows[kind] += y
                halves[kind][0 if x < width // 2 else 1] += 1
    print(f"picture: red {counts['red']}, blue {counts['blue']}, blend {counts['blend']} pixels")
    for kind in ("red", "blue"):
        if counts[kind] < 200:
            sys.exit(f"picture: too little {kind} ({counts[kind]} pixels)")
        if min(halves[kind]) == 0:
            sys.exit(f"picture: {kind} shows in one half only {halves[kind]}: a drawing is missing")
    if counts["blend"] < 50:
        sys.exit("picture: the middle shape's blend of red and blue does not show")
    red_row = rows["red"] / counts["red"]
    blue_row = rows["blue"] / counts["blue"]
    print(f"picture: mean row of red {red_row:.0f}, of blue {blue_row:.0f}")
    if not red_row < blue_row:
        sys.exit("picture: red is not above blue")


main()
