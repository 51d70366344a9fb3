#!/usr/bin/env python3
"""The four worlds after the meadow: town, seaside, forest at dusk and snow.

Each world gets a ground sheet with exactly the meadow sheet's 26 frames (same meaning
per frame, same shapes, its own colours and surface) and four background layers drawn
like the meadow's (sky opaque; far, mid and near transparent above their skyline):

  content/Sprites/Stage/Worlds/<World>/tiles.svg (+ .sheet.json)
  content/Sprites/Stage/Worlds/<World>/{sky,far,mid,near}.svg (+ .sprite.json)

Run: python3 tools/art/make_worlds.py
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from svgkit import (OUT, WHITE, f, path, circle, ellipse, rect, polygon, line, group, svg_doc,
                    write, sprite_json, star_points)
import make_tiles as mt
from make_tiles import W, H, wave_y, ridge, cloud, tree, house, DECOR

ROOT = "Sprites/Stage/Worlds/"


def look(**changes):
    out = dict(mt.MEADOW)
    out.update(changes)
    return out


# ------------------------------------------------------------------ ground looks
TOWN = look(
    surface="pavement", top="#d9d3cc", top_s="#b3aaa2", top_l="#f2eee9",
    body="#d98c6a", body_s="#b86e52", pebble="#f2c7ab", pattern="bricks",
    stone="#c4bccb", stone_s="#a39aad", stone_l="#e0dae6",
    wood="#c98a5a", wood_s="#a86b40", wood_l="#e8b383",
    water="#6cbbe0", water_d="#4a94c8", foam="#e6f6ff",
    drip="#8fd14f", vine="#5a9a3a", bloom="#ff6b8b",
    decor="pot", petal="#ff7a8a", heart="#ffd34d",
    sign="#5cb8f2", sign_s="#8a8f9c", sign_l="#9fd8ff", emblem="arrow",
)
SEASIDE = look(
    surface="sand", top="#fff1c4", top_s="#ecd08e", top_l="#fffbea",
    body="#e9b86e", body_s="#c9944e", pebble="#fbe3b8", pattern="shells",
    stone="#e6cfa6", stone_s="#c8ab7e", stone_l="#f7e6c6",
    wood="#c79a6c", wood_s="#a07650", wood_l="#e6c198",
    water="#4fd0e0", water_d="#2aa8d0", foam="#effdff",
    drip="#6fc2a0", spike="#f4efe6", spike_s="#cfc3b0",
    vine="#6fae78", thorn="#fff4e0", bloom="#ff8f6b",
    decor="starfish", petal="#ff9a6b", heart="#ffd34d",
    sign="#d9b58a", sign_s="#a88660", sign_l="#f0d6b0", emblem="fish",
)
FOREST = look(
    surface="grass", top="#5fae6a", top_s="#478c56", top_l="#8fd08e",
    body="#8a6450", body_s="#6c4b3b", pebble="#a8806a", pattern="roots",
    stone="#8f93ad", stone_s="#737894", stone_l="#b1b5cc",
    wood="#a8734f", wood_s="#85583a", wood_l="#c8946c",
    water="#4aa6b8", water_d="#2f7f9c", foam="#d8f4f8",
    drip="#5fae6a", spike="#cfd3e0", spike_s="#9ca2b8",
    vine="#4f7a46", thorn="#e8d8c0", bloom="#c58cf0",
    decor="mushroom", petal="#ff7a6b", heart="#fff4dc",
    sign="#a8734f", sign_s="#85583a", sign_l="#c8946c", emblem="lantern",
)
SNOW = look(
    surface="snow", top="#ffffff", top_s="#d6e4f2", top_l="#ffffff",
    body="#a07a68", body_s="#835f50", pebble="#c29a86", pattern="pebbles",
    stone="#bcd7ee", stone_s="#98b9d8", stone_l="#e4f2fc",
    wood="#b98660", wood_s="#966544", wood_l="#d8a981",
    water="#8fd8f4", water_d="#5fb4e4", foam="#ffffff",
    drip="#e4f6ff", spike="#e4f6ff", spike_s="#a8d2ee",
    vine="#5a8a6a", thorn="#eaf6ff", bloom="#ff6b6b",
    decor="snowman", petal="#ff6b6b", heart="#ffd34d",
    sign="#b98660", sign_s="#966544", sign_l="#d8a981", emblem="flake",
)


def decor_pot(L):
    """Town: a terracotta pot of tulips."""
    items = [path("M36 62 q-4 -18 -8 -26 M50 62 q0 -20 0 -34 M64 62 q4 -18 8 -26", "none", OUT, 9),
             path("M36 62 q-4 -18 -8 -26 M50 62 q0 -20 0 -34 M64 62 q4 -18 8 -26", "none", "#6cb43a", 4)]
    for x, y, c in ((28, 34, L["petal"]), (50, 26, "#ffd34d"), (72, 34, "#c58cf0")):
        items.append(path("M%s %s q-10 -4 -8 -16 l4 6 l4 -8 l4 8 l4 -6 q2 12 -8 16 z" % (f(x), f(y + 4.0)), c, OUT, 3))
    items += [path("M26 62 L74 62 L68 96 L32 96 Z", "#e0875a", OUT, 4),
              rect(22, 58, 56, 12, 5, "#f0a070", OUT, 4),
              path("M36 74 L40 92", "none", "#c46d44", 4)]
    return group(items)


def decor_starfish(L):
    """Seaside: a tuft of beach grass and a starfish."""
    items = [path("M30 96 q-2 -30 -14 -48 M40 96 q4 -36 16 -54 M48 96 q0 -24 -4 -36", "none", OUT, 8),
             path("M30 96 q-2 -30 -14 -48 M40 96 q4 -36 16 -54 M48 96 q0 -24 -4 -36", "none", "#8fc46a", 3.5)]
    sp = star_points(62, 78, 24, 11, 5, -80)
    d = "M%s %s " % (f(sp[0][0]), f(sp[0][1]))
    for i in range(1, len(sp) + 1):
        a, b = sp[(i - 1) % len(sp)], sp[i % len(sp)]
        d += "Q%s %s %s %s " % (f(a[0] * 0.15 + b[0] * 0.85), f(a[1] * 0.15 + b[1] * 0.85), f(b[0]), f(b[1]))
    items.append(path(d + "Z", L["petal"], OUT, 4))
    for x, y in ((62, 78), (63, 66), (52, 76), (73, 74), (56, 87), (69, 88)):
        items.append(circle(x, y, 2, "#ffd9b8", stroke=None))
    return group(items)


def decor_mushroom(L):
    """Forest: two toadstools and a firefly."""
    items = []
    for cx, cy, s, cap in ((38, 70, 1.0, L["petal"]), (70, 82, 0.7, "#c58cf0")):
        items.append(rect(cx - 7 * s, cy, 14 * s, 26 * s + (96 - cy - 26 * s), 6 * s, "#fff4dc", OUT, 4))
        items.append(path("M%s %s Q%s %s %s %s Z" % (f(cx - 24 * s), f(cy + 2.0), f(cx), f(cy - 40 * s), f(cx + 24 * s), f(cy + 2.0)),
                          cap, OUT, 4))
        for dx, dy, r in ((-10, -8, 4), (6, -14, 3.5), (12, -4, 3)):
            items.append(circle(cx + dx * s, cy + dy * s, r * s, WHITE, stroke=None))
    items.append(circle(78, 30, 9, "#fff6a0", stroke=None, opacity=0.35))
    items.append(circle(78, 30, 4, "#ffe866", OUT, 2))
    return group(items)


def decor_snowman(L):
    """Snow: a little snowman with a red scarf."""
    items = [ellipse(50, 78, 24, 19, WHITE), ellipse(50, 46, 17, 15, WHITE),
             path("M36 84 Q50 94 64 84", "none", L["top_s"], 4),
             circle(44, 43, 2.5, OUT, stroke=None), circle(56, 43, 2.5, OUT, stroke=None),
             polygon([(50, 48), (38, 51), (50, 53)], "#ff9a3d", OUT, 2),
             path("M36 58 Q50 64 64 58", "none", OUT, 11), path("M36 58 Q50 64 64 58", "none", "#ff6b6b", 6),
             path("M60 60 l4 14", "none", OUT, 10), path("M60 60 l4 14", "none", "#ff6b6b", 5),
             circle(50, 72, 2.5, OUT, stroke=None), circle(50, 82, 2.5, OUT, stroke=None),
             rect(38, 24, 24, 10, 3, "#5a6b8c", OUT, 3), rect(34, 32, 32, 5, 2.5, "#5a6b8c", OUT, 3)]
    return group(items)


DECOR.update(pot=decor_pot, starfish=decor_starfish, mushroom=decor_mushroom, snowman=decor_snowman)


# ------------------------------------------------------------------ background helpers
def sky_layer(stem, stops, extra):
    grad = "".join('<stop offset="%s" stop-color="%s"/>' % (o, c) for o, c in stops)
    defs = ('<linearGradient id="sky" x1="0%" y1="0%" x2="0%" y2="100%">' + grad + '</linearGradient>'
            '<radialGradient id="glow" cx="50%" cy="50%" r="50%">'
            '<stop offset="0" stop-color="#fff6c8" stop-opacity="0.9"/>'
            '<stop offset="1" stop-color="#fff6c8" stop-opacity="0"/></radialGradient>')
    items = ['<rect x="0" y="0" width="%d" height="%d" fill="url(#sky)"/>' % (W, H)] + extra
    write(stem + ".svg", svg_doc(W, H, "\n".join(items), defs))
    sprite_json(stem, pivot=(0.5, 0.5))


def layer(stem, items, defs=""):
    write(stem + ".svg", svg_doc(W, H, "\n".join(items), defs))
    sprite_json(stem, pivot=(0.5, 0.5))


def sun(x, y, r=78, body="#ffe27a", light="#fff2a8"):
    return ['<circle cx="%d" cy="%d" r="%d" fill="url(#glow)"/>' % (x, y, int(r * 2.8)),
            circle(x, y, r, body, OUT, 5), circle(x - r * 0.25, y - r * 0.25, r * 0.75, light, stroke=None)]


def bird(x, y, s=1.0):
    return [path("M%s %s q%s %s %s %s q%s %s %s %s" % (f(x - 18 * s), f(y), f(9 * s), f(-10 * s), f(18 * s), f(0.0),
                                                    f(9 * s), f(-10 * s), f(18 * s), f(0.0)), "none", OUT, 4)]


def pine(x, y, s, col, shade, snow=False):
    """A round-tiered pine: trunk and three tiers, optional snow on each tier."""
    out = [rect(x - 9 * s, y - 34 * s, 18 * s, 38 * s, 5 * s, "#8a5a3a", OUT, 5)]
    for i, (w, h, top) in enumerate(((70, 64, 30), (56, 58, 76), (40, 52, 118))):
        yb = y - top * s + 20 * s
        pts = [(x - w * s, yb), (x, yb - h * s - 26 * s), (x + w * s, yb)]
        d = "M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
            f(pts[0][0]), f(pts[0][1]), f(x - w * 0.4 * s), f(yb - h * 0.8 * s), f(pts[1][0]), f(pts[1][1]),
            f(x + w * 0.4 * s), f(yb - h * 0.8 * s), f(pts[2][0]), f(pts[2][1]), f(x), f(yb + 12 * s), f(pts[0][0]), f(pts[0][1]))
        out.append(path(d, col, OUT, 5))
        out.append(path("M%s %s Q%s %s %s %s" % (f(x + w * 0.2 * s), f(yb - h * 0.5 * s), f(x + w * 0.6 * s), f(yb - 6 * s),
                                                 f(x + w * 0.85 * s), f(yb - 2 * s)), "none", shade, 8 * s))
        if snow:
            out.append(path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
                f(x - w * 0.42 * s), f(yb - h * 0.62 * s), f(x - w * 0.2 * s), f(yb - h * 0.95 * s), f(x), f(yb - h * s - 24 * s),
                f(x + w * 0.2 * s), f(yb - h * 0.95 * s), f(x + w * 0.42 * s), f(yb - h * 0.62 * s),
                f(x), f(yb - h * 0.5 * s), f(x - w * 0.42 * s), f(yb - h * 0.62 * s)), WHITE, OUT, 4))
    return out


def flat_base(y, fill, stroke=OUT):
    """The solid band at a layer's foot, so a layer never shows a gap under its skyline."""
    return [rect(0, y, W, H - y, 0, fill, stroke=None)]


# ------------------------------------------------------------------ town
def town_backgrounds():
    base = ROOT + "Town/"
    extra = sun(1560, 230, 74, "#ffd98a", "#fff0c0")
    for x, y, s in ((260, 250, 1.0), (820, 160, 0.75), (1180, 360, 1.15), (1760, 460, 0.6), (560, 470, 0.55)):
        extra += cloud(x, y, s)
    for x, y, s in ((980, 240, 1.0), (1030, 270, 0.8), (420, 150, 0.7)):
        extra += bird(x, y, s)
    sky_layer(base + "sky", [("0", "#8cc4f2"), ("0.6", "#cfe6fa"), ("1", "#ffeedd")], extra)

    # far: a pale city skyline
    items = []
    rnd = random.Random(11)
    x = 0
    towers = []
    while x < W:
        w = rnd.choice((90, 110, 130, 150))
        h = rnd.choice((170, 220, 260, 300, 340))
        towers.append((x, w, h))
        x += w + rnd.choice((0, 10, 20))
    for x, w, h in towers:
        top = 760 - h
        if x + w > W:
            w = W - x
        items.append(rect(x, top, w, H - top, 10, "#cdd5ee", "#a9b4d6", 4))
        for wy in range(top + 26, 740, 44):
            for wx in range(x + 18, x + w - 24, 34):
                items.append(rect(wx, wy, 16, 22, 4, "#e8eefc", stroke=None))
    # a clock tower in the middle
    cx = 980
    items += [rect(cx - 45, 300, 90, 500, 10, "#d6dcf2", "#a9b4d6", 4),
              polygon([(cx - 60, 306), (cx, 220), (cx + 60, 306)], "#b9c3e4", "#a9b4d6", 4),
              circle(cx, 370, 30, "#f4f6ff", "#a9b4d6", 4),
              line(cx, 370, cx, 350, "#a9b4d6", 4), line(cx, 370, cx + 14, 376, "#a9b4d6", 4)]
    items += flat_base(760, "#c3cbe6")
    items.append(line(0, 760, W, 760, "#a9b4d6", 4, cap="butt"))
    layer(base + "far", items)

    # mid: a row of houses and round trees on a grass bank
    terms = [(18, 2, 0.9), (10, 5, 2.2)]
    items = []
    for x, s in ((100, 1.0), (560, 0.9), (1300, 1.05), (1830, 0.85)):
        items += tree(x, wave_y(x, 850, terms) + 10, s, "#7fc66e", "#6cb45c")
    for x, wall, roof in ((330, "#fff4dc", "#ff8a6a"), (780, "#ffe0e6", "#8a7fd6"), (1060, "#e4f4ff", "#ff9f5a"),
                          (1560, "#fff0c2", "#5fa8e8")):
        items += house(x, wave_y(x, 850, terms) + 12, wall, roof)
    items += ridge(850, terms, "#8ccf8a", shade="#7dc27b", stroke=OUT, sw=5)
    layer(base + "mid", items)

    # near: hedges, a white picket fence and street lamps
    items = []
    for x in range(10, W, 48):
        items += [path("M%d 1010 L%d 940 L%d 926 L%d 940 L%d 1010 Z" % (x, x, x + 11, x + 22, x + 22), "#fffdf8", OUT, 4)]
    items.append(rect(-10, 960, W + 20, 14, 0, "#fffdf8", OUT, 4))  # runs on into the next tile
    for x in (240, 1200):
        items += [rect(x - 7, 780, 14, 240, 6, "#5a6b8c", OUT, 4),
                  rect(x - 22, 746, 44, 40, 10, "#ffe27a", OUT, 4),
                  path("M%d 748 L%d 730 L%d 748 Z" % (x - 28, x, x + 28), "#5a6b8c", OUT, 4)]
    for x, s in ((110, 1.0), (560, 0.85), (900, 1.1), (1500, 0.95), (1790, 0.8)):
        items += mt.bush(x, 1012, s, "#5fb55a")
    items += flat_base(1000, "#5fb55a")
    layer(base + "near", items)


# ------------------------------------------------------------------ seaside
def seaside_backgrounds():
    base = ROOT + "Seaside/"
    extra = sun(1480, 200, 82)
    for x, y, s in ((220, 210, 0.9), (700, 330, 1.2), (1150, 150, 0.7), (1780, 380, 0.8)):
        extra += cloud(x, y, s)
    for x, y, s in ((900, 260, 1.1), (960, 230, 0.8), (1700, 250, 0.9)):
        extra += bird(x, y, s)
    sky_layer(base + "sky", [("0", "#5fc0f5"), ("0.7", "#bfeaff"), ("1", "#eefbff")], extra)

    # far: the sea to the horizon, an island with a lighthouse, a sailboat
    defs = ('<linearGradient id="sea" x1="0%" y1="0%" x2="0%" y2="100%">'
            '<stop offset="0" stop-color="#7fd6f0"/><stop offset="1" stop-color="#3aa6dc"/></linearGradient>')
    items = []
    ix = 560
    items += [path("M%d 650 Q%d 560 %d 560 Q%d 560 %d 650 Z" % (ix - 200, ix - 120, ix, ix + 120, ix + 200), "#b8e0c8", "#86b89c", 4)]
    items += [path("M%d 566 L%d 420 L%d 420 L%d 566 Z" % (ix - 22, ix - 14, ix + 14, ix + 22), "#fffdf8", "#86b89c", 4),
              rect(ix - 16, 470, 32, 18, 0, "#ff8a8a", stroke=None), rect(ix - 19, 520, 38, 18, 0, "#ff8a8a", stroke=None),
              rect(ix - 18, 396, 36, 26, 6, "#fff2a8", "#86b89c", 4),
              polygon([(ix - 24, 398), (ix, 372), (ix + 24, 398)], "#ff8a8a", "#86b89c", 4)]
    items.append('<rect x="0" y="640" width="%d" height="%d" fill="url(#sea)"/>' % (W, H - 640))
    items.append(line(0, 640, W, 640, "#5ab8de", 4, cap="butt"))
    for x, y, w in ((200, 690, 80), (820, 720, 120), (1300, 680, 90), (1640, 760, 110), (420, 800, 140), (1100, 840, 100)):
        items.append(path("M%d %d q%d -10 %d 0" % (x, y, w // 2, w), "none", "#e8f8ff", 5, opacity=0.8))
    bx = 1320
    items += [path("M%d 628 L%d 628 L%d 646 L%d 646 Z" % (bx - 60, bx + 60, bx + 44, bx - 44), "#ff9a6b", OUT, 4),
              line(bx, 628, bx, 530, OUT, 4), polygon([(bx + 4, 536), (bx + 4, 618), (bx + 56, 618)], WHITE, OUT, 4),
              polygon([(bx - 4, 550), (bx - 4, 618), (bx - 40, 618)], "#fff4dc", OUT, 4)]
    layer(base + "far", items, defs)

    # mid: sand dunes with palms and beach huts
    terms = [(24, 2, 0.4), (12, 5, 1.9)]
    items = []

    def palm(x, y, s):
        out = [path("M%s %s Q%s %s %s %s" % (f(x), f(y), f(x - 30 * s), f(y - 120 * s), f(x + 10 * s), f(y - 220 * s)),
                    "none", OUT, 26 * s),
               path("M%s %s Q%s %s %s %s" % (f(x), f(y), f(x - 30 * s), f(y - 120 * s), f(x + 10 * s), f(y - 220 * s)),
                    "none", "#c9935a", 17 * s)]
        tx, ty = x + 10 * s, y - 220 * s
        for a in (-160, -120, -60, -20, 200):
            ex = tx + 110 * s * math.cos(math.radians(a))
            ey = ty + 110 * s * math.sin(math.radians(a)) + 40 * s
            mx = tx + 60 * s * math.cos(math.radians(a)) - 0
            my = ty + 60 * s * math.sin(math.radians(a)) - 30 * s
            out.append(path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
                f(tx), f(ty), f(mx), f(my - 16 * s), f(ex), f(ey), f(mx), f(my + 22 * s), f(tx), f(ty)), "#5fb55a", OUT, 4))
        out += [circle(tx - 10 * s, ty + 12 * s, 10 * s, "#a86d3d", OUT, 3), circle(tx + 10 * s, ty + 14 * s, 10 * s, "#a86d3d", OUT, 3)]
        return out

    for x, s in ((160, 1.0), (900, 0.85), (1700, 1.05)):
        items += palm(x, wave_y(x, 860, terms) + 16, s)
    for x, c in ((520, "#ff8a8a"), (1280, "#5cb8f2")):
        y = wave_y(x, 860, terms) + 14
        items += [rect(x - 60, y - 100, 120, 104, 8, "#fff4dc", OUT, 5)]
        for k in range(5):
            items.append(rect(x - 60 + k * 24 + 4, y - 96, 12, 96, 0, c, stroke=None, fill_opacity=0.75))
        items += [polygon([(x - 80, y - 94), (x, y - 160), (x + 80, y - 94)], c, OUT, 5),
                  rect(x - 18, y - 60, 36, 62, 10, "#b07a4a", OUT, 4)]
    items += ridge(860, terms, "#f6dc9c", shade="#ecca84", stroke=OUT, sw=5)
    layer(base + "mid", items)

    # near: beach grass, rocks and an umbrella
    items = []
    ux = 1400
    items += [line(ux, 1010, ux, 790, OUT, 11), line(ux, 1010, ux, 790, "#fffdf8", 5)]
    canopy = "M%d 800 Q%d 690 %d 690 Q%d 690 %d 800" % (ux - 150, ux - 130, ux, ux + 130, ux + 150)
    scallop = " Q%d 820 %d 800 Q%d 820 %d 800 Q%d 820 %d 800" % (ux + 100, ux + 50, ux, ux - 50, ux - 100, ux - 150)
    items += [path(canopy + scallop + " Z", "#ff6b6b", OUT, 5),
              path("M%d 800 Q%d 700 %d 690 Q%d 700 %d 800 Q%d 818 %d 800 Z" % (ux - 50, ux - 40, ux, ux + 40, ux + 50, ux, ux - 50),
                   "#fffdf8", OUT, 4),
              circle(ux, 684, 9, "#fffdf8", OUT, 4)]
    for x, s in ((120, 1.0), (700, 1.2), (1100, 0.8), (1750, 1.0)):
        items += [ellipse(x, 1004, 70 * s, 40 * s, "#c4bccb", OUT, 5), ellipse(x - 18 * s, 986 * 1.0, 26 * s, 10 * s, "#e0dae6", stroke=None)]
    for x in (300, 420, 960, 1230, 1600):
        items += [path("M%d 1010 q-4 -50 -26 -80 M%d 1010 q6 -60 24 -90 M%d 1010 q0 -40 -4 -60" % (x, x + 10, x + 20), "none", OUT, 10),
                  path("M%d 1010 q-4 -50 -26 -80 M%d 1010 q6 -60 24 -90 M%d 1010 q0 -40 -4 -60" % (x, x + 10, x + 20), "none", "#8fc46a", 4)]
    items += flat_base(1000, "#f2cd86")
    items.append(line(0, 1000, W, 1000, OUT, 4, cap="butt"))
    layer(base + "near", items)


# ------------------------------------------------------------------ forest at dusk
def forest_backgrounds():
    base = ROOT + "Forest/"
    rnd = random.Random(31)
    extra = ['<circle cx="1380" cy="560" r="330" fill="url(#glow)"/>',
             circle(1380, 560, 110, "#ffb36b", OUT, 5), circle(1352, 532, 84, "#ffd08a", stroke=None)]
    for _ in range(38):
        x, y = rnd.uniform(20, W - 20), rnd.uniform(20, 380)
        r = rnd.uniform(2, 4.5)
        extra.append(circle(x, y, r, "#fff6d8", stroke=None, opacity=0.9))
    for x, y, r in ((300, 140, 14), (1100, 90, 11), (1700, 190, 13), (760, 260, 10)):
        extra.append(polygon(star_points(x, y, r, r * 0.45), "#fff2a8", OUT, 3))
    # a crescent moon
    extra += [circle(420, 230, 54, "#fff4c8", OUT, 5), circle(444, 212, 48, "#5a4a8a", stroke=None)]
    extra += [ellipse(x, y, 120 * s, 22 * s, "#f3a8b8", stroke=None, fill_opacity=0.55)
              for x, y, s in ((700, 560, 1.3), (1100, 470, 1.0), (1760, 520, 1.1), (200, 610, 0.9))]
    sky_layer(base + "sky", [("0", "#4b3b7a"), ("0.45", "#8a5d9e"), ("0.75", "#f0938a"), ("1", "#ffd29a")], extra)

    # far: two rows of misty pine silhouettes
    items = []
    # steps divide the picture width and heights repeat with it, so the tiles join
    for row, (base_y, step, tall, fill, rim) in enumerate(((700, 120, 170, "#a58cbc", "#8a75aa"),
                                                           (770, 96, 140, "#8a75aa", "#6e5d8e"))):
        for x in range(-2 * step + row * 48, W + 2 * step, step):
            h = tall + 50 * math.sin(2 * math.pi * 3 * x / W + row) + 30 * math.sin(2 * math.pi * 11 * x / W)
            hw = step * 0.62
            d = "M%s %s" % (f(x - hw), f(float(base_y)))
            for k, (wf, hf) in enumerate(((0.78, 0.34), (0.52, 0.64), (0.0, 1.0))):
                d += " Q%s %s %s %s" % (f(x - hw * (wf + 0.1)), f(base_y - h * (hf - 0.16)), f(x - hw * wf), f(base_y - h * hf))
            for wf, hf in ((0.52, 0.64), (0.78, 0.34)):
                d += " Q%s %s %s %s" % (f(x + hw * (wf - 0.1)), f(base_y - h * (hf + 0.1)), f(x + hw * wf), f(base_y - h * hf))
            d += " L%s %s Z" % (f(x + hw), f(float(base_y)))
            items.append(path(d, fill, rim, 4))
        items += flat_base(base_y - 4, fill)
    layer(base + "far", items)

    # mid: darker teal pines and round trees on a mossy ridge
    terms = [(22, 2, 1.3), (12, 6, 0.2)]
    items = []
    for x, s in ((120, 1.1), (420, 0.9), (700, 1.25), (1040, 0.95), (1320, 1.15), (1620, 0.9), (1840, 1.05)):
        items += pine(x, wave_y(x, 860, terms) + 14, s, "#3f7a6a", "#336658")
    for x, s in ((260, 0.8), (1480, 0.85)):
        items += tree(x, wave_y(x, 860, terms) + 10, s, "#4f8f6a", "#427a5a")
    items += ridge(860, terms, "#4c8a66", shade="#427a5a", stroke=OUT, sw=5)
    layer(base + "mid", items)

    # near: ferns, toadstools and fireflies
    items = []

    for x, s in ((110, 1.0), (620, 0.85), (900, 1.1), (1300, 0.9), (1760, 0.9)):
        items += mt.bush(x, 1012, s, "#3f8a56")
    for x, s, c in ((330, 1.4, "#ff7a6b"), (1080, 1.2, "#c58cf0"), (1560, 1.5, "#ff7a6b")):
        items += [rect(x - 9 * s, 1010 - 30 * s, 18 * s, 32 * s, 6 * s, "#fff4dc", OUT, 4),
                  path("M%s %s Q%s %s %s %s Z" % (f(x - 30 * s), f(1012 - 30 * s), f(float(x)), f(1012 - 80 * s), f(x + 30 * s), f(1012 - 30 * s)),
                       c, OUT, 4),
                  circle(x - 10 * s, 1000 - 44 * s, 4 * s, WHITE, stroke=None), circle(x + 8 * s, 1000 - 52 * s, 3.5 * s, WHITE, stroke=None)]
    for x, y in ((200, 860), (640, 800), (980, 880), (1420, 820), (1840, 870), (760, 920)):
        items += [circle(x, y, 16, "#fff6a0", stroke=None, opacity=0.3), circle(x, y, 5, "#ffe866", OUT, 2)]
    items += flat_base(1000, "#3f6e52")
    items.append(line(0, 1000, W, 1000, OUT, 4, cap="butt"))
    layer(base + "near", items)


# ------------------------------------------------------------------ snow
def snow_backgrounds():
    base = ROOT + "Snow/"
    rnd = random.Random(41)
    extra = sun(1500, 220, 70, "#fff0b8", "#fffbe6")
    for x, y, s in ((300, 220, 1.0), (980, 160, 0.8), (1250, 380, 1.1), (620, 430, 0.6)):
        extra += cloud(x, y, s)
    for _ in range(70):
        x, y = rnd.uniform(10, W - 10), rnd.uniform(10, H - 10)
        extra.append(circle(x, y, rnd.uniform(3, 7), WHITE, stroke=None, opacity=0.9))
    sky_layer(base + "sky", [("0", "#a9cdea"), ("0.65", "#dcebf8"), ("1", "#f6fbff")], extra)

    # far: snowy mountains
    items = []
    peaks = [(260, 360, 300), (600, 450, 260), (900, 300, 340), (1260, 420, 280), (1560, 340, 320), (1880, 460, 260)]
    # each peak also one picture width to either side, so the tiles join
    peaks = [(x + k * W, top, half) for k in (-1, 0, 1) for x, top, half in peaks]
    peaks.sort(key=lambda p: p[1])  # higher peaks first, behind the lower ones
    for x, top, half in peaks:
        d = "M%s 780 L%s %s Q%s %s %s %s L%s 780 Z" % (f(float(x - half)), f(x - 30.0), f(top + 20.0), f(float(x)), f(top - 14.0),
                                                    f(x + 30.0), f(top + 20.0), f(float(x + half)))
        items.append(path(d, "#b4c8e4", "#8ea6cc", 4))
        snowcap = "M%s %s L%s %s Q%s %s %s %s L%s %s L%s %s L%s %s L%s %s L%s %s Z" % (
            f(x - half * 0.36), f(top + half * 0.42), f(x - 30.0), f(top + 20.0), f(float(x)), f(top - 14.0), f(x + 30.0), f(top + 20.0),
            f(x + half * 0.36), f(top + half * 0.42), f(x + half * 0.18), f(top + half * 0.32),
            f(float(x)), f(top + half * 0.46), f(x - half * 0.14), f(top + half * 0.3), f(x - half * 0.36), f(top + half * 0.42))
        items.append(path(snowcap, WHITE, "#8ea6cc", 4))
    items += flat_base(776, "#b4c8e4")
    items.append(line(0, 778, W, 778, "#8ea6cc", 4, cap="butt"))
    layer(base + "far", items)

    # mid: snowy pines and a cabin with a lit window
    terms = [(24, 2, 0.6), (12, 5, 2.4)]
    items = []
    for x, s in ((110, 1.0), (420, 0.85), (1000, 1.1), (1260, 0.9), (1820, 1.05)):
        items += pine(x, wave_y(x, 860, terms) + 14, s, "#4f9a7a", "#3f8466", snow=True)
    cx = 700
    cy = wave_y(cx, 860, terms) + 14
    items += [rect(cx - 90, cy - 110, 180, 114, 10, "#c98a5a", OUT, 5)]
    for k in range(4):
        items.append(line(cx - 86, cy - 84 + k * 26, cx + 86, cy - 84 + k * 26, "#a86b40", 4))
    items += [rect(cx + 40, cy - 200, 26, 60, 4, "#b9b2c4", OUT, 4),
              polygon([(cx - 116, cy - 100), (cx, cy - 190), (cx + 116, cy - 100)], "#8a5a3a", OUT, 5),
              path("M%s %s L%s %s L%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
                  f(cx - 122.0), f(cy - 96), f(float(cx)), f(cy - 196), f(cx + 122.0), f(cy - 96),
                  f(cx + 80.0), f(cy - 84), f(cx + 40.0), f(cy - 104), f(float(cx)), f(cy - 88), f(float(cx - 40)), f(cy - 104),
                  f(cx - 80.0), f(cy - 84), f(cx - 122.0), f(cy - 96)), WHITE, OUT, 5),
              rect(cx - 60, cy - 76, 40, 36, 6, "#ffe27a", OUT, 4), line(cx - 40, cy - 76, cx - 40, cy - 40, OUT, 3),
              rect(cx + 10, cy - 70, 44, 72, 12, "#8a5a3a", OUT, 4)]
    for k, (sx, sy) in enumerate(((cx + 54, cy - 220), (cx + 70, cy - 250), (cx + 60, cy - 285))):
        items.append(circle(sx, sy, 12 + 4 * k, "#f2f6fb", "#b9c7d8", 3))
    items += ridge(860, terms, "#f2f7fc", shade="#dde9f5", stroke=OUT, sw=5)
    layer(base + "mid", items)

    # near: snow drifts with small snowy bushes
    items = []
    for x, s in ((160, 0.6), (980, 0.5), (1560, 0.65)):
        items += pine(x, 1000, s, "#4f9a7a", "#3f8466", snow=True)
    items.append(path("M0 1000 " + " ".join("Q%d %d %d 1000" % (x + 60, 960 + (x % 3) * 10, x + 120) for x in range(0, W, 120)) +
                      " L%d %d L0 %d Z" % (W, H, H), WHITE, stroke=None))
    items.append(path("M0 1000 " + " ".join("Q%d %d %d 1000" % (x + 60, 960 + (x % 3) * 10, x + 120) for x in range(0, W, 120)),
                      "none", OUT, 5))
    items += flat_base(1016, WHITE)
    items.append(rect(0, 1040, W, 40, 0, "#e4eef8", stroke=None))
    layer(base + "near", items)


WORLDS = (("Town", TOWN, town_backgrounds), ("Seaside", SEASIDE, seaside_backgrounds),
          ("Forest", FOREST, forest_backgrounds), ("Snow", SNOW, snow_backgrounds))

if __name__ == "__main__":
    for name, ground, backgrounds in WORLDS:
        mt.write_tiles(ground, ROOT + name + "/tiles")
        backgrounds()
    print("worlds written: " + ", ".join(w[0] for w in WORLDS))
