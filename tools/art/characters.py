"""The character pictures: each design of character_designs drawn from the shared body plans and
parts, dressed for its rarity, in a 400 x 400 box.

Rarity adds the ceremony around the character: one star stands plain on the ground, two gets a
twinkle, three a soft glow behind it, four glow and stars, five an aura and gems, six a rainbow aura,
a crown or a halo and a sparkle that the art clip animates. Glows stay below half opacity, so that a
character's silhouette (its pixels at half opacity or more) is its own shape.
"""

import body_plans
import creature_parts as cp
import svg
from character_designs import DESIGNS, SCHEMES
from svg import circle, ellipse, path, radial, star

BOX = 400
RAINBOW = cp.RAINBOW


def file_name(cid):
    return f"char_{cid}"


def _defs(c):
    return (radial("b", [(0, c["light"]), (0.55, c["main"]), (1, c["dark"])], 0.4, 0.35, 0.75)
            + radial("k", [(0, "#ffffff"), (1, c["light"])], 0.5, 0.4, 0.6)
            + radial("g", [(0, c.get("glow", "#ffffff"), 0.45), (0.6, c["main"], 0.2), (1, c["main"], 0)]))


def _figure(d, c):
    """The character itself, without the ceremony of its rarity."""
    body = body_plans.PLANS[d["plan"]](c, **d.get("args", {}))
    hx, hy = body.top
    out = ""
    if d.get("cape") and body.neck:
        out += cp.cape(body.neck[0], body.neck[1], body.neck[2], d["cape"])
    if d.get("wings"):
        wx, wy, spread = body.wing
        out += cp.wings(d["wings"], wx, wy, spread, c)
    if d.get("tail"):
        out += cp.tail(d["tail"], *body.tail, c)
    head = ""
    if d.get("ears"):
        head += cp.ears(d["ears"], hx, hy, body.head, c)
    if d.get("horns"):
        head += cp.horns(d["horns"], hx, hy, body.head, c)
    # Ears and horns go behind the head, unless the body would hide them (a cloud, a pudding).
    out += body.back + body.body + head if d.get("ears_front") else head + body.back + body.body
    if d.get("pattern"):
        out += cp.pattern(d["pattern"], *body.patch, c)
    fx, fy, s = body.face
    out += cp.eyes(d["eyes"], cp.face_points(body, s), s, c)
    if d["eyes"] not in ("visor", "mask", "glasses") and d["mouth"] not in ("beak", "duckbill"):
        out += cp.cheeks(fx, fy, s)
    mouth_y = fy + 30 * s
    if d["mouth"] == "beard":
        mouth_y = fy + 24 * s
    out += cp.mouth(d["mouth"], fx, mouth_y, s, c)
    out += body.front
    if d.get("scarf") and body.neck:
        out += cp.scarf(*body.neck, d["scarf"])
    if d.get("hat"):
        out += cp.hat(d["hat"], hx, hy + 8, c)
    if d.get("item"):
        out += cp.item(d["item"], *body.hand, c)
    if d.get("hand2"):
        x2, y2 = body.extras.get("hand2", (BOX - body.hand[0], body.hand[1]))
        out += cp.item(d["hand2"], x2, y2, c)
    return out, body


def _behind(r, c):
    """Ceremony behind the character."""
    out = svg.soft_shadow_ellipse(200, 348, 110, 14, "#5a3a55", 0.16)
    if r >= 3:
        out = circle(200, 215, 150 + 10 * r, "url:g") + out
    if r >= 5:
        out = circle(200, 215, 186, "none", 0.4, c["accent"], 6) + out
    if r == 6:
        rings = "".join(path(f"M{30 + i * 9} 300 A{170 - i * 9} {170 - i * 9} 0 0 1 {370 - i * 9} 300",
                             stroke=col, sw=9, opacity=0.42) for i, col in enumerate(RAINBOW))
        out = rings + out
    return out


def _front(r, d, body, c):
    """Ceremony in front: twinkles, stars, gems, and the crown or halo of a six-star."""
    out = ""
    if r >= 2:
        out += path(svg.sparkle_d(352, 96, 14), "#ffffff")
    if r >= 4:
        out += star(48, 150, 12, c["accent"], cp.INK) + path(svg.sparkle_d(44, 300, 12), "#fff3a0")
    if r >= 5:
        out += "".join(circle(x, y, 7, col, 1, cp.INK, 2) for x, y, col in ((70, 80, "#ff5d95"), (330, 330, "#6cc7ff")))
    if r == 6:
        hx, hy = body.top
        if d.get("hat"):
            out += ellipse(hx, hy - 40, 64, 14, "none", 0.9, "#ffe27a", 9)
        else:
            out += cp.hat("crown", hx, hy + 4, c)
    return out


def picture(art, cid, rarity):
    """Draws character cid into the art set; returns the file name."""
    d = DESIGNS[cid]
    c = SCHEMES[d["scheme"]]
    figure, body = _figure(d, c)
    out = _behind(rarity, c) + figure + _front(rarity, d, body, c)
    return art.picture(file_name(cid), BOX, BOX, out, _defs(c))


def unused(art):
    """The one picture every id without a character shares: a dashed outline round a question mark."""
    out = circle(200, 210, 120, "#f3eef1", 1, "#c9bcc4", 10)
    out += path("M160 170 C160 120 240 120 240 170 C240 205 200 205 200 240", stroke="#c9bcc4", sw=22)
    out += circle(200, 285, 14, "#c9bcc4")
    return art.picture("char_unused", BOX, BOX, out, "")
