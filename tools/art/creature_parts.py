"""The parts the characters share: eyes, mouths, ears, horns, tails, wings, patterns, held items and
headwear. Each table maps a kind to a function drawing it at an anchor of the body plan."""

import math

import svg
from svg import circle, ellipse, path, rect, star

INK = "#4a3350"
WHITE = "#ffffff"
GOLD = "#ffd34a"
GOLD_EDGE = "#b87400"
CHEEK = "#ff8fb0"


def part(d, fill, sw=5):
    return path(d, fill, 1, INK, sw)


def line(d, sw=6, color=INK):
    return path(d, stroke=color, sw=sw)


# ---------------------------------------------------------------- eyes

def _shine(x, y, r):
    return circle(x - r * 0.3, y - r * 0.4, r * 0.36, WHITE)


def eyes(kind, pts, s, c):
    r = 15 * s
    out = ""
    for i, (x, y) in enumerate(pts):
        if kind == "dot":
            out += ellipse(x, y, r * 0.8, r, INK) + _shine(x, y, r)
        elif kind == "big":
            out += circle(x, y, r * 1.9, WHITE, 1, INK, 5) + circle(x + r * 0.2, y + r * 0.2, r * 1.1, INK) + _shine(x + r * 0.2, y, r * 1.2)
        elif kind == "sparkle":
            out += ellipse(x, y, r * 1.0, r * 1.25, INK) + _shine(x, y, r * 1.2)
            out += path(svg.sparkle_d(x + r * 0.3, y + r * 0.4, r * 0.45), WHITE)
        elif kind == "happy":
            out += line(f"M{x - r} {y + r * 0.3} Q{x} {y - r * 1.2} {x + r} {y + r * 0.3}", 6 * max(s, 0.7))
        elif kind == "sleepy":
            out += line(f"M{x - r} {y} Q{x} {y + r * 0.9} {x + r} {y}", 6 * max(s, 0.7))
        elif kind == "wink":
            out += (line(f"M{x - r} {y} L{x + r} {y - r * 0.5} M{x - r} {y} L{x + r} {y + r * 0.5}", 6) if i == 1
                    else ellipse(x, y, r * 0.8, r, INK) + _shine(x, y, r))
        elif kind == "bead":
            out += circle(x, y, r * 0.55, INK)
        elif kind == "visor":
            if i == 0:
                (x0, y0), (x1, _) = pts[0], pts[-1]
                out += rect(x0 - r * 1.6, y0 - r * 0.9, x1 - x0 + r * 3.2, r * 1.8, r * 0.9, "#3a2a48", 1, INK, 4)
                out += rect(x0 - r * 0.9, y0 - r * 0.35, r * 1.4, r * 0.7, r * 0.35, "#7ff0ff")
                out += rect(x1 - r * 0.5, y0 - r * 0.35, r * 1.4, r * 0.7, r * 0.35, "#7ff0ff")
        elif kind == "star":
            out += star(x, y, r * 1.3, c.get("eye", GOLD), INK)
        elif kind == "button":
            out += circle(x, y, r * 0.9, INK) + circle(x - r * 0.3, y - r * 0.25, r * 0.2, WHITE) + circle(x + r * 0.3, y + r * 0.25, r * 0.2, WHITE)
        elif kind == "lashes":
            out += ellipse(x, y, r * 0.85, r * 1.1, INK) + _shine(x, y, r)
            side = -1 if i == 0 else 1
            out += line(f"M{x + side * r * 0.6} {y - r * 0.9} l{side * r * 0.6} {-r * 0.5}", 4)
        elif kind == "mask":
            if i == 0:
                (x0, y0), (x1, _) = pts[0], pts[-1]
                out += rect(x0 - r * 2, y0 - r * 1.2, x1 - x0 + r * 4, r * 2.4, r, "#2a2038", 1, INK, 4)
            out += ellipse(x, y, r * 0.9, r * 0.55, WHITE) + circle(x, y, r * 0.35, INK)
        elif kind == "glasses":
            out += circle(x, y, r * 1.5, "#ffffff", 0.6, INK, 5) + circle(x, y, r * 0.6, INK) + _shine(x, y, r * 0.6)
            if i == 1:
                x0, y0 = pts[0]
                out += line(f"M{x0 + r * 1.5} {y0} L{x - r * 1.5} {y}", 5)
    return out


def face_points(body, s):
    if "eyes" in body.extras:
        return body.extras["eyes"]
    x, y, _ = body.face
    dx = 38 * s
    return [(x - dx, y), (x + dx, y)]


# ---------------------------------------------------------------- mouths

def mouth(kind, x, y, s, c):
    w = 14 * s
    if kind == "smile":
        return line(f"M{x - w} {y} Q{x} {y + w * 1.1} {x + w} {y}", 6 * max(s, 0.7))
    if kind == "open":
        return part(f"M{x - w * 1.2} {y - 2} Q{x} {y + w * 2.2} {x + w * 1.2} {y - 2} Z", "#c2406a", 4) + ellipse(x, y + w * 0.8, w * 0.6, w * 0.35, "#ff9fb8")
    if kind == "cat":
        return line(f"M{x - w * 1.2} {y} Q{x - w * 0.6} {y + w} {x} {y} Q{x + w * 0.6} {y + w} {x + w * 1.2} {y}", 5)
    if kind == "beak":
        return part(f"M{x - w * 1.3} {y - 4} L{x + w * 1.3} {y - 4} L{x} {y + w * 1.6} Z", "#f6a21c")
    if kind == "duckbill":
        return part(f"M{x - w * 1.8} {y} C{x - w * 1.8} {y - w} {x + w * 1.8} {y - w} {x + w * 1.8} {y} "
                    f"C{x + w * 1.8} {y + w * 1.2} {x - w * 1.8} {y + w * 1.2} {x - w * 1.8} {y} Z", "#ffa53a")
    if kind == "tongue":
        return line(f"M{x - w} {y} Q{x} {y + w} {x + w} {y}", 5) + part(f"M{x - w * 0.3} {y + w * 0.45} Q{x + w * 0.2} {y + w * 1.6} {x + w * 0.7} {y + w * 0.3}", "#ff7a9c", 3)
    if kind == "o":
        return ellipse(x, y + w * 0.3, w * 0.5, w * 0.6, "#c2406a", 1, INK, 4)
    if kind == "fang":
        return line(f"M{x - w} {y} Q{x} {y + w * 0.9} {x + w} {y}", 5) + part(f"M{x + w * 0.3} {y + w * 0.4} L{x + w * 0.5} {y + w * 1.1} L{x + w * 0.8} {y + w * 0.2} Z", WHITE, 3)
    if kind == "grin":
        return part(f"M{x - w * 1.4} {y} L{x + w * 1.4} {y} Q{x} {y + w * 1.8} {x - w * 1.4} {y} Z", WHITE, 4)
    if kind == "flat":
        return line(f"M{x - w * 0.8} {y + 3} L{x + w * 0.8} {y + 3}", 5)
    if kind == "snout":
        return (ellipse(x, y + w * 0.3, w * 1.6, w * 1.1, c.get("snout", "#ffb0c8"), 1, INK, 4)
                + ellipse(x - w * 0.5, y + w * 0.3, w * 0.25, w * 0.4, INK) + ellipse(x + w * 0.5, y + w * 0.3, w * 0.25, w * 0.4, INK))
    if kind == "muzzle":
        return (ellipse(x, y - w * 0.4, w * 0.6, w * 0.45, INK)
                + line(f"M{x} {y} L{x} {y + w * 0.4} M{x - w} {y + w * 0.3} Q{x - w * 0.5} {y + w} {x} {y + w * 0.4} "
                       f"Q{x + w * 0.5} {y + w} {x + w} {y + w * 0.3}", 5))
    if kind == "whistle":
        return ellipse(x, y + w * 0.2, w * 0.45, w * 0.45, INK) + circle(x, y + w * 0.2, w * 0.2, "#c2406a")
    if kind == "beard":
        return part(f"M{x - w * 3} {y - w * 0.5} C{x - w * 2} {y + w * 4} {x - w * 0.5} {y + w * 5.5} {x} {y + w * 6} "
                    f"C{x + w * 0.5} {y + w * 5.5} {x + w * 2} {y + w * 4} {x + w * 3} {y - w * 0.5} "
                    f"Q{x} {y + w * 1.2} {x - w * 3} {y - w * 0.5} Z", c.get("beard", "#e8e0d0")) + line(f"M{x - w} {y} Q{x} {y + w * 0.7} {x + w} {y}", 5)
    raise KeyError(kind)


def cheeks(x, y, s, dx=62):
    return ellipse(x - dx * s, y + 22 * s, 17 * s, 10 * s, CHEEK, 0.55) + ellipse(x + dx * s, y + 22 * s, 17 * s, 10 * s, CHEEK, 0.55)


# ---------------------------------------------------------------- ears and horns (at the top of the head)

def ears(kind, x, y, hw, c):
    out = ""
    for side in (-1, 1):
        ex = x + side * hw * 0.7
        if kind == "cat":
            out += part(f"M{ex - side * 30} {y + 24} L{ex + side * 8} {y - 40} L{ex + side * 36} {y + 30} Z", "url:b")
            out += path(f"M{ex - side * 12} {y + 18} L{ex + side * 8} {y - 18} L{ex + side * 22} {y + 22} Z", CHEEK, 0.7)
        elif kind == "fox":
            out += part(f"M{ex - side * 30} {y + 30} L{ex + side * 14} {y - 62} L{ex + side * 40} {y + 34} Z", "url:b")
            out += path(f"M{ex - side * 10} {y + 24} L{ex + side * 13} {y - 34} L{ex + side * 26} {y + 26} Z", c["dark"], 0.8)
        elif kind == "bunny":
            out += part(f"M{ex - side * 20} {y + 20} C{ex - side * 30} {y - 90} {ex + side * 30} {y - 130} {ex + side * 30} {y + 20} Z", "url:b")
            out += path(f"M{ex - side * 6} {y + 10} C{ex - side * 12} {y - 70} {ex + side * 18} {y - 100} {ex + side * 18} {y + 10} Z", CHEEK, 0.6)
        elif kind == "floppy":
            out += part(f"M{ex - side * 10} {y + 20} C{ex + side * 40} {y} {ex + side * 60} {y + 60} {ex + side * 40} {y + 110} "
                        f"C{ex + side * 20} {y + 120} {ex} {y + 80} {ex - side * 10} {y + 20} Z", c["dark"])
        elif kind == "round":
            out += circle(ex + side * 6, y + 10, 32, "url:b", 1, INK, 5) + circle(ex + side * 6, y + 10, 18, CHEEK, 0.7)
        elif kind == "mouse":
            out += circle(ex + side * 22, y + 14, 46, "url:b", 1, INK, 5) + circle(ex + side * 22, y + 14, 28, CHEEK, 0.7)
        elif kind == "lamb":
            out += part(f"M{ex} {y + 30} C{ex + side * 40} {y + 10} {ex + side * 80} {y + 30} {ex + side * 70} {y + 50} "
                        f"C{ex + side * 50} {y + 64} {ex + side * 20} {y + 50} {ex} {y + 30} Z", c["dark"])
        elif kind == "tufts":
            out += part(f"M{ex - side * 24} {y + 24} L{ex + side * 22} {y - 56} L{ex + side * 10} {y - 8} L{ex + side * 36} {y - 30} "
                        f"L{ex + side * 30} {y + 30} Z", "url:b")
        elif kind == "antenna":
            out += line(f"M{ex - side * 20} {y + 10} C{ex - side * 10} {y - 40} {ex + side * 10} {y - 60} {ex + side * 30} {y - 62}", 6)
            out += circle(ex + side * 32, y - 64, 11, c["accent"], 1, INK, 4)
        elif kind == "fins":
            out += part(f"M{x + side * hw * 1.3} {y + 70} L{x + side * (hw * 1.3 + 46)} {y + 40} L{x + side * (hw * 1.3 + 36)} {y + 100} Z", c["dark"])
        elif kind == "bear":
            out += circle(ex + side * 14, y + 12, 28, c["dark"], 1, INK, 5) + circle(ex + side * 14, y + 12, 14, c["light"])
        elif kind == "leaf":
            out += part(f"M{ex} {y + 20} C{ex + side * 10} {y - 40} {ex + side * 60} {y - 50} {ex + side * 70} {y - 30} "
                        f"C{ex + side * 60} {y} {ex + side * 30} {y + 20} {ex} {y + 20} Z", "#7fd07a")
        elif kind == "wing":
            out += part(f"M{ex} {y + 20} C{ex + side * 20} {y - 30} {ex + side * 70} {y - 40} {ex + side * 80} {y - 20} "
                        f"C{ex + side * 60} {y - 10} {ex + side * 70} {y + 10} {ex + side * 40} {y + 10} Z", WHITE)
    return out


def horns(kind, x, y, hw, c):
    out = ""
    horn = c.get("horn", "#f4e2b8")
    if kind == "unicorn":
        d = f"M{x - 16} {y + 12} L{x} {y - 92} L{x + 16} {y + 12} Z"
        out += part(d, horn) + line(f"M{x - 11} {y - 10} L{x + 11} {y - 22} M{x - 7} {y - 44} L{x + 7} {y - 54}", 4)
        return out
    for side in (-1, 1):
        hx = x + side * hw * 0.55
        if kind == "nub":
            out += part(f"M{hx - 12} {y + 16} Q{hx + side * 4} {y - 34} {hx + 14} {y + 16} Z", horn)
        elif kind == "imp":
            out += part(f"M{hx - side * 14} {y + 16} C{hx} {y - 20} {hx + side * 30} {y - 30} {hx + side * 36} {y - 50} "
                        f"C{hx + side * 36} {y - 10} {hx + side * 24} {y + 10} {hx + side * 16} {y + 20} Z", horn)
        elif kind == "ram":
            cx, cy = hx + side * 32, y + 36
            out += circle(cx, cy, 38, horn, 1, INK, 5)
            out += line(f"M{cx} {cy} m{-side * 2} 0 a12 12 0 1 1 {side * 24} 0 a22 22 0 1 1 {-side * 44} 0", 5)
        elif kind == "antlers":
            out += line(f"M{hx} {y + 10} L{hx + side * 30} {y - 70} M{hx + side * 16} {y - 30} L{hx + side * 54} {y - 46} "
                        f"M{hx + side * 24} {y - 52} L{hx + side * 6} {y - 90} M{hx + side * 28} {y - 62} L{hx + side * 62} {y - 92}", 18)
            out += line(f"M{hx} {y + 10} L{hx + side * 30} {y - 70} M{hx + side * 16} {y - 30} L{hx + side * 54} {y - 46} "
                        f"M{hx + side * 24} {y - 52} L{hx + side * 6} {y - 90} M{hx + side * 28} {y - 62} L{hx + side * 62} {y - 92}", 9, horn)
        elif kind == "dragon":
            out += part(f"M{hx - side * 12} {y + 18} C{hx + side * 10} {y - 20} {hx + side * 40} {y - 40} {hx + side * 70} {y - 44} "
                        f"C{hx + side * 50} {y - 20} {hx + side * 30} {y} {hx + side * 22} {y + 24} Z", horn)
    return out


# ---------------------------------------------------------------- tails (behind the body)

def tail(kind, x, y, c):
    if kind == "wag":
        return part(f"M{x - 10} {y + 10} C{x + 30} {y} {x + 40} {y - 40} {x + 60} {y - 50} C{x + 60} {y - 20} {x + 40} {y + 20} {x} {y + 24} Z", "url:b")
    if kind == "bushy":
        return (part(f"M{x - 20} {y + 10} C{x + 30} {y + 20} {x + 90} {y - 20} {x + 80} {y - 100} "
                     f"C{x + 40} {y - 90} {x + 20} {y - 50} {x - 20} {y - 20} Z", "url:b")
                + part(f"M{x + 56} {y - 70} C{x + 70} {y - 80} {x + 82} {y - 96} {x + 80} {y - 100} C{x + 66} {y - 100} {x + 56} {y - 90} {x + 50} {y - 80} Z", WHITE, 4))
    if kind == "curl":
        return line(f"M{x - 10} {y} c20 -4 30 -30 14 -36 c-14 -4 -18 16 -2 18 c14 0 26 -8 30 -20", 8, c["dark"])
    if kind == "thin":
        return line(f"M{x - 10} {y + 20} C{x + 40} {y + 40} {x + 40} {y - 40} {x + 70} {y - 30}", 7)
    if kind == "puff":
        return circle(x + 10, y, 26, WHITE, 1, INK, 5)
    if kind == "squirrel":
        return part(f"M{x - 20} {y + 30} C{x + 60} {y + 40} {x + 90} {y - 40} {x + 60} {y - 140} C{x + 40} {y - 180} {x - 30} {y - 160} "
                    f"{x - 20} {y - 110} C{x + 20} {y - 130} {x + 40} {y - 100} {x + 30} {y - 60} C{x + 20} {y - 20} {x} {y} {x - 30} {y} Z", "url:b")
    if kind == "bolt":
        return part(f"M{x - 10} {y + 10} L{x + 40} {y - 20} L{x + 30} {y - 6} L{x + 80} {y - 60} L{x + 50} {y - 50} L{x + 60} {y - 70} L{x + 10} {y - 30} L{x + 20} {y - 10} Z", GOLD)
    if kind == "flame":
        return (part(f"M{x - 10} {y + 10} C{x + 40} {y + 20} {x + 70} {y - 30} {x + 50} {y - 90} C{x + 40} {y - 60} {x + 30} {y - 50} {x + 30} {y - 80} "
                     f"C{x + 10} {y - 60} {x} {y - 30} {x - 10} {y - 10} Z", "#ff8a3c")
                + path(f"M{x + 10} {y} C{x + 40} {y} {x + 50} {y - 30} {x + 40} {y - 60} C{x + 30} {y - 40} {x + 20} {y - 30} {x + 10} {y - 10} Z", "#ffe45c"))
    if kind == "nine":
        out = ""
        for i in range(9):
            a = math.radians(-160 + i * 20)
            tx, ty = x + 120 * math.cos(a) * 0.9 + 40, y - 40 + 110 * math.sin(a)
            out += part(f"M{x} {y} Q{(x + tx) / 2 + 20} {(y + ty) / 2 + 20} {tx} {ty} Q{(x + tx) / 2 - 10} {(y + ty) / 2 - 10} {x} {y - 10} Z", "url:b", 4)
            out += circle(tx, ty, 10, WHITE, 1, INK, 3)
        return out
    if kind == "comet":
        return (path(f"M{x} {y} L{x + 110} {y - 60} L{x + 100} {y - 30} L{x + 130} {y - 20} Z", "#ffe45c", 0.85)
                + path(f"M{x} {y} L{x + 90} {y - 20} L{x + 110} {y + 10} Z", "#ffb35c", 0.8) + star(x + 6, y - 4, 16, WHITE, GOLD_EDGE))
    if kind == "fish":
        return part(f"M{x - 10} {y} C{x + 20} {y - 30} {x + 50} {y - 40} {x + 60} {y - 30} C{x + 50} {y} {x + 50} {y + 20} {x + 60} {y + 40} "
                    f"C{x + 40} {y + 44} {x + 20} {y + 30} {x - 10} {y + 10} Z", c["dark"])
    if kind == "feather":
        return "".join(part(f"M{x - 10} {y} C{x + 40} {y - 20 + k * 30} {x + 70} {y - 50 + k * 40} {x + 90} {y - 60 + k * 46} "
                            f"C{x + 60} {y - 20 + k * 30} {x + 30} {y + 10 + k * 10} {x - 10} {y + 10} Z",
                            [c["accent"], c["main"], c["dark"]][k]) for k in range(3))
    if kind == "plume":
        return "".join(part(f"M{x - 20} {y} C{x + 40} {y - 60 + k * 40} {x + 80} {y - 120 + k * 60} {x + 120} {y - 140 + k * 70} "
                            f"C{x + 90} {y - 60 + k * 40} {x + 40} {y + 10} {x - 20} {y + 14} Z",
                            ["#ff5d3c", "#ff9a3c", "#ffd34a"][k]) for k in range(3))
    if kind == "arrow":
        return line(f"M{x - 10} {y} C{x + 30} {y + 20} {x + 50} {y - 30} {x + 70} {y - 40}", 7) + part(f"M{x + 62} {y - 54} L{x + 92} {y - 50} L{x + 72} {y - 26} Z", "#d9434f")
    raise KeyError(kind)


# ---------------------------------------------------------------- wings (behind the body, a pair)

def wings(kind, x, y, spread, c):
    out = ""
    for side in (-1, 1):
        wx = x + side * spread
        if kind == "tiny":
            out += part(f"M{wx - side * 10} {y} C{wx + side * 30} {y - 20} {wx + side * 40} {y + 20} {wx - side * 6} {y + 30} Z", c["light"])
        elif kind == "feather":
            out += part(f"M{wx - side * 30} {y + 20} C{wx + side * 20} {y - 80} {wx + side * 90} {y - 90} {wx + side * 110} {y - 70} "
                        f"C{wx + side * 90} {y - 50} {wx + side * 100} {y - 30} {wx + side * 80} {y - 20} C{wx + side * 90} {y} {wx + side * 70} {y + 14} "
                        f"{wx + side * 50} {y + 10} C{wx + side * 40} {y + 30} {wx} {y + 40} {wx - side * 30} {y + 20} Z", c.get("wing", WHITE))
        elif kind == "bat":
            out += part(f"M{wx - side * 30} {y - 20} L{wx + side * 90} {y - 70} C{wx + side * 100} {y - 20} {wx + side * 110} {y + 10} {wx + side * 120} {y + 30} "
                        f"C{wx + side * 90} {y + 10} {wx + side * 80} {y + 30} {wx + side * 70} {y + 50} C{wx + side * 50} {y + 30} {wx + side * 30} {y + 40} "
                        f"{wx + side * 20} {y + 60} C{wx} {y + 40} {wx - side * 20} {y + 30} {wx - side * 30} {y + 20} Z", c["dark"])
        elif kind == "bug":
            out += ellipse(wx + side * 20, y - 40, 40, 60, "#e8f8ff", 0.85, INK, 4)
        elif kind == "moth":
            out += part(f"M{x + side * 20} {y - 20} C{x + side * 120} {y - 150} {x + side * 180} {y - 90} {x + side * 160} {y - 10} "
                        f"C{x + side * 150} {y + 30} {x + side * 60} {y + 10} {x + side * 20} {y} Z", c["accent"])
            out += part(f"M{x + side * 20} {y + 10} C{x + side * 110} {y + 20} {x + side * 130} {y + 110} {x + side * 70} {y + 110} "
                        f"C{x + side * 40} {y + 100} {x + side * 20} {y + 60} {x + side * 20} {y + 10} Z", c["light"])
            out += circle(x + side * 110, y - 60, 20, c["dark"], 1, INK, 4)
        elif kind == "angel":
            for k in range(3):
                out += part(f"M{x + side * 40} {y + 20 - k * 4} C{x + side * (100 + k * 20)} {y - 60 - k * 40} {x + side * (150 + k * 20)} {y - 80 - k * 30} "
                            f"{x + side * (170 + k * 10)} {y - 60 - k * 40} C{x + side * (140 + k * 20)} {y - 20 - k * 30} {x + side * (120 + k * 10)} {y + 20 - k * 10} "
                            f"{x + side * 40} {y + 40 - k * 4} Z", [c.get("wing", WHITE), "#fff6d8", WHITE][k])
        elif kind == "dragon":
            out += part(f"M{x + side * 20} {y} L{x + side * 90} {y - 120} L{x + side * 170} {y - 100} C{x + side * 150} {y - 70} {x + side * 160} {y - 40} "
                        f"{x + side * 170} {y - 20} C{x + side * 140} {y - 30} {x + side * 130} {y - 10} {x + side * 130} {y + 10} "
                        f"C{x + side * 100} {y - 10} {x + side * 80} {y + 10} {x + side * 70} {y + 30} Z", c.get("wing", c["dark"]))
            out += line(f"M{x + side * 90} {y - 120} L{x + side * 120} {y - 10}", 4)
        elif kind == "fairy":
            out += ellipse(x + side * 80, y - 50, 70, 40, "#dffbff", 0.85, INK, 4)
            out += ellipse(x + side * 60, y + 20, 46, 28, "#e6ffe0", 0.85, INK, 4)
        elif kind == "leaf":
            out += part(f"M{x + side * 20} {y} C{x + side * 60} {y - 100} {x + side * 150} {y - 110} {x + side * 170} {y - 90} "
                        f"C{x + side * 160} {y - 30} {x + side * 90} {y + 20} {x + side * 20} {y + 10} Z", "#8fe08f")
            out += line(f"M{x + side * 24} {y + 4} C{x + side * 80} {y - 40} {x + side * 130} {y - 70} {x + side * 164} {y - 88}", 3, "#3f8a4f")
        elif kind == "flame":
            out += part(f"M{x + side * 20} {y + 10} C{x + side * 80} {y - 40} {x + side * 110} {y - 120} {x + side * 100} {y - 170} "
                        f"C{x + side * 140} {y - 120} {x + side * 170} {y - 60} {x + side * 150} {y} C{x + side * 120} {y + 30} {x + side * 60} {y + 30} {x + side * 20} {y + 10} Z", "#ff8a3c")
            out += path(f"M{x + side * 40} {y + 6} C{x + side * 90} {y - 30} {x + side * 110} {y - 90} {x + side * 104} {y - 120} "
                        f"C{x + side * 130} {y - 80} {x + side * 140} {y - 40} {x + side * 126} {y} Z", "#ffe45c")
    return out


# ---------------------------------------------------------------- patterns (inside the patch)

def pattern(kind, px, py, rx, ry, c):
    pts = [(-0.6, -0.4), (0.5, -0.5), (0.05, 0.1), (-0.45, 0.55), (0.6, 0.45)]
    if kind == "spots":
        return "".join(circle(px + a * rx, py + b * ry, 14, c["dark"], 0.55) for a, b in pts)
    if kind == "moss":
        return "".join(ellipse(px + a * rx, py + b * ry, 22, 12, "#7fbf5a", 0.8) for a, b in pts[:4])
    if kind == "stripes":
        return "".join(path(f"M{px + k * rx * 0.4 - 10} {py - ry * 0.8} Q{px + k * rx * 0.4 + 10} {py} {px + k * rx * 0.4 - 10} {py + ry * 0.8}",
                            stroke=c["dark"], sw=10, opacity=0.6) for k in (-2, -1, 0, 1, 2))
    if kind == "hearts":
        return "".join(path(svg.heart_d(px + a * rx, py + b * ry, 11), CHEEK, 0.9) for a, b in pts[:4])
    if kind == "stars":
        return "".join(star(px + a * rx, py + b * ry, 12, c.get("star", WHITE), None, 0.9) for a, b in pts)
    if kind == "buttons":
        return "".join(circle(px, py + k * ry * 0.6, 12, c["accent"], 1, INK, 4) + circle(px - 3, py + k * ry * 0.6, 2.5, INK) + circle(px + 3, py + k * ry * 0.6, 2.5, INK)
                       for k in (-1, 0, 1))
    if kind == "zigzag":
        d = f"M{px - rx} {py}" + "".join(f" L{px - rx + (i + 1) * rx / 3:.0f} {py + (-1) ** i * ry * 0.4:.0f}" for i in range(6))
        return path(d, stroke=c["accent"], sw=10)
    if kind == "swirl":
        return path(f"M{px} {py} m-6 0 a6 6 0 1 1 12 0 a18 18 0 1 1 -30 0 a30 30 0 1 1 48 0", stroke=c["accent"], sw=7)
    if kind == "clover":
        out = ""
        for a, b in pts[:3]:
            x, y = px + a * rx, py + b * ry
            out += "".join(circle(x + dx, y + dy, 8, "#5fbf5a") for dx, dy in ((0, -8), (-8, 2), (8, 2)))
        return out
    if kind == "freckles":
        return "".join(circle(px + a * rx * 0.5, py + b * ry * 0.3, 4, c["dark"], 0.7) for a, b in pts)
    if kind == "scales":
        return "".join(path(f"M{px + a * rx - 14} {py + b * ry} Q{px + a * rx} {py + b * ry + 16} {px + a * rx + 14} {py + b * ry}",
                            stroke=c["dark"], sw=5, opacity=0.7) for a, b in pts)
    if kind == "berries":
        return "".join(circle(px + a * rx, py + b * ry, 10, "#5b6fd6", 1, INK, 3) for a, b in pts)
    if kind == "crystal":
        return "".join(path(f"M{px + a * rx} {py + b * ry - 18} L{px + a * rx + 11} {py + b * ry} L{px + a * rx} {py + b * ry + 18} "
                            f"L{px + a * rx - 11} {py + b * ry} Z", "#e8fbff", 0.85, INK, 3) for a, b in pts[:4])
    if kind == "clock":
        return (circle(px, py, min(rx, ry) * 0.9, WHITE, 0.9, INK, 4) + line(f"M{px} {py} L{px} {py - min(rx, ry) * 0.6} M{px} {py} "
                                                                              f"L{px + min(rx, ry) * 0.45} {py}", 5))
    if kind == "rainbow":
        return "".join(path(f"M{px - rx + i * 8} {py + ry * 0.4} A{rx - i * 8} {rx - i * 8} 0 0 1 {px + rx - i * 8} {py + ry * 0.4}",
                            stroke=col, sw=8, opacity=0.8) for i, col in enumerate(RAINBOW[:4]))
    raise KeyError(kind)


RAINBOW = ["#ff7aa8", "#ffb35c", "#ffe45c", "#7fe08a", "#6cc7ff", "#b58cff"]


# ---------------------------------------------------------------- held items (at the hand)

def item(kind, x, y, c):
    if kind == "crumb":
        return part(f"M{x - 16} {y + 10} L{x - 6} {y - 16} L{x + 18} {y - 8} L{x + 14} {y + 14} Z", "#e8b070")
    if kind == "leaf":
        return part(f"M{x} {y + 20} C{x - 30} {y - 10} {x} {y - 50} {x + 30} {y - 50} C{x + 36} {y - 10} {x + 20} {y + 10} {x} {y + 20} Z", "#7fd07a") + line(f"M{x} {y + 20} L{x + 24} {y - 40}", 3, "#3f8a4f")
    if kind == "sword":
        return (part(f"M{x - 6} {y - 10} L{x - 6} {y - 120} L{x} {y - 136} L{x + 6} {y - 120} L{x + 6} {y - 10} Z", "#e6eef8")
                + rect(x - 22, y - 14, 44, 12, 6, GOLD, 1, INK, 4) + rect(x - 6, y - 4, 12, 24, 5, "#8a5a3a", 1, INK, 3))
    if kind == "katana":
        return part(f"M{x - 4} {y} C{x + 10} {y - 60} {x + 30} {y - 110} {x + 50} {y - 140} L{x + 54} {y - 134} C{x + 40} {y - 100} {x + 20} {y - 50} {x + 6} {y} Z", "#eef4fa") + rect(x - 12, y - 4, 24, 30, 6, "#d9434f", 1, INK, 3)
    if kind == "shield":
        return part(f"M{x - 40} {y - 40} L{x + 40} {y - 40} C{x + 40} {y + 10} {x + 20} {y + 40} {x} {y + 50} C{x - 20} {y + 40} {x - 40} {y + 10} {x - 40} {y - 40} Z", c.get("shield", "#6cc7ff")) + star(x, y, 16, GOLD, INK)
    if kind == "lantern":
        return (line(f"M{x} {y} L{x} {y - 30}", 5) + rect(x - 22, y - 4, 44, 56, 12, "#fff3a0", 1, INK, 5)
                + circle(x, y + 24, 10, "#ffb35c") + rect(x - 26, y - 8, 52, 10, 5, c["dark"], 1, INK, 3))
    if kind == "map":
        return part(f"M{x - 34} {y - 30} L{x - 10} {y - 22} L{x + 12} {y - 30} L{x + 36} {y - 22} L{x + 36} {y + 30} L{x + 12} {y + 22} L{x - 10} {y + 30} L{x - 34} {y + 22} Z", "#fff1c8") + line(f"M{x - 20} {y + 10} Q{x} {y - 20} {x + 20} {y}", 3, "#d9434f")
    if kind == "pinwheel":
        out = line(f"M{x} {y + 60} L{x} {y - 10}", 6)
        for i, col in enumerate(("#ff7aa8", "#6cc7ff", "#ffe45c", "#7fe08a")):
            a = math.radians(i * 90)
            ox, oy = 36 * math.cos(a), 36 * math.sin(a)
            out += part(f"M{x} {y - 10} L{x + ox:.0f} {y - 10 + oy:.0f} L{x + ox * 0.3 - oy:.0f} {y - 10 + oy * 0.3 + ox:.0f} Z", col, 3)
        return out
    if kind == "book":
        return rect(x - 30, y - 24, 60, 46, 6, "#d9434f", 1, INK, 4) + rect(x - 24, y - 20, 48, 38, 4, "#fff6e8") + line(f"M{x} {y - 20} L{x} {y + 18}", 3)
    if kind == "wand":
        return line(f"M{x - 10} {y + 30} L{x + 20} {y - 40}", 7, "#8a5a3a") + star(x + 22, y - 48, 22, GOLD, INK)
    if kind == "staff":
        return line(f"M{x} {y + 70} L{x} {y - 110}", 12, INK) + line(f"M{x} {y + 70} L{x} {y - 110}", 6, "#8a5a3a") + circle(x, y - 120, 20, "#7ff0c0", 1, INK, 4)
    if kind == "bow":
        return line(f"M{x + 10} {y - 60} Q{x - 30} {y} {x + 10} {y + 60}", 7, "#8a5a3a") + line(f"M{x + 10} {y - 60} L{x + 10} {y + 60}", 2)
    if kind == "umbrella":
        return (line(f"M{x} {y + 50} L{x} {y - 60}", 6) + part(f"M{x - 70} {y - 50} Q{x} {y - 130} {x + 70} {y - 50} Q{x + 35} {y - 66} {x} {y - 50} Q{x - 35} {y - 66} {x - 70} {y - 50} Z", c.get("umbrella", "#ffe45c")))
    if kind == "trombone":
        return (line(f"M{x - 90} {y - 30} L{x + 20} {y - 30} M{x - 90} {y - 10} L{x + 20} {y - 10} M{x + 20} {y - 30} L{x + 20} {y - 10}", 10, GOLD_EDGE)
                + line(f"M{x - 90} {y - 30} L{x + 20} {y - 30} M{x - 90} {y - 10} L{x + 20} {y - 10}", 5, GOLD)
                + part(f"M{x + 20} {y - 36} L{x + 66} {y - 60} L{x + 66} {y + 20} L{x + 20} {y - 4} Z", GOLD))
    if kind == "tuba":
        return (circle(x, y, 44, "none", 1, GOLD_EDGE, 16) + circle(x, y, 44, "none", 1, GOLD, 8)
                + part(f"M{x - 20} {y - 44} L{x - 50} {y - 120} L{x + 30} {y - 120} L{x + 20} {y - 44} Z", GOLD))
    if kind == "piccolo":
        return rect(x - 80, y - 8, 120, 16, 8, "#e6eef8", 1, INK, 4) + "".join(circle(x - 60 + i * 18, y, 3.5, INK) for i in range(5))
    if kind == "cymbal":
        return ellipse(x, y - 30, 56, 16, GOLD, 1, GOLD_EDGE, 5) + circle(x, y - 32, 7, GOLD_EDGE) + ellipse(x - 250, y - 30, 56, 16, GOLD, 1, GOLD_EDGE, 5)
    if kind == "drum":
        return (rect(x - 50, y - 20, 100, 60, 14, "#d9434f", 1, INK, 5) + ellipse(x, y - 20, 50, 14, "#fff6e8", 1, INK, 4)
                + line(f"M{x - 40} {y - 10} L{x + 40} {y + 30} M{x + 40} {y - 10} L{x - 40} {y + 30}", 3, GOLD)
                + line(f"M{x - 30} {y - 40} L{x - 60} {y - 80} M{x + 30} {y - 40} L{x + 60} {y - 80}", 6, "#8a5a3a"))
    if kind == "spear":
        return line(f"M{x} {y + 70} L{x} {y - 110}", 8, "#8a5a3a") + part(f"M{x - 14} {y - 100} L{x} {y - 150} L{x + 14} {y - 100} Z", "#e6eef8")
    if kind == "hammer":
        return line(f"M{x} {y + 40} L{x} {y - 80}", 12, INK) + line(f"M{x} {y + 40} L{x} {y - 80}", 6, "#8a5a3a") + rect(x - 44, y - 120, 88, 46, 10, "#aab4c8", 1, INK, 5) + star(x, y - 97, 12, GOLD, INK)
    if kind == "cake":
        return (rect(x - 36, y - 20, 72, 44, 10, "#ffd6ea", 1, INK, 4) + rect(x - 36, y - 20, 72, 14, 7, WHITE)
                + line(f"M{x} {y - 22} L{x} {y - 44}", 5, "#6cc7ff") + path(f"M{x} {y - 62} Q{x + 8} {y - 50} {x} {y - 44} Q{x - 8} {y - 50} {x} {y - 62} Z", "#ffb35c"))
    if kind == "compass":
        return circle(x, y, 30, GOLD, 1, INK, 5) + circle(x, y, 22, WHITE) + part(f"M{x} {y - 18} L{x + 6} {y} L{x} {y + 18} L{x - 6} {y} Z", "#d9434f", 2)
    if kind == "hourglass":
        return (rect(x - 28, y - 50, 56, 10, 4, "#8a5a3a", 1, INK, 3) + rect(x - 28, y + 40, 56, 10, 4, "#8a5a3a", 1, INK, 3)
                + part(f"M{x - 22} {y - 40} L{x + 22} {y - 40} L{x} {y} L{x + 22} {y + 40} L{x - 22} {y + 40} L{x} {y} Z", "#e8fbff", 3)
                + path(f"M{x - 12} {y + 36} L{x + 12} {y + 36} L{x} {y + 16} Z", GOLD))
    if kind == "needle":
        return line(f"M{x - 20} {y + 40} L{x + 30} {y - 60}", 6, "#e6eef8") + line(f"M{x + 30} {y - 60} C{x + 80} {y - 40} {x + 40} {y + 20} {x + 80} {y + 40}", 3, GOLD) + star(x + 30, y - 64, 12, GOLD, INK)
    if kind == "flower":
        return line(f"M{x} {y + 40} L{x} {y - 20}", 5, "#3f8a4f") + "".join(circle(x + 14 * math.cos(math.radians(a)), y - 26 + 14 * math.sin(math.radians(a)), 10, c.get("petal", "#ff9fcb"), 1, INK, 3) for a in range(0, 360, 72)) + circle(x, y - 26, 8, GOLD)
    if kind == "baton":
        return line(f"M{x} {y} L{x + 50} {y - 60}", 5, WHITE) + line(f"M{x} {y} L{x + 50} {y - 60}", 1.5, INK) + path(svg.sparkle_d(x + 56, y - 68, 12), GOLD)
    if kind == "shuriken":
        return path(svg.star_d(x, y, 26, 4, 0.35), "#aab4c8", 1, INK, 4) + circle(x, y, 5, INK)
    if kind == "parasol":
        return line(f"M{x} {y + 40} L{x} {y - 60}", 5) + part(f"M{x - 60} {y - 50} Q{x} {y - 120} {x + 60} {y - 50} Q{x + 40} {y - 60} {x + 20} {y - 50} Q{x} {y - 60} {x - 20} {y - 50} Q{x - 40} {y - 60} {x - 60} {y - 50} Z", "#e6f4ff")
    if kind == "scepter":
        return line(f"M{x} {y + 60} L{x} {y - 80}", 10, GOLD_EDGE) + line(f"M{x} {y + 60} L{x} {y - 80}", 5, GOLD) + star(x, y - 96, 24, GOLD, INK) + circle(x, y - 96, 7, "#ff5d95")
    if kind == "moon":
        return part(f"M{x + 10} {y - 60} A40 40 0 1 0 {x + 10} {y + 20} A30 30 0 1 1 {x + 10} {y - 60} Z", "#fff3a0")
    if kind == "berries":
        return "".join(circle(x + dx, y + dy, 13, "#c2407a", 1, INK, 4) for dx, dy in ((-12, 0), (12, 0), (0, -18))) + part(f"M{x - 6} {y - 30} L{x + 10} {y - 44} L{x + 8} {y - 28} Z", "#7fd07a", 3)
    if kind == "quill":
        return part(f"M{x} {y + 30} C{x + 10} {y - 20} {x + 40} {y - 70} {x + 70} {y - 90} C{x + 60} {y - 40} {x + 30} {y} {x} {y + 30} Z", WHITE) + line(f"M{x} {y + 30} L{x + 56} {y - 70}", 3)
    if kind == "gear":
        return path(svg.star_d(x, y, 34, 8, 0.78), "#aab4c8", 1, INK, 5) + circle(x, y, 12, WHITE, 1, INK, 4)
    if kind == "notes":
        return (line(f"M{x} {y} L{x} {y - 50} L{x + 30} {y - 60} L{x + 30} {y - 10}", 6) + ellipse(x - 8, y, 12, 9, INK) + ellipse(x + 22, y - 10, 12, 9, INK))
    if kind == "fishbone":
        return line(f"M{x - 30} {y} L{x + 30} {y} M{x - 14} {y - 12} L{x - 14} {y + 12} M{x} {y - 14} L{x} {y + 14} M{x + 14} {y - 12} L{x + 14} {y + 12}", 5) + part(f"M{x + 30} {y} L{x + 46} {y - 12} L{x + 46} {y + 12} Z", WHITE, 3)
    if kind == "trident":
        return line(f"M{x} {y + 70} L{x} {y - 90}", 8, GOLD_EDGE) + line(f"M{x - 24} {y - 120} L{x - 24} {y - 90} L{x + 24} {y - 90} L{x + 24} {y - 120} M{x} {y - 90} L{x} {y - 130}", 7, GOLD_EDGE)
    if kind == "orb":
        return circle(x, y - 10, 30, "#fff3a0", 1, INK, 5) + circle(x - 8, y - 18, 9, WHITE)
    if kind == "dandelion":
        return line(f"M{x} {y + 40} L{x} {y - 20}", 5, "#3f8a4f") + circle(x, y - 40, 30, WHITE, 0.9, "#d8d0c8", 3) + "".join(line(f"M{x} {y - 40} l{24 * math.cos(math.radians(a)):.0f} {24 * math.sin(math.radians(a)):.0f}", 2, "#c8c0b8") for a in range(0, 360, 40))
    if kind == "cane":
        return line(f"M{x} {y + 60} L{x} {y - 60} C{x} {y - 90} {x + 30} {y - 90} {x + 30} {y - 66}", 10, INK) + line(f"M{x} {y + 60} L{x} {y - 60} C{x} {y - 90} {x + 30} {y - 90} {x + 30} {y - 66}", 5, WHITE)
    if kind == "rainbow":
        return "".join(path(f"M{x - 80 + i * 9} {y} A{80 - i * 9} {80 - i * 9} 0 0 1 {x + 80 - i * 9} {y}", stroke=col, sw=9) for i, col in enumerate(RAINBOW))
    raise KeyError(kind)


# ---------------------------------------------------------------- headwear (at the top of the head)

def hat(kind, x, y, c):
    if kind == "sprout":
        return (line(f"M{x} {y + 6} L{x} {y - 26}", 7, "#3f8a4f")
                + part(f"M{x} {y - 22} C{x - 28} {y - 48} {x - 50} {y - 30} {x - 40} {y - 16} C{x - 28} {y - 6} {x - 8} {y - 12} {x} {y - 22} Z", "#6fcf7a")
                + part(f"M{x} {y - 26} C{x + 26} {y - 54} {x + 50} {y - 38} {x + 42} {y - 22} C{x + 32} {y - 10} {x + 10} {y - 16} {x} {y - 26} Z", "#8fe08f"))
    if kind == "raincloud":
        return ("".join(circle(x + dx, y - 70 + dy, r, "#dfe8f4", 1, INK, 4) for dx, dy, r in ((-30, 0, 24), (0, -12, 30), (30, 0, 24)))
                + "".join(path(f"M{x + dx} {y - 36} q-5 10 0 14 q5 -4 0 -14 Z", "#6cc7ff", 1, INK, 2) for dx in (-24, 0, 24)))
    if kind == "captain":
        return part(f"M{x - 60} {y + 8} C{x - 60} {y - 40} {x + 60} {y - 40} {x + 60} {y + 8} Z", WHITE) + rect(x - 66, y - 4, 132, 18, 9, "#2f4f8a", 1, INK, 4) + star(x, y - 16, 12, GOLD, INK)
    if kind == "helmet":
        return part(f"M{x - 64} {y + 30} C{x - 70} {y - 50} {x + 70} {y - 50} {x + 64} {y + 30} Z", "#c8d4e4") + line(f"M{x} {y - 34} L{x} {y + 28}", 5) + part(f"M{x - 6} {y - 34} C{x - 20} {y - 70} {x + 30} {y - 80} {x + 40} {y - 60} C{x + 20} {y - 60} {x + 10} {y - 50} {x + 6} {y - 34} Z", "#d9434f")
    if kind == "wizard":
        return part(f"M{x - 76} {y + 14} L{x + 76} {y + 14} L{x + 40} {y - 4} L{x + 10} {y - 120} L{x - 40} {y - 4} Z", c.get("hat", "#6a49c0")) + star(x + 4, y - 50, 14, GOLD, INK)
    if kind == "crown":
        return part(f"M{x - 56} {y + 10} L{x - 66} {y - 54} L{x - 26} {y - 22} L{x} {y - 66} L{x + 26} {y - 22} L{x + 66} {y - 54} L{x + 56} {y + 10} Z", GOLD, 6) + circle(x, y - 10, 9, "#ff5d95") + circle(x - 34, y - 4, 6, "#6cc7ff") + circle(x + 34, y - 4, 6, "#7fe08a")
    if kind == "tiara":
        return part(f"M{x - 50} {y + 10} Q{x} {y - 20} {x + 50} {y + 10} L{x + 30} {y + 10} L{x} {y - 36} L{x - 30} {y + 10} Z", "#e6eef8") + circle(x, y - 14, 8, "#6cc7ff", 1, INK, 3)
    if kind == "mortarboard":
        return part(f"M{x - 80} {y - 24} L{x} {y - 54} L{x + 80} {y - 24} L{x} {y + 6} Z", "#3a2a48") + rect(x - 40, y - 20, 80, 30, 6, "#3a2a48", 1, INK, 4) + line(f"M{x} {y - 24} L{x + 60} {y - 10} L{x + 60} {y + 30}", 4, GOLD)
    if kind == "tophat":
        return rect(x - 70, y - 4, 140, 20, 10, "#2a2038", 1, INK, 4) + rect(x - 44, y - 100, 88, 100, 10, "#2a2038", 1, INK, 5) + rect(x - 44, y - 30, 88, 18, 0, "#d9434f")
    if kind == "bicorne":
        return part(f"M{x - 90} {y + 6} C{x - 60} {y - 70} {x + 60} {y - 70} {x + 90} {y + 6} C{x + 40} {y - 14} {x - 40} {y - 14} {x - 90} {y + 6} Z", "#2f4f8a") + circle(x, y - 30, 12, GOLD, 1, INK, 3)
    if kind == "hood":
        return part(f"M{x - 84} {y + 70} C{x - 96} {y - 40} {x - 30} {y - 60} {x + 20} {y - 56} C{x + 70} {y - 50} {x + 96} {y - 10} {x + 84} {y + 70} "
                    f"C{x + 60} {y + 10} {x - 60} {y + 10} {x - 84} {y + 70} Z", c.get("hat", "#5f9e4f"))
    if kind == "samurai":
        return part(f"M{x - 76} {y + 30} C{x - 80} {y - 40} {x + 80} {y - 40} {x + 76} {y + 30} L{x + 96} {y + 40} L{x - 96} {y + 40} Z", "#d9434f") + part(f"M{x - 10} {y - 20} L{x - 50} {y - 80} L{x} {y - 40} L{x + 50} {y - 80} L{x + 10} {y - 20} Z", GOLD)
    if kind == "dandelion":
        return line(f"M{x} {y + 6} L{x} {y - 30}", 5, "#3f8a4f") + circle(x, y - 60, 36, WHITE, 0.95, "#d8d0c8", 3) + "".join(line(f"M{x} {y - 60} l{30 * math.cos(math.radians(a)):.0f} {30 * math.sin(math.radians(a)):.0f}", 2, "#c8c0b8") for a in range(0, 360, 30))
    if kind == "thimble":
        return part(f"M{x - 54} {y + 16} L{x - 44} {y - 60} C{x - 40} {y - 80} {x + 40} {y - 80} {x + 44} {y - 60} L{x + 54} {y + 16} Z", "#c8d4e4") + "".join(circle(x + dx, y + dy, 4, "#8a96aa") for dx in (-24, 0, 24) for dy in (-40, -14))
    if kind == "flowers":
        return "".join(circle(x + dx, y + 4 - abs(dx) * 0.2, 14, col, 1, INK, 3) + circle(x + dx, y + 4 - abs(dx) * 0.2, 5, GOLD)
                       for dx, col in ((-56, "#ff9fcb"), (-20, "#ffffff"), (20, "#ffb35c"), (56, "#b58cff")))
    if kind == "winged":
        return part(f"M{x - 60} {y + 20} C{x - 64} {y - 44} {x + 64} {y - 44} {x + 60} {y + 20} Z", "#c8d4e4") + ears("wing", x, y - 10, 80, c)
    if kind == "bow":
        return part(f"M{x} {y} L{x - 40} {y - 24} L{x - 40} {y + 24} Z", c.get("bow", "#ff5d95")) + part(f"M{x} {y} L{x + 40} {y - 24} L{x + 40} {y + 24} Z", c.get("bow", "#ff5d95")) + circle(x, y, 10, c.get("bow", "#ff5d95"), 1, INK, 4)
    if kind == "scout":
        return part(f"M{x - 70} {y + 10} L{x + 70} {y + 10} L{x + 40} {y - 4} L{x + 30} {y - 50} L{x - 30} {y - 50} L{x - 40} {y - 4} Z", "#c8a060") + line(f"M{x - 30} {y - 30} L{x + 30} {y - 30}", 6, "#d9434f")
    if kind == "veil":
        return part(f"M{x - 70} {y + 30} C{x - 70} {y - 40} {x + 70} {y - 40} {x + 70} {y + 30} C{x + 90} {y + 100} {x + 96} {y + 140} {x + 90} {y + 160} "
                    f"L{x + 70} {y + 100} C{x + 40} {y} {x - 40} {y} {x - 70} {y + 100} L{x - 90} {y + 160} C{x - 96} {y + 140} {x - 90} {y + 100} {x - 70} {y + 30} Z", "#c8b8ff") + circle(x, y - 4, 10, "#ff5d95", 1, INK, 3)
    if kind == "ember":
        return part(f"M{x} {y - 70} C{x + 30} {y - 40} {x + 40} {y} {x} {y + 10} C{x - 40} {y} {x - 30} {y - 40} {x} {y - 70} Z", "#ff8a3c") + path(f"M{x} {y - 40} C{x + 14} {y - 20} {x + 16} {y} {x} {y + 4} C{x - 16} {y} {x - 14} {y - 20} {x} {y - 40} Z", "#ffe45c")
    if kind == "lightning":
        return part(f"M{x - 56} {y + 10} L{x - 60} {y - 40} L{x - 24} {y - 14} L{x - 6} {y - 70} L{x + 10} {y - 14} L{x + 40} {y - 60} L{x + 56} {y + 10} Z", GOLD, 6)
    if kind == "ninja":
        return rect(x - 80, y + 10, 160, 26, 10, "#2a2038", 1, INK, 4) + part(f"M{x + 76} {y + 20} L{x + 120} {y + 4} L{x + 116} {y + 40} Z", "#2a2038")
    if kind == "cap":
        return part(f"M{x - 62} {y + 16} C{x - 62} {y - 46} {x + 62} {y - 46} {x + 62} {y + 16} Z", c.get("hat", "#ff7a5c")) + part(f"M{x + 20} {y + 8} L{x + 110} {y + 10} L{x + 60} {y + 24} Z", c.get("hat", "#ff7a5c"))
    if kind == "sunhat":
        return ellipse(x, y + 10, 100, 22, "#ffe08a", 1, INK, 5) + part(f"M{x - 50} {y + 10} C{x - 50} {y - 50} {x + 50} {y - 50} {x + 50} {y + 10} Z", "#ffe08a") + rect(x - 50, y - 6, 100, 14, 6, "#ff7aa8")
    if kind == "moonhorn":
        return part(f"M{x - 20} {y - 80} A44 44 0 1 0 {x + 40} {y - 10} A34 34 0 1 1 {x - 20} {y - 80} Z", "#fff3a0")
    raise KeyError(kind)


def scarf(x, y, hw, color):
    return (part(f"M{x - hw} {y - 10} Q{x} {y + 14} {x + hw} {y - 10} L{x + hw} {y + 8} Q{x} {y + 32} {x - hw} {y + 8} Z", color)
            + part(f"M{x + hw * 0.4} {y + 10} L{x + hw * 0.7} {y + 60} L{x + hw * 0.3} {y + 56} Z", color))


def cape(x, y, hw, color):
    return part(f"M{x - hw * 0.8} {y} C{x - hw * 1.6} {y + 60} {x - hw * 1.8} {y + 110} {x - hw * 1.7} {y + 124} "
                f"L{x + hw * 1.7} {y + 124} C{x + hw * 1.8} {y + 110} {x + hw * 1.6} {y + 60} {x + hw * 0.8} {y} Z", color)
