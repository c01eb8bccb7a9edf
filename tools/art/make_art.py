#!/usr/bin/env python3
"""Generates the game's artwork: assets/art/manifest.json and the SVG pictures it names.

Run from anywhere: python3 tools/art/make_art.py. It rewrites every SVG file and the manifest in
assets/art/ (README.md stays). Palettes and layout are the tables below; each screen and clip has one
small function.
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # keep the tools folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import characters  # noqa: E402
import pictures as pic  # noqa: E402
from character_designs import DESIGNS  # noqa: E402
import svg  # noqa: E402
from silhouette import silhouette  # noqa: E402
from timeline import Art, at, clip, hit, image, key, shadowed_text, shape, text  # noqa: E402

ART_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art")
CHARACTERS_TSV = os.path.join(ART_DIR, "..", "characters.tsv")

# ---------------------------------------------------------------- palettes

# One colour theme per rarity, from plain (1 star) to radiant (6 stars).
PALETTE = {
    1: dict(main="#a7c29b", light="#f4f6e6", dark="#67835f", glow="#fffbea", accent="#eadcb4",
            top="#fbf8ea", bottom="#dce8d0", rays=0),
    2: dict(main="#6fd3a0", light="#e3fbef", dark="#2f9467", glow="#eefff5", accent="#fff1a0",
            top="#f0fdf6", bottom="#bdeed5", rays=0),
    3: dict(main="#6cb8f0", light="#e2f2ff", dark="#2f73b8", glow="#eef8ff", accent="#ffe08a",
            top="#eff8ff", bottom="#b7dcf9", rays=8),
    4: dict(main="#a98af0", light="#f0e8ff", dark="#6a49c0", glow="#f4eeff", accent="#ffd34a",
            top="#f6f1ff", bottom="#d1c1fb", rays=10),
    5: dict(main="#ff86b3", light="#ffe7f1", dark="#cf417a", glow="#fff2f7", accent="#ffe37a",
            top="#fff2f8", bottom="#ffc2db", rays=14),
    6: dict(main="#ffc531", light="#fff7d1", dark="#c48200", glow="#fffbe2", accent="#ff7ab8",
            top="#fff9dd", bottom="#ffd27a", rays=18),
}
RARITIES = range(1, 7)
# Character id ranges of each rarity (the art clip has one frame per id).
RARITY_IDS = {1: (1, 50), 2: (51, 100), 3: (101, 150), 4: (151, 200), 5: (201, 300), 6: (301, 400)}
# The character that stands for each rarity in the opening and on the soundboard.
SHOWCASE = {1: 1, 2: 51, 3: 101, 4: 151, 5: 201, 6: 302}

INK = pic.INK
CREAM = pic.CREAM
WHITE = "#ffffff"
PINK = "#ff8fc0"
PINK_DARK = "#d94d8c"
BUTTON = dict(id="pink", icon=WHITE, top="#ff9fcb", bottom="#ff6fa8", edge="#c2407a", text=WHITE, shade="#b23a72")
BUTTON_BUSY = dict(id="busy", icon="#efe9ec", top="#e7e0e4", bottom="#c9bfc6", edge="#9a8f96", text="#4a4248", shade="#f7f3f5")
BUTTON_SOFT = dict(id="soft", icon=PINK, top="#fffaf2", bottom="#ffe6f0", edge="#d9a2bd", text=INK, shade="#f0c6d8")
BUTTON_GOLD = dict(id="gold", icon=WHITE, top="#ffd966", bottom="#f6a21c", edge="#b87400", text="#5a2e00", shade="#ffe9a8")
BUTTON_MINT = dict(id="mint", icon=WHITE, top="#8fe6b6", bottom="#3fbf7f", edge="#2f9467", text=WHITE, shade="#2a7f59")
VOICE_NAMES = ["Fenk", "Pelk", "Tesk", "Trom", "Dovi", "Gusk", "Zubo", "Lisq", "Valo"]
# One colour per voice, in the order of VOICE_NAMES: its soundboard page is drawn in it.
VOICE_COLORS = [
    dict(light="#c9efb8", main="#7cc96a", dark="#3f8a34", wash="#eefae8"),
    dict(light="#ffd0e4", main="#ff7fb4", dark="#c2407a", wash="#fff0f6"),
    dict(light="#cfe8fc", main="#5fa9ea", dark="#2a68ad", wash="#eef6fe"),
    dict(light="#ffdcb5", main="#f79b45", dark="#b8621a", wash="#fff4ea"),
    dict(light="#e2d6fb", main="#9d7ce8", dark="#5f3fb3", wash="#f5f0fe"),
    dict(light="#c4f0ec", main="#45c1b6", dark="#1f7f77", wash="#ebfaf8"),
    dict(light="#fff0b3", main="#f2c12e", dark="#9c7600", wash="#fffaea"),
    dict(light="#ffd3cf", main="#f2736b", dark="#b53a33", wash="#fff0ef"),
    dict(light="#d6dafa", main="#7d88e0", dark="#414c9e", wash="#f0f2fe"),
]
RATES = [(1, "26%", "1.04%", 25), (2, "26%", "1.04%", 25), (3, "20%", "1%", 20),
         (4, "15%", "0.75%", 20), (5, "10%", "0.5%", 20), (6, "3%", "0.3%", 10)]

# ---------------------------------------------------------------- layout (stage pixels)

W, H = 720, 1280
BAR_Y = 1136                  # top of the bottom bar
TAB_X = (120, 360, 600)       # bottom bar buttons
SUMMON = (360, 1000, 320, 150)  # centre and size of the summon button
TITLE_Y = 112
NAME_PLATE_W = 588            # fits in the detail card (600 wide)
SIDE_BUTTONS = ((70, TITLE_Y), (650, TITLE_Y))  # statistics and rates buttons
# The statistics panel above the rates panel: both can be open at once, each readable and closable.
STATS_PANEL = (60, 186, 600, 466)
RATES_PANEL = (60, 664, 600, 466)
PANEL_HEADER = "#c2407a"
REVEAL = (360, 520)           # centre of the revealed character
EGG_LAND_Y = 590
GRID_X = [72 + 144 * i for i in range(5)]
GRID_Y = [295 + 160 * j for j in range(5)]
TILE = (130, 150)
PAGE_BAR_Y = 1075
PAGE_X = [70 + 116 * i for i in range(6)]
MAIN_FRAMES = 27
SCREENS = {"boot": (1, 4), "loaddata": (5, 8), "home": (9, 14), "collection": (15, 19),
           "options": (20, 26), "soundboard": (27, 27)}


def span(screen):
    return SCREENS[screen]


# ---------------------------------------------------------------- legible colours

def _luminance(color):
    def ch(v):
        c = int(v, 16) / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = color[1:3], color[3:5], color[5:7]
    return 0.2126 * ch(r) + 0.7152 * ch(g) + 0.0722 * ch(b)


def contrast(a, b):
    la, lb = _luminance(a), _luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def ink_on(color, *backgrounds):
    """The colour itself or a darker shade of it that reads 4.5:1 or better on every background."""
    rgb = [int(color[i:i + 2], 16) for i in (1, 3, 5)]
    for step in range(21):
        c = "#" + "".join(f"{round(v * (1 - step / 20)):02x}" for v in rgb)
        if all(contrast(c, bg) >= 4.6 for bg in backgrounds):
            return c
    raise SystemExit(f"no shade of {color} reads on {backgrounds}")


# ---------------------------------------------------------------- small shared pieces

def label(value, x, y, w, size, color=INK, shade=None, align="center", name=None, shadow_name=None):
    """A static or named label centred on y; with a shade it gets a darker copy below it."""
    h = round(size * 1.4)
    if shade:
        return shadowed_text(name, shadow_name, x, y - h / 2, w, h, size, color, shade, value, align)
    return [text(name, x, y - h / 2, w, h, size, color, value, align)]


def plate_image(art, name, w, h, look, radius=None, x=0, y=0, **el):
    """A plate picture centred on x, y (the picture carries margins for its shadow)."""
    f = pic.plate(art, name, w, h, look["top"], look["bottom"], look["edge"], radius)
    return image(f, x - w / 2 - 12, y - h / 2 - 8, w + 24, h + 28, **el)


def icon_image(art, kind, color, size, x=0, y=0, **el):
    return image(pic.icon(art, kind, color), x - size / 2, y - size / 2, size, size, **el)


def button(art, name, w, h, caption, look, icon=None, size=None, radius=None):
    """A button clip: plate, optional icon, caption, and a hit shape over all of it."""
    size = size or round(h * 0.36)
    els = [plate_image(art, f"plate_{look['id']}_{w}x{h}", w, h, look, radius)]
    tx, tw = -w / 2 + 16, w - 32
    if icon:
        isz = h * 0.56
        els.append(icon_image(art, icon, look["icon"], isz, -w / 2 + h * 0.5, 0))
        tx, tw = -w / 2 + h * 0.85, w - h * 0.85 - 16
    if caption:
        els += label(caption, tx, 2, tw, size, look["text"], look["shade"])
    els.append(hit(-w / 2, -h / 2, w, h))
    return art.symbol(name, els, stops=[1])


def round_button(art, name, d, look, icon, caption=None):
    """A round-cornered square button with an icon and an optional small caption under it."""
    els = [plate_image(art, f"plate_{look['id']}_{d}x{d}", d, d, look, radius=d * 0.3)]
    if caption:
        els.append(icon_image(art, icon, look["icon"], d * 0.46, 0, -d * 0.12))
        els += label(caption, -d / 2, d * 0.3, d, round(d * 0.2), look["text"], look["shade"])
    else:
        els.append(icon_image(art, icon, look["icon"], d * 0.62, 0, 0))
    els.append(hit(-d / 2, -d / 2, d, d))
    return art.symbol(name, els, stops=[1])


def close_button(art):
    return round_button(art, "close_button", 76, BUTTON, "close")


def stars_image(art, n, size, fill, x=0, y=0, left=False, **el):
    """A row of n stars centred on x (or starting at x when left)."""
    f, w = pic.stars_row(art, f"stars_{n}_{size}_{fill[1:]}", n, size, fill)
    return image(f, x if left else x - w / 2, y - size * 1.15, w, round(size * 2.3), **el)


def backdrop_image(art, name, top, bottom, seed, **el):
    return image(pic.backdrop(art, name, top, bottom, pic.scattered(seed, 26)), 0, 0, W, H, **el)


def dim(span_=None):
    return shape("rect", 0, 0, W, H, "#3a254088", span=span_)


def hold(ks, frame):
    """Repeat the last key at `frame`, so the tween after it starts there."""
    return ks + [key(frame)]


# ---------------------------------------------------------------- characters

def content_ids():
    """The ids of characters.tsv, each of which the art clip shows as its own character."""
    with open(CHARACTERS_TSV, encoding="utf-8") as f:
        rows = [line.split("\t") for line in f.read().splitlines()[1:] if line.strip()]
    ids = [int(row[0]) for row in rows]
    missing = sorted(set(ids) - set(DESIGNS))
    spare = sorted(set(DESIGNS) - set(ids))
    if missing or spare:
        raise SystemExit(f"character designs do not match characters.tsv: no design for {missing}, "
                         f"designs without a character {spare}")
    return ids


def rarity_of(cid):
    return next(r for r, (lo, hi) in RARITY_IDS.items() if lo <= cid <= hi)


def char_file(r):
    """The picture of the character that stands for rarity r on screens other than the draws."""
    return characters.file_name(SHOWCASE[r]) + ".svg"


def build_characters(art):
    """allchars_31: one frame per character id. Ids without a character share one plain picture."""
    note = pic.icon(art, "note", "#ffd34a")
    art.symbol("trom_note", [image(note, -30, -30, 60, 60, keys=[
        key(1, x=0, y=0, rotation=-10), key(4, y=-22, rotation=10), key(8, y=0, rotation=-10)])], frames=8)
    build_twinkle(art)
    ids = set(content_ids())
    unused = characters.unused(art)
    els = []
    gap = None
    for f in range(1, 401):
        if f in ids:
            if gap:
                els.append(image(unused, -200, -200, 400, 400, span=(gap, f - 1)))
                gap = None
            r = rarity_of(f)
            els.append(image(characters.picture(art, f, r), -200, -200, 400, 400, span=(f, f)))
            if r == 6:
                # Its own instance on each frame, so the sparkle starts over on every arrival.
                els.append(clip(None, "char_twinkle", (f, f)))
        elif gap is None:
            gap = f
    if gap:
        els.append(image(unused, -200, -200, 400, 400, span=(gap, 400)))
    for f in range(107, 112):
        els.append(clip("trom", "trom_note", (f, f), at(130, -140)))
    art.symbol("allchars_31", els, frames=400, stops="all", on_demand=True)


def build_twinkle(art):
    """Three sparkles that twinkle in turn, twice, then rest lit so the screen can stand still."""
    spark = pic.sparkle(art, "sparkle_white", WHITE)
    els = []
    for i, (x, y, s) in enumerate(((150, -150, 1.0), (-165, -60, 0.7), (140, 110, 0.6))):
        t = 1 + i * 6
        ks = [key(1, x=x, y=y, scale=0.1 * s, alpha=0, rotation=0), key(t, scale=0.1 * s, alpha=0),
              key(t + 6, scale=s, alpha=1, rotation=45), key(t + 12, scale=0.2 * s, alpha=0.2, rotation=90),
              key(t + 18, scale=s, alpha=1, rotation=135), key(48, scale=0.8 * s, alpha=0.9, rotation=180)]
        els.append(image(spark, -30, -30, 60, 60, keys=ks))
    art.symbol("char_twinkle", els, frames=48, stops=[48])


def build_rarity_displays(art):
    """Name plate, level plate, star rows and rosettes that the reveal and the detail panel share."""
    els = []
    inks = []
    for r in RARITIES:
        p = PALETTE[r]
        look = dict(top=p["light"], bottom=p["main"], edge=p["dark"])
        els.append(plate_image(art, f"nameplate_r{r}", NAME_PLATE_W, 84, look, span=(r, r)))
        inks.append(ink_on(INK, p["light"], p["main"]))
        if r == 6:
            x = NAME_PLATE_W / 2 - 34
            els.append(stars_image(art, 2, 11, WHITE, -x, 0, span=(6, 6)))
            els.append(stars_image(art, 2, 11, WHITE, x, 0, span=(6, 6)))
    # Narrower than the plate, so that long names keep clear of the six-star plate's stars; the
    # longest name of characters.tsv fits at a size that still reads.
    w = NAME_PLATE_W - 132
    els += shadowed_text("namex", "namexx", -w / 2, -27, w, 54, 36, inks[0], WHITE, "Quibblo", dy=2)
    art.symbol("name_plate", els, frames=6, stops="all")

    lvl_ink = ink_on(PINK_DARK, WHITE, "#ffe9f2")
    lvl = plate_image(art, "levelplate", 240, 52, dict(top=WHITE, bottom="#ffe9f2", edge=PINK_DARK))
    art.symbol("level_plate", [lvl, text("lb", -110, -18, 220, 38, 28, lvl_ink, "Level 1")], stops=[1])

    art.symbol("stars_rarity", [stars_image(art, r, 22, PALETTE[r]["accent"] if r < 6 else "#ffd34a",
                                            span=(r, r)) for r in RARITIES], frames=6, stops="all")

    art.symbol("rosette", [image(pic.ribbon(art, r, PALETTE[r]), -80, -80, 160, 190, span=(r, r))
                           for r in RARITIES], frames=6, stops="all")


def build_reveal_effects(art):
    """reveal_rarity: per rarity, the stars row above the character and the glory behind it."""
    for r in RARITIES:
        n = PALETTE[r]["rays"]
        if not n:
            continue
        f = pic.rays_picture(art, f"rays_r{r}", n, PALETTE[r]["glow"] if r < 6 else "#fff2a8")
        period = 360 / n
        ks = [key(1, rotation=0), key(48, rotation=period * 47 / 48)]
        els = [image(f, -520, -520, 1040, 1040, keys=ks)]
        if r == 6:
            pink = pic.rays_picture(art, "rays_pink", 12, "#ffc2e0", 440)
            els.insert(0, image(pink, -440, -440, 880, 880,
                                keys=[key(1, rotation=0), key(48, rotation=-30 * 47 / 48)]))
        art.symbol(f"rays_r{r}", els, frames=48)

    pieces = []
    for i in range(14):
        f = pic.confetti_piece(art, i)
        x0 = -330 + (i * 97) % 660
        phase = (i * 37 % 36) / 36
        top, bottom = -760, 760
        y0 = top + phase * (bottom - top)
        wrap = 1 + round((bottom - y0) / (bottom - top) * 35)
        ks = [key(1, x=x0, y=y0, rotation=i * 30)]
        if 1 < wrap < 36:
            ks += [key(wrap, y=bottom, x=x0 + 30, rotation=i * 30 + 300),
                   key(wrap + 1, y=top, x=x0, rotation=i * 30)]
        ks.append(key(36, y=y0 - (bottom - top) / 36, x=x0 + 15, rotation=i * 30 + 350))
        pieces.append(image(f, -15, -15, 30, 30, keys=ks))
    art.symbol("confetti", pieces, frames=36)

    build_reveal_pop(art)
    build_glow_pulse(art)
    # The rarer the draw, the bigger the moment: every reveal pops with sparkles, wider each star;
    # three stars and up turn rays, four and up glow, five and up throw confetti, and a six-star
    # gets a second shower of confetti and a golden glow that beats.
    els = []
    for r in RARITIES:
        p = PALETTE[r]
        if r >= 4:
            glow = pic.halo(art, f"reveal_glow_r{r}", p["glow"] if r < 6 else "#ffe27a", 300)
            els.append(image(glow, -300, -300, 600, 600, span=(r, r), keys=[key(1, alpha=0.5 + 0.1 * (r - 4))]))
        if r == 6:
            els.append(clip(None, "glow_pulse", (r, r)))
        if p["rays"]:
            els.append(clip(None, f"rays_r{r}", (r, r), [key(1, scale=0.6 + 0.08 * r)]))
        if r >= 5:
            els.append(clip(None, "confetti", (r, r)))
        if r == 6:
            els.append(clip(None, "confetti", (r, r), [key(1, scaleX=-1, scaleY=1, y=-380)]))
        els.append(clip(None, "reveal_pop", (r, r), [key(1, scale=0.7 + 0.12 * r)]))
        els.append(stars_image(art, r, 26, p["accent"] if r < 6 else "#ffd34a", 0, -232, span=(r, r)))
    art.symbol("reveal_rarity", els, frames=6, stops="all")


def build_reveal_pop(art):
    """Sparkles bursting out of the character once, then gone, so the reveal can stand still."""
    gold = pic.sparkle(art, "sparkle_gold", "#ffd34a")
    white = pic.sparkle(art, "sparkle_white", WHITE)
    els = []
    for i in range(10):
        a = math.radians(i * 36 + 18)
        reach = 200 if i % 2 else 150
        els.append(image(gold if i % 2 else white, -22, -22, 44, 44, span=(1, 13), keys=[
            key(1, x=0, y=0, scale=0.3, alpha=1, rotation=0),
            key(13, x=reach * math.cos(a), y=reach * math.sin(a), scale=1, alpha=0, rotation=120)]))
    art.symbol("reveal_pop", els, frames=14, stops=[14])


def build_glow_pulse(art):
    """A golden ring of light that beats three times behind a six-star, then rests lit."""
    halo = pic.halo(art, "pulse_gold", "#ffd34a", 320)
    beats = [key(1, scale=0.8, alpha=0.3)]
    for n in range(3):
        beats += [key(1 + 16 * n + 8, scale=1.1, alpha=0.85), key(1 + 16 * (n + 1), scale=0.9, alpha=0.45)]
    beats.append(key(60, scale=1, alpha=0.6))
    art.symbol("glow_pulse", [image(halo, -320, -320, 640, 640, keys=beats)], frames=60, stops=[60])


# ---------------------------------------------------------------- shared clips

def build_fade(art):
    """The screen fade: a cream veil from opaque to clear on frames 2-12, nothing elsewhere."""
    veil = shape("rect", 0, 0, W, H, CREAM, span=(2, 12), keys=[key(2, alpha=1), key(12, alpha=0)])
    art.symbol("fade", [veil], frames=30, labels={"start": 2}, cls="fadeouut_148")


def build_ripple(art):
    f = pic.ripple(art)
    ring = image(f, -100, -100, 200, 200, span=(1, 11),
                 keys=[key(1, scale=0.25, alpha=0.9), key(11, scale=1.5, alpha=0)])
    art.symbol("ripple", [ring], frames=12, stops=[12])


def build_ad_overlay(art):
    """A small "loading" badge in the top band, clear of every control; it takes no input, so a
    badge that a failure report leaves up never traps the player."""
    dot = pic.spinner_dot(art, "spinner_dot_pink", PINK_DARK)
    dots = [image(dot, 18 * math.cos(math.radians(a)) - 4, 18 * math.sin(math.radians(a)) - 4, 8, 8,
                  keys=[key(1, alpha=0.25 + 0.75 * i / 7)]) for i, a in enumerate(range(0, 360, 45))]
    art.symbol("spinner", [clip(None, "spinner_dots", keys=[key(1, rotation=0), key(12, rotation=330)])],
               frames=12)
    art.symbol("spinner_dots", dots, stops=[1])
    badge = pic.card(art, "badge_ad", 250, 56, CREAM, PINK_DARK, radius=28)
    x, y = 235, 186
    els = [image(badge, x - 16, y - 12, 282, 96, span=(2, 2)),
           clip(None, "spinner", (2, 2), at(x + 40, y + 28))]
    els += [dict(e, **{"from": 2, "to": 2}) for e in label("Loading an ad", x + 70, y + 30, 168, 24, INK)]
    art.symbol("ad_overlay", els, frames=2, stops=[1, 2], takes_input=False)


def build_house_ad(art):
    """The demo service's full-screen house ad, an invitation to the collection. Frame 2 adds the
    close button; the element named closebt is where a click closes the ad."""
    els = [backdrop_image(art, "house_ad_bg", PALETTE[5]["top"], PALETTE[4]["bottom"], 11),
           image(pic.card(art, "card_house_ad", 600, 760, CREAM, PINK_DARK), 60 - 16, 250 - 12, 632, 800)]
    els += label("Quibblo", 60, 330, 600, 72, PINK, PINK_DARK)
    els += label("120 friends are waiting", 60, 420, 600, 34, INK)
    for i, r in enumerate(RARITIES):
        els.append(image(pic.egg(art, r, PALETTE[r]), 112 + 88 * i, 500, 80, 100))
    els.append(stars_image(art, 6, 30, PALETTE[6]["main"], 360, 660))
    els += label("From one star to six:", 60, 730, 600, 30, INK)
    els += label("summon, collect, and fill", 60, 780, 600, 30, INK)
    els += label("every page of your book!", 60, 830, 600, 30, INK)
    els.append(plate_image(art, "plate_house_ad", 380, 110, BUTTON_GOLD, x=360, y=940))
    els += label("Collect them all!", 170, 942, 380, 30, WHITE, BUTTON_GOLD["shade"])
    els += label("house ad", 0, 40, 720, 20, "#8a6f85")
    close = [plate_image(art, "plate_pink_76x76", 76, 76, BUTTON, radius=76 * 0.3, x=650, y=80, span=(2, 2)),
             icon_image(art, "close", WHITE, 46, 650, 80, span=(2, 2)),
             shape("rect", 600, 30, 100, 100, "#ffffff00", name="closebt", span=(2, 2))]
    art.symbol("house_ad", els + close, frames=2, stops=[1, 2])


def build_bottombar(art):
    bar = pic.card(art, "bottombar", 720, 170, "#fff9f2", "#e6a9c4", radius=44)
    tabs = [("tab_summon", "gachabt", "egg", "Summon"), ("tab_collection", "collectionbt", "grid", "Collection"),
            ("tab_options", "optionsbt", "gear", "Options")]
    els = [image(bar, -16, BAR_Y - 12, 752, 210)]
    for (sym, name, ic, cap), x in zip(tabs, TAB_X):
        tab = [plate_image(art, "plate_tab", 200, 112, BUTTON_SOFT, radius=34),
               icon_image(art, ic, PINK, 54, 0, -18)]
        tab += label(cap, -100, 30, 200, 22, INK)
        tab.append(hit(-110, -65, 220, 130))
        art.symbol(sym, tab, stops=[1])
        els.append(clip(name, sym, keys=at(x, 1208)))
    return art.symbol("bottombar", els, stops=[1])


# ---------------------------------------------------------------- boot screen

def build_boot(art):
    bg = backdrop_image(art, "boot_bg", "#fff3f9", "#ffd7ea", 3, span=span("boot"))

    badge = pic.card(art, "logo_badge", 560, 230, "#fff9fc", PINK_DARK, radius=80)
    logo = [image(badge, -296, -127, 592, 270), icon_image(art, "egg", PALETTE[6]["main"], 90, -230, -110)]
    logo += label("Quibblo", -270, -18, 540, 100, PINK, PINK_DARK)
    logo += label("collect them all!", -270, 68, 540, 30, "#a05c82")
    art.symbol("logo_art", logo, stops=[1])
    bounce = [key(1, x=0, y=-900, scale=1), key(9, y=0), key(10, scaleX=1.18, scaleY=0.82, y=24),
              key(12, scaleX=0.95, scaleY=1.06, y=-46), key(15, scale=1, y=0),
              key(17, scaleX=1.06, scaleY=0.94, y=6), key(19, scale=1, y=0), key(24)]
    art.symbol("logo", [clip(None, "logo_art", keys=bounce)], frames=24, stops=[24])
    logox = clip("logox", "logo", span("boot"), at(360, 440))

    # The closing transition: pink bubble, then cream, covering the whole stage by frame 33.
    wipe = [shape("ellipse", -100, -100, 200, 200, "#ffb3d4", keys=[key(1, x=360, y=640, scale=0.02),
                                                                     key(20, scale=8)]),
            shape("ellipse", -100, -100, 200, 200, "#ffd6e8", span=(6, 36),
                  keys=[key(6, x=360, y=640, scale=0.02), key(25, scale=8)]),
            shape("ellipse", -100, -100, 200, 200, CREAM, span=(10, 36),
                  keys=[key(10, x=360, y=640, scale=0.02), key(30, scale=8)])]
    art.symbol("backtransition", wipe, frames=36, cls="backtransition_2")

    els = []
    for i, (r, x) in enumerate(((2, 180), (6, 360), (4, 540))):
        t0 = 14 + 7 * i
        ks = [key(1, x=x, y=1500, scale=0.45), key(t0, y=1500), key(t0 + 8, y=860),
              key(t0 + 10, scaleX=0.52, scaleY=0.38, y=885), key(t0 + 13, scale=0.45, y=840),
              key(t0 + 16, y=870), key(56, y=870), key(60, y=830), key(64, y=870), key(72, y=870)]
        els.append(image(char_file(r), -200, -200, 400, 400, keys=ks))
    spark = pic.sparkle(art, "sparkle_gold", "#ffd34a")
    spark2 = pic.sparkle(art, "sparkle_pink", PINK)
    for i, (x, y) in enumerate(((110, 250), (620, 220), (80, 620), (650, 650), (230, 160),
                                (520, 700), (300, 1020), (600, 1000))):
        ph = (i * 9) % 24
        ks = [key(1, x=x, y=y, scale=0.2, alpha=0), key(10 + ph, scale=0.2, alpha=0),
              key(18 + ph, scale=1, alpha=1, rotation=45), key(30 + ph, scale=0.3, alpha=0.2, rotation=90),
              key(42 + ph, scale=0.9, alpha=1, rotation=135), key(72, scale=0.6, alpha=0.7, rotation=180)]
        els.append(image(spark if i % 2 else spark2, -30, -30, 60, 60, keys=ks))
    tap = label("tap to start", 160, 1140, 400, 34, "#b0487c")
    els += [dict(e, keys=[key(1, alpha=0), key(34, alpha=0), key(42, alpha=1), key(54, alpha=0.35),
                          key(66, alpha=1), key(72, alpha=1)]) for e in tap]
    els.append(hit(0, 0, W, H))
    els.append(clip(None, "backtransition", (72, 72)))
    art.symbol("opening", els, frames=72, labels={"end": 72}, stops=[72])
    return [bg, logox, clip("opening", "opening", span("boot"))]


# ---------------------------------------------------------------- summon screen

def build_home(art):
    s = span("home")
    bgs = [image(pic.backdrop(art, f"home_bg_r{r}", PALETTE[r]["top"], PALETTE[r]["bottom"],
                              pic.scattered(r, 28)), 0, 0, W, H, span=(r, r)) for r in RARITIES]
    arrow = pic.icon(art, "arrow", "#ffd34a")
    x, y = SUMMON[0], SUMMON[1]
    left = x - SUMMON[2] / 2 - 46
    right = x + SUMMON[2] / 2 + 46
    # Two nudges towards the button, then the arrows rest, so an idle screen does not redraw.
    art.symbol("arrows", [
        image(arrow, -30, -30, 60, 60, keys=[key(1, x=left, y=y, scaleX=-1, scaleY=1), key(6, x=left + 16),
                                             key(12, x=left + 2), key(18, x=left + 16), key(24, x=left)]),
        image(arrow, -30, -30, 60, 60, keys=[key(1, x=right, y=y), key(6, x=right - 16), key(12, x=right - 2),
                                             key(18, x=right - 16), key(24, x=right)])],
        frames=24, stops=[24])
    art.symbol("home_bg", bgs + [clip("arrows", "arrows")], frames=6, stops="all")
    art.symbol("home_glow", [image(pic.home_glow(art, r, PALETTE[r]), *pic.HOME_GLOW_BOX, span=(r, r))
                             for r in RARITIES], frames=6, stops="all")

    title = []
    for r in RARITIES:
        p = PALETTE[r]
        look = dict(top=p["light"], bottom=p["main"], edge=p["dark"])
        title.append(plate_image(art, f"title_r{r}", 430, 120, look, radius=50, span=(r, r)))
        ink = ink_on(p["dark"], p["light"], p["main"])
        title += [dict(e, **{"from": r, "to": r}) for e in label("Quibblo", -200, 2, 400, 66, ink, WHITE)]
    art.symbol("title", title, frames=6, stops="all")

    # The title goes above the reveal, whose light rays would wash it out.
    els = [clip("bgx", "home_bg", s), clip("bgxx", "home_glow", s),
           clip("eggdrop", build_egg_clip(art), s), clip("revealx", build_reveal_clip(art), s),
           clip("quibblo", "title", s, at(360, TITLE_Y))]
    els.append(clip("gachabt", build_summon_button(art), s, at(SUMMON[0], SUMMON[1])))
    pulls = round_button(art, "stats_button", 112, BUTTON_SOFT, "chart", "Stats")
    rates = round_button(art, "rates_button", 112, BUTTON_SOFT, "dice", "Rates")
    els.append(clip("pullsbt", pulls, s, at(*SIDE_BUTTONS[0])))
    els.append(clip("ratesbt", rates, s, at(*SIDE_BUTTONS[1])))
    upper = [clip("statsshow", build_stats_panel(art), s), clip("ratesshow", build_rates_panel(art), s),
             clip("blocker", art.symbol("blocker", [], stops=[1]), s),
             clip("fadeout", "fade", s)]
    return els, upper


def build_egg_clip(art):
    art.symbol("egg", [image(pic.egg(art, r, PALETTE[r]), -80, -100, 160, 200, span=(r, r))
                       for r in RARITIES], frames=6, stops="all")
    x, land = 360, EGG_LAND_Y
    drop = [key(2, x=x, y=-160, scale=1, rotation=0), key(11, y=land),
            key(12, scaleX=1.18, scaleY=0.82, y=land + 18), key(13, scale=1, y=land - 10),
            key(15, y=land - 48), key(16, y=land), key(17, rotation=-12), key(18, rotation=12),
            key(19, rotation=0, scale=1.08), key(21, scale=1.3, alpha=0.5), key(23, scale=1.6, alpha=0),
            key(24)]
    shadow = image(pic.ground_shadow(art), -120, -30, 240, 60, span=(2, 18),
                   keys=[key(2, x=x, y=land + 96, scale=0.3, alpha=0.3), key(11, scale=1, alpha=1),
                         key(15, scale=0.8), key(16, scale=1), key(18)])
    crack_keys = [k for k in drop if k["frame"] <= 21]
    els = [shadow, clip("egg", "egg", (2, 24), drop),
           image(pic.crack(art), -80, -100, 160, 200, span=(17, 21), keys=crack_keys)]
    burst = pic.burst(art)
    els.append(image(burst, -200, -200, 400, 400, span=(19, 24),
                     keys=[key(19, x=x, y=land, scale=0.2, alpha=1), key(24, scale=2.2, alpha=0)]))
    spark = pic.sparkle(art, "sparkle_white", WHITE)
    for i in range(8):
        a = math.radians(i * 45 + 20)
        els.append(image(spark, -25, -25, 50, 50, span=(19, 24),
                         keys=[key(19, x=x, y=land, scale=0.4, alpha=1),
                               key(24, x=x + 260 * math.cos(a), y=land + 220 * math.sin(a), scale=1.1,
                                   alpha=0, rotation=90)]))
    return art.symbol("egg_drop", els, frames=24, cls="egg_clip")


def build_reveal_clip(art):
    x, y = REVEAL
    glow_file = pic.burst(art)
    els = [image(glow_file, -200, -200, 400, 400, span=(2, 7),
                 keys=[key(2, x=x, y=y, scale=0.6, alpha=1), key(7, scale=2.8, alpha=0)])]
    halo = pic.halo(art, "reveal_halo", WHITE, 300)
    els.append(image(halo, -300, -300, 600, 600, span=(2, 22),
                     keys=hold([key(2, x=x, y=y, scale=0.3, alpha=0), key(8, scale=1, alpha=1), key(15)], 16)
                     + [key(22, scale=1.3, alpha=0)]))
    els.append(clip("rarity", "reveal_rarity", (2, 22),
                    hold([key(2, x=x, y=y, scale=0.2, alpha=0), key(9, scale=1, alpha=1), key(15)], 16)
                    + [key(21, alpha=0, scale=0.9)]))
    els.append(clip("char", "allchars_31", (2, 22),
                    hold([key(2, x=x, y=y + 60, scale=0.2, alpha=0), key(7, y=y, scale=1.12, alpha=1),
                          key(9, scale=0.95), key(11, scale=1), key(15)], 16)
                    + [key(18, y=y - 20, scale=1.05), key(22, y=y - 320, scale=0.4, alpha=0)]))
    els.append(clip("charname", "name_plate", (2, 22),
                    hold([key(2, x=x, y=770, scale=0.3, alpha=0), key(8), key(11, scale=1.08, alpha=1),
                          key(12, scale=1), key(15)], 16) + [key(19, y=800, alpha=0)]))
    els.append(clip("lb", "level_plate", (2, 22),
                    hold([key(2, x=x, y=848, alpha=0), key(10), key(13, alpha=1), key(15)], 16)
                    + [key(18, alpha=0)]))
    els.append(clip("rarityx", "rosette", (2, 22),
                    hold([key(2, x=578, y=350, scale=0.2, alpha=0, rotation=-30), key(11),
                          key(13, scale=1.2, alpha=1, rotation=8), key(14, scale=1, rotation=0), key(15)], 16)
                    + [key(19, scale=0.5, alpha=0)]))
    return art.symbol("reveal", els, frames=22, labels={"end": 16}, cls="reveal_clip")


def build_summon_button(art):
    _, _, w, h = SUMMON
    glow = pic.halo(art, "summon_glow", "#fff0a0", 260)
    # Three pulses each time the button gets ready, then it rests and the screen can stand still.
    beats = [key(f, scale=0.9, alpha=0.6) if f % 24 == 1 or f == 72 else key(f, scale=1.05, alpha=1)
             for f in (1, 12, 25, 36, 49, 60, 72)]
    pulse = [image(glow, -260, -150, 520, 300, keys=beats)]
    art.symbol("summon_pulse", pulse, frames=72, stops=[72])
    ready = [clip(None, "summon_pulse", (1, 1)),
             plate_image(art, "plate_summon", w, h, BUTTON_GOLD, radius=58, span=(1, 1)),
             icon_image(art, "egg", PALETTE[5]["main"], 76, -w / 2 + 56, 0, span=(1, 1))]
    ready += [dict(e, **{"from": 1, "to": 1}) for e in label("Summon!", -w / 2 + 96, 2, w - 110, 42, BUTTON_GOLD["text"],
                                                              BUTTON_GOLD["shade"])]
    busy = [plate_image(art, "plate_summon_busy", w, h, BUTTON_BUSY, radius=58, span=(2, 2)),
            icon_image(art, "egg", "#e9e3e6", 76, -w / 2 + 56, 0, span=(2, 2))]
    busy += [dict(e, **{"from": 2, "to": 2}) for e in label("Wait...", -w / 2 + 96, 2, w - 110, 42,
                                                             BUTTON_BUSY["text"], BUTTON_BUSY["shade"])]
    return art.symbol("summon_button", ready + busy + [hit(-w / 2, -h / 2, w, h)], frames=2, stops=[1, 2])


def panel_frame(art, name, title, panel):
    """The open look shared by the two panels of the summon screen (frame 2 only)."""
    px, py, pw, ph = panel
    card = pic.card(art, name, pw, ph, CREAM, PINK_DARK, header=PANEL_HEADER, gloss=False)
    els = [image(card, px - 16, py - 12, pw + 32, ph + 40)]
    els += label(title, px + 90, py + 50, pw - 180, 40, WHITE, "#8a2456")
    els.append(clip("closebt", close_button(art), keys=at(px + pw - 48, py + 48)))
    return els


def row_plate(art, r, pw, y):
    p = PALETTE[r]
    return plate_image(art, f"row_r{r}_{pw - 60}", pw - 60, 44, dict(top=p["light"], bottom=p["main"],
                                                                      edge=p["dark"]), radius=22, x=360, y=y)


def row_ink(r):
    return ink_on(INK, PALETTE[r]["light"], PALETTE[r]["main"])


def only(frame, els):
    return [dict(e, **{"from": frame, "to": frame}) for e in els]


def build_stats_panel(art):
    px, py, pw, _ = STATS_PANEL
    els = panel_frame(art, "card_stats", "Pull Stats", STATS_PANEL)
    for r in RARITIES:
        y = py + 128 + (r - 1) * 48
        els.append(row_plate(art, r, pw, y))
        els.append(stars_image(art, r, 12, PALETTE[r]["accent"] if r < 6 else "#ffd34a", px + 52, y, left=True))
        els += shadowed_text(f"pulls{r}", f"pulls{r}x", px + 250, y - 19, pw - 300, 38, 28, row_ink(r), WHITE,
                             "0", "right", dy=2)
    ty = py + 128 + 6 * 48 + 6
    els.append(plate_image(art, f"row_total_{pw - 60}", pw - 60, 48, BUTTON, radius=24, x=360, y=ty))
    els += shadowed_text("totalx", "totalxx", px + 40, ty - 19, pw - 80, 38, 28,
                         ink_on("#8a2456", BUTTON["top"], BUTTON["bottom"]), "#ffd6e8",
                         "Total: 0", dy=2)
    return art.symbol("stats_panel", only(2, els), frames=2, stops=[1, 2], cls="stats_panel")


def build_rates_panel(art):
    px, py, pw, _ = RATES_PANEL
    els = panel_frame(art, "card_rates", "Rates", RATES_PANEL)
    hy = py + 112
    note = ink_on("#a05c82", CREAM)
    els += label("Stars", px + 30, hy, 200, 20, note)
    els += label("Chance", px + 250, hy, 150, 20, note)
    els += label("Each", px + 396, hy, 110, 20, note)
    for r, chance, each, pool in RATES:
        y = py + 150 + (r - 1) * 46
        els.append(row_plate(art, r, pw, y))
        els.append(stars_image(art, r, 12, PALETTE[r]["accent"] if r < 6 else "#ffd34a", px + 52, y, left=True))
        els += label(chance, px + 250, y, 150, 28, row_ink(r))
        # The audit reads the percentages under their headings: each stands alone at its heading's x.
        els += label(each, px + 396, y, 110, 22, row_ink(r))
        els += label(f"of {pool}", px + 500, y + 1, 70, 16, row_ink(r), align="left")
    els += label("Every character of a rarity is equally likely.", px + 20, py + 150 + 6 * 46, pw - 40, 20, note)
    return art.symbol("rates_panel", only(2, els), frames=2, stops=[1, 2], cls="rates_panel")


# ---------------------------------------------------------------- collection screen

def build_collection(art):
    s = span("collection")
    # Rasterised at half size and drawn twice as large: a soft backdrop loses nothing, and the first
    # turn to a page has a quarter of the pixels to prepare.
    bgs = [image(pic.backdrop(art, f"coll_bg_r{r}", PALETTE[r]["top"], PALETTE[r]["bottom"],
                              pic.scattered(r + 10, 22)), 0, 0, W / 2, H / 2, span=(r, r), keys=at(0, 0, scale=2))
           for r in RARITIES]
    art.symbol("coll_bg", bgs, frames=6, stops="all")

    header = []
    for r in RARITIES:
        p = PALETTE[r]
        look = dict(top=p["light"], bottom=p["main"], edge=p["dark"])
        header.append(plate_image(art, f"header_r{r}", 560, 66, look, radius=33, span=(r, r)))
        header.append(stars_image(art, r, 18, p["accent"] if r < 6 else WHITE, 0, 0, span=(r, r)))
    art.symbol("coll_header", header, frames=6, stops="all")

    title = [icon_image(art, "grid", PINK, 52, -200, 0), icon_image(art, "heart", PINK, 46, 200, 0)]
    title += label("Collection", -170, 2, 340, 48, PINK, PINK_DARK)
    art.symbol("coll_title", title, stops=[1])

    els = [clip("bgxx", "coll_bg", s), clip("eggtop", "coll_header", s, at(360, 170)),
           clip("showthing", "coll_title", s, at(360, 80))]
    slot = build_slot(art)
    for j, y in enumerate(GRID_Y):
        for i, x in enumerate(GRID_X):
            els.append(clip(f"u{j * 5 + i + 1}", slot, s, at(x, y)))
    els.append(clip("eggbottom", build_page_bar(art), s))
    upper = [clip("showunit", build_detail_panel(art), s), clip("fadex", "fade", s)]
    return els, upper


SHADE = "#4d3d57"  # the dark of a locked character's outline


def build_shades(art, name):
    """The character art clip with every picture turned into its dark outline, frame for frame."""
    shaded = f"{name}_shade"
    if shaded in art.symbols:
        return shaded
    els = []
    for e in art.symbols[name]["elements"]:
        if "image" in e:
            file = e["image"]["file"]
            dark = art.document(f"shade_{file[:-4]}", silhouette(art.pictures[file], SHADE))
            els.append(dict(e, image=dict(e["image"], file=dark)))
        elif "symbol" in e:
            els.append(dict(e, symbol=build_shades(art, e["symbol"])))
        else:
            els.append(e)
    s = art.symbols[name]
    return art.symbol(shaded, els, frames=s["frames"], labels=s["labels"], stops=s["stops"],
                      on_demand=s.get("onDemand", False))


def scaled_symbol(art, name, k, suffix):
    """A copy of a symbol drawn k times its size, its pictures given boxes of that size, so that they
    are rasterised at the size they show (a slot's 25 characters cost a fraction of full ones)."""
    small = f"{name}_{suffix}"
    if small in art.symbols:
        return small
    els = []
    for e in art.symbols[name]["elements"]:
        keys = []
        for kf in e.get("keys", [] if "image" in e else [key(1)]):
            kf = dict(kf, **{a: round(kf[a] * k, 2) for a in ("x", "y") if a in kf})
            if "image" not in e:  # a child clip keeps its own pictures' boxes and shrinks as a whole
                for a in ("scale", "scaleX", "scaleY"):
                    if a in kf:
                        kf[a] *= k
                if not any(a in kf for a in ("scale", "scaleX", "scaleY")):
                    kf["scale"] = k
            keys.append(kf)
        e = dict(e, keys=keys) if keys else dict(e)
        if "image" in e:
            e["image"] = dict(e["image"], **{a: round(e["image"][a] * k, 2) for a in ("x", "y", "w", "h")})
        els.append(e)
    s = art.symbols[name]
    return art.symbol(small, els, frames=s["frames"], labels=s["labels"], stops=s["stops"],
                      on_demand=s.get("onDemand", False))


def build_slot(art):
    """A grid slot: the character on a cream tile with its level badge; locked, its dark outline on
    a cooler tile with a small lock."""
    tw, th = TILE
    tile = pic.card(art, "slot_tile", tw, th, "#fffdf8", "#e8b9cf", radius=26)
    locked = pic.card(art, "slot_locked", tw, th, "#ddd3e4", "#a898b4", radius=26)
    owned = pic.frame(art, "slot_owned", tw, th, "#ffc531", radius=26)
    thumb = scaled_symbol(art, "allchars_31", 0.27, "small")
    char_at = at(0, -16)
    badge_y = th / 2 - 23
    art.symbol("slot_lock", [
        image(locked, -tw / 2 - 16, -th / 2 - 12, tw + 32, th + 40, span=(2, 2)),
        shape("ellipse", -48, -64, 96, 96, "#cfc3d9", span=(2, 2)),
        clip("shade", build_shades(art, thumb), (2, 2), char_at),
        plate_image(art, "lock_badge", 38, 38, dict(top="#f4eef8", bottom="#cbbdd6", edge="#8d7b9a"),
                    radius=19, x=tw / 2 - 24, y=badge_y, span=(2, 2)),
        icon_image(art, "lock", "#b3a3bf", 26, tw / 2 - 24, badge_y - 1, span=(2, 2)),
        image(owned, -tw / 2 - 16, -th / 2 - 12, tw + 32, th + 40, span=(3, 3)),
        image(pic.sparkle(art, "sparkle_gold", "#ffd34a"), tw / 2 - 34, -th / 2 - 6, 34, 34, span=(3, 3))],
        frames=3, stops="all")
    art.symbol("slot_button", [hit(-tw / 2, -th / 2, tw, th)], stops=[1])
    els = [image(tile, -tw / 2 - 16, -th / 2 - 12, tw + 32, th + 40),
           shape("ellipse", -48, -64, 96, 96, "#fff0f6"),
           clip("char", thumb, keys=char_at),
           plate_image(art, "level_badge", 108, 32, dict(top="#ff8fc0", bottom="#e9558f", edge="#b23a72"),
                       radius=15, y=badge_y)]
    els += label("", -48, badge_y + 1, 96, 21, WHITE, name="lvlx")
    els += [clip("lockx", "slot_lock"), clip("bt", "slot_button")]
    return art.symbol("slot", els, stops=[1])


def page_marker(art):
    """Behind the current page button: a warm glow, a thick gold ring and a pointer above it."""
    defs = svg.radial("m", [(0, "#fff3a0", 1), (0.6, "#ffd34a", 0.7), (1, "#ffd34a", 0)])
    out = (svg.circle(100, 110, 96, "url:m") + svg.circle(100, 110, 71, "none", 1, "#f6a21c", 9)
           + svg.circle(100, 110, 71, "none", 1, WHITE, 3)
           + svg.path("M84 4 L116 4 L100 26 Z", "#f6a21c", 1, "#b87400", 4))
    return art.picture("page_marker_ring", 200, 210, out, defs)


def page_stars(art, r, fill):
    """A page button's stars: one row up to three, two rows beyond."""
    rows = [r] if r <= 3 else [(r + 1) // 2, r // 2]
    ys = [0] if len(rows) == 1 else [-14, 15]
    size = {1: 19, 2: 15}.get(r, 12)
    return [stars_image(art, n, size, fill, 0, y) for n, y in zip(rows, ys)]


def build_page_bar(art):
    bar = pic.card(art, "page_bar", 704, 118, "#fff9f2", "#e6a9c4", radius=44)
    marker = page_marker(art)
    art.symbol("page_marker", [image(marker, x - 75, PAGE_BAR_Y - 79, 150, 158, span=(r, r))
                               for r, x in zip(RARITIES, PAGE_X)], frames=6, stops="all")
    els = [image(bar, 8 - 16, PAGE_BAR_Y - 59 - 12, 736, 158), clip("eggon", "page_marker")]
    for r, x in zip(RARITIES, PAGE_X):
        p = PALETTE[r]
        look = dict(top=p["light"], bottom=p["main"], edge=p["dark"])
        b = [plate_image(art, f"page_bt_r{r}", 92, 92, look, radius=46)]
        b += page_stars(art, r, p["accent"] if r < 6 else WHITE)
        b.append(hit(-50, -50, 100, 100))
        art.symbol(f"page_button_{r}", b, stops=[1])
        els.append(clip(f"starbt{r}", f"page_button_{r}", keys=at(x, PAGE_BAR_Y)))
    return art.symbol("page_bar", els, stops=[1])


def build_detail_panel(art):
    card = pic.card(art, "card_detail", 600, 1000, CREAM, PINK_DARK)
    halo = pic.halo(art, "detail_halo", WHITE, 240)
    els = [dim(), image(card, 60 - 16, 110 - 12, 632, 1040),
           image(halo, 120, 180, 480, 480),
           clip("char", "allchars_31", keys=at(360, 420, scale=0.85)),
           clip("rarity", "stars_rarity", keys=at(360, 636)),
           clip("rarityx", "rosette", keys=at(580, 250, scale=0.8)),
           clip("charname", "name_plate", keys=at(360, 718)),
           clip("lb", "level_plate", keys=at(360, 796)),
           shape("rect", 100, 840, 520, 170, "#ffeef5", radius=30),
           text("quotex", 116, 856, 488, 138, 28, INK, "", "center", False),
           text("creditsx", 100, 1030, 520, 34, 20, "#8a6f85", "", "center", False),
           clip("closebt", close_button(art), keys=at(630, 150))]
    return art.symbol("detail_panel", only(2, els), frames=2, stops=[1, 2], cls="shoowunit_159")


# ---------------------------------------------------------------- options screen

def build_options(art):
    s = span("options")
    els = [backdrop_image(art, "options_bg", "#fff4ec", "#ffd9c9", 21, span=s)]
    els += [dict(e, **{"from": s[0], "to": s[1]}) for e in label("Options", 160, 80, 400, 56, PINK, PINK_DARK)]
    lamp = pic.sparkle(art, "sparkle_dim", "#e6d5de")
    art.symbol("lamp", [image(lamp, -18, -18, 36, 36, span=(1, 1)),
                        image(pic.sparkle(art, "sparkle_gold", "#ffd34a"), -18, -18, 36, 36, span=(2, 2))],
               frames=2, stops="all")
    art.symbol("switch", [image(pic.toggle(art, False, "#7fdca6"), -68, -42, 136, 84, span=(1, 1)),
                          image(pic.toggle(art, True, "#7fdca6"), -68, -42, 136, 84, span=(2, 2))],
               frames=2, stops="all")
    els.append(clip("opt4", "lamp", s, at(360, 138)))
    row_card = pic.card(art, "option_row", 600, 100, "#fffdf8", "#e6a9c4", radius=40)
    art.symbol("row_button", [hit(-300, -50, 600, 100)], stops=[1])
    rows = [("bgmbt", "bgmtxt", "opt1", "Music", "note"), ("sfxbt", "sfxtxt", "opt2", "Sound FX", "speaker"),
            ("voicesbt", "voicetxt", "opt3", "Voices", "mic")]
    for i, (bt, txt, opt, cap, ic) in enumerate(rows):
        y = 230 + i * 120
        els += [image(row_card, 44, y - 62, 632, 140, span=s), icon_image(art, ic, PINK, 60, 115, y, span=s)]
        els += [dict(e, **{"from": s[0], "to": s[1]}) for e in label(cap, 160, y, 260, 34, INK, align="left")]
        els.append(clip(opt, "switch", s, at(480, y)))
        els.append(text(txt, 560, y - 20, 90, 40, 28, PINK_DARK, "ON", span=s))
        els.append(clip(bt, "row_button", s, at(360, y)))
    wide = [("creditsbt", "credits_button", "Credits", "heart", BUTTON_SOFT, 620),
            ("resetbt", "reset_button", "Reset data", "reset", BUTTON, 740),
            ("exitbt", "exit_button", "Exit game", "door", BUTTON_SOFT, 860)]
    for name, sym, cap, ic, look, y in wide:
        els.append(clip(name, button(art, sym, 420, 96, cap, look, ic), s, at(360, y)))
    sb = button(art, "soundboard_button", 460, 116, "Soundboard", BUTTON_GOLD, "mic")
    els.append(clip("soundboardbt", sb, s, at(360, 1010)))
    art.symbol("secret_button", [hit(0, 0, 130, 130)], stops=[1])
    els += [clip("secretbt1", "secret_button", s, at(0, 0)), clip("secretbt2", "secret_button", s, at(590, 0))]
    upper = [clip("creditsx", build_credits_panel(art), s), clip("resetdata", build_reset_dialog(art), s),
             clip("cheatx", build_cheat_dialog(art), s), clip("fadex", "fade", s)]
    return els, upper


def dialog_card(art, name, h=420):
    card = pic.card(art, name, 580, h, CREAM, PINK_DARK, header=PINK)
    return [dim(), image(card, 70 - 16, 640 - h / 2 - 12, 612, h + 40)]


def yes_no(art, yes, no, y):
    ys = button(art, "yes_button", 220, 92, "Yes", BUTTON_MINT)
    ns = button(art, "no_button", 220, 92, "No", BUTTON)
    return [clip(yes, ys, keys=at(240, y)), clip(no, ns, keys=at(480, y))]


def build_credits_panel(art):
    """Who made the game and the licences of what ships with it (see assets/fonts and the build)."""
    els = dialog_card(art, "card_credits", 760)
    els += label("Credits", 160, 310, 400, 42, WHITE, PINK_DARK)
    soft = "#8a6f85"
    lines = [("Quibblo", 40, PINK_DARK), ("a free collecting toy", 22, soft), ("", 6, INK),
             ("Characters, voices, music", 22, INK), ("and art made for Quibblo", 22, INK),
             ("with its own generators", 22, INK), ("", 6, INK),
             ("Font: Comfortaa", 24, INK), ("by Johan Aakerlund", 20, soft),
             ("SIL Open Font License 1.1", 20, soft), ("", 6, INK),
             ("Built with", 24, INK), ("SDL2, SDL_image, SDL_ttf,", 20, soft),
             ("SDL_mixer: zlib License", 20, soft), ("SQLite: public domain", 20, soft),
             ("libogg, libvorbis: BSD licence", 20, soft), ("nlohmann/json: MIT License", 20, soft),
             ("", 6, INK), ("Thank you for playing!", 26, PINK_DARK)]
    y = 400
    for line, size, color in lines:
        if line:
            els += label(line, 100, y, 520, size, color)
        y += size * 1.55
    els.append(clip("closebt", close_button(art), keys=at(612, 310)))
    return art.symbol("credits_panel", only(2, els), frames=2, stops=[1, 2], cls="creditsgo_167")


def build_reset_dialog(art):
    """One dialog, two questions that say what yes will do: frame 2 the reset, frame 3 the exit."""
    base = dialog_card(art, "card_question")
    reset = base + label("Erase all progress?", 100, 482, 520, 36, WHITE, PINK_DARK)
    reset += label("Every character, every pull", 90, 590, 540, 26, INK)
    reset += label("and every setting starts over.", 90, 630, 540, 26, INK)
    reset += label("This cannot be undone.", 90, 680, 540, 22, PINK_DARK)
    reset += yes_no(art, "yesbt", "nobt", 770)
    leave = base + label("Quit Quibblo?", 110, 482, 500, 40, WHITE, PINK_DARK)
    leave += label("The game closes now.", 90, 600, 540, 26, INK)
    leave += label("Everything up to your last draw is kept.", 80, 645, 560, 22, INK)
    leave += yes_no(art, "yesbt2", "nobt2", 770)
    return art.symbol("reset_dialog", only(2, reset) + only(3, leave), frames=3, stops="all",
                      cls="resetdata_164")


def build_cheat_dialog(art):
    els = dialog_card(art, "card_question")
    els += label("Psst...", 110, 482, 500, 42, WHITE, PINK_DARK)
    els += label("Unlock every character", 90, 600, 540, 28, INK)
    els += label("right now?", 90, 642, 540, 28, INK)
    els += yes_no(art, "yesbt", "nobt", 760)
    return art.symbol("cheat_dialog", only(2, els), frames=2, stops="all", cls="chhehat_169")


# ---------------------------------------------------------------- soundboard screen

def soundboard_captions():
    """The caption of each soundboard button, by page label and button, from the game's own table."""
    path = os.path.join(ART_DIR, "..", "soundboard.tsv")
    captions = {}
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines()[1:]:
            if line:
                person, button, _, caption = line.split("\t")
                captions[(person, int(button))] = caption
    return captions


def voice_look(i):
    c = VOICE_COLORS[i]
    return dict(id=f"voice{i + 1}", icon=c["dark"], top=WHITE, bottom=c["light"], edge=c["main"], text=c["dark"],
                shade=c["light"])


def voice_button_place(n):
    return 140 + 220 * ((n - 1) % 3), 400 + 94 * ((n - 1) // 3)


def voice_page(art, i, name, captions):
    """One frame of the page clip: the person's card, a tinted panel, and the 21 captioned plates
    that sit under the invisible clip buttons."""
    f = i + 1
    c = VOICE_COLORS[i]
    look = voice_look(i)
    card = pic.card(art, f"voice_card_{name.lower()}", 440, 170, CREAM, c["dark"], radius=50)
    panel = pic.card(art, f"voice_panel_{name.lower()}", 690, 680, c["wash"], c["main"], radius=40)
    badge = dict(top=c["light"], bottom=c["main"], edge=c["dark"])
    els = [image(card, 140 - 16, 145 - 12, 472, 210),
           plate_image(art, f"voice_badge_{name.lower()}", 120, 120, badge, radius=60, x=235, y=230),
           icon_image(art, "mic", WHITE, 80, 235, 226),
           image(panel, 15 - 16, 345 - 12, 722, 720)]
    els += label(name, 310, 205, 270, 52, c["dark"], c["light"])
    els += label("voice pack", 310, 262, 270, 22, "#8a6f85")
    empty = dict(top="#f1edf0", bottom="#ddd5da", edge="#b9adb4")
    for n in range(1, 22):
        x, y = voice_button_place(n)
        caption = captions.get((name.lower(), n))
        if caption:
            els.append(plate_image(art, f"plate_{look['id']}_200x82", 200, 82, look, x=x, y=y))
            els += label(caption, x - 92, y + 2, 184, 26 if len(caption) <= 9 else 23, look["text"])
        else:
            els.append(plate_image(art, "plate_voice_none_200x82", 200, 82, empty, x=x, y=y))
    return only(f, els)


def build_soundboard(art):
    s = span("soundboard")
    els = [backdrop_image(art, "soundboard_bg", "#f3f0ff", "#d6ccff", 31, span=s)]
    els += [dict(e, **{"from": s[0], "to": s[1]}) for e in label("Soundboard", 110, 72, 500, 54, PINK, PINK_DARK)]
    captions = soundboard_captions()
    pages, labels = [], {}
    for i, name in enumerate(VOICE_NAMES):
        labels[name.lower()] = i + 1
        pages += voice_page(art, i, name, captions)
    els.append(clip("voicepage", art.symbol("voice_pages", pages, frames=9, labels=labels, stops="all"), s))
    left = round_button(art, "left_button", 100, BUTTON, "arrow")
    right = art.symbol("right_button", [dict(e, keys=[key(1, scaleX=-1, scaleY=1)]) for e in
                                         art.symbols[left]["elements"][:2]] +
                       art.symbols[left]["elements"][2:], stops=[1])
    els += [clip("leftbt", left, s, at(72, 235)), clip("rightbt", right, s, at(648, 235))]
    voice_hit = art.symbol("voice_button", [hit(-100, -41, 200, 82)], stops=[1])
    for n in range(1, 22):
        els.append(clip(f"voicebt{n}", voice_hit, s, at(*voice_button_place(n))))
    spam_card = pic.card(art, "spam_card", 360, 104, "#fffdf8", "#e6a9c4", radius=44)
    els += [image(spam_card, 40 - 16, 1120 - 52 - 12, 392, 144, span=s), clip("spamxx", "switch", s, at(110, 1120)),
            text("spamx", 180, 1100, 210, 40, 26, INK, "Spam: OFF", span=s),
            clip("spambt", art.symbol("spam_button", [hit(-180, -52, 360, 104)], stops=[1]), s, at(220, 1120))]
    back = button(art, "back_button", 250, 104, "Back", BUTTON, "door")
    els.append(clip("exitbt", back, s, at(558, 1120)))
    return els, [clip("fadex", "fade", s)]


# ---------------------------------------------------------------- main

def build(art):
    build_characters(art)
    build_rarity_displays(art)
    build_reveal_effects(art)
    build_fade(art)
    build_ripple(art)
    build_ad_overlay(art)
    build_house_ad(art)
    boot = build_boot(art)
    load = [shape("rect", 0, 0, W, H, CREAM, span=span("loaddata"))]
    home, home_up = build_home(art)
    coll, coll_up = build_collection(art)
    opts, opts_up = build_options(art)
    sound, sound_up = build_soundboard(art)
    bar = clip("bottombar", build_bottombar(art), (SCREENS["home"][0], SCREENS["options"][1]))
    top = [clip("adload", "ad_overlay", (1, MAIN_FRAMES)), clip("gocir", "ripple", (5, MAIN_FRAMES), at(-300, -300))]
    elements = boot + load + home + coll + opts + sound + [bar] + home_up + coll_up + opts_up + sound_up + top
    art.symbol("main", elements, frames=MAIN_FRAMES,
               labels={name: f for name, (f, _) in SCREENS.items() if name != "boot"}, stops="all")


# Frames that must hold no art at all, so that input passes through the clip there.
EMPTY_FRAMES = {
    "fade": [1] + list(range(13, 31)),
    "egg_drop": [1], "reveal": [1], "ripple": [12], "ad_overlay": [1], "blocker": [1],
    "stats_panel": [1], "rates_panel": [1], "detail_panel": [1], "credits_panel": [1],
    "reset_dialog": [1], "cheat_dialog": [1], "slot_lock": [1],
}


def check_layout(art):
    problems = []
    for name, frames in EMPTY_FRAMES.items():
        s = art.symbols[name]
        for e in s["elements"]:
            lo, hi = e.get("from", 1), e.get("to", s["frames"])
            if any(lo <= f <= hi for f in frames):
                problems.append(f"{name}: element {e.get('name', '?')} shows on a frame that must be empty")
    order = [e.get("name") for e in art.symbols["main"]["elements"]]
    for below, above in (("eggdrop", "gachabt"), ("revealx", "gachabt"), ("revealx", "bottombar"),
                         ("bottombar", "adload"), ("adload", "gocir")):
        if order.index(below) > order.index(above):
            problems.append(f"main: {above} must be drawn above {below}")
    if problems:
        raise SystemExit("layout check failed:\n  " + "\n  ".join(problems))


def main():
    art = Art(os.path.normpath(ART_DIR))
    build(art)
    art.check()
    check_layout(art)
    art.write({"width": W, "height": H, "background": CREAM})
    print(f"wrote {len(art.symbols)} symbols and {len(art.pictures)} pictures to {art.folder}")


if __name__ == "__main__":
    main()
