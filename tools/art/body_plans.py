"""Body plans of the characters, drawn in a 400 x 400 box with the ground at y 345.

Each plan returns a Body: the drawing in three layers (behind, body, in front) and the anchor points
where the shared parts go (face, top of the head, tail, hands, wings, the patch for patterns). The
body is filled with the gradient "b" and the belly with "k", which the picture defines from its
colour scheme.
"""

import math
from dataclasses import dataclass, field

from svg import circle, ellipse, path, rect

INK = "#4a3350"
LINE = 6


@dataclass
class Body:
    body: str
    face: tuple                  # x, y, scale of the eyes and mouth
    top: tuple                   # x, y of the top of the head
    head: float = 60             # half width of the head, for ears and horns
    back: str = ""
    front: str = ""
    tail: tuple = (300, 280)
    hand: tuple = (300, 270)     # the held item
    wing: tuple = (200, 220, 110)  # x, y and the half spread of a pair of wings
    patch: tuple = (200, 270, 70, 45)  # cx, cy, rx, ry: where patterns lie inside the body
    neck: tuple = None           # x, y, half width: where a scarf or collar goes
    extras: dict = field(default_factory=dict)


def skin(d, fill="url:b", sw=LINE):
    return path(d, fill, 1, INK, sw)


def part(d, fill):
    return path(d, fill, 1, INK, 5)


def oval(cx, cy, rx, ry, fill="url:b"):
    return ellipse(cx, cy, rx, ry, fill, 1, INK, LINE)


def feet(xs, y, c, rx=26, ry=15):
    return "".join(ellipse(x, y, rx, ry, c["dark"], 1, INK, 5) for x in xs)


def belly(cx, cy, rx, ry):
    return ellipse(cx, cy, rx, ry, "url:k", 0.95)


# ---------------------------------------------------------------- rounded bodies

def blob(c, flat=False):
    """A gumdrop, or with flat a pudding with a caramel cap dripping down."""
    d = ("M72 255 C72 145 132 95 200 95 C268 95 328 145 328 255 "
         "C328 315 280 336 200 336 C120 336 72 315 72 255 Z")
    if flat:
        d = "M88 160 C88 128 312 128 312 160 L338 300 C342 330 300 338 200 338 C100 338 58 330 62 300 Z"
    front = ""
    if flat:
        front = part("M90 158 C92 126 308 126 310 158 C312 188 290 178 282 200 C272 222 258 182 240 190 "
                     "C222 198 216 226 196 206 C180 190 170 214 150 204 C128 192 134 172 108 186 "
                     "C88 196 88 176 90 158 Z", c["accent"])
    return Body(feet((150, 250), 334, c) + skin(d) + belly(200, 278, 84, 46) + front,
                face=(200, 232 if flat else 215, 1), top=(200, 128 if flat else 96), head=100,
                tail=(318, 300), hand=(330, 262), wing=(200, 240, 128), patch=(200, 250, 95, 60),
                neck=(200, 268, 95))


def ball(c, size=1.0):
    """A ball on two small feet."""
    r = 118 * size
    cy = 345 - r - 12
    body = feet((200 - r * 0.45, 200 + r * 0.45), 338, c, 24, 14) + oval(200, cy, r, r)
    body += belly(200, cy + r * 0.35, r * 0.62, r * 0.45)
    return Body(body, face=(200, cy - r * 0.05, size), top=(200, cy - r), head=r * 0.8,
                tail=(200 + r * 0.9, cy + r * 0.4), hand=(200 + r * 0.95, cy + r * 0.2),
                wing=(200, cy, r * 0.95), patch=(200, cy + 5, r * 0.7, r * 0.65), neck=(200, cy + r * 0.35, r * 0.8))


def block(c, bread=False):
    """A soft cube; with bread a slice of toast with a crust and a puffed top."""
    if bread:
        d = ("M96 330 L96 190 C60 180 64 104 130 100 C160 76 240 76 270 100 C336 104 340 180 304 190 "
             "L304 330 Z")
        body = skin(d, c["dark"]) + path("M114 318 L114 196 C86 186 86 120 136 118 C166 96 234 96 264 118 "
                                          "C314 120 314 186 286 196 L286 318 Z", "url:b")
        return Body(body, face=(200, 215, 1), top=(200, 80), head=95, tail=(306, 290),
                    hand=(318, 260), patch=(200, 250, 70, 55), neck=(200, 280, 90))
    body = feet((150, 250), 338, c, 22, 13) + rect(86, 130, 228, 205, 46, "url:b", 1, INK, LINE)
    body += rect(106, 142, 100, 26, 13, "#ffffff", 0.45)
    return Body(body, face=(200, 225, 1), top=(200, 130), head=95, tail=(314, 300), hand=(326, 270),
                wing=(200, 250, 120), patch=(200, 250, 90, 70), neck=(200, 300, 110))


def sitter(c, chub=1.0):
    """A mammal sitting up: round head on a pear-shaped body, paws in front."""
    bw = 92 * chub
    d = (f"M{200 - bw} 320 C{200 - bw} 250 {200 - bw * 0.6} 200 200 200 C{200 + bw * 0.6} 200 {200 + bw} 250 "
         f"{200 + bw} 320 C{200 + bw} 342 {200 - bw} 342 {200 - bw} 320 Z")
    body = feet((200 - bw * 0.55, 200 + bw * 0.55), 336, c, 28, 14) + skin(d) + belly(200, 285, bw * 0.6, 42)
    head = oval(200, 170, 88, 78)
    paws = oval(165, 268, 20, 15, c["light"]) + oval(235, 268, 20, 15, c["light"])
    return Body(body + head, face=(200, 178, 1), top=(200, 94), head=70, front=paws,
                tail=(200 + bw, 300), hand=(238, 262), wing=(200, 250, bw + 10), patch=(200, 290, bw * 0.7, 40),
                neck=(200, 238, 62))


def quad(c, long=1.0, legs=1.0):
    """A four-legged animal seen from the side, its head turned to us."""
    bx, by = 225, 262
    rx, ry = 100 * long, 52
    leg_h = 62 * legs
    back = "".join(rect(x - 15, by + 10, 30, leg_h + 8, 14, c["dark"], 1, INK, 5)
                   for x in (bx - rx * 0.55, bx + rx * 0.65))
    front = "".join(rect(x - 15, by + 14, 30, leg_h + 4, 14, "url:b", 1, INK, 5)
                    for x in (bx - rx * 0.3, bx + rx * 0.4))
    torso = oval(bx, by, rx, ry) + belly(bx - 10, by + 18, rx * 0.6, ry * 0.45)
    head = oval(140, 182, 74, 66)
    muzzle = ellipse(140, 212, 34, 22, c["light"], 0.9)
    ground = by + 14 + leg_h + 4
    shift = 345 - ground
    body = f'<g transform="translate(0 {shift:.0f})">{back + torso + front + head + muzzle}</g>'
    return Body(body, face=(140, 186 + shift, 0.9), top=(140, 116 + shift), head=58,
                tail=(bx + rx - 4, by - 18 + shift), hand=(90, 250 + shift), wing=(230, by - 30 + shift, 80),
                patch=(bx + 20, by - 6 + shift, rx * 0.5, ry * 0.55), neck=(150, 238 + shift, 50),
                extras={"back_y": by - ry + shift})


def frog(c):
    """A squat, wide frog with its eyes on bumps on top."""
    d = ("M70 300 C60 230 110 170 200 170 C290 170 340 230 330 300 C326 336 74 336 70 300 Z")
    bumps = oval(138, 168, 40, 38) + oval(262, 168, 40, 38)
    legs = part("M86 300 C50 310 52 342 100 340 Z", c["dark"]) + part("M314 300 C350 310 348 342 300 340 Z", c["dark"])
    body = legs + bumps + skin(d) + belly(200, 292, 92, 34)
    return Body(body, face=(200, 220, 1), top=(200, 130), head=100, hand=(320, 268), tail=(320, 300),
                wing=(200, 250, 130), patch=(200, 250, 90, 40), neck=(200, 262, 110),
                extras={"eyes": [(138, 162), (262, 162)]})


def bird(c, crest=False):
    """A round bird: body, a wing on each side, thin legs."""
    legs = path("M170 320 L166 344 M230 320 L234 344", stroke="#e39a2b", sw=9)
    body = legs + oval(200, 238, 110, 100) + belly(200, 262, 70, 58)
    front = (part("M94 236 C70 250 76 296 118 300 C112 280 108 258 94 236 Z", c["dark"])
             + part("M306 236 C330 250 324 296 282 300 C288 280 292 258 306 236 Z", c["dark"]))
    return Body(body, face=(200, 210, 1), top=(200, 138), head=70, front=front, tail=(300, 290),
                hand=(300, 280), wing=(200, 230, 110), patch=(200, 265, 60, 45), neck=(200, 262, 80),
                extras={"beak": True})


def owl(c):
    """A tall egg of an owl with ear tufts and wings folded at its sides."""
    d = "M200 100 C290 100 310 190 310 250 C310 320 260 340 200 340 C140 340 90 320 90 250 C90 190 110 100 200 100 Z"
    tufts = part("M112 150 L96 86 L160 120 Z", c["dark"]) + part("M288 150 L304 86 L240 120 Z", c["dark"])
    body = tufts + skin(d) + belly(200, 278, 72, 56)
    body += ellipse(160, 190, 42, 40, c["light"]) + ellipse(240, 190, 42, 40, c["light"])
    front = (part("M94 230 C70 270 90 320 130 324 C118 290 114 260 94 230 Z", c["dark"])
             + part("M306 230 C330 270 310 320 270 324 C282 290 286 260 306 230 Z", c["dark"]))
    front += path("M180 340 L176 350 M220 340 L224 350", stroke="#e39a2b", sw=8)
    return Body(body, face=(200, 192, 1.25), top=(200, 104), head=80, front=front, tail=(290, 310),
                hand=(300, 290), wing=(200, 240, 120), patch=(200, 280, 60, 40), neck=(200, 246, 90),
                extras={"beak": True})


def penguin(c):
    d = "M200 92 C270 92 300 170 300 250 C300 320 260 340 200 340 C140 340 100 320 100 250 C100 170 130 92 200 92 Z"
    body = feet((165, 235), 340, {"dark": "#f0a030"}, 30, 12) + skin(d)
    body += path("M200 140 C250 140 270 200 270 260 C270 310 240 326 200 326 C160 326 130 310 130 260 "
                 "C130 200 150 140 200 140 Z", "url:k")
    front = (part("M104 200 C72 230 70 280 96 294 C104 262 110 240 104 200 Z", c["dark"])
             + part("M296 200 C328 230 330 280 304 294 C296 262 290 240 296 200 Z", c["dark"]))
    return Body(body, face=(200, 190, 1), top=(200, 96), head=70, front=front, tail=(270, 320),
                hand=(310, 260), wing=(200, 230, 100), patch=(200, 270, 50, 40), neck=(200, 232, 78),
                extras={"beak": True})


def drop(c, wide=1.0):
    """A floating teardrop."""
    w = 100 * wide
    d = (f"M200 70 C{200 + w * 0.4} 140 {200 + w} 190 {200 + w} 250 C{200 + w} 305 {200 + w * 0.5} 335 200 335 "
         f"C{200 - w * 0.5} 335 {200 - w} 305 {200 - w} 250 C{200 - w} 190 {200 - w * 0.4} 140 200 70 Z")
    body = ellipse(200, 350, 70, 10, "#6b4a66", 0.2) + skin(d) + ellipse(165, 200, 18, 34, "#ffffff", 0.5)
    return Body(body, face=(200, 262, 0.95), top=(200, 70), head=40, tail=(200 + w, 290),
                hand=(200 + w + 10, 260), wing=(200, 230, w + 8), patch=(200, 290, w * 0.6, 30),
                neck=(200, 300, w * 0.8))


def cloud(c, legs=True):
    """A puffy cloud, on four little legs when it is a lamb or a ram."""
    puffs = [(130, 230, 55), (200, 200, 68), (270, 230, 55), (110, 280, 45), (290, 280, 45), (200, 290, 60)]
    back = "".join(rect(x - 13, 285, 26, 60, 12, c["dark"], 1, INK, 5) for x in (140, 180, 225, 265)) if legs else ""
    outline = "".join(circle(x, y, r, INK) for x, y, r in [(x, y, r + LINE / 2) for x, y, r in puffs])
    fill = "".join(circle(x, y, r, "url:b") for x, y, r in puffs)
    body = back + outline + fill
    face_disc = oval(200, 240, 60, 52, c["light"])
    return Body(body + face_disc, face=(200, 244, 0.85), top=(200, 190), head=60, tail=(330, 270),
                hand=(330, 260), wing=(200, 220, 140), patch=(200, 215, 80, 20), neck=(200, 290, 70))


def fluff(c, tall=1.0):
    """A fuzzy body with a scalloped edge."""
    ry = 115 * tall
    cy = 345 - ry - 8
    pts = []
    for i in range(22):
        a = math.radians(i * 360 / 22)
        a2 = math.radians((i + 0.5) * 360 / 22)
        pts.append(f"{200 + 112 * math.cos(a):.0f} {cy + ry * math.sin(a):.0f}")
        pts.append(f"{200 + 128 * math.cos(a2):.0f} {cy + (ry + 16) * math.sin(a2):.0f}")
    d = "M" + pts[0] + "".join(f" Q{pts[i]} {pts[i + 1]}" for i in range(1, len(pts) - 1, 2)) + f" Q{pts[-1]} {pts[0]} Z"
    body = skin(d) + belly(200, cy + ry * 0.4, 70, ry * 0.35)
    return Body(body, face=(200, cy - ry * 0.15, 1), top=(200, cy - ry), head=90, tail=(320, cy + 60),
                hand=(320, cy + 40), wing=(200, cy, 130), patch=(200, cy + 20, 70, ry * 0.5),
                neck=(200, cy + ry * 0.3, 100))


def shelled(c, kind="snail"):
    """A snail with a spiral shell, or a tortoise under a dome."""
    if kind == "snail":
        foot = skin("M60 330 C60 300 90 290 120 290 L300 290 C340 290 350 300 352 322 C352 340 60 344 60 330 Z")
        neck = skin("M80 300 C70 240 80 170 110 160 C150 150 160 220 150 300 Z")
        shell = oval(240, 220, 95, 90, c["accent"])
        shell += path("M240 220 m-10 0 a10 10 0 1 1 20 0 a30 30 0 1 1 -50 0 a50 50 0 1 1 80 0 a70 70 0 1 1 -110 0",
                      stroke=INK, sw=5)
        stalks = path("M100 165 L86 110 M125 162 L132 108", stroke=INK, sw=6) + circle(86, 106, 10, c["main"], 1, INK, 4) \
            + circle(132, 104, 10, c["main"], 1, INK, 4)
        return Body(stalks + foot + neck + shell, face=(114, 210, 0.65), top=(114, 160), head=30, tail=(345, 320),
                    hand=(60, 280), wing=(240, 200, 100), patch=(240, 220, 70, 65), neck=(114, 262, 36))
    legs = "".join(rect(x - 18, 280, 36, 60, 16, "url:b", 1, INK, 5) for x in (110, 160, 240, 290))
    head = oval(80, 230, 50, 44) + skin("M100 270 L140 262 L140 296 L100 292 Z")
    dome = skin("M90 290 C90 180 150 140 210 140 C280 140 330 190 330 290 Z", c["accent"])
    hexes = "".join(path(f"M{x - 22} {y} L{x - 11} {y - 19} L{x + 11} {y - 19} L{x + 22} {y} L{x + 11} {y + 19} "
                         f"L{x - 11} {y + 19} Z", c["dark"], 0.5) for x, y in ((170, 200), (250, 200), (210, 255),
                                                                               (135, 258), (290, 258)))
    rim = rect(80, 278, 260, 26, 13, c["dark"], 1, INK, 5)
    return Body(legs + dome + hexes + rim + head, face=(80, 228, 0.7), top=(80, 186), head=36, tail=(336, 300),
                hand=(40, 290), wing=(210, 200, 120), patch=(210, 230, 80, 40), neck=(88, 268, 40))


def insect(c, kind="beetle"):
    """A beetle under a round shell, a striped bee, or a moth: six thin legs each."""
    legs = "".join(path(f"M{200 + s * 60} {y} L{200 + s * 110} {y + 22} L{200 + s * 118} {y + 50}", stroke=INK, sw=7)
                   for s in (-1, 1) for y in (250, 280))
    ant = path("M180 150 C170 110 150 90 130 86 M220 150 C230 110 250 90 270 86", stroke=INK, sw=6)
    ant += circle(128, 86, 12, c["accent"], 1, INK, 4) + circle(272, 86, 12, c["accent"], 1, INK, 4)
    if kind == "beetle":
        shell = oval(200, 255, 105, 90) + path("M200 170 L200 344", stroke=INK, sw=5)
        head = oval(200, 168, 62, 48, c["dark"])
        return Body(ant + legs + shell + head, face=(200, 168, 0.8), top=(200, 122), head=50, tail=(300, 300),
                    hand=(310, 250), wing=(200, 250, 105), patch=(200, 265, 80, 60), neck=(200, 208, 60))
    if kind == "bee":
        body = oval(200, 245, 112, 96)
        for y in (215, 260, 305):
            w = math.sqrt(max(0, 1 - ((y - 245) / 96) ** 2)) * 108
            body += path(f"M{200 - w} {y} L{200 + w} {y}", stroke=INK, sw=18, opacity=0.85)
        return Body(ant + legs + body, face=(200, 200, 0.9), top=(200, 150), head=60, tail=(310, 300),
                    hand=(318, 255), wing=(200, 180, 90), patch=(200, 280, 60, 30), neck=(200, 240, 90))
    body = oval(200, 255, 52, 90) + oval(200, 165, 56, 50)
    return Body(ant + legs + body, face=(200, 168, 0.8), top=(200, 118), head=44, tail=(200, 340),
                hand=(250, 250), wing=(200, 230, 60), patch=(200, 268, 32, 60), neck=(200, 210, 46))


def lizard(c, long=1.0):
    """A long, low body on short legs with a tail curling behind."""
    tail = skin(f"M260 300 C{330 * long:.0f} 320 {370:.0f} 290 360 240 C352 210 330 222 338 250 C342 280 300 290 260 270 Z")
    legs = "".join(ellipse(x, 330, 24, 14, c["dark"], 1, INK, 5) for x in (130, 180, 240, 280))
    body = oval(200, 290, 95, 42)
    head = oval(120, 238, 70, 54)
    return Body(tail + legs + body + head, face=(120, 240, 0.85), top=(120, 186), head=48,
                tail=(350, 240), hand=(70, 290), wing=(210, 262, 70), patch=(220, 290, 60, 24), neck=(135, 282, 46))


def worm(c, size=1.0, turns=3):
    """A noodle of round segments."""
    segs = []
    for i in range(turns * 3):
        t = i / (turns * 3 - 1)
        x = 80 + t * 240
        y = 290 - 50 * math.sin(t * math.pi * turns * 0.7)
        segs.append((x, y, (44 - 10 * t) * size))
    body = "".join(oval(x, y, r, r) for x, y, r in reversed(segs))
    hx, hy, hr = segs[0]
    body += oval(hx, hy - 20, hr + 22, hr + 18)
    return Body(body, face=(hx, hy - 18, 0.8), top=(hx, hy - hr - 40), head=44, tail=segs[-1][:2],
                hand=(segs[3][0], segs[3][1] - 50), wing=(200, 230, 80), patch=(240, 280, 40, 15),
                neck=(hx + 10, hy + 30, 40))


def capsule(c, kind="pickle"):
    """An upright pickle with bumps, or a bent chilli pepper with a stem."""
    if kind == "pickle":
        body = rect(120, 90, 160, 250, 80, "url:b", 1, INK, LINE)
        body += "".join(circle(x, y, 8, c["dark"], 0.6) for x, y in ((150, 130), (255, 160), (140, 290), (262, 300), (240, 120)))
        return Body(body, face=(200, 200, 1), top=(200, 90), head=70, tail=(280, 300), hand=(292, 250),
                    wing=(200, 220, 90), patch=(200, 280, 50, 40), neck=(200, 250, 82))
    d = "M150 110 C240 90 300 150 300 240 C300 310 240 350 200 338 C150 330 100 270 110 180 C112 140 124 116 150 110 Z"
    stem = part("M160 112 C150 80 170 60 196 66 C180 76 176 96 184 112 Z", "#5fae57")
    return Body(stem + skin(d), face=(200, 215, 0.95), top=(180, 100), head=70, tail=(290, 300),
                hand=(298, 250), wing=(200, 220, 100), patch=(200, 280, 60, 40), neck=(200, 262, 90))


def sock(c):
    d = "M140 80 L250 80 L250 240 C250 260 270 270 300 270 C340 270 350 340 290 340 L170 340 C130 340 140 300 140 270 Z"
    cuff = rect(132, 72, 126, 46, 18, "#ffffff", 1, INK, 5)
    stripes = path("M142 160 L248 160 M142 200 L248 200", stroke=c["accent"], sw=12)
    return Body(skin(d) + stripes + cuff, face=(196, 240, 0.9), top=(196, 74), head=62, tail=(340, 300),
                hand=(330, 240), wing=(200, 200, 90), patch=(260, 305, 40, 20), neck=(196, 290, 60))


def mitten(c):
    d = ("M120 330 L120 170 C120 110 160 90 200 90 C250 90 280 120 280 180 L280 200 C300 170 340 180 334 220 "
         "C328 260 300 280 280 300 L280 330 Z")
    cuff = rect(108, 300, 184, 44, 16, c["accent"], 1, INK, 5)
    knit = "".join(path(f"M{x} 140 l12 14 l12 -14", stroke=c["light"], sw=5) for x in (150, 186, 222))
    return Body(skin(d) + knit + cuff, face=(196, 220, 0.95), top=(196, 92), head=70, tail=(290, 320),
                hand=(320, 210), wing=(200, 220, 100), patch=(200, 270, 50, 20), neck=(200, 300, 80))


def acorn(c):
    nut = skin("M110 190 C110 290 160 340 200 340 C240 340 290 290 290 190 Z")
    cap = part("M96 196 C90 130 140 100 200 100 C260 100 310 130 304 196 Z", c["dark"])
    cap += "".join(path(f"M{x} 112 L{x + 20} 190", stroke=INK, sw=3, opacity=0.4) for x in (120, 160, 200, 240))
    stem = part("M192 104 C190 80 200 66 218 62 C214 78 208 92 208 104 Z", c["dark"])
    return Body(stem + nut + cap, face=(200, 250, 0.95), top=(200, 102), head=100, tail=(290, 300),
                hand=(296, 250), wing=(200, 240, 100), patch=(200, 300, 50, 20), neck=(200, 300, 70))


def vessel(c, kind="teacup"):
    """A teacup, a muffin in its paper, a kettle or a lantern."""
    if kind == "teacup":
        handle = path("M300 220 C350 220 350 290 296 290", stroke=INK, sw=26) + path("M300 220 C350 220 350 290 296 290", stroke=c["accent"], sw=14)
        saucer = ellipse(200, 330, 150, 20, c["accent"], 1, INK, 5)
        cup = skin("M90 190 L310 190 C310 270 270 320 200 320 C130 320 90 270 90 190 Z", c["accent"])
        rim = ellipse(200, 190, 110, 24, "url:b", 1, INK, 5)
        head = oval(150, 176, 34, 30) + oval(250, 176, 34, 30)
        return Body(handle + saucer + head + cup + rim, face=(200, 260, 0.85), top=(200, 150), head=80,
                    tail=(320, 300), hand=(80, 250), wing=(200, 220, 120), patch=(200, 280, 60, 20), neck=None,
                    extras={"eyes": [(150, 172), (250, 172)]})
    if kind == "muffin":
        top = skin("M80 200 C60 120 140 90 200 96 C270 90 345 120 320 200 Z")
        paper = skin("M96 198 L304 198 L284 338 L116 338 Z", c["accent"])
        paper += "".join(path(f"M{x} 204 L{x + (200 - x) * 0.1:.0f} 332", stroke=INK, sw=3, opacity=0.5)
                         for x in (130, 165, 200, 235, 270))
        return Body(paper + top, face=(200, 170, 0.9), top=(200, 96), head=90, tail=(300, 300), hand=(314, 250),
                    wing=(200, 200, 120), patch=(200, 140, 80, 25), neck=(200, 214, 110))
    if kind == "kettle":
        spout = part("M290 240 C330 230 350 190 368 170 L376 184 C360 220 340 270 296 290 Z", "url:b")
        handle = path("M140 140 C160 80 240 80 260 140", stroke=INK, sw=24) + path("M140 140 C160 80 240 80 260 140", stroke=c["dark"], sw=12)
        body = skin("M100 330 C80 250 110 150 200 150 C290 150 320 250 300 330 Z")
        lid = ellipse(200, 152, 70, 16, c["dark"], 1, INK, 5) + circle(200, 134, 14, c["accent"], 1, INK, 4)
        arms = oval(92, 260, 22, 34, c["dark"]) + oval(308, 270, 20, 30, c["dark"])
        return Body(spout + handle + feet((150, 250), 338, c) + body + lid + arms, face=(200, 236, 1),
                    top=(200, 120), head=80, tail=(300, 320), hand=(84, 230), wing=(200, 230, 120),
                    patch=(200, 290, 70, 25), neck=(200, 286, 100))
    frame = rect(120, 110, 160, 210, 30, c["dark"], 1, INK, LINE)
    glass = rect(140, 130, 120, 170, 22, "url:b", 1, INK, 4)
    ring = path("M170 110 C170 70 230 70 230 110", stroke=INK, sw=10)
    base = rect(100, 310, 200, 34, 14, c["dark"], 1, INK, 5)
    return Body(ring + frame + glass + base, face=(200, 220, 0.9), top=(200, 72), head=70, tail=(290, 300),
                hand=(300, 250), wing=(200, 210, 110), patch=(200, 265, 40, 20), neck=None)


# ---------------------------------------------------------------- figures

def biped(c, head_r=78, stout=1.0):
    """A little person: big head over a small body with arms and legs."""
    bw = 62 * stout
    legs = rect(200 - bw * 0.7, 300, 40, 44, 16, c["dark"], 1, INK, 5) + rect(200 + bw * 0.7 - 40, 300, 40, 44, 16, c["dark"], 1, INK, 5)
    torso = skin(f"M{200 - bw} 320 C{200 - bw} 250 {200 - bw * 0.7} 218 200 218 C{200 + bw * 0.7} 218 {200 + bw} 250 "
                 f"{200 + bw} 320 Z")
    arms = oval(200 - bw - 6, 272, 20, 36) + oval(200 + bw + 6, 268, 20, 36)
    hy = 220 - head_r * 0.85
    head = oval(200, hy, head_r, head_r * 0.9)
    return Body(legs + arms + torso + head, face=(200, hy + 8, head_r / 80), top=(200, hy - head_r * 0.9),
                head=head_r * 0.8, tail=(200 + bw, 310), hand=(200 + bw + 8, 270), wing=(200, 260, 110),
                patch=(200, 280, bw * 0.6, 30), neck=(200, 222, bw * 0.9), extras={"hand2": (200 - bw - 8, 276)})


def gown(c, head_r=62):
    """A figure in a long bell-shaped gown."""
    skirt = skin("M200 190 C150 190 140 260 90 336 C150 346 250 346 310 336 C260 260 250 190 200 190 Z", c["accent"])
    skirt += path("M110 320 Q200 300 290 320", stroke="#ffffff", sw=6, opacity=0.6)
    arms = oval(136, 246, 16, 34) + oval(264, 246, 16, 34)
    head = oval(200, 140, head_r, head_r)
    return Body(arms + skirt + head, face=(200, 146, head_r / 78), top=(200, 140 - head_r), head=head_r * 0.85,
                tail=(300, 320), hand=(272, 262), wing=(200, 220, 80), patch=(200, 300, 50, 20),
                neck=(200, 196, 40), extras={"hand2": (128, 266)})


def robot(c, size=1.0):
    s = size
    legs = rect(150, 300, 32, 44, 8, c["dark"], 1, INK, 5) + rect(218, 300, 32, 44, 8, c["dark"], 1, INK, 5)
    torso = rect(200 - 80 * s, 210, 160 * s, 100, 24, "url:b", 1, INK, LINE)
    arms = rect(200 - 80 * s - 30, 224, 30, 70, 12, c["dark"], 1, INK, 5) + rect(200 + 80 * s, 224, 30, 70, 12, c["dark"], 1, INK, 5)
    head = rect(200 - 74 * s, 210 - 120 * s, 148 * s, 112 * s, 30, "url:b", 1, INK, LINE)
    panel = rect(170, 232, 60, 44, 10, c["light"], 1, INK, 4) + circle(186, 254, 7, c["accent"]) + circle(214, 254, 7, "#7fe08a")
    ant = path(f"M200 {210 - 120 * s} L200 {190 - 130 * s}", stroke=INK, sw=6) + circle(200, 186 - 130 * s, 12, c["accent"], 1, INK, 4)
    return Body(legs + arms + torso + head + panel + ant, face=(200, 210 - 62 * s, s), top=(200, 210 - 120 * s),
                head=70 * s, tail=(300, 300), hand=(200 + 95 * s, 290), wing=(200, 250, 130),
                patch=(200, 290, 40, 10), neck=None, extras={"hand2": (200 - 95 * s, 290)})


def dragon(c, size=1.0):
    """A dragon sitting up: round belly, long neck, a tail curled round its feet."""
    s = size
    tail = skin("M260 320 C330 330 370 300 362 250 C358 226 338 230 340 252 C342 290 300 300 250 290 Z")
    body = oval(210, 280, 80 * s, 64 * s) + belly(210, 292, 50 * s, 40 * s)
    neck = skin("M168 250 C150 200 150 170 160 150 L214 150 C210 190 220 220 246 246 Z")
    head = oval(180, 140, 70, 58)
    snout = oval(180, 170, 40, 24, c["light"])
    back_spikes = "".join(part(f"M{x} {y} l14 -26 l10 30 Z", c["accent"]) for x, y in ((248, 236), (276, 250), (300, 270)))
    return Body(back_spikes + tail + feet((170, 250), 340, c) + body + neck + head + snout, face=(180, 138, 0.85),
                top=(180, 84), head=54, tail=(360, 250), hand=(262, 268), wing=(220, 220, 110),
                patch=(210, 292, 40, 26), neck=(190, 206, 40))


def fish(c, koi=False):
    """A fish swimming left, tail to the right, a fin on top."""
    d = "M60 230 C100 150 240 140 290 220 C300 236 300 244 290 258 C240 330 100 320 60 250 Z"
    tail = part("M280 238 C320 190 360 170 370 180 C352 220 352 256 370 296 C360 306 320 286 280 242 Z", c["dark"])
    fin = part("M150 160 C180 110 240 120 250 180 Z", c["dark"])
    low = part("M150 300 C170 330 210 330 220 300 Z", c["dark"])
    whisk = path("M70 246 C40 260 40 290 30 300 M72 236 C44 230 36 210 24 210", stroke=INK, sw=5) if koi else ""
    return Body(tail + fin + low + whisk + skin(d), face=(120, 228, 0.8), top=(170, 150), head=50, tail=(350, 240),
                hand=(140, 320), wing=(180, 200, 60), patch=(200, 236, 60, 40), neck=None)


def seal(c):
    d = "M90 330 C60 300 70 200 140 170 C200 144 250 180 270 240 C290 290 330 300 350 320 C330 344 120 346 90 330 Z"
    flip = part("M130 300 C110 320 120 342 160 336 Z", c["dark"]) + part("M340 316 L372 292 L370 340 Z", c["dark"])
    return Body(skin(d) + flip, face=(160, 226, 0.95), top=(160, 166), head=60, tail=(360, 316), hand=(240, 270),
                wing=(200, 260, 100), patch=(210, 290, 60, 24), neck=(170, 276, 60))


def crane(c):
    """A folded paper crane: flat facets."""
    body = part("M120 260 L200 200 L300 250 L200 300 Z", "url:b")
    wing_l = part("M200 200 L120 90 L160 240 Z", c["light"])
    wing_r = part("M200 200 L300 70 L240 230 Z", c["main"])
    neck = part("M120 260 L70 150 L60 120 L96 150 L140 250 Z", c["main"])
    tail = part("M300 250 L360 180 L320 262 Z", c["dark"])
    leg = path("M190 300 L190 344 M220 292 L224 344", stroke=INK, sw=6)
    return Body(leg + tail + body + wing_r + wing_l + neck, face=(200, 252, 0.6), top=(70, 120), head=20,
                tail=(340, 200), hand=(140, 290), wing=(200, 160, 20), patch=(210, 252, 30, 12), neck=None)


def jelly(c, tentacles="wavy"):
    """A jellyfish's bell with wavy strands, or an octopus's head with curling arms."""
    if tentacles == "wavy":
        strands = "".join(path(f"M{x} 220 C{x - 20} 260 {x + 20} 290 {x} 340", stroke=c["dark"], sw=10)
                          for x in (130, 170, 210, 250, 280))
        bell = skin("M80 230 C80 120 140 80 200 80 C260 80 320 120 320 230 C290 246 270 222 240 240 "
                    "C210 256 190 226 160 242 C130 256 110 226 80 230 Z")
        return Body(strands + bell + ellipse(150, 140, 30, 20, "#ffffff", 0.5), face=(200, 180, 1), top=(200, 82),
                    head=90, tail=(280, 330), hand=(320, 260), wing=(200, 180, 120), patch=(200, 130, 60, 20))
    arms = ""
    for i, x in enumerate((90, 140, 190, 240, 290, 330)):
        s = -1 if i % 2 else 1
        arms += path(f"M{200 + (x - 200) * 0.5} 250 C{x} 300 {x + s * 30} 330 {x + s * 10} 345", stroke=INK, sw=34)
        arms += path(f"M{200 + (x - 200) * 0.5} 250 C{x} 300 {x + s * 30} 330 {x + s * 10} 345", stroke=c["main"], sw=22)
    head = oval(200, 190, 110, 100)
    return Body(arms + head, face=(200, 210, 1.05), top=(200, 90), head=90, tail=(330, 330), hand=(330, 300),
                wing=(200, 200, 120), patch=(200, 150, 60, 30), neck=None)


def mer(c):
    """A round little head and body over a curling fish tail."""
    tail = skin("M160 250 C150 300 190 330 250 320 C290 312 310 290 330 300 C320 270 300 260 270 280 "
                "C240 290 220 270 230 240 Z")
    fluke = part("M320 300 C350 270 372 280 370 300 C372 320 350 336 320 310 Z", c["accent"])
    torso = oval(190, 232, 54, 46)
    head = oval(180, 150, 70, 62)
    return Body(fluke + tail + torso + head, face=(180, 156, 0.9), top=(180, 88), head=56, tail=(352, 300),
                hand=(244, 234), wing=(190, 220, 70), patch=(260, 298, 30, 12), neck=(185, 200, 46))


def crab(c):
    legs = "".join(path(f"M{200 + s * 70} {y} L{200 + s * 130} {y + 30} L{200 + s * 140} {y + 64}", stroke=INK, sw=16)
                   + path(f"M{200 + s * 70} {y} L{200 + s * 130} {y + 30} L{200 + s * 140} {y + 64}", stroke=c["dark"], sw=8)
                   for s in (-1, 1) for y in (250, 275))
    claws = ""
    for s in (-1, 1):
        claws += path(f"M{200 + s * 80} 220 L{200 + s * 120} 160", stroke=INK, sw=18) + path(f"M{200 + s * 80} 220 L{200 + s * 120} 160", stroke=c["main"], sw=10)
        claws += part(f"M{200 + s * 120} 170 C{200 + s * 80} 150 {200 + s * 100} 90 {200 + s * 140} 100 L{200 + s * 126} 128 "
                      f"L{200 + s * 168} 120 C{200 + s * 170} 150 {200 + s * 150} 176 {200 + s * 120} 170 Z", "url:b")
    shell = oval(200, 260, 110, 62)
    stalks = path("M170 210 L162 168 M230 210 L238 168", stroke=INK, sw=6)
    return Body(legs + claws + stalks + shell, face=(200, 256, 0.9), top=(200, 200), head=60, tail=(300, 300),
                hand=(200, 320), wing=(200, 230, 110), patch=(200, 280, 60, 20), neck=None,
                extras={"eyes": [(162, 162), (238, 162)]})


def tree(c):
    """A stout trunk with arms of branches and a leafy crown."""
    trunk = skin("M130 340 C140 280 130 200 150 150 L250 150 C270 200 260 280 270 340 Z", c["dark"])
    bark = path("M170 300 C166 260 176 230 170 190 M230 310 C236 270 226 240 232 200", stroke=INK, sw=4, opacity=0.4)
    arms = part("M140 220 C100 210 80 180 70 150 L86 144 C100 170 120 190 146 196 Z", c["dark"])
    arms += part("M260 220 C300 210 320 180 330 150 L314 144 C300 170 280 190 254 196 Z", c["dark"])
    crown = "".join(circle(x, y, r, "url:b", 1, INK, 5) for x, y, r in ((140, 120, 50), (260, 120, 50), (200, 90, 62)))
    return Body(crown + trunk + bark + arms, face=(200, 235, 1), top=(200, 30), head=90, tail=(270, 320),
                hand=(78, 150), wing=(200, 200, 120), patch=(200, 100, 60, 20), neck=(200, 290, 70))


def star_body(c):
    d = ""
    pts = []
    for i in range(10):
        r = 150 if i % 2 == 0 else 72
        a = math.radians(-90 + i * 36)
        pts.append(f"{200 + r * math.cos(a):.0f} {215 + r * math.sin(a):.0f}")
    d = "M" + " L".join(pts) + " Z"
    return Body(path(d, "url:b", 1, INK, 14) + path(d, "url:b"), face=(200, 225, 0.9), top=(200, 65), head=30,
                tail=(330, 300), hand=(330, 175), wing=(200, 220, 120), patch=(200, 260, 40, 20), neck=None)


def flower(c):
    """A face in the middle of petals, on a stem with two leaves."""
    stem = path("M200 250 C196 290 204 320 200 345", stroke=INK, sw=18) + path("M200 250 C196 290 204 320 200 345", stroke="#5fae57", sw=10)
    leaves = part("M200 300 C160 280 130 300 120 320 C150 330 180 320 200 300 Z", "#7fd07a")
    leaves += part("M200 310 C240 290 270 300 280 320 C250 332 220 330 200 310 Z", "#7fd07a")
    petals = "".join(ellipse(200 + 78 * math.cos(math.radians(a)), 170 + 78 * math.sin(math.radians(a)), 44, 44,
                             c["accent"], 1, INK, 5) for a in range(0, 360, 45))
    head = oval(200, 170, 72, 72)
    return Body(stem + leaves + petals + head, face=(200, 174, 0.9), top=(200, 60), head=70, tail=(260, 320),
                hand=(280, 300), wing=(200, 200, 130), patch=(200, 200, 40, 15), neck=None)


def sun(c):
    rays_ = "".join(part(f"M{200 + 100 * math.cos(math.radians(a - 12)):.0f} {210 + 100 * math.sin(math.radians(a - 12)):.0f} "
                         f"L{200 + 170 * math.cos(math.radians(a)):.0f} {210 + 170 * math.sin(math.radians(a)):.0f} "
                         f"L{200 + 100 * math.cos(math.radians(a + 12)):.0f} {210 + 100 * math.sin(math.radians(a + 12)):.0f} Z",
                         c["accent"]) for a in range(0, 360, 30))
    return Body(rays_ + oval(200, 210, 112, 112) + belly(200, 250, 70, 40), face=(200, 205, 1.05), top=(200, 98),
                head=80, tail=(300, 320), hand=(310, 280), wing=(200, 210, 140), patch=(200, 250, 60, 30),
                neck=(200, 280, 90))


def spiky(c, kind="hedgehog"):
    """A hedgehog's dome of spines, or a pangolin's overlapping plates."""
    if kind == "hedgehog":
        spikes = "".join(part(f"M{200 + 118 * math.cos(math.radians(a - 9)):.0f} {260 + 100 * math.sin(math.radians(a - 9)):.0f} "
                              f"L{200 + 160 * math.cos(math.radians(a)):.0f} {260 + 140 * math.sin(math.radians(a)):.0f} "
                              f"L{200 + 118 * math.cos(math.radians(a + 9)):.0f} {260 + 100 * math.sin(math.radians(a + 9)):.0f} Z",
                              c["dark"]) for a in range(190, 360, 18))
        body = spikes + oval(200, 262, 126, 80) + oval(200, 272, 80, 62, c["light"])
        return Body(feet((150, 250), 340, c) + body, face=(200, 272, 0.9), top=(200, 150), head=60, tail=(320, 300),
                    hand=(320, 290), wing=(200, 240, 120), patch=(200, 230, 90, 20), neck=None)
    body = oval(210, 262, 120, 80)
    plates = "".join(path(f"M{x - 30} {y} Q{x} {y + 30} {x + 30} {y}", stroke=INK, sw=5) for x, y in
                     ((150, 220), (210, 210), (270, 220), (120, 262), (180, 256), (240, 256), (300, 262), (160, 300), (230, 300)))
    tail = skin("M320 280 C360 290 372 320 350 340 C330 330 320 310 300 300 Z")
    head = oval(110, 270, 56, 48, c["light"])
    return Body(tail + feet((160, 270), 340, c) + body + plates + head, face=(110, 270, 0.7), top=(110, 222),
                head=40, tail=(350, 330), hand=(60, 300), wing=(210, 220, 110), patch=(210, 250, 80, 30), neck=None)


PLANS = {
    "blob": blob, "ball": ball, "block": block, "sitter": sitter, "quad": quad, "frog": frog, "bird": bird,
    "owl": owl, "penguin": penguin, "drop": drop, "cloud": cloud, "fluff": fluff, "shelled": shelled,
    "insect": insect, "lizard": lizard, "worm": worm, "capsule": capsule, "sock": sock, "mitten": mitten,
    "acorn": acorn, "vessel": vessel, "biped": biped, "gown": gown, "robot": robot, "dragon": dragon,
    "fish": fish, "seal": seal, "crane": crane, "jelly": jelly, "mer": mer, "crab": crab, "tree": tree,
    "star": star_body, "flower": flower, "sun": sun, "spiky": spiky,
}
