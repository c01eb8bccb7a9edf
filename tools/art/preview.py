#!/usr/bin/env python3
"""Composes one frame of a symbol from the art manifest into a single SVG, for looking at layouts.

  cp -r assets/art /tmp/art && python3 tools/art/preview.py main 9 revealx=15 > /tmp/art/home.svg
  rsvg-convert /tmp/art/home.svg -o /tmp/home.png

Pictures are named by file name only, so the composed SVG must sit beside them (rsvg-convert only
loads images from the folder of the file it renders).

Arguments after the frame set the frame of child clips by instance path (default: frame 1).
--crop=x,y,w,h shows a part of the stage. Text is drawn with the Comfortaa font, centred vertically in its box as the game does.
"""

import json
import os
import sys

ART_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art")


def transform_at(keys, frame):
    state = dict(x=0, y=0, scaleX=1, scaleY=1, rotation=0, alpha=1)
    resolved = []
    for k in keys or [{"frame": 1}]:
        for field in ("x", "y", "rotation", "alpha", "scaleX", "scaleY"):
            if field in k:
                state[field] = k[field]
        if "scale" in k:
            state["scaleX"] = state["scaleY"] = k["scale"]
        resolved.append((k["frame"], dict(state), k.get("tween", True)))
    if frame <= resolved[0][0]:
        return resolved[0][1]
    for (fa, a, tw), (fb, b, _) in zip(resolved, resolved[1:]):
        if fa <= frame < fb:
            if not tw:
                return a
            t = (frame - fa) / (fb - fa)
            return {f: a[f] + (b[f] - a[f]) * t for f in a}
    return resolved[-1][1]


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def colour(c):
    if len(c) == 9:
        return c[:7], int(c[7:], 16) / 255
    return c, 1


def render(symbols, name, frame, frames, prefix):
    out = []
    for e in symbols[name]["elements"]:
        lo, hi = e.get("from", 1), e.get("to", symbols[name]["frames"])
        if not lo <= frame <= hi:
            continue
        t = transform_at(e.get("keys"), frame)
        tf = (f'translate({t["x"]:.2f} {t["y"]:.2f}) rotate({t["rotation"]:.2f}) '
              f'scale({t["scaleX"]:.3f} {t["scaleY"]:.3f})')
        path = prefix + e.get("name", "?")
        if "symbol" in e:
            inner = render(symbols, e["symbol"], frames.get(path, 1), frames, path + ".")
        elif "image" in e:
            i = e["image"]
            inner = (f'<image href="{i["file"]}" x="{i["x"]}" y="{i["y"]}" width="{i["w"]}" '
                     f'height="{i["h"]}" preserveAspectRatio="none"/>')
        elif "shape" in e:
            s = e["shape"]
            fill, op = colour(s["fill"])
            if s["kind"] == "rect":
                inner = (f'<rect x="{s["x"]}" y="{s["y"]}" width="{s["w"]}" height="{s["h"]}" '
                         f'rx="{s.get("radius", 0)}" fill="{fill}" fill-opacity="{op}"/>')
            else:
                inner = (f'<ellipse cx="{s["x"] + s["w"] / 2}" cy="{s["y"] + s["h"] / 2}" '
                         f'rx="{s["w"] / 2}" ry="{s["h"] / 2}" fill="{fill}" fill-opacity="{op}"/>')
        else:
            x = e["text"]
            anchor = {"left": "start", "center": "middle", "right": "end"}[x.get("align", "left")]
            tx = {"start": x["x"], "middle": x["x"] + x["w"] / 2, "end": x["x"] + x["w"]}[anchor]
            ty = x["y"] + x["h"] / 2 + x["size"] * 0.36
            weight = "bold" if x.get("bold") else "normal"
            value = x.get("text", "") or (e.get("name", "") if "--names" in sys.argv else "")
            inner = (f'<text x="{tx}" y="{ty}" font-family="Comfortaa" font-weight="{weight}" '
                     f'font-size="{x["size"]}" fill="{x["color"][:7]}" text-anchor="{anchor}">'
                     f'{esc(value)}</text>')
        out.append(f'<g transform="{tf}" opacity="{t["alpha"]:.3f}">{inner}</g>')
    return "".join(out)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) < 2:
        sys.exit(__doc__)
    with open(os.path.join(ART_DIR, "manifest.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    symbols = manifest["symbols"]
    name, frame = args[0], int(args[1])
    frames = {}
    for a in args[2:]:
        path, _, f = a.partition("=")
        frames[path] = int(f)
    w, h = manifest["stage"]["width"], manifest["stage"]["height"]
    body = render(symbols, name, frame, frames, "")
    bg = manifest["stage"]["background"]
    view = f"0 0 {w} {h}"
    for a in sys.argv[1:]:
        if a.startswith("--crop="):  # --crop=x,y,w,h shows only that part of the stage
            x, y, w, h = (float(v) for v in a[7:].split(","))
            view = f"{x} {y} {w} {h}"
    print(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{view}">'
          f'<rect width="{w}" height="{h}" fill="{bg}"/>{body}</svg>')


if __name__ == "__main__":
    main()
