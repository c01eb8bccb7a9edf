"""Dark outlines of the character pictures, for the collection's locked slots.

A silhouette is the picture itself with every solid part painted one flat colour: the character
keeps its own outline (ears, hats, tails) while its face and colours are hidden. Faint parts (soft
shadows, glows, highlights) and shapes filled with a fading gradient would turn into dark blobs
around the body, so they are left out.
"""

import re

SHAPE = re.compile(r"<(?:circle|ellipse|rect|path|polygon|polyline|line)\b[^>]*?/>")
GRADIENT = re.compile(r"<(linearGradient|radialGradient)\b[^>]*\bid=\"([^\"]+)\"[^>]*>(.*?)</\1>", re.S)
STOP_OPACITY = re.compile(r"stop-opacity=\"([0-9.]+)\"")
DEFS = re.compile(r"<defs>.*?</defs>", re.S)
SOLID = 0.5  # parts at least this opaque belong to the outline


def _attr(tag, name):
    m = re.search(rf'\s{name}="([^"]*)"', tag)
    return m.group(1) if m else None


def _set(tag, name, value):
    if _attr(tag, name) is None:
        return tag[:-2] + f' {name}="{value}"/>'
    return re.sub(rf'(\s{name}=)"[^"]*"', rf'\g<1>"{value}"', tag)


def _fading_gradients(doc):
    return {gid for _, gid, body in GRADIENT.findall(doc)
            if any(float(o) < 1 for o in STOP_OPACITY.findall(body))}


def silhouette(doc, color):
    """The SVG document `doc` (as the art tools write it) as one flat shape of `color`."""
    fading = _fading_gradients(doc)

    def paint(m):
        tag = m.group(0)
        opacity = float(_attr(tag, "opacity") or 1)
        fill, stroke = _attr(tag, "fill"), _attr(tag, "stroke")
        if opacity < SOLID or any(p and p.startswith("url(#") and p[5:-1] in fading for p in (fill, stroke)):
            return ""
        if fill != "none":
            tag = _set(tag, "fill", color)
        if stroke and stroke != "none":
            tag = _set(tag, "stroke", color)
        return _set(tag, "opacity", 1)

    return SHAPE.sub(paint, DEFS.sub("<defs></defs>", doc))
