#!/usr/bin/env python3
"""Stage items, traps and effects (world art, 100 px per unit).

Writes content/Sprites/Stage/Items/* and content/Sprites/Stage/Effects/*.
Run: python3 tools/art/make_items.py
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from svgkit import (OUT, WHITE, INK, BLUSH, f, path, circle, ellipse, rect, polygon, polyline, line,
                    capsule, group, sheet, svg_doc, write, sheet_json, sprite_json, star_points)

GOLD, GOLD_S, GOLD_L = "#ffd34d", "#f0a824", "#fff2a8"
RED, RED_S = "#ff6b6b", "#e04b55"
WOOD, WOOD_S, WOOD_L = "#d99a5b", "#b87940", "#f0bf85"
METAL, METAL_S, METAL_L = "#6f7b91", "#566077", "#9aa6bd"


def single(rel, w, h, body, pivot=(0.5, 0.5), defs=""):
    write(rel + ".svg", svg_doc(w, h, body, defs))
    sprite_json(rel, pivot=pivot)


def multi(rel, cw, ch, cols, rows, frames, pivot=(0.5, 0.5), defs=""):
    write(rel + ".svg", sheet(cw, ch, cols, rows, frames, defs))
    sheet_json(rel, cols, rows, len(frames), pivot=pivot)


# ------------------------------------------------------------------ coin
def coin(cx, cy, r, squeeze=1.0, rim=4.0):
    """A gold coin with a paw print; squeeze < 1 turns it edge-on."""
    rx = max(r * abs(squeeze), 5)
    items = []
    if abs(squeeze) < 0.98:
        items.append(ellipse(cx + (3 if squeeze > 0 else -3) * (1 - abs(squeeze)), cy, rx, r, GOLD_S))
    items.append(ellipse(cx, cy, rx, r, GOLD, OUT, rim))
    items.append(ellipse(cx, cy, rx * 0.74, r * 0.74, "none", GOLD_S, 3.5))
    if abs(squeeze) > 0.35:
        k = squeeze
        items.append(ellipse(cx, cy + r * 0.12, r * 0.22 * abs(k), r * 0.18, GOLD_S, stroke=None))
        for dx, dy in ((-0.26, -0.16), (-0.1, -0.32), (0.1, -0.32), (0.26, -0.16)):
            items.append(ellipse(cx + dx * r * k, cy + dy * r, r * 0.09 * abs(k), r * 0.1, GOLD_S, stroke=None))
    items.append(ellipse(cx - rx * 0.35, cy - r * 0.45, rx * 0.22, r * 0.13, WHITE, stroke=None, fill_opacity=0.7))
    return group(items)


def coins():
    fr = [coin(40, 40, 30, s) for s in (1.0, 0.7, 0.25, -0.25, -0.7, -1.0)]
    # a little sparkle on the first frame
    fr[0] = group([fr[0], polygon(star_points(62, 16, 9, 2.5, 4), "#ffffff", OUT, 2)])
    multi("Sprites/Stage/Items/coin", 80, 80, 6, 1, fr)
    # flying pickup coin (UI, 2x)
    single("Sprites/Stage/UI/coin_pickup", 64, 64, coin(32, 32, 26, 1.0, 5), pivot=(0.5, 0.5))
    sprite_json("Sprites/Stage/UI/coin_pickup", pivot=(0.5, 0.5), ppu=200)


# ------------------------------------------------------------------ bear
def bear_body(cx, cy, s=1.0, fur="#c98b55", shade="#a86d3d", light="#f3d2a8", hurt=False):
    def p(x, y):
        return cx + x * s, cy + y * s
    items = []
    for ex in (-22, 22):  # ears
        items.append(circle(*p(ex, -40), 11 * s, fur))
        items.append(circle(*p(ex, -40), 5.5 * s, light, stroke=None))
    for lx in (-14, 14):  # legs
        items.append(ellipse(*p(lx, 34), 12 * s, 10 * s, fur))
        items.append(ellipse(*p(lx, 36), 6 * s, 5 * s, light, stroke=None))
    items.append(ellipse(*p(0, 16), 24 * s, 22 * s, fur))           # body
    items.append(ellipse(*p(0, 20), 13 * s, 12 * s, light, stroke=None))
    for ax, ang in ((-24, 30), (24, -30)):                          # arms
        items.append(ellipse(*p(ax, 12), 8 * s, 12 * s, fur, transform="rotate(%d %s %s)" % (ang, *map(f, p(ax, 12)))))
    items.append(ellipse(*p(0, -18), 30 * s, 26 * s, fur))          # head
    items.append(ellipse(*p(0, -10), 12 * s, 9 * s, light, stroke=None))
    items.append(ellipse(*p(0, -13), 4.5 * s, 3.2 * s, INK, stroke=None))
    if hurt:
        for ex in (-12, 12):
            x, y = p(ex, -22)
            items.append(line(x - 4 * s, y - 4 * s, x + 4 * s, y + 4 * s, INK, 3))
            items.append(line(x + 4 * s, y - 4 * s, x - 4 * s, y + 4 * s, INK, 3))
    else:
        for ex in (-12, 12):
            items.append(circle(*p(ex, -22), 4 * s, INK, stroke=None))
            items.append(circle(*p(ex - 1.3, -23.5), 1.4 * s, WHITE, stroke=None))
    items.append(path("M%s %s q3 3 6 0" % tuple(map(f, p(-3, -8))), "none", INK, 2.2))
    items.append(ellipse(*p(-20, -12), 5 * s, 3 * s, BLUSH, stroke=None, fill_opacity=0.55))
    items.append(ellipse(*p(20, -12), 5 * s, 3 * s, BLUSH, stroke=None, fill_opacity=0.55))
    # ribbon
    x, y = p(0, 2)
    items.append(polygon([(x, y), (x - 10 * s, y - 7 * s), (x - 10 * s, y + 7 * s)], RED))
    items.append(polygon([(x, y), (x + 10 * s, y - 7 * s), (x + 10 * s, y + 7 * s)], RED))
    items.append(circle(x, y, 3.5 * s, "#ffb0b0"))
    items.append(ellipse(*p(-10, -32), 7 * s, 4 * s, WHITE, stroke=None, fill_opacity=0.4))
    return group(items)


def bears():
    # 0 idle, 1 bounce, 2 hit (squash + X eyes), 3 gone (poof)
    fr = [bear_body(50, 52, 1.0),
          group([bear_body(50, 46, 1.0)]),
          group([bear_body(50, 58, 1.0, hurt=True)], "translate(50 100) scale(1.15 0.85) translate(-50 -100)"),
          poof(50, 50, 0.9)]
    multi("Sprites/Stage/Items/bear", 100, 100, 4, 1, fr)


def poof(cx, cy, s):
    items = []
    for a in range(0, 360, 60):
        x = cx + 28 * s * math.cos(math.radians(a))
        y = cy + 28 * s * math.sin(math.radians(a))
        items.append(circle(x, y, 14 * s, "#fffaf0"))
    items.append(circle(cx, cy, 22 * s, "#fffaf0", stroke=None))
    items.append(polygon(star_points(cx, cy, 12 * s, 5 * s), GOLD, OUT, 2.5))
    return group(items)


# ------------------------------------------------------------------ mushroom
def mushroom(cx, base, sx=1.0, sy=1.0, face="happy"):
    cap, cap_s, dots = "#5fb4f2", "#3f92d8", "#fffdf8"
    items = [group([
        rect(-18, -40, 36, 40, 14, "#fff1dc"),
        rect(-12, -34, 8, 26, 4, "#ffffff", stroke=None, fill_opacity=0.7),
        path("M-52 -40 C-52 -96 52 -96 52 -40 Q52 -30 40 -30 L-40 -30 Q-52 -30 -52 -40 Z", cap),
        path("M-48 -38 Q-46 -32 -40 -32 L40 -32 Q46 -32 48 -38 Q44 -44 36 -42 L-36 -42 Q-44 -44 -48 -38 Z", cap_s, stroke=None),
        circle(-26, -62, 8, dots, stroke=None), circle(6, -78, 10, dots, stroke=None), circle(32, -56, 7, dots, stroke=None),
        ellipse(-14, -80, 12, 5, WHITE, stroke=None, fill_opacity=0.45),
        path("M-52 -40 C-52 -96 52 -96 52 -40 Q52 -30 40 -30 L-40 -30 Q-52 -30 -52 -40 Z", "none"),
    ] + ([circle(-8, -18, 3.2, INK, stroke=None), circle(8, -18, 3.2, INK, stroke=None),
          path("M-4 -11 q4 4 8 0", "none", INK, 2.2)] if face == "happy" else
         [path("M-12 -20 l6 3 l-6 3 M12 -20 l-6 3 l6 3", "none", INK, 2.5), ellipse(0, -10, 4, 4, "#b8434e", OUT, 2)])
    , "translate(%s %s) scale(%s %s)" % (f(float(cx)), f(float(base)), f(float(sx)), f(float(sy))))]
    return group(items)


def mushrooms():
    fr = [mushroom(60, 116), mushroom(60, 116, 1.18, 0.72, "squish"), mushroom(60, 116, 0.88, 1.2), mushroom(60, 116, 1.04, 0.96)]
    multi("Sprites/Stage/Items/mushroom", 120, 120, 4, 1, fr, pivot=(0.5, 0.0))


# ------------------------------------------------------------------ cannon
def cannon_body():
    items = [
        # barrel pointing left
        group([rect(-70, -22, 96, 44, 18, METAL),
               rect(-64, -16, 80, 10, 5, METAL_L, stroke=None),
               rect(-78, -28, 22, 56, 9, METAL_S),
               rect(-74, -24, 6, 20, 3, METAL_L, stroke=None),
               rect(-8, -26, 10, 52, 4, GOLD)], "translate(92 50) rotate(12)"),
        # wooden carriage
        path("M50 90 L62 56 L112 56 L124 90 Z", WOOD),
        rect(60, 60, 52, 8, 4, WOOD_L, stroke=None),
        circle(68, 92, 17, WOOD_S), circle(68, 92, 6, GOLD),
        circle(112, 92, 17, WOOD_S), circle(112, 92, 6, GOLD),
        # cute face on the carriage
        circle(80, 72, 3, INK, stroke=None), circle(96, 72, 3, INK, stroke=None),
        path("M84 78 q4 4 8 0", "none", INK, 2.2),
    ]
    single("Sprites/Stage/Items/cannon", 144, 112, "\n".join(items), pivot=(0.5, 0.0))


def flash(k):
    """Muzzle flash frame k (0 small .. 3 fading smoke); the flash sits at the cell's right, fires left."""
    cx, cy = 64, 48
    if k == 3:
        return group([circle(cx + dx, cy + dy, r, "#f2efe9", OUT, 3, opacity=0.85)
                      for dx, dy, r in ((-20, 0, 14), (0, -10, 12), (14, 6, 10), (-34, -8, 8))])
    s = (0.6, 1.0, 0.8)[k]
    outer = star_points(cx, cy, 44 * s, 22 * s, 8, 0)
    inner = star_points(cx, cy, 26 * s, 13 * s, 8, 22.5)
    return group([polygon(outer, "#ff9a3d"), polygon(inner, GOLD, stroke=None), circle(cx, cy, 9 * s, "#fffbe0", stroke=None)])


def cannons():
    cannon_body()
    multi("Sprites/Stage/Effects/cannon_fire", 128, 96, 4, 1, [flash(k) for k in range(4)])
    # cannon ball (projectile)
    single("Sprites/Stage/Items/cannon_ball", 64, 64, "\n".join([
        circle(32, 32, 24, "#4d4858"), circle(32, 34, 18, "#3b3744", stroke=None),
        ellipse(24, 22, 8, 5, WHITE, stroke=None, fill_opacity=0.5),
        circle(24, 32, 3, WHITE, stroke=None), circle(38, 32, 3, WHITE, stroke=None),
        path("M28 40 q3 -3 6 0", "none", WHITE, 2)]))


# ------------------------------------------------------------------ signs
def arrow_sign(hurt=False):
    items = [rect(44, 56, 14, 62, 4, WOOD_S),
             path("M8 40 L36 12 L36 24 L88 24 Q96 24 96 32 L96 48 Q96 56 88 56 L36 56 L36 68 Z", GOLD if not hurt else "#f7c2a0"),
             path("M40 30 L86 30", "none", GOLD_L, 5, opacity=0.9),
             ellipse(51, 120, 20, 4, "#000000", stroke=None, fill_opacity=0.15)]
    return group(items)


def signs():
    multi("Sprites/Stage/Items/arrow_sign", 104, 128, 2, 1, [arrow_sign(), group([arrow_sign(True)], "rotate(-8 52 120)")],
          pivot=(0.5, 0.0))
    # hint marker: a glowing "?" board on a post (no letters: the ? is a drawn shape)
    defs = ('<radialGradient id="glow" cx="50%" cy="50%" r="50%"><stop offset="0" stop-color="#fff6a8" stop-opacity="0.9"/>'
            '<stop offset="1" stop-color="#fff6a8" stop-opacity="0"/></radialGradient>')
    q = "M38 40 Q38 24 54 24 Q70 24 70 38 Q70 48 58 52 Q54 54 54 62"
    items = ['<circle cx="54" cy="44" r="52" fill="url(#glow)"/>',
             rect(48, 70, 12, 52, 4, WOOD_S),
             rect(18, 8, 72, 72, 20, "#8fd3ff"), rect(24, 14, 60, 12, 6, "#d3efff", stroke=None),
             path(q, "none", OUT, 16), path(q, "none", WHITE, 8),
             circle(54, 70, 7, WHITE, OUT, 4)]
    single("Sprites/Stage/Items/hint", 108, 124, "\n".join(items), pivot=(0.5, 0.0), defs=defs)
    # warning sign: "!" in a rounded triangle
    w = "\n".join([
        path("M50 8 Q56 8 60 16 L94 78 Q98 88 88 90 L12 90 Q2 88 6 78 L40 16 Q44 8 50 8 Z", GOLD),
        path("M50 16 L20 76", "none", GOLD_L, 5, opacity=0.8),
        path("M50 32 L50 62", "none", OUT, 12), circle(50, 76, 6.5, OUT, stroke=None)])
    single("Sprites/Stage/Effects/warning", 100, 100, w)
    # goal flag on a board base
    g = "\n".join([
        rect(10, 110, 108, 26, 10, WOOD), rect(18, 114, 92, 6, 3, WOOD_L, stroke=None),
        rect(20, 136, 10, 14, 3, WOOD_S), rect(98, 136, 10, 14, 3, WOOD_S),
        rect(60, 16, 10, 96, 5, "#f3f1ea"), circle(65, 14, 9, GOLD),
        path("M70 22 Q92 14 112 24 Q104 38 112 54 Q92 44 70 52 Z", "#ff7fa8"),
        ellipse(91, 37, 9, 7, WHITE, stroke=None, fill_opacity=0.9),
        ] + [circle(91 + dx, 28 + dy, 2.6, "#ff7fa8", stroke=None) for dx, dy in ((-6, 2), (-2, -1), (2, -1), (6, 2))]
        + [ellipse(91, 39, 4, 3, "#ff7fa8", stroke=None)])
    single("Sprites/Stage/Items/goal_flag", 128, 152, g, pivot=(0.5, 0.0))


# ------------------------------------------------------------------ hand
def hand(pressed):
    skin, skin_s = "#ffe3cf", "#f5c6a5"
    dy = 8 if pressed else 0
    items = [group([
        path("M30 40 L30 12 Q30 2 40 2 Q50 2 50 12 L50 40", skin),
        rect(50, 34, 18, 30, 9, skin), rect(66, 38, 18, 28, 9, skin),
        path("M20 56 Q14 46 22 42 Q28 40 32 48 L34 52", skin),
        path("M24 48 L26 78 Q30 96 52 96 L68 96 Q86 96 86 74 L84 52 Q84 44 76 44 L32 44 Z", skin),
        path("M30 44 L30 40 M50 40 L50 34", "none", OUT, 4),
        rect(34, 6, 8, 6, 3, "#ffffff", stroke=None, fill_opacity=0.8),
        path("M40 88 Q58 92 76 86", "none", skin_s, 4),
        rect(30, 96, 54, 20, 8, "#5cb8f2")], "translate(0 %d)" % dy)]
    if pressed:
        for a in (-150, -90, -30):
            x, y = 40 + 22 * math.cos(math.radians(a)), 6 + 22 * math.sin(math.radians(a))
            x2, y2 = 40 + 34 * math.cos(math.radians(a)), 6 + 34 * math.sin(math.radians(a))
            items.append(line(x, y + 10, x2, y2 + 10, "#ffffff", 6))
            items.append(line(x, y + 10, x2, y2 + 10, GOLD, 3))
    return group(items, "translate(8 14)")


def hands():
    multi("Sprites/Stage/UI/hand", 112, 136, 2, 1, [hand(False), hand(True)], pivot=(0.35, 0.95))
    sheet_json("Sprites/Stage/UI/hand", 2, 1, 2, pivot=(0.35, 0.95), ppu=200)


# ------------------------------------------------------------------ effects
def slash(k, colors, width=1.0, n=3, tiger=False):
    """Claw slash: three arcs sweeping from top-right to bottom-left, frame k of 4."""
    main, edge = colors
    items = []
    grow = (0.45, 1.0, 1.0, 0.9)[k]
    fade = (1.0, 1.0, 0.7, 0.35)[k]
    for i in range(n):
        off = (i - (n - 1) / 2) * 22
        x0, y0 = 104 + off, 20 + off * 0.3
        x1, y1 = 24 + off, 108 + off * 0.3
        mx, my = 80 + off, 86 + off * 0.3
        ex, ey = x0 + (x1 - x0) * grow, y0 + (y1 - y0) * grow
        if k == 3:
            sx, sy = x0 + (x1 - x0) * 0.5, y0 + (y1 - y0) * 0.5
        else:
            sx, sy = x0, y0
        d = "M%s %s Q%s %s %s %s" % tuple(f(float(v)) for v in (sx, sy, mx, my, ex, ey))
        w = (14 if not tiger else 18) * width
        items.append(path(d, "none", edge, w + 6, opacity=fade))
        items.append(path(d, "none", main, w, opacity=fade))
        items.append(path(d, "none", WHITE, w * 0.35, opacity=fade))
    if k == 1:
        items.append(polygon(star_points(34, 96, 14, 5, 4), WHITE, edge, 2))
    if tiger and k in (1, 2):
        for x, y in ((40, 30), (110, 100)):
            items.append(polygon(star_points(x, y, 10, 3.5, 4), GOLD, OUT, 2))
    return group(items)


def blob(circles, fill, rim=OUT, w=4):
    """Merged puff: all rims first, then all fills (reads as one soft shape)."""
    out = [circle(x, y, r + w / 2, rim, stroke=None) for x, y, r in circles]
    out += [circle(x, y, r - w / 2, fill, stroke=None) for x, y, r in circles]
    return out


SMOKE = [("#f4ede2", OUT), ("#f4ede2", OUT), ("#f7f2ea", "#9c8a7c"), ("#faf7f2", "#cbbfb4")]


def effects():
    multi("Sprites/Stage/Effects/claw", 128, 128, 4, 1, [slash(k, ("#bfefff", "#4aa8e8")) for k in range(4)])
    multi("Sprites/Stage/Effects/tiger_claw", 128, 128, 4, 1,
          [slash(k, ("#ffd34d", "#ff7a2f"), 1.0, 3, True) for k in range(4)])
    # explosion: 6 frames
    fr = []
    for k in range(6):
        items = []
        if k < 4:
            r = (18, 40, 52, 56)[k]
            items.append(polygon(star_points(64, 64, r, r * 0.62, 10, k * 9), "#ff8a3d", OUT, 4))
            items.append(polygon(star_points(64, 64, r * 0.72, r * 0.45, 10, k * 9 + 18), GOLD, stroke=None))
            items.append(circle(64, 64, r * 0.3, "#fffbe0", stroke=None))
        if k >= 2:
            d = (30, 40, 46, 50)[k - 2]
            rr = (16, 17, 13, 8)[k - 2]
            fill, rim = SMOKE[k - 2]
            cs = [(64 + d * math.cos(math.radians(a + 20)), 64 + d * math.sin(math.radians(a + 20)), rr)
                  for a in range(0, 360, 60)]
            items = (items if k < 4 else []) + blob(cs, fill, rim, 4 if k < 5 else 3)
        fr.append(group(items))
    multi("Sprites/Stage/Effects/explosion", 128, 128, 6, 1, fr)
    # dust puff: 4 frames, pivot at the bottom (placed at the feet)
    fr = []
    for k in range(4):
        s = (0.6, 0.9, 1.05, 1.1)[k]
        op = (1, 1, 0.75, 0.4)[k]
        fill, rim = SMOKE[k]
        cs = [(64 + dx * s * (1 + 0.15 * k), 58 + dy * s, r * s)
              for dx, dy, r in ((-30, -10, 12), (-12, -18, 16), (10, -18, 15), (30, -9, 11), (0, -8, 12))]
        fr.append(group(blob(cs, fill, rim, 3.5)))
    multi("Sprites/Stage/Effects/dust", 128, 64, 4, 1, fr, pivot=(0.5, 0.1))


# ------------------------------------------------------------------ paper plane
def plane(k):
    bob = (0, -3, 0, 3)[k]
    items = [group([
        polygon([(6, 34), (112, 10), (58, 40)], "#ffffff"),
        polygon([(58, 40), (112, 10), (70, 58)], "#dbe9f7"),
        polygon([(58, 40), (70, 58), (60, 70), (50, 44)], "#b9cde3"),
        line(6, 34, 112, 10, OUT, 3),
        circle(40, 32, 2.5, INK, stroke=None), circle(50, 30, 2.5, INK, stroke=None)],
        "translate(0 %d)" % (bob + 10))]
    # speed lines (it flies left)
    for i, y in enumerate((30, 48)):
        items.append(line(118 + 4 * ((k + i) % 2), y + bob, 126, y + bob, "#9fd8ff", 3, opacity=0.9))
    return group(items)


def planes():
    multi("Sprites/Enemies/paper_plane", 128, 80, 4, 1, [plane(k) for k in range(4)])


if __name__ == "__main__":
    coins()
    bears()
    mushrooms()
    cannons()
    signs()
    hands()
    effects()
    planes()
    print("items written")
