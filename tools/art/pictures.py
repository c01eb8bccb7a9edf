"""The drawings: each function draws one picture into the art set and returns its file name."""

import math

import covers
import svg
from svg import circle, ellipse, linear, path, radial, rect, star

INK = "#4a3350"        # outlines and eyes
CREAM = "#fff6e8"
WHITE = "#ffffff"
SHADOW = "#6b4a66"
RAINBOW = ["#ff7aa8", "#ffb35c", "#ffe45c", "#7fe08a", "#6cc7ff", "#b58cff"]


# ---------------------------------------------------------------- eggs and bursts

EGG_D = "M100 12 C160 12 190 112 190 162 C190 216 150 246 100 246 C50 246 10 216 10 162 C10 112 40 12 100 12 Z"


def egg(art, r, pal):
    """One egg per rarity, in a 200 x 250 box."""
    p = pal
    defs = radial("shell", [(0, WHITE), (0.35, p["light"]), (0.8, p["main"]), (1, p["dark"])], 0.38, 0.3, 0.8)
    out = path(EGG_D, "url:shell", 1, INK, 6)
    if r == 1:
        for x, y, s in ((70, 90, 10), (128, 120, 8), (90, 180, 12), (140, 200, 7), (60, 150, 6)):
            out += circle(x, y, s, p["dark"], 0.35)
    elif r == 2:
        out += path("M18 150 L45 130 L72 150 L100 130 L128 150 L155 130 L182 150", stroke=WHITE, sw=12)
        out += path("M18 150 L45 130 L72 150 L100 130 L128 150 L155 130 L182 150", stroke=p["dark"], sw=4)
    elif r == 3:
        out += path("M14 140 Q55 115 100 140 T186 140", stroke=WHITE, sw=14)
        for x in (55, 100, 145):
            out += circle(x, 190, 9, p["accent"])
    elif r == 4:
        for x, y, s in ((70, 90, 16), (132, 118, 12), (100, 180, 20), (52, 170, 10), (150, 190, 11)):
            out += star(x, y, s, p["accent"], INK)
    elif r == 5:
        out += path("M12 150 Q100 120 188 150 L188 175 Q100 145 12 175 Z", WHITE, 0.9)
        for x, y, s in ((70, 90, 14), (135, 100, 11), (100, 205, 15)):
            out += path(svg.heart_d(x, y, s), "#ff5d95", 1, INK, 4)
    else:
        for i, c in enumerate(RAINBOW):
            y = 120 + i * 12
            out += path(f"M16 {y + 10} Q100 {y - 14} 184 {y + 10}", stroke=c, sw=11)
        out += star(100, 70, 18, WHITE, "#ffe27a") + star(60, 205, 11, WHITE) + star(142, 210, 13, WHITE)
    out += ellipse(70, 70, 22, 34, WHITE, 0.55)
    return art.picture(f"egg_r{r}", 200, 250, out, defs)


def crack(art):
    d = "M30 120 L60 100 L80 130 L100 96 L122 126 L140 100 L170 120"
    return art.picture("egg_crack", 200, 250, path(d, stroke=INK, sw=6) + path(d, stroke=WHITE, sw=2), "")


def burst(art):
    defs = radial("g", [(0, WHITE), (0.3, "#fff7c9"), (0.7, "#ffd6ea", 0.6), (1, "#ffd6ea", 0)])
    out = svg.rays(200, 200, 12, 30, 200, 12, "#fff5c4", 0.85) + circle(200, 200, 200, "url:g")
    return art.picture("burst", 400, 400, out, defs, covers.disc(400))


def sparkle(art, name, color):
    out = path(svg.sparkle_d(50, 50, 46), color) + circle(50, 50, 10, WHITE)
    return art.picture(name, 100, 100, out, "")


def ground_shadow(art):
    return art.picture("egg_shadow", 240, 60, svg.soft_shadow_ellipse(120, 30, 96, 20, SHADOW, 0.3), "")


# ---------------------------------------------------------------- screen backgrounds

def backdrop(art, name, top, bottom, dots, w=720, h=1280):
    """A soft vertical gradient with floating rounded shapes."""
    defs = linear("bg", [(0, top), (1, bottom)])
    out = rect(0, 0, w, h, 0, "url:bg")
    for i, (x, y, s) in enumerate(dots):
        if i % 3 == 0:
            out += circle(x, y, s, WHITE, 0.28)
        elif i % 3 == 1:
            out += star(x, y, s * 0.8, WHITE, None, 0.3)
        else:
            out += path(svg.heart_d(x, y, s * 0.6), WHITE, 0.25)
    return art.picture(name, w, h, out, defs)


def scattered(seed, count, w=720, h=1280, smin=10, smax=40):
    """Deterministic scattering of decoration points."""
    pts, x = [], seed * 7919 % 1000
    for i in range(count):
        x = (x * 73 + 41 + i * 17) % 1000
        y = (x * 29 + 11 * i + seed) % 1000
        pts.append((round(x / 1000 * w), round(y / 1000 * h), smin + (x + y) % (smax - smin)))
    return pts


# Where on the screen the glow of the summon screen lies (x, y, w, h): its picture covers no more,
# since every pixel of a picture is blended in each frame that draws it, clear or not.
HOME_GLOW_BOX = (20, 180, 680, 680)


def home_glow(art, r, pal):
    """The second layer of the summon screen: a stage and a halo where the egg lands."""
    p = pal
    defs = (radial("halo", [(0, WHITE, 0.95), (0.5, p["glow"], 0.55), (1, p["glow"], 0)])
            + linear("stage", [(0, p["light"]), (1, p["main"])]))
    out = circle(360, 520, 330, "url:halo")
    if r == 6:
        for i, c in enumerate(RAINBOW):
            rr = 330 - i * 16
            out += path(f"M{360 - rr} 640 A{rr} {rr} 0 0 1 {360 + rr} 640", stroke=c, sw=14, opacity=0.45)
    out += svg.soft_shadow_ellipse(360, 700, 230, 46, SHADOW, 0.22)
    out += ellipse(360, 688, 220, 48, "url:stage", 1, p["dark"], 5)
    out += ellipse(360, 680, 180, 30, WHITE, 0.35)
    for i in range(r):
        a = math.radians(200 + i * 140 / max(r - 1, 1))
        out += star(360 + 200 * math.cos(a) * 1.1, 688 + 46 * math.sin(a) * -0.2 + 4, 10, p["accent"], None, 0.9)
    x, y, w, h = HOME_GLOW_BOX
    return art.picture(f"home_glow_r{r}", w, h, f'<g transform="translate({-x} {-y})">{out}</g>', defs)


# ---------------------------------------------------------------- plates, badges, panels

def plate(art, name, w, h, fill_top, fill_bottom, edge, radius=None, shadow=True):
    """A rounded plate with a glossy top and a soft shadow; the picture is 24 px taller for it."""
    radius = h / 2 if radius is None else radius
    defs = linear("f", [(0, fill_top), (1, fill_bottom)])
    out = svg.soft_shadow(12, 8, w, h, radius, 6, SHADOW, 0.2) if shadow else ""
    out += rect(12, 8, w, h, radius, "url:f", 1, edge, 5)
    out += rect(12 + radius * 0.4 + 6, 14, w - radius * 0.8 - 12, h * 0.36, h * 0.18, WHITE, 0.35)
    return art.picture(name, w + 24, h + 28, out, defs)


def card(art, name, w, h, fill, edge, radius=36, header=None, gloss=True):
    """A panel card: cream body, optional coloured header band (glossy unless a title needs it plain)."""
    out = svg.soft_shadow(16, 12, w, h, radius, 10, SHADOW, 0.25)
    out += rect(16, 12, w, h, radius, fill, 1, edge, 6)
    if header:
        out += rect(16, 12, w, 96, radius, header)
        out += rect(16, 80, w, 28, 0, header)
        if gloss:
            out += rect(16 + radius, 24, w - 2 * radius, 26, 13, WHITE, 0.3)
    return art.picture(name, w + 32, h + 40, out, "")


def stars_row(art, name, n, size, fill, edge=INK, gap=None):
    gap = gap or size * 2.1
    w = round(2.2 * size + gap * (n - 1))
    out = "".join(star(size * 1.1 + gap * i, size * 1.1, size, fill, edge) for i in range(n))
    return art.picture(name, w, round(size * 2.3), out, ""), w


def ribbon(art, r, pal):
    """The rarity badge: a rosette in the rarity's colours with a star in the middle."""
    p = pal
    defs = radial("b", [(0, p["light"]), (1, p["main"])])
    out = path("M60 110 L40 170 L62 160 L74 182 L84 120 Z", p["dark"], 1, INK, 4)
    out += path("M100 110 L120 170 L98 160 L86 182 L76 120 Z", p["dark"], 1, INK, 4)
    out += svg.soft_shadow_ellipse(80, 86, 64, 64, SHADOW, 0.2)
    petals = svg.star_d(80, 80, 72, 12, 0.82)
    out += path(petals, "url:b", 1, INK, 5)
    out += circle(80, 80, 46, WHITE, 0.9, p["dark"], 4)
    out += star(80, 80, 38, p["main"] if r < 6 else "#ffd34a", INK)
    if r == 6:
        for i, c in enumerate(RAINBOW):
            a = math.radians(i * 60 - 90)
            out += circle(80 + 62 * math.cos(a), 80 + 62 * math.sin(a), 7, c, 1, INK, 2)
    return art.picture(f"ribbon_r{r}", 160, 190, out, defs)


# ---------------------------------------------------------------- icons

def icon(art, kind, color, size=80):
    s = size
    d = {
        "egg": svg.group(path(EGG_D, color, 1, INK, 10) + ellipse(70, 80, 20, 32, WHITE, 0.5),
                         "translate(22 4) scale(0.78)"),
        "grid": "".join(rect(18 + (i % 2) * 92, 18 + (i // 2) * 92, 74, 74, 20, color, 1, INK, 8) for i in range(4)),
        "gear": (path(svg.star_d(100, 100, 88, 8, 0.78, -90 + 22.5), color, 1, INK, 8)
                 + circle(100, 100, 28, WHITE, 1, INK, 8)),
        "chart": (rect(22, 110, 40, 70, 10, color, 1, INK, 7) + rect(80, 60, 40, 120, 10, color, 1, INK, 7)
                  + rect(138, 20, 40, 160, 10, color, 1, INK, 7)),
        "dice": (rect(20, 20, 160, 160, 40, color, 1, INK, 8) + circle(60, 60, 15, INK) + circle(140, 140, 15, INK)
                 + circle(100, 100, 15, INK) + circle(140, 60, 15, INK) + circle(60, 140, 15, INK)),
        "lock": (path("M60 100 L60 70 C60 20 140 20 140 70 L140 100", stroke=INK, sw=16)
                 + path("M60 100 L60 70 C60 20 140 20 140 70 L140 100", stroke=color, sw=6)
                 + rect(36, 92, 128, 96, 24, color, 1, INK, 8) + circle(100, 132, 13, INK)
                 + rect(94, 136, 12, 28, 6, INK)),
        "note": (path("M80 150 L80 40 L160 24 L160 130", stroke=INK, sw=12) + ellipse(62, 152, 28, 22, color, 1, INK, 6)
                 + ellipse(142, 134, 28, 22, color, 1, INK, 6)),
        "close": (path("M60 60 L140 140 M140 60 L60 140", stroke=INK, sw=30)
                  + path("M60 60 L140 140 M140 60 L60 140", stroke=color, sw=16)),
        "arrow": path("M40 100 L130 30 L130 70 L170 70 L170 130 L130 130 L130 170 Z", color, 1, INK, 10),
        "heart": path(svg.heart_d(100, 104, 70), color, 1, INK, 8),
        "speaker": (path("M30 75 L70 75 L120 30 L120 170 L70 125 L30 125 Z", color, 1, INK, 8)
                    + path("M145 65 Q175 100 145 135", stroke=INK, sw=10)),
        "star": star(100, 104, 84, color, INK),
        "door": (rect(45, 20, 110, 165, 18, color, 1, INK, 8) + circle(128, 108, 10, INK)),
        "reset": (path("M150 100 A50 50 0 1 1 130 60", stroke=INK, sw=22) + path("M150 100 A50 50 0 1 1 130 60", stroke=color, sw=10)
                  + path("M112 40 L150 44 L140 80 Z", color, 1, INK, 6)),
        "mic": (rect(70, 20, 60, 100, 30, color, 1, INK, 8) + path("M45 95 Q100 165 155 95", stroke=INK, sw=10)
                + path("M100 140 L100 180 M70 180 L130 180", stroke=INK, sw=10)),
    }[kind]
    return art.picture(f"icon_{kind}_{color[1:]}", 200, 200, d, "")


def frame(art, name, w, h, color, radius):
    """A bright outline with a faint inner glow, drawn over a tile (same margins as card)."""
    out = rect(16, 12, w, h, radius, "none", 1, color, 7) + rect(22, 18, w - 12, h - 12, radius - 5, "none", 0.5, WHITE, 4)
    return art.picture(name, w + 32, h + 40, out, "")


def marker(art):
    defs = radial("m", [(0, "#fff3a0", 1), (0.6, "#ffd34a", 0.7), (1, "#ffd34a", 0)])
    out = circle(100, 100, 100, "url:m") + circle(100, 100, 72, "none", 1, WHITE, 8)
    return art.picture("page_marker", 200, 200, out, defs)


def ripple(art):
    defs = radial("r", [(0, WHITE, 0), (0.6, WHITE, 0.25), (0.85, "#ffd0e6", 0.8), (1, "#ffd0e6", 0)])
    return art.picture("ripple", 200, 200, circle(100, 100, 100, "url:r"), defs, covers.disc(200))


def rays_picture(art, name, count, color, length=520):
    defs = radial("fade", [(0, color, 0.9), (1, color, 0)])
    c = length
    width = 360 / count * 0.45
    out = svg.rays(c, c, count, 40, length, width, color, 0.55)
    out += circle(c, c, length * 0.55, "url:fade")
    return art.picture(name, 2 * c, 2 * c, out, defs, covers.rays(2 * c, count, 40, length, width, length * 0.55))


def halo(art, name, color, radius):
    defs = radial("h", [(0, color, 0.95), (0.5, color, 0.5), (1, color, 0)])
    return art.picture(name, 2 * radius, 2 * radius, circle(radius, radius, radius, "url:h"), defs,
                       covers.disc(2 * radius))


def confetti_piece(art, i):
    c = RAINBOW[i % len(RAINBOW)]
    shapes = [rect(10, 20, 40, 20, 6, c), circle(30, 30, 14, c), star(30, 30, 20, c)]
    return art.picture(f"confetti_{i}", 60, 60, shapes[i % 3], "")


def toggle(art, on, color):
    w, h = 120, 64
    knob = 88 if on else 32
    out = svg.soft_shadow(8, 6, w, h, h / 2, 4, SHADOW, 0.16)
    out += rect(8, 6, w, h, h / 2, color if on else "#d9d2d6", 1, INK, 5)
    out += circle(8 + knob, 6 + h / 2, 24, WHITE, 1, INK, 4)
    return art.picture(f"toggle_{'on' if on else 'off'}_{color[1:]}", w + 16, h + 20, out, "")


def spinner_dot(art, name="spinner_dot", fill=WHITE):
    return art.picture(name, 40, 40, circle(20, 20, 16, fill), "")
