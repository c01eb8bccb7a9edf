"""Small SVG building blocks for the art generator.

Everything here stays inside what the game's rasteriser draws: paths, circles, ellipses, rounded
rectangles, linear and radial gradients and plain opacity. No filters, masks, clip paths, text or CSS.
"""

import math


def doc(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')


def _stops(stops):
    out = []
    for s in stops:
        offset, color = s[0], s[1]
        opacity = s[2] if len(s) > 2 else 1
        out.append(f'<stop offset="{offset}" stop-color="{color}" stop-opacity="{opacity}"/>')
    return "".join(out)


def _pc(v):
    # Bounding-box fractions as percentages: the rasteriser reads bare numbers as pixels.
    return f"{v * 100:g}%"


def linear(gid, stops, x1=0, y1=0, x2=0, y2=1):
    return (f'<linearGradient id="{gid}" x1="{_pc(x1)}" y1="{_pc(y1)}" x2="{_pc(x2)}" y2="{_pc(y2)}">'
            f'{_stops(stops)}</linearGradient>')


def radial(gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    return (f'<radialGradient id="{gid}" cx="{_pc(cx)}" cy="{_pc(cy)}" r="{_pc(r)}" fx="{_pc(fx)}" '
            f'fy="{_pc(fy)}">{_stops(stops)}</radialGradient>')


def paint(fill):
    """A colour, or the id of a gradient written as 'url:id'."""
    return f"url(#{fill[4:]})" if fill.startswith("url:") else fill


def rect(x, y, w, h, r, fill, opacity=1, stroke=None, sw=0):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return (f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" rx="{r}" ry="{r}" '
            f'fill="{paint(fill)}" opacity="{opacity}"{s}/>')


def circle(cx, cy, r, fill, opacity=1, stroke=None, sw=0):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" fill="{paint(fill)}" opacity="{opacity}"{s}/>'


def ellipse(cx, cy, rx, ry, fill, opacity=1, stroke=None, sw=0):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return (f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="{paint(fill)}" '
            f'opacity="{opacity}"{s}/>')


def path(d, fill="none", opacity=1, stroke=None, sw=0):
    s = (f' stroke="{stroke}" stroke-width="{sw}" stroke-linecap="round" stroke-linejoin="round"'
         if stroke else "")
    return f'<path d="{d}" fill="{paint(fill)}" opacity="{opacity}"{s}/>'


def group(body, transform):
    return f'<g transform="{transform}">{body}</g>'


def star_d(cx, cy, r, points=5, inner=0.48, turn=-90):
    pts = []
    for i in range(points * 2):
        rr = r if i % 2 == 0 else r * inner
        a = math.radians(turn + i * 180 / points)
        pts.append(f"{cx + rr * math.cos(a):.1f} {cy + rr * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def star(cx, cy, r, fill, edge=None, opacity=1):
    """A five-point star; a stroke in its own colour rounds its tips."""
    edge = edge or fill
    return path(star_d(cx, cy, r * 0.86), fill, opacity, edge, r * 0.22)


def sparkle_d(cx, cy, r):
    """A four-point twinkle."""
    k = r * 0.22
    return (f"M{cx} {cy - r} Q{cx + k} {cy - k} {cx + r} {cy} Q{cx + k} {cy + k} {cx} {cy + r} "
            f"Q{cx - k} {cy + k} {cx - r} {cy} Q{cx - k} {cy - k} {cx} {cy - r} Z")


def heart_d(cx, cy, s):
    return (f"M{cx} {cy + s * 0.9} C{cx - s * 1.4} {cy} {cx - s * 0.9} {cy - s} {cx} {cy - s * 0.35} "
            f"C{cx + s * 0.9} {cy - s} {cx + s * 1.4} {cy} {cx} {cy + s * 0.9} Z")


def soft_shadow(x, y, w, h, r, dy=8, color="#5a3a55", strength=0.16):
    """A blurred-looking shadow: a few widening rounded rectangles of falling opacity."""
    out = []
    for i, grow in enumerate((10, 6, 3, 0)):
        out.append(rect(x - grow, y + dy - grow, w + 2 * grow, h + 2 * grow, r + grow, color,
                        round(strength * (i + 1) / 4, 3)))
    return "".join(out)


def soft_shadow_ellipse(cx, cy, rx, ry, color="#5a3a55", strength=0.18):
    out = []
    for i, grow in enumerate((1.35, 1.2, 1.08, 1.0)):
        out.append(ellipse(cx, cy, rx * grow, ry * grow, color, round(strength * (i + 1) / 4, 3)))
    return "".join(out)


def rays(cx, cy, count, r_in, r_out, width_deg, fill, opacity=1, turn=0):
    out = []
    for i in range(count):
        a = math.radians(turn + i * 360 / count)
        h = math.radians(width_deg / 2)
        p1 = (cx + r_in * math.cos(a - h / 3), cy + r_in * math.sin(a - h / 3))
        p2 = (cx + r_out * math.cos(a - h), cy + r_out * math.sin(a - h))
        p3 = (cx + r_out * math.cos(a + h), cy + r_out * math.sin(a + h))
        p4 = (cx + r_in * math.cos(a + h / 3), cy + r_in * math.sin(a + h / 3))
        d = (f"M{p1[0]:.1f} {p1[1]:.1f} L{p2[0]:.1f} {p2[1]:.1f} L{p3[0]:.1f} {p3[1]:.1f} "
             f"L{p4[0]:.1f} {p4[1]:.1f} Z")
        out.append(path(d, fill, opacity))
    return "".join(out)
