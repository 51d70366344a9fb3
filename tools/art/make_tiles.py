#!/usr/bin/env python3
"""Ground tiles (100x100 px cells) and the four parallax background layers of the meadow.

Writes content/Sprites/Stage/tiles.svg (+ .sheet.json) and
content/Sprites/Stage/Background/{sky,far,mid,near}.svg (+ .sprite.json).
The tile drawing takes a world's look (MEADOW here); make_worlds.py draws the other
worlds' sheets with it.
Run: python3 tools/art/make_tiles.py
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from svgkit import (OUT, WHITE, f, path, circle, ellipse, rect, polygon, polyline, line,
                    group, sheet, svg_doc, write, sheet_json, sprite_json, star_points)

T = 100
TOP = 8            # y of the top surface line inside a ground tile

# A world's ground look. The meadow is the original; make_worlds.py adds the others with
# the same frames and shapes in their own colours and surface styles.
MEADOW = dict(
    surface="grass",                                  # grass | pavement | sand | snow
    top="#8fd14f", top_s="#6cb43a", top_l="#b9ea78",
    body="#c98b55", body_s="#a86d3d", pebble="#e0a874",
    pattern="pebbles",                                # pebbles | bricks | shells | roots
    stone="#b9b2c4", stone_s="#9a92a8", stone_l="#d8d2e0",
    wood="#d99a5b", wood_s="#b87940", wood_l="#f0bf85",
    water="#5cc6f0", water_d="#3a9fe0", foam="#e8f8ff",
    drip="#8fd14f",                                   # what hangs under a ceiling block
    spike="#d7dde8", spike_s="#a9b3c4",
    vine="#5a9a3a", thorn="#f3e6c8", bloom="#ff6b8b",
    decor="flower", petal="#ff9fbf", heart="#ffd34d",
    sign="#d99a5b", sign_s="#b87940", sign_l="#f0bf85", emblem="paw",
)


def pebbles(L, seed, x0=6, x1=94, y0=40, y1=94):
    rnd = random.Random(seed)
    out = []
    for _ in range(5):
        x, y = rnd.uniform(x0 + 6, x1 - 6), rnd.uniform(y0, y1 - 4)
        r = rnd.uniform(3, 6)
        if L["pattern"] == "shells" and rnd.random() < 0.45:
            # a little fan shell: a half disc with ribs
            r += 1.5
            out.append(path("M%s %s A%s %s 0 0 1 %s %s Z" % (f(x - r), f(y), f(r), f(r), f(x + r), f(y)),
                            L["pebble"], L["body_s"], 2))
            out.append(path("M%s %s L%s %s M%s %s L%s %s" % (f(x), f(y), f(x - r * 0.5), f(y - r * 0.8),
                                                             f(x), f(y), f(x + r * 0.5), f(y - r * 0.8)),
                            "none", L["body_s"], 1.5))
            continue
        out.append(ellipse(x, y, r * 1.3, r, L["pebble"], stroke=None))
        out.append(ellipse(x + 1, y + r * 0.5, r * 1.1, r * 0.35, L["body_s"], stroke=None, fill_opacity=0.6))
    if L["pattern"] == "roots":
        rx = rnd.uniform(x0 + 20, x1 - 20)
        out.append(path("M%s %s q-8 14 -2 26 M%s %s q10 10 16 8" % (f(rx), f(y0 - 6.0), f(rx - 4), f(y0 + 8.0)),
                        "none", L["body_s"], 3))
    return out


def bricks(L, x0, x1, y0, y1, bottom, left, right):
    """Mortar lines of a brick wall with a 100 px period (tiles join seamlessly)."""
    out = []
    row_h = 25
    for r in range(4):
        ya, yb = r * row_h, (r + 1) * row_h
        if yb <= y0 - 2 or ya >= y1:
            continue
        if yb < y1 - (14 if bottom else 0):
            out.append(line(x0 + (3 if left else 0), yb, x1 - (3 if right else 0), yb, L["pebble"], 3, cap="butt"))
        # joints on a tile seam are drawn on both tiles, half each
        offs = (0, 50, 100) if r % 2 == 0 else (25, 75)
        for bx in offs:
            if (bx == 0 and not left) or (bx == 100 and not right) or x0 + 6 < bx < x1 - 6:
                top_y = max(ya, y0)
                bot_y = min(yb, y1 - (14 if bottom else 0))
                if bot_y - top_y > 4:
                    out.append(line(bx, top_y + 2, bx, bot_y - 2, L["pebble"], 3, cap="butt"))
    # a few darker bricks for texture
    for bx, r in ((12, 1), (62, 2), (37, 3)):
        ya = r * row_h + 4
        if y0 <= ya and ya + 17 < y1 - (14 if bottom else 0) and x0 + 4 < bx and bx + 22 < x1 - 4:
            out.append(rect(bx, ya, 22, 17, 3, L["body_s"], stroke=None, fill_opacity=0.55))
    return out


def top_band(x0, x1, left_round, right_round, scallop=True):
    """Top cap from x0 to x1 with a scalloped (or straight) lower edge (period 25 px)."""
    y_top, y_low = TOP, 30
    d = []
    # scallops along the bottom, from right to left
    xs = []
    x = x1
    while x > x0 + 0.1:
        nx = max(x0, x - 12.5)
        xs.append((x, nx))
        x = nx
    start_x = x0 + (10 if left_round else 0)
    end_x = x1 - (10 if right_round else 0)
    d.append("M%s %s" % (f(float(start_x)), f(float(y_top))))
    d.append("L%s %s" % (f(float(end_x)), f(float(y_top))))
    if right_round:
        d.append("Q%s %s %s %s" % (f(float(x1)), f(float(y_top)), f(float(x1)), f(y_top + 10.0)))
    d.append("L%s %s" % (f(float(x1)), f(float(y_low - 4))))
    if scallop:
        big = True
        for a, b in xs:
            depth = y_low + (4 if big else -2)
            d.append("Q%s %s %s %s" % (f((a + b) / 2), f(float(depth + 6)), f(float(b)), f(float(y_low - 4))))
            big = not big
    else:
        d.append("L%s %s" % (f(float(x0)), f(float(y_low - 4))))
    if left_round:
        d.append("L%s %s Q%s %s %s %s" % (f(float(x0)), f(y_top + 10.0), f(float(x0)), f(float(y_top)), f(float(start_x)), f(float(y_top))))
    d.append("Z")
    return " ".join(d)


def surface(L, x0, x1, left, right, blades=True):
    """The walkable top of a ground or platform tile in the world's surface style."""
    style = L["surface"]
    g = top_band(x0, x1, left, right, scallop=style != "pavement")
    items = [path(g, L["top"], stroke=None)]
    if style == "pavement":
        # kerb stones: a darker lower band and joints every 50 px
        items.append(rect(x0 + (4 if left else 0), 17, (x1 - x0) - (4 if left else 0) - (4 if right else 0), 9, 0,
                          L["top_s"], stroke=None))
        for jx in (25, 75):
            if x0 + 8 < jx < x1 - 8:
                items.append(line(jx, TOP + 2, jx, 24, L["top_s"], 3, cap="butt"))
    items.append(rect(x0 + (8 if left else 0), TOP + 3, (x1 - x0) - (8 if left else 0) - (8 if right else 0), 5, 2.5, L["top_l"],
                      stroke=None, fill_opacity=0.8))
    items.append(path(g, "none", OUT, 4, stroke_linecap="butt"))
    if not blades:
        return items
    if style == "grass":
        for bx in (18, 52, 80):
            if x0 + 8 < bx < x1 - 8:
                items.append(path("M%s %s l-3 -7 M%s %s l3 -8" % (f(float(bx)), f(float(TOP)), f(bx + 4.0), f(float(TOP))),
                                  "none", OUT, 3))
    elif style == "sand":
        for bx, by in ((22, 20), (66, 16)):
            if x0 + 8 < bx < x1 - 8:
                items.append(ellipse(bx, by, 3, 2, L["top_s"], stroke=None))
    elif style == "snow":
        for bx in (30, 74):
            if x0 + 10 < bx < x1 - 10:
                items.append(path("M%s %s l0 6 M%s %s l6 0" % (f(float(bx)), f(TOP + 5.0), f(bx - 3.0), f(TOP + 8.0)),
                                  "none", WHITE, 2))
    return items


def ground_tile(L, left, right, top=True, bottom=False):
    x0 = 6 if left else 0
    x1 = 94 if right else 100
    y1 = 94 if bottom else 100
    body, body_s = L["body"], L["body_s"]
    items = []
    # body
    r = 14 if bottom else 0
    if bottom:
        d = "M%s 0 L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s L%s 0 Z" % tuple(f(float(v)) for v in (
            x0, x0, y1 - r if left else y1, x0, y1, x0 + r if left else x0, y1,
            x1 - r if right else x1, y1, x1, y1, x1, y1 - r if right else y1, x1))
        items.append(path(d, body, stroke=None))
    else:
        items.append(rect(x0, 0, x1 - x0, y1, 0, body, stroke=None))
    if L["pattern"] == "bricks":
        items += bricks(L, x0, x1, 28 if top else 0, y1, bottom, left, right)
    else:
        items += pebbles(L, hash((left, right, top, bottom)) & 255, x0, x1, 42 if top else 8, y1)
    # side / bottom outlines
    if left:
        items.append(line(x0, 0 if not top else 18, x0, y1 - (14 if bottom else 0), OUT, 4, cap="butt"))
        items.append(rect(x0 + 2, 0, 7, y1 - (14 if bottom else 0), 0, body_s, stroke=None, fill_opacity=0.5))
    if right:
        items.append(rect(x1 - 12, 0, 10, y1 - (14 if bottom else 0), 0, body_s, stroke=None, fill_opacity=0.7))
        items.append(line(x1, 0 if not top else 18, x1, y1 - (14 if bottom else 0), OUT, 4, cap="butt"))
    if bottom:
        items.append(rect(x0 + (10 if left else 0), y1 - 12, (x1 - x0) - (10 if left else 0) - (10 if right else 0), 10, 0, body_s,
                          stroke=None, fill_opacity=0.7))
        seg = []
        if left:
            seg.append("M%s 0 L%s %s Q%s %s %s %s" % (f(float(x0)), f(float(x0)), f(y1 - 14.0), f(float(x0)), f(float(y1)), f(x0 + 14.0), f(float(y1))))
        else:
            seg.append("M%s %s" % (f(float(x0)), f(float(y1))))
        if right:
            seg.append("L%s %s Q%s %s %s %s L%s 0" % (f(x1 - 14.0), f(float(y1)), f(float(x1)), f(float(y1)), f(float(x1)), f(y1 - 14.0), f(float(x1))))
        else:
            seg.append("L%s %s" % (f(float(x1)), f(float(y1))))
        items.append(path(" ".join(seg), "none", OUT, 4, stroke_linecap="butt"))
    if top:
        items += surface(L, x0, x1, left, right)
    return group(items)


def platform(L, left, right):
    """Floating stone platform piece with the world's surface on top (top 0..48 px)."""
    x0 = 6 if left else 0
    x1 = 94 if right else 100
    stone, stone_s = L["stone"], L["stone_s"]
    items = []
    bottom = 50
    d = "M%s 14 L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s L%s 14 Z" % tuple(f(float(v)) for v in (
        x0, x0, bottom - 12 if left else bottom, x0, bottom, x0 + 14 if left else x0, bottom,
        x1 - 14 if right else x1, bottom, x1, bottom, x1, bottom - 12 if right else bottom, x1))
    items.append(path(d, stone, stroke=None))
    items.append(rect(x0 + (12 if left else 0), bottom - 12, (x1 - x0) - (12 if left else 0) - (12 if right else 0), 8, 0, stone_s, stroke=None))
    # bricks
    for bx in (25, 75):
        if x0 + 6 < bx < x1 - 6:
            items.append(line(bx, 30, bx, bottom - 4, stone_s, 3))
    items.append(line(max(x0, 4) + 2, 34, min(x1, 96) - 2, 34, stone_s, 3) if (left or right) else line(0, 34, 100, 34, stone_s, 3, cap="butt"))
    seg = []
    if left:
        seg.append("M%s 14 L%s %s Q%s %s %s %s" % (f(float(x0)), f(float(x0)), f(bottom - 12.0), f(float(x0)), f(float(bottom)), f(x0 + 14.0), f(float(bottom))))
    else:
        seg.append("M0 %s" % f(float(bottom)))
    if right:
        seg.append("L%s %s Q%s %s %s %s L%s 14" % (f(x1 - 14.0), f(float(bottom)), f(float(x1)), f(float(bottom)), f(float(x1)), f(bottom - 12.0), f(float(x1))))
    else:
        seg.append("L100 %s" % f(float(bottom)))
    items.append(path(" ".join(seg), "none", OUT, 4, stroke_linecap="butt"))
    items += surface(L, x0, x1, left, right, blades=False)
    return group(items)


def stair_step(L):
    wood, wood_s, wood_l = L["wood"], L["wood_s"], L["wood_l"]
    items = [rect(4, 8, 92, 88, 12, wood),
             rect(10, 14, 80, 12, 6, wood_l, stroke=None),
             line(12, 50, 88, 50, wood_s, 4), line(12, 72, 88, 72, wood_s, 4),
             circle(18, 36, 3.5, OUT, stroke=None), circle(82, 36, 3.5, OUT, stroke=None),
             circle(18, 84, 3.5, OUT, stroke=None), circle(82, 84, 3.5, OUT, stroke=None)]
    if L["surface"] == "snow":
        items.append(path("M4 20 Q4 6 18 6 L82 6 Q96 6 96 20 Q88 28 80 20 Q70 30 60 20 Q48 30 38 20 Q26 30 16 20 Q10 26 4 20 Z",
                          WHITE, OUT, 4))
    return group(items)


def ceiling_block(L):
    stone, stone_s, stone_l = L["stone"], L["stone_s"], L["stone_l"]
    items = [rect(4, 4, 92, 92, 10, stone),
             rect(4, 70, 92, 26, 10, stone_s, stroke=None),
             rect(10, 10, 80, 8, 4, stone_l, stroke=None),
             line(6, 50, 94, 50, stone_s, 4, cap="butt"), line(50, 6, 50, 50, stone_s, 4, cap="butt"),
             line(28, 50, 28, 94, stone_s, 4, cap="butt"), line(72, 50, 72, 94, stone_s, 4, cap="butt"),
             rect(4, 4, 92, 92, 10, "none")]
    if L["surface"] == "snow":
        # icicles instead of moss
        for x, h in ((20, 9), (48, 6), (76, 9)):
            items.append(polygon([(x - 6, 88), (x, 88 + h), (x + 6, 88)], L["drip"], OUT, 3))
    else:
        # little hanging drips of moss
        for x in (20, 58, 84):
            items.append(path("M%s 92 q4 10 8 0" % f(float(x)), L["drip"], OUT, 3))
    return group(items)


def stone_block(L):
    stone, stone_s, stone_l = L["stone"], L["stone_s"], L["stone_l"]
    items = [rect(4, 4, 92, 92, 14, stone), rect(10, 10, 60, 10, 5, stone_l, stroke=None),
             path("M4 70 Q50 86 96 70 L96 82 Q96 96 82 96 L18 96 Q4 96 4 82 Z", stone_s, stroke=None),
             circle(70, 48, 8, stone_s, stroke=None), circle(32, 56, 5, stone_s, stroke=None),
             rect(4, 4, 92, 92, 14, "none")]
    return group(items)


def crate(L):
    wood, wood_l = L["wood"], L["wood_l"]
    items = [rect(6, 6, 88, 88, 8, wood), rect(16, 16, 68, 68, 4, wood_l, stroke=None),
             line(16, 16, 84, 84, wood, 12), line(16, 16, 84, 84, OUT, 3),
             rect(16, 16, 68, 68, 4, "none", OUT, 3), rect(6, 6, 88, 88, 8, "none")]
    for x, y in ((12, 12), (88, 12), (12, 88), (88, 88)):
        items.append(circle(x, y, 3, OUT, stroke=None))
    return group(items)


def water_surface(L):
    water, water_d, foam = L["water"], L["water_d"], L["foam"]
    items = [rect(0, 24, 100, 76, 0, water, stroke=None)]
    wave = "M0 24 Q12.5 14 25 24 T50 24 T75 24 T100 24"
    items.append(path(wave + " L100 40 L0 40 Z", water, stroke=None))
    items.append(rect(0, 40, 100, 60, 0, water_d, stroke=None, fill_opacity=0.45))
    items.append(path(wave, "none", foam, 10, stroke_linecap="butt", opacity=0.8))
    items.append(path(wave, "none", OUT, 4, stroke_linecap="butt", transform="translate(0 -5)"))
    for x, y, r in ((20, 62, 5), (64, 78, 3.5), (84, 54, 2.5)):
        items.append(circle(x, y, r, "none", foam, 2.5, opacity=0.8))
    items.append(path("M30 46 q10 -4 20 0", "none", foam, 3, opacity=0.7))
    return group(items)


def water_body(L):
    water, water_d, foam = L["water"], L["water_d"], L["foam"]
    items = [rect(0, 0, 100, 100, 0, water_d, stroke=None),
             rect(0, 0, 100, 50, 0, water, stroke=None, fill_opacity=0.35),
             circle(26, 40, 4, "none", foam, 2.5, opacity=0.6), circle(70, 70, 3, "none", foam, 2.5, opacity=0.6),
             path("M56 24 q10 -4 20 0", "none", foam, 3, opacity=0.5), path("M10 80 q10 -4 20 0", "none", foam, 3, opacity=0.5)]
    return group(items)


def spikes(L):
    items = [rect(4, 72, 92, 24, 8, L["stone_s"])]
    for i in range(4):
        x = 4 + i * 23
        items.append(polygon([(x + 1, 74), (x + 11.5, 26), (x + 22, 74)], L["spike"]))
        items.append(polygon([(x + 11.5, 30), (x + 16, 70), (x + 20, 72)], L["spike_s"], stroke=None))
        items.append(line(x + 8, 58, x + 10.5, 42, WHITE, 3, opacity=0.9))
    items.append(rect(4, 72, 92, 24, 8, "none"))
    return group(items)


def thorns(L):
    items = []
    vine = "M10 86 Q24 60 42 80 T74 74 T90 84"
    items.append(path(vine, "none", OUT, 18))
    items.append(path(vine, "none", L["vine"], 10))
    for x, y, a in ((12, 70, -30), (30, 66, 20), (46, 82, -10), (62, 66, 30), (80, 72, -25), (88, 76, 15),
                    (22, 84, 160), (56, 86, 190), (80, 84, 170)):
        items.append(group([polygon([(-5, 0), (0, -16), (5, 0)], L["thorn"], OUT, 3)],
                           "translate(%d %d) rotate(%d)" % (x, y, a)))
    items.append(ellipse(40, 52, 10, 7, L["bloom"], OUT, 3))
    items.append(circle(40, 52, 3, L["heart"], stroke=None))
    return group(items)


def decor_flower(L):
    """Grass tuft with a five-petal flower."""
    items = [path("M30 96 q-6 -20 -14 -26 M50 96 q0 -26 0 -40 M70 96 q6 -20 14 -26", "none", OUT, 9),
             path("M30 96 q-6 -20 -14 -26 M50 96 q0 -26 0 -40 M70 96 q6 -20 14 -26", "none", L["top"] if L["surface"] == "grass" else L["vine"], 4)]
    for a in range(5):
        x = 50 + 11 * math.cos(math.radians(a * 72 - 90))
        y = 48 + 11 * math.sin(math.radians(a * 72 - 90))
        items.append(circle(x, y, 8, L["petal"]))
    items.append(circle(50, 48, 7, L["heart"]))
    return group(items)


def sign_post(L):
    """Decoration: a post with the world's emblem."""
    items = [rect(44, 46, 12, 52, 4, L["sign_s"]), rect(14, 14, 72, 40, 10, L["sign"]),
             rect(20, 20, 60, 8, 4, L["sign_l"], stroke=None)]
    if L["emblem"] == "paw":
        items += [ellipse(50, 40, 8, 6.5, OUT, stroke=None)] + [circle(50 + dx, 29 + dy, 3.2, OUT, stroke=None)
                                                                 for dx, dy in ((-9, 2), (-3, -3), (3, -3), (9, 2))]
    elif L["emblem"] == "fish":
        items += [ellipse(46, 36, 15, 8, OUT, stroke=None), polygon([(58, 36), (68, 28), (68, 44)], OUT, stroke=None),
                  circle(40, 34, 2, L["sign"], stroke=None)]
    elif L["emblem"] == "lantern":
        items += [rect(40, 24, 20, 24, 6, "#ffd56b", OUT, 3), line(44, 22, 56, 22, OUT, 3),
                  ellipse(50, 36, 5, 7, "#fff2a8", stroke=None)]
    elif L["emblem"] == "flake":
        for a in (0, 60, 120):
            items.append(group([line(-12, 0, 12, 0, OUT, 3)], "translate(50 34) rotate(%d)" % a))
        items.append(circle(50, 34, 3, OUT, stroke=None))
    elif L["emblem"] == "arrow":
        items += [polygon([(30, 34), (44, 22), (44, 29), (68, 29), (68, 39), (44, 39), (44, 46)], WHITE, OUT, 3)]
    if L["surface"] == "snow":
        items.append(path("M12 20 Q12 8 24 8 L76 8 Q88 8 88 20 Q80 26 72 18 Q60 28 50 18 Q40 28 30 18 Q20 26 12 20 Z",
                          WHITE, OUT, 4))
    return group(items)


DECOR = {"flower": decor_flower}


TILE_NAMES = [
    "top, left end", "top, middle", "top, right end", "top, single column",
    "body, left edge", "body fill", "body, right edge", "body, single column",
    "body bottom, left corner", "body bottom, middle", "body bottom, right corner", "top, single block",
    "platform, left end", "platform, middle", "platform, right end", "platform, single",
    "stairs step (wood block)", "low ceiling block", "stone block", "crate",
    "water surface", "water body", "spikes trap", "thorn trap",
    "flower tuft (decoration)", "sign post (decoration)",
]


def tile_frames(L):
    fr = [ground_tile(L, True, False), ground_tile(L, False, False), ground_tile(L, False, True), ground_tile(L, True, True),
          ground_tile(L, True, False, top=False), ground_tile(L, False, False, top=False), ground_tile(L, False, True, top=False),
          ground_tile(L, True, True, top=False),
          ground_tile(L, True, False, top=False, bottom=True), ground_tile(L, False, False, top=False, bottom=True),
          ground_tile(L, False, True, top=False, bottom=True), ground_tile(L, True, True, top=True, bottom=True),
          platform(L, True, False), platform(L, False, False), platform(L, False, True), platform(L, True, True),
          stair_step(L), ceiling_block(L), stone_block(L), crate(L),
          water_surface(L), water_body(L), spikes(L), thorns(L), DECOR[L["decor"]](L), sign_post(L)]
    assert len(fr) == len(TILE_NAMES)
    return fr


def write_tiles(L, stem):
    """One ground sheet: 8 x 4 cells of 100 px, 26 frames, centre pivot."""
    cols, rows = 8, 4
    fr = tile_frames(L)
    write(stem + ".svg", sheet(T, T, cols, rows, fr))
    sheet_json(stem, cols, rows, len(fr), pivot=(0.5, 0.5))


def tiles():
    write_tiles(MEADOW, "Sprites/Stage/tiles")


# ------------------------------------------------------------- backgrounds
W, H = 1920, 1080


def wave_y(x, base, terms):
    return base + sum(a * math.sin(2 * math.pi * (k * x / W) + ph) for a, k, ph in terms)


def ridge(base, terms, fill, shade=None, stroke=OUT, sw=5, step=16):
    ptsl = [(x, wave_y(x, base, terms)) for x in range(0, W + 1, step)]
    d = "M0 %d L" % H + " L".join("%s %s" % (f(float(x)), f(y)) for x, y in ptsl) + " L%d %d Z" % (W, H)
    out = [path(d, fill, stroke=None)]
    if shade:
        d2 = "M0 %d L" % H + " L".join("%s %s" % (f(float(x)), f(y + 40)) for x, y in ptsl) + " L%d %d Z" % (W, H)
        out.append(path(d2, shade, stroke=None))
    if stroke:
        d3 = "M0 %s L" % f(ptsl[0][1]) + " L".join("%s %s" % (f(float(x)), f(y)) for x, y in ptsl)
        out.append(path(d3, "none", stroke, sw, stroke_linecap="butt"))
    return out


def cloud(x, y, s, opacity=1.0):
    parts = [(0, 0, 60), (-62, 18, 42), (64, 16, 46), (-20, -36, 44), (34, -28, 40)]
    out = []
    for dx, dy, r in parts:
        out.append(circle(x + dx * s, y + dy * s, r * s, OUT, stroke=None, opacity=opacity))
    for dx, dy, r in parts:
        out.append(circle(x + dx * s, y + dy * s, r * s - 5, "#ffffff", stroke=None, opacity=opacity))
    out.append(ellipse(x, y + 34 * s, 96 * s, 16 * s, "#e3f1fb", stroke=None, opacity=opacity))
    return out


def sky():
    defs = ('<linearGradient id="sky" x1="0%" y1="0%" x2="0%" y2="100%">'
            '<stop offset="0" stop-color="#7cc8fb"/><stop offset="0.65" stop-color="#c6ecff"/>'
            '<stop offset="1" stop-color="#eefaff"/></linearGradient>'
            '<radialGradient id="sun" cx="50%" cy="50%" r="50%">'
            '<stop offset="0" stop-color="#fff6c8" stop-opacity="0.9"/>'
            '<stop offset="1" stop-color="#fff6c8" stop-opacity="0"/></radialGradient>')
    items = ['<rect x="0" y="0" width="%d" height="%d" fill="url(#sky)"/>' % (W, H),
             '<circle cx="1500" cy="210" r="220" fill="url(#sun)"/>',
             circle(1500, 210, 78, "#ffe27a", OUT, 5), circle(1480, 190, 60, "#fff2a8", stroke=None)]
    for x, y, s, o in ((240, 230, 1.1, 1), (760, 140, 0.8, 1), (1120, 330, 1.3, 1), (1760, 420, 0.7, 1),
                       (520, 480, 0.6, 1)):
        items += cloud(x, y, s, o)
    write("Sprites/Stage/Background/sky.svg", svg_doc(W, H, "\n".join(items), defs))
    sprite_json("Sprites/Stage/Background/sky", pivot=(0.5, 0.5))


def far():
    items = []
    items += ridge(640, [(50, 2, 0.3), (30, 5, 1.1), (12, 9, 2.0)], "#cfeadb", stroke="#9cc9b3", sw=4)
    items += ridge(720, [(60, 3, 1.7), (24, 7, 0.4)], "#b8e0c8", shade="#a7d5b9", stroke="#86b89c", sw=4)
    # a far castle-ish mill on a hill top
    x = 620
    y = wave_y(x, 720, [(60, 3, 1.7), (24, 7, 0.4)])
    items += [rect(x - 24, y - 110, 48, 112, 10, "#e9f4ee", "#86b89c", 4),
              polygon([(x - 34, y - 104), (x, y - 160), (x + 34, y - 104)], "#f2a8a0", "#86b89c", 4),
              rect(x - 8, y - 60, 16, 26, 8, "#86b89c", stroke=None)]
    write("Sprites/Stage/Background/far.svg", svg_doc(W, H, "\n".join(items)))
    sprite_json("Sprites/Stage/Background/far", pivot=(0.5, 0.5))


def tree(x, y, s, col, colS):
    out = [rect(x - 12 * s, y - 70 * s, 24 * s, 74 * s, 8 * s, "#b07a4a", OUT, 5)]
    for dx, dy, r in ((0, -130, 62), (-46, -92, 46), (46, -94, 48)):
        out.append(circle(x + dx * s, y + dy * s, r * s, col, OUT, 5))
    for dx, dy, r in ((0, -130, 62), (-46, -92, 46), (46, -94, 48)):
        out.append(circle(x + dx * s, y + dy * s, r * s - 5, col, stroke=None))
    out.append(ellipse(x, y - 80 * s, 70 * s, 22 * s, colS, stroke=None))
    out.append(ellipse(x - 20 * s, y - 160 * s, 20 * s, 10 * s, "#ffffff", stroke=None, fill_opacity=0.3))
    return out


def house(x, y, wall, roof):
    out = [rect(x - 70, y - 110, 140, 112, 10, wall, OUT, 5),
           polygon([(x - 90, y - 104), (x, y - 190), (x + 90, y - 104)], roof, OUT, 5),
           rect(x + 36, y - 200, 24, 46, 4, "#c9a58a", OUT, 4),
           rect(x - 18, y - 62, 36, 64, 14, "#b07a4a", OUT, 4),
           rect(x - 56, y - 84, 28, 28, 6, "#bfe8ff", OUT, 4), rect(x + 28, y - 84, 28, 28, 6, "#bfe8ff", OUT, 4),
           circle(x, y - 140, 14, "#fff4dc", OUT, 4)]
    return out


def mid():
    terms = [(26, 2, 0.9), (14, 6, 2.2)]
    items = []
    trees = [(140, 1.0), (520, 0.85), (1010, 1.1), (1380, 0.9), (1800, 1.0)]
    houses = [(760, "#fff4dc", "#ff8a6a"), (1600, "#ffe7c2", "#7fb6f0")]
    for x, s in trees:
        items += tree(x, wave_y(x, 850, terms) + 10, s, "#7fc66e", "#6cb45c")
    for x, w, r in houses:
        items += house(x, wave_y(x, 850, terms) + 12, w, r)
    items += ridge(850, terms, "#8ccf8a", shade="#7dc27b", stroke=OUT, sw=5)
    write("Sprites/Stage/Background/mid.svg", svg_doc(W, H, "\n".join(items)))
    sprite_json("Sprites/Stage/Background/mid", pivot=(0.5, 0.5))


def bush(x, y, s, col):
    out = []
    parts = ((-50, 0, 42), (0, -22, 54), (52, -4, 44), (96, 8, 30))
    for dx, dy, r in parts:
        out.append(circle(x + dx * s, y + dy * s, r * s, OUT, stroke=None))
    for dx, dy, r in parts:
        out.append(circle(x + dx * s, y + dy * s, r * s - 5, col, stroke=None))
    out.append(ellipse(x - 4 * s, y - 44 * s, 22 * s, 9 * s, "#ffffff", stroke=None, fill_opacity=0.3))
    for k, (dx, dy) in enumerate(((-40, -6), (20, -30), (60, -10))):
        colf = ("#ff9fbf", "#fff4a0", "#ffffff")[k % 3]
        out.append(circle(x + dx * s, y + dy * s, 6 * s, colf, OUT, 3))
    return out


def near():
    items = []
    for x, s in ((60, 1.0), (420, 0.8), (760, 1.15), (1180, 0.9), (1560, 1.05)):
        items += bush(x, 1010, s, "#5fb55a")
    items.append(rect(0, 1000, W, 80, 0, "#5fb55a", stroke=None))
    items.append(line(0, 1000, W, 1000, "#4a9a48", 0.1, opacity=0))
    write("Sprites/Stage/Background/near.svg", svg_doc(W, H, "\n".join(items)))
    sprite_json("Sprites/Stage/Background/near", pivot=(0.5, 0.5))


if __name__ == "__main__":
    tiles()
    sky()
    far()
    mid()
    near()
    print("tiles + backgrounds written")
