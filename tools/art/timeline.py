"""Builders for the art manifest: symbols, elements, keys, and the writing of the folder."""

import json
import os

import svg


def key(frame, **values):
    return {"frame": frame, **values}


def at(x, y, **values):
    return [key(1, x=x, y=y, **values)]


def _element(body, name=None, span=None, keys=None):
    e = {}
    if name:
        e["name"] = name
    e.update(body)
    if span:
        e["from"], e["to"] = span
    if keys:
        e["keys"] = keys
    return e


def clip(name, symbol, span=None, keys=None):
    return _element({"symbol": symbol}, name, span, keys)


def image(file, x, y, w, h, name=None, span=None, keys=None):
    return _element({"image": {"file": file, "x": x, "y": y, "w": w, "h": h}}, name, span, keys)


def shape(kind, x, y, w, h, fill, radius=0, name=None, span=None, keys=None):
    return _element({"shape": {"kind": kind, "x": x, "y": y, "w": w, "h": h, "fill": fill,
                               "radius": radius, "stroke": "#00000000", "strokeWidth": 0}},
                    name, span, keys)


def hit(x, y, w, h, span=None, keys=None):
    """The invisible shape that makes a clip a button."""
    return shape("rect", x, y, w, h, "#ffffff00", span=span, keys=keys)


def text(name, x, y, w, h, size, color, value="", align="center", bold=True, span=None, keys=None):
    return _element({"text": {"x": x, "y": y, "w": w, "h": h, "size": size, "color": color,
                              "align": align, "bold": bold, "text": value}}, name, span, keys)


def shadowed_text(name, shadow_name, x, y, w, h, size, color, shadow, value="", align="center",
                  dy=3, span=None, keys=None):
    """A text field with a darker copy just below it (both filled by the game with one value)."""
    def moved(ks, d):
        return [dict(k, y=k.get("y", 0) + d) if "y" in k else dict(k) for k in ks] if ks else None
    low = text(shadow_name, x, y + (0 if keys else dy), w, h, size, shadow, value, align,
               span=span, keys=moved(keys, dy))
    top = text(name, x, y, w, h, size, color, value, align, span=span, keys=keys)
    return [low, top]


class Art:
    """Collects pictures and symbols, then writes the art folder in one go."""

    def __init__(self, folder):
        self.folder = folder
        self.pictures = {}
        self.symbols = {}
        self.covers = {}

    def picture(self, name, w, h, body, defs="", cover=None):
        """cover: the polygons outside which the picture is clear (see covers.py); every image
        element showing the picture carries them."""
        file = self.document(name, svg.doc(w, h, body, defs))
        if cover:
            self.covers[file] = cover
        return file

    def document(self, name, content):
        """A picture given as a whole SVG document."""
        file = name + ".svg"
        if self.pictures.get(file, content) != content:
            raise ValueError(f"picture {file} drawn twice with different content")
        self.pictures[file] = content
        return file

    def symbol(self, name, elements, frames=1, labels=None, stops=None, cls="", takes_input=True,
               on_demand=False):
        """takes_input=False: instances let presses through to what lies beneath them."""
        if stops == "all":
            stops = list(range(1, frames + 1))
        body = {"frames": frames, "labels": labels or {}, "stops": stops or [], "class": cls}
        if not takes_input:
            body["input"] = False
        if on_demand:
            body["onDemand"] = True
        body["elements"] = list(elements)
        if self.symbols.get(name, body) != body:
            raise ValueError(f"symbol {name} defined twice with different content")
        self.symbols[name] = body
        return name

    def write(self, stage):
        os.makedirs(self.folder, exist_ok=True)
        for old in os.listdir(self.folder):
            if old.endswith(".svg") or old == "manifest.json":
                os.remove(os.path.join(self.folder, old))
        for file, content in sorted(self.pictures.items()):
            with open(os.path.join(self.folder, file), "w", encoding="utf-8") as f:
                f.write(content)
        for s in self.symbols.values():
            for e in s["elements"]:
                if "image" in e and e["image"]["file"] in self.covers:
                    e["image"]["cover"] = self.covers[e["image"]["file"]]
        manifest = {"stage": stage, "main": "main", "symbols": self.symbols}
        with open(os.path.join(self.folder, "manifest.json"), "w", encoding="utf-8") as f:
            f.write(_compact_json(manifest))

    def check(self):
        """Every symbol and picture the manifest names exists; spans and keys lie inside frames."""
        problems = []
        for name, s in self.symbols.items():
            for e in s["elements"]:
                where = f"{name}/{e.get('name', '?')}"
                if "symbol" in e and e["symbol"] not in self.symbols:
                    problems.append(f"{where}: unknown symbol {e['symbol']}")
                if "image" in e and e["image"]["file"] not in self.pictures:
                    problems.append(f"{where}: missing picture {e['image']['file']}")
                lo, hi = e.get("from", 1), e.get("to", s["frames"])
                if not 1 <= lo <= hi <= s["frames"]:
                    problems.append(f"{where}: span {lo}-{hi} outside 1-{s['frames']}")
            for label, f in s["labels"].items():
                if not 1 <= f <= s["frames"]:
                    problems.append(f"{name}: label {label} at {f} outside frames")
        if problems:
            raise SystemExit("art check failed:\n  " + "\n  ".join(problems))


def _compact_json(manifest):
    """One line per element keeps the file readable and its diffs small."""
    out = ['{\n  "stage": ' + json.dumps(manifest["stage"]) + ',\n  "main": "main",\n  "symbols": {']
    names = list(manifest["symbols"])
    for i, name in enumerate(names):
        s = manifest["symbols"][name]
        head = {k: s[k] for k in ("frames", "labels", "stops", "class", "input", "onDemand") if k in s}
        out.append(f'    {json.dumps(name)}: {json.dumps(head)[:-1]}, "elements": [')
        els = s["elements"]
        for j, e in enumerate(els):
            out.append("      " + json.dumps(e, separators=(",", ":")) + ("," if j < len(els) - 1 else ""))
        out.append("    ]}" + ("," if i < len(names) - 1 else ""))
    out.append("  }\n}\n")
    return "\n".join(out)
