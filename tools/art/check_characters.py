#!/usr/bin/python3
"""Checks that the characters are told apart at a glance, and draws their contact sheet.

Renders every character of characters.tsv at 128 x 128 and fails when
  - two of them differ in fewer than 15% of their pixels (over white, a channel off by more than 32), or
  - more than four share one silhouette: their masks (alpha of half or more) overlap by 95% or more
    of their union.
Writes the contact sheet, one row per rarity, to the given PNG (docs/characters.png by default).

Usage: tools/art/check_characters.py [--sheet PNG] [--no-sheet]
Needs the Debian packages python3-cairosvg, python3-numpy and python3-pil.
"""

import argparse
import io
import os
import sys

import cairosvg
import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ART = os.path.join(ROOT, "assets", "art")
SIZE = 128
MIN_DIFFERENT = 0.15
SAME_SILHOUETTE = 0.95
MAX_SHARING = 4
RARITY_IDS = {1: (1, 50), 2: (51, 100), 3: (101, 150), 4: (151, 200), 5: (201, 300), 6: (301, 400)}


def characters():
    with open(os.path.join(ROOT, "assets", "characters.tsv"), encoding="utf-8") as f:
        rows = [line.split("\t") for line in f.read().splitlines()[1:] if line.strip()]
    return [(int(r[0]), r[1]) for r in rows]


def render(cid, size=SIZE):
    file = os.path.join(ART, f"char_{cid}.svg")
    if not os.path.exists(file):
        raise SystemExit(f"check_characters: no picture {file} for character {cid}")
    png = cairosvg.svg2png(url=file, output_width=size, output_height=size)
    return np.asarray(Image.open(io.BytesIO(png)).convert("RGBA"))


def over_white(rgba):
    a = rgba[..., 3:4].astype(np.int16)
    return (rgba[..., :3].astype(np.int16) * a + 255 * (255 - a)) // 255


def groups(masks):
    """Sets of characters linked by shared silhouettes (a shares with b, b with c: one group)."""
    n = len(masks)
    flat = masks.reshape(n, -1)
    parent = list(range(n))

    def find(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    for i in range(n):
        inter = (flat[i] & flat[i + 1:]).sum(axis=1)
        union = (flat[i] | flat[i + 1:]).sum(axis=1)
        for k in np.nonzero(inter >= SAME_SILHOUETTE * np.maximum(union, 1))[0]:
            parent[find(i + 1 + int(k))] = find(i)
    out = {}
    for i in range(n):
        out.setdefault(find(i), []).append(i)
    return list(out.values())


def check(chars, images):
    problems = []
    n = len(chars)
    colours = np.stack([over_white(im) for im in images]).reshape(n, -1, 3)
    for i in range(n - 1):
        off = (np.abs(colours[i] - colours[i + 1:]).max(axis=2) > 32).mean(axis=1)
        for k in np.nonzero(off < MIN_DIFFERENT)[0]:
            j = i + 1 + int(k)
            problems.append(f"{chars[i][1]} ({chars[i][0]}) and {chars[j][1]} ({chars[j][0]}) differ in only "
                            f"{100 * off[k]:.1f}% of their pixels")
    masks = np.stack([im[..., 3] >= 128 for im in images])
    for g in groups(masks):
        if len(g) > MAX_SHARING:
            names = ", ".join(f"{chars[i][1]} ({chars[i][0]})" for i in g)
            problems.append(f"{len(g)} characters share one silhouette: {names}")
    return problems


def sheet(chars, images, out, cols=10):
    """One band per rarity, ten characters to a line, from one star at the top to six."""
    bands = {}
    for (cid, _), im in zip(chars, images):
        r = next(r for r, (lo, hi) in RARITY_IDS.items() if lo <= cid <= hi)
        bands.setdefault(r, []).append(im)
    cell, gap = SIZE + 8, 24
    lines = sum((len(v) + cols - 1) // cols for v in bands.values())
    page = Image.new("RGBA", (cols * cell + 8, lines * cell + gap * (len(bands) - 1) + 8), (255, 244, 251, 255))
    y = 8
    for r in sorted(bands):
        for i, im in enumerate(bands[r]):
            page.alpha_composite(Image.fromarray(im), (8 + (i % cols) * cell, y + (i // cols) * cell))
        y += (len(bands[r]) + cols - 1) // cols * cell + gap
    page.convert("RGB").quantize(256).save(out, optimize=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--sheet", default=os.path.join(ROOT, "docs", "characters.png"))
    ap.add_argument("--no-sheet", action="store_true", help="check only")
    args = ap.parse_args()
    chars = characters()
    images = [render(cid) for cid, _ in chars]
    if not args.no_sheet:
        sheet(chars, images, args.sheet)
        print(f"check_characters: wrote {args.sheet}")
    problems = check(chars, images)
    if problems:
        print("check_characters: characters too alike:\n  " + "\n  ".join(problems), file=sys.stderr)
        return 1
    print(f"check_characters: {len(chars)} characters, every pair at least {100 * MIN_DIFFERENT:.0f}% apart, "
          f"no more than {MAX_SHARING} to a silhouette")
    return 0


if __name__ == "__main__":
    sys.exit(main())
