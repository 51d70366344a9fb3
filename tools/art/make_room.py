#!/usr/bin/env python3
"""The room page: wallpapers, floors, furniture, wardrobe tabs and the room's menu buttons.

UI art at 2x (pixelsPerUnit 200). The room is a 480x270-unit page = 960x540 px:
  Sprites/Room/wall      2880x540, 3x1 cells of 960x540 (wall painted on y 0..352, transparent below)
  Sprites/Room/floor     2880x540, 3x1 cells of 960x540 (floor painted on y 346..540, transparent above)
  Sprites/Room/furniture 768x256, 3x1 cells of 256x256
  Sprites/Room/tab       560x224, 5x2 cells of 112x112 (0-4 muted, 5-9 selected)
and the room's buttons as singles in Sprites/Hub/room_*.
Run: python3 tools/art/make_room.py
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from svgkit import (OUT, WHITE, INK, BLUSH, f, path, circle, ellipse, rect, polygon, polyline, line,
                    group, sheet, svg_doc, write, sheet_json, sprite_json, star_points)
import ui_parts as U
from ui_parts import UW, place, white

W, H = 960, 540
WALL_END = 352      # skirting bottom
FLOOR_TOP = 346     # floor starts (overlaps the skirting by 6 px)
HUB = "Sprites/Hub/"


# ------------------------------------------------------------------ keep every cell's drawing inside its cell
def clip_poly(pts_, x0=0, y0=0, x1=W, y1=H):
    def clip(poly, inside, inter):
        out = []
        for i in range(len(poly)):
            a, b = poly[i - 1], poly[i]
            ia, ib = inside(a), inside(b)
            if ib:
                if not ia:
                    out.append(inter(a, b))
                out.append(b)
            elif ia:
                out.append(inter(a, b))
        return out
    def ix(xv):
        return lambda a, b: (xv, a[1] + (b[1] - a[1]) * (xv - a[0]) / ((b[0] - a[0]) or 1e-9))
    def iy(yv):
        return lambda a, b: (a[0] + (b[0] - a[0]) * (yv - a[1]) / ((b[1] - a[1]) or 1e-9), yv)
    p = list(pts_)
    for inside, inter in ((lambda q: q[0] >= x0, ix(x0)), (lambda q: q[0] <= x1, ix(x1)),
                          (lambda q: q[1] >= y0, iy(y0)), (lambda q: q[1] <= y1, iy(y1))):
        if not p:
            break
        p = clip(p, inside, inter)
    return p


def cpoly(pts_, fill, **kw):
    p = clip_poly(pts_)
    return polygon(p, fill, stroke=None, **kw) if len(p) >= 3 else ""


def cline(xa, ya, xb, yb, col, w, m=0, **kw):
    """A segment clipped to the cell (shrunk by margin m), butt caps."""
    p = clip_poly([(xa, ya), (xb, yb), (xb, yb)], m, m, W - m, H - m)
    if len(p) < 2:
        return ""
    xs = sorted(p, key=lambda q: (q[1], q[0]))
    a, b = xs[0], xs[-1]
    return line(a[0], a[1], b[0], b[1], col, w, cap="butt", **kw)


def inside(x, y, r):
    return r <= x <= W - r and r <= y <= H - r


# ================================================================== walls
def skirting(col, shade, light):
    return "\n".join([rect(0, 319, W, 30, 0, shade, stroke=None),
                      rect(0, 322, W, 16, 0, col, stroke=None),
                      rect(0, 324, W, 4, 0, light, stroke=None, fill_opacity=0.8),
                      line(0, 319, W, 319, OUT, UW, cap="butt"), line(0, 349, W, 349, OUT, UW, cap="butt")])


def moulding(col, shade):
    return "\n".join([rect(0, 0, W, 24, 0, shade, stroke=None), rect(0, 0, W, 16, 0, col, stroke=None),
                      line(0, 24, W, 24, OUT, UW, cap="butt")])


def cloud(cx, cy, s, col=WHITE, rim="#bfe3f5"):
    d = ("M-40 10 Q-46 -8 -26 -10 Q-22 -30 0 -28 Q18 -38 30 -18 Q48 -16 44 4 Q46 14 30 14 L-30 14 Q-42 16 -40 10 Z")
    return place(path(d, col, rim, 4), cx, cy, s)


def wall_stripes():
    items = [rect(0, 0, W, WALL_END, 0, "#fff0e4", stroke=None)]
    for x in range(40, W, 80):
        items.append(rect(x - 22, 0, 44, WALL_END, 0, "#ffd9e1", stroke=None))
        items.append(line(x - 22, 0, x - 22, WALL_END, "#ffc4d2", 3, cap="butt"))
        items.append(line(x + 22, 0, x + 22, WALL_END, "#ffc4d2", 3, cap="butt"))
        # tiny hearts in the light stripes
        for y in range(70, 320, 90):
            if x + 40 > W - 12:
                continue
            yy = y + (45 if (x // 80) % 2 else 0)
            items.append(place(path("M0 6 C-8 0 -8 -6 -4 -7 C-2 -8 0 -6 0 -4 C0 -6 2 -8 4 -7 C8 -6 8 0 0 6 Z",
                                    "#ffc4d2", stroke=None), x + 40, yy, 1.2))
    items.append(moulding("#fffaf3", "#f3d9c6"))
    # window with curtains
    wx, wy, ww, wh = 520, 70, 240, 190
    items += [rect(wx - 14, wy - 14, ww + 28, wh + 28, 14, U.WOOD, OUT, UW),
              rect(wx, wy, ww, wh, 6, "url(#winsky)", OUT, 4),
              circle(wx + 180, wy + 52, 24, "#fff2a8", "#ffd34d", 5),
              cloud(wx + 76, wy + 70, 0.9), cloud(wx + 170, wy + 130, 0.6),
              path("M%d %d q40 -30 90 -10 q50 -30 150 10 L%d %d L%d %d Z" % (wx, wy + 150, wx + ww, wy + wh, wx, wy + wh),
                   "#8ccf8a", stroke=None),
              path("M%d %d q60 -26 120 -4 q60 -16 120 8 L%d %d L%d %d Z" % (wx, wy + 168, wx + ww, wy + wh, wx, wy + wh),
                   "#5fb55a", stroke=None),
              line(wx + ww / 2, wy, wx + ww / 2, wy + wh, U.WOOD, 10), line(wx, wy + wh / 2, wx + ww, wy + wh / 2, U.WOOD, 10),
              line(wx + ww / 2, wy, wx + ww / 2, wy + wh, OUT, 2, opacity=0.5),
              rect(wx, wy, ww, wh, 6, "none", OUT, 4),
              rect(wx - 26, wy + wh + 8, ww + 52, 20, 8, U.WOOD_L, OUT, UW)]
    # curtains
    for side in (-1, 1):
        x0 = wx - 30 if side < 0 else wx + ww + 30
        x1 = x0 + 62 * -side
        d = "M%d %d L%d %d Q%d %d %d %d Q%d %d %d %d Z" % (x0, wy - 30, x1, wy - 30, x1 + 26 * side, wy + 110, x1 - 6 * side, wy + wh + 10,
                                                         x0 + 10 * -side, wy + wh + 30, x0, wy + wh + 20)
        items.append(path(d, "#ff8fbf", OUT, UW))
        items.append(path("M%d %d Q%d %d %d %d" % (x0 - 20 * side, wy - 24, x0 - 14 * side, wy + 90, x0 - 24 * side, wy + wh + 14),
                          "none", "#ec6aa3", 5))
        items.append(ellipse(x1 + 8 * side, wy + 112, 10, 16, "#ffd34d", OUT, 4))
    items.append(rect(wx - 56, wy - 38, ww + 112, 14, 7, "#c9a06a", OUT, UW))
    items += [circle(wx - 60, wy - 31, 11, "#ffd34d", OUT, 4), circle(wx + ww + 60, wy - 31, 11, "#ffd34d", OUT, 4)]
    # a flower pot on the sill
    px, py = wx + 40, wy + wh + 8
    items += [polyline([(px, py - 18), (px - 4, py - 44)], "#6cb43a", 6), ellipse(px - 12, py - 30, 9, 5, "#8fd14f", OUT, 3, transform="rotate(-30 %d %d)" % (px - 12, py - 30)),
              circle(px - 4, py - 50, 10, "#ff8a9a", OUT, 4), circle(px - 4, py - 50, 4, "#ffd34d", stroke=None),
              path("M%d %d L%d %d L%d %d L%d %d Z" % (px - 16, py - 22, px + 16, py - 22, px + 11, py, px - 11, py), "#e0855a", OUT, 4)]
    # framed picture of a cat face (left)
    items += [rect(150, 92, 150, 126, 10, "#ffd34d", OUT, UW), rect(164, 106, 122, 98, 6, "#bfe3f5", OUT, 4),
              place(U.cat_face(), 225, 160, 1.05),
              path("M225 92 L200 60 L250 60 Z", "none", OUT, 3), circle(225, 58, 5, "#c9a06a", OUT, 3)]
    items.append(skirting("#fffaf3", "#e8d2c0", WHITE))
    defs = ('<linearGradient id="winsky" x1="0%" y1="0%" x2="0%" y2="100%">'
            '<stop offset="0%" stop-color="#8fd3ff"/><stop offset="100%" stop-color="#e3f6ff"/></linearGradient>')
    return "\n".join(items), defs


def book(x, y, w, h, col, lean=0):
    g = [rect(0, -h, w, h, 3, col, OUT, 4), line(3, -h + 8, w - 3, -h + 8, WHITE, 3, opacity=0.7),
         line(3, -12, w - 3, -12, WHITE, 3, opacity=0.7)]
    return group(g, "translate(%d %d) rotate(%d)" % (x, y, lean))


def shelf(x, y, w):
    return "\n".join([rect(x, y, w, 16, 5, U.WOOD, OUT, UW), rect(x + 4, y + 2, w - 8, 4, 2, U.WOOD_L, stroke=None),
                      path("M%d %d L%d %d L%d %d" % (x + 24, y + 16, x + 24, y + 36, x + 44, y + 16), U.WOOD_S, OUT, 4),
                      path("M%d %d L%d %d L%d %d" % (x + w - 24, y + 16, x + w - 24, y + 36, x + w - 44, y + 16), U.WOOD_S, OUT, 4)])


def wall_dots():
    items = [rect(0, 0, W, WALL_END, 0, "#d9f3e6", stroke=None)]
    for j, y in enumerate(range(30, WALL_END, 46)):
        for x in range(-20 + (23 if j % 2 else 0), W + 40, 46):
            if inside(x, y, 9):
                items.append(circle(x, y, 8, "#fffaf0", stroke=None))
    for j, y in enumerate(range(53, WALL_END, 92)):
        for x in range(3 + (46 if j % 2 else 0), W + 40, 92):
            if inside(x, y, 6):
                items.append(circle(x, y, 5, "#b6e6d2", stroke=None))
    items.append(moulding("#fffaf3", "#c8e6d8"))
    # upper shelf: books, goldfish bowl, plant
    items.append(shelf(140, 130, 300))
    items += [book(160, 130, 22, 70, "#ff8a80"), book(184, 130, 20, 60, "#5cb8f2"), book(206, 130, 24, 74, "#ffd34d"),
              book(236, 132, 20, 56, "#b48cf0", -14)]
    # goldfish bowl
    items += [ellipse(330, 98, 42, 34, "#d8f4ff", OUT, UW), path("M292 104 Q330 86 368 104 Q364 128 330 130 Q296 128 292 104 Z", "#8fd3ff", stroke=None, fill_opacity=0.8),
              ellipse(330, 98, 42, 34, "none", OUT, UW), ellipse(330, 66, 24, 5, "#bfe3f5", OUT, 4),
              path("M318 108 q12 -12 22 0 q-10 12 -22 0 z", "#ffa53d", OUT, 3), polygon([(340, 108), (350, 100), (350, 116)], "#ffa53d", OUT, 3),
              circle(323, 106, 1.8, INK, stroke=None), circle(312, 90, 4, WHITE, OUT, 2), circle(306, 78, 3, WHITE, OUT, 2),
              ellipse(310, 84, 8, 4, WHITE, stroke=None, fill_opacity=0.6, transform="rotate(-30 310 84)")]
    # small cactus
    items += [rect(396, 70, 22, 44, 11, "#8fd14f", OUT, 4), capsule2(388, 92, 388, 80), capsule2(426, 86, 426, 74),
              path("M386 112 L428 112 L422 130 L392 130 Z", "#e0855a", OUT, 4), circle(407, 66, 6, "#ff8fbf", OUT, 3)]
    # lower shelf (right): clock, trophy, yarn basket
    items.append(shelf(560, 220, 280))
    items += [circle(620, 170, 40, "#fffaf3", OUT, UW), circle(620, 170, 31, "none", "#ffc4d2", 4),
              line(620, 170, 620, 148, OUT, 5), line(620, 170, 636, 178, OUT, 5), circle(620, 170, 4, OUT, stroke=None),
              polygon([(592, 136), (588, 116), (604, 130)], "#fffaf3", OUT, 4), polygon([(648, 136), (652, 116), (636, 130)], "#fffaf3", OUT, 4),
              rect(600, 206, 40, 14, 5, U.WOOD_S, OUT, 4)]
    # trophy
    items += [path("M700 150 L746 150 Q746 186 723 192 Q700 186 700 150 Z", "#ffd34d", OUT, UW),
              path("M700 158 q-18 0 -14 14 q4 10 18 10", "none", OUT, 5), path("M746 158 q18 0 14 14 q-4 10 -18 10", "none", OUT, 5),
              rect(716, 192, 14, 12, 2, "#f0a824", OUT, 4), rect(704, 204, 38, 14, 4, "#f0a824", OUT, 4),
              polygon(star_points(723, 168, 9, 4), WHITE, stroke=None, fill_opacity=0.8)]
    # yarn balls
    for cx, col in ((790, "#ff8fbf"), (818, "#5cb8f2")):
        items += [circle(cx, 202, 17, col, OUT, 4), path("M%d 192 q10 8 8 22 M%d 188 q-4 12 6 26" % (cx - 10, cx + 2), "none", OUT, 2.5)]
    items.append(path("M826 214 q16 4 14 20 q-4 10 8 14", "none", "#5cb8f2", 4))
    # hanging heart garland (top right)
    pts_ = [(560 + i * 30, 40 + 20 * math.sin(i * math.pi / 9)) for i in range(11)]
    items.append(polyline(pts_, OUT, 3))
    for i, (x, y) in enumerate(pts_[1:-1]):
        col = ("#ff8a80", "#ffd34d", "#5cb8f2", "#b48cf0")[i % 4]
        items.append(place(path("M0 8 C-10 0 -10 -8 -5 -9 C-2 -10 0 -7 0 -5 C0 -7 2 -10 5 -9 C10 -8 10 0 0 8 Z", col, OUT, 3),
                           x, y + 10, 1.0))
    items.append(skirting("#fffaf3", "#c8e6d8", WHITE))
    return "\n".join(items), ""


def capsule2(x1, y1, x2, y2):
    return "\n".join([line(x1, y1, x2, y2, OUT, 18), line(x1, y1, x2, y2, "#8fd14f", 10)])


def wall_stars():
    rnd = random.Random(7)
    items = [rect(0, 0, W, WALL_END, 0, "url(#night)", stroke=None)]
    # soft wallpaper stripes
    for x in range(60, W, 120):
        items.append(rect(x - 30, 0, 60, WALL_END, 0, "#ffffff", stroke=None, fill_opacity=0.05))
    # stars in a loose grid
    for j, y in enumerate(range(60, 320, 56)):
        for i, x in enumerate(range(30 + (40 if j % 2 else 0), W, 80)):
            xx, yy = x + rnd.uniform(-14, 14), y + rnd.uniform(-10, 10)
            if not inside(xx, yy, 14) or yy < 100 or math.hypot(xx - 300, yy - 150) < 80 \
                    or (600 < xx < 770 and 150 < yy < 320) or math.hypot(xx - 150, yy - 250) < 60 \
                    or math.hypot(xx - 820, yy - 110) < 50:
                continue
            k = (i + j) % 3
            if k == 0:
                items.append(polygon(star_points(xx, yy, 11, 5), "#ffd34d", "#f0a824", 3))
            elif k == 1:
                items.append(polygon(star_points(xx, yy, 8, 2.5, 4), "#fff2a8", stroke=None))
            else:
                items.append(circle(xx, yy, 3, "#e3f6ff", stroke=None, fill_opacity=0.8))
    # moon with a sleepy face
    mx, my = 300, 150
    R, r2, off = 58, 50, 30
    outer = [(mx + R * math.cos(math.radians(a)), my + R * math.sin(math.radians(a))) for a in range(60, 301, 6)]
    # inner arc: circle of radius r2 centred off to the right, from the top tip back to the bottom tip
    tip_t, tip_b = outer[-1], outer[0]
    inner = []
    cxi = mx + off
    for k in range(41):
        t = k / 40.0
        a0 = math.atan2(tip_t[1] - my, tip_t[0] - cxi)
        a1 = math.atan2(tip_b[1] - my, tip_b[0] - cxi)
        if a1 < a0:
            a1 += 2 * math.pi
        a = a0 + (a1 - a0) * t
        a = a0 - (2 * math.pi - (a1 - a0)) * t
        rr = math.hypot(tip_t[0] - cxi, tip_t[1] - my)
        inner.append((cxi + rr * math.cos(a), my + rr * math.sin(a)))
    items += [circle(mx, my, 74, "#fff2a8", stroke=None, fill_opacity=0.12), circle(mx, my, 64, "#fff2a8", stroke=None, fill_opacity=0.12),
              polygon(outer + inner[1:-1], "#fff2a8", OUT, UW),
              path("M%d %d q8 6 16 0" % (mx - 34, my - 6), "none", OUT, 4), ellipse(mx - 20, my + 14, 7, 4, BLUSH, stroke=None, fill_opacity=0.6),
              path("M%d %d q5 5 10 0" % (mx - 30, my + 22), "none", OUT, 3)]
    # clouds
    items += [cloud(150, 250, 1.1, "#8a86c6", "#6d69aa"), cloud(820, 110, 0.9, "#8a86c6", "#6d69aa")]
    # fairy lights across the top
    pts_ = [(i * 40, 44 + 28 * math.sin(i * math.pi / 6) ** 2) for i in range(25)]
    items.append(polyline(pts_, "#2a2850", 4))
    cols = ("#ffd34d", "#ff8fbf", "#7ed35a", "#5cb8f2", "#ffa53d")
    for i, (x, y) in enumerate(pts_[1:-1]):
        c = cols[i % 5]
        items += [circle(x, y + 12, 14, c, stroke=None, fill_opacity=0.25), ellipse(x, y + 12, 7, 10, c, OUT, 3),
                  rect(x - 4, y - 1, 8, 6, 2, "#6d69aa", OUT, 2), circle(x - 2, y + 8, 2.2, WHITE, stroke=None)]
    # a framed paw poster (right)
    items += [rect(620, 170, 130, 130, 12, "#b48cf0", OUT, UW), rect(634, 184, 102, 102, 6, "#fff4dc", OUT, 4)]
    items.append(place(paw("#ff8fbf"), 685, 240, 1.0))
    items.append(skirting("#8f8cd6", "#6d69aa", "#b9b6f0"))
    defs = ('<linearGradient id="night" x1="0%" y1="0%" x2="0%" y2="100%">'
            '<stop offset="0%" stop-color="#2f3470"/><stop offset="100%" stop-color="#5b5aa6"/></linearGradient>')
    return "\n".join(items), defs


def paw(col, rim=OUT):
    return "\n".join([ellipse(0, 8, 22, 18, col, rim, 4), ellipse(-22, -14, 8, 10, col, rim, 4), ellipse(-8, -26, 8, 10, col, rim, 4),
                      ellipse(8, -26, 8, 10, col, rim, 4), ellipse(22, -14, 8, 10, col, rim, 4)])


# ================================================================== floors
VP = (480, -420)   # vanishing point of the floor lines


def fx(x_top, y):
    """x of a floor line that crosses y = FLOOR_TOP at x_top, at height y."""
    k = (y - VP[1]) / (FLOOR_TOP - VP[1])
    return VP[0] + (x_top - VP[0]) * k


def floor_shadow():
    return "\n".join([rect(0, FLOOR_TOP, W, 22, 0, "#4a3428", stroke=None, fill_opacity=0.14),
                      rect(0, FLOOR_TOP, W, 10, 0, "#4a3428", stroke=None, fill_opacity=0.12),
                      line(0, FLOOR_TOP + 3, W, FLOOR_TOP + 3, OUT, UW, cap="butt")])


def floor_wood():
    items = [rect(0, FLOOR_TOP, W, H - FLOOR_TOP, 0, "#d99a5b", stroke=None)]
    xs = list(range(-420, W + 440, 64))
    rows = [FLOOR_TOP, 392, 446, 510, 590]
    cols = ("#dca062", "#d2934f", "#e0a86c")
    for r in range(len(rows) - 1):
        y0, y1 = rows[r], rows[r + 1]
        for i in range(len(xs) - 1):
            a, b = xs[i], xs[i + 1]
            items.append(cpoly([(fx(a, y0), y0), (fx(b, y0), y0), (fx(b, y1), y1), (fx(a, y1), y1)],
                               cols[(i * 7 + r * 3) % 3]))
            # grain
            gx = (a + b) / 2 + ((i + r) % 3 - 1) * 8
            ym = (y0 + y1) / 2
            if 12 < fx(gx, y0) < W - 20 and 12 < fx(gx, y1) < W - 20 and y1 - 8 < H:
                items.append(path("M%s %s Q%s %s %s %s" % (f(fx(gx, y0 + 8)), f(y0 + 8), f(fx(gx + 8, ym)), f(ym),
                                                         f(fx(gx, y1 - 8)), f(y1 - 8)), "none", "#b97a40", 2.5, opacity=0.6))
        # staggered butt joints
    for i, a in enumerate(xs):
        items.append(cline(fx(a, FLOOR_TOP), FLOOR_TOP, fx(a, H), H, "#a86d3d", 3, 2))
    for r in range(1, len(rows) - 1):
        y = rows[r]
        for i in range(r % 2, len(xs) - 1, 2):
            a, b = xs[i], xs[i + 1]
            items.append(cline(fx(a, y), y, fx(b, y), y, "#a86d3d", 3, 2))
    # nail dots + sheen
    items.append(rect(0, 470, W, 18, 0, WHITE, stroke=None, fill_opacity=0.08))
    items.append(floor_shadow())
    return "\n".join(items), ""


def floor_tiles():
    items = [rect(0, FLOOR_TOP, W, H - FLOOR_TOP, 0, "#fff4dc", stroke=None)]
    xs = list(range(-480, W + 520, 72))
    rows = [FLOOR_TOP]
    h = 38
    while rows[-1] < H + 20:
        rows.append(rows[-1] + h)
        h *= 1.16
    for r in range(len(rows) - 1):
        y0, y1 = rows[r], rows[r + 1]
        for i in range(len(xs) - 1):
            if (i + r) % 2 == 0:
                a, b = xs[i], xs[i + 1]
                items.append(cpoly([(fx(a, y0), y0), (fx(b, y0), y0), (fx(b, y1), y1), (fx(a, y1), y1)], "#a9dcee"))
    for a in xs:
        items.append(cline(fx(a, FLOOR_TOP), FLOOR_TOP, fx(a, H), H, "#8cc6dc", 2.5, 2))
    for y in rows[1:]:
        if y < H - 2:
            items.append(line(0, y, W, y, "#8cc6dc", 2.5, cap="butt"))
    # glossy reflections
    for x0 in (120, 560):
        items.append(cpoly([(x0, FLOOR_TOP + 20), (x0 + 60, FLOOR_TOP + 20), (x0 + 20, H), (x0 - 60, H)], WHITE, fill_opacity=0.16))
    items.append(floor_shadow())
    return "\n".join(items), ""


def floor_carpet():
    rnd = random.Random(3)
    items = [rect(0, FLOOR_TOP, W, H - FLOOR_TOP, 0, "#c8b4ec", stroke=None)]
    # fluffy pile ticks
    for j, y in enumerate(range(FLOOR_TOP + 20, H, 22)):
        for x in range(10 + (14 if j % 2 else 0), W - 20, 28):
            xx = x + rnd.uniform(-4, 4)
            items.append(path("M%s %s q4 -6 8 0" % (f(xx), f(float(y))), "none", "#b39ee0", 3))
    # round rug with a scalloped edge
    cx, cy, rx, ry = 480, 452, 300, 62
    n = 36
    d = []
    for i in range(n + 1):
        a = math.radians(i * 360.0 / n)
        x, y = cx + rx * math.cos(a), cy + ry * math.sin(a)
        if i == 0:
            d.append("M%s %s" % (f(x), f(y)))
        else:
            am = math.radians((i - 0.5) * 360.0 / n)
            qx, qy = cx + (rx + 26) * math.cos(am), cy + (ry + 10) * math.sin(am)
            d.append("Q%s %s %s %s" % (f(qx), f(qy), f(x), f(y)))
    items += [path(" ".join(d) + " Z", "#ffd9e1", OUT, UW), ellipse(cx, cy, rx - 26, ry - 12, "#ffeaf0", "#ff8fbf", 4),
              ellipse(cx, cy, rx - 60, ry - 26, "none", "#ffc4d2", 4, stroke_dasharray="14 12")]
    for k in (-1, 0, 1):
        items.append(place(paw("#ff8fbf", "#ec6aa3"), cx + k * 120, cy + 2, 0.55, 0))
    items.append(floor_shadow())
    return "\n".join(items), ""


# ================================================================== furniture (256x256 cells)
def furn_cat_tower():
    items = [ellipse(128, 244, 90, 8, "#4a3428", stroke=None, fill_opacity=0.18),
             rect(40, 214, 176, 30, 12, "#c9a06a", OUT, UW), rect(46, 216, 164, 8, 4, "#e5c08c", stroke=None)]
    # sisal posts
    for x, y0, y1 in ((70, 110, 216), (170, 60, 216)):
        items.append(rect(x - 14, y0, 28, y1 - y0, 6, "#e8cf9c", OUT, UW))
        for y in range(int(y0) + 8, int(y1) - 4, 10):
            items.append(line(x - 12, y, x + 12, y + 4, "#c9a871", 3))
    # platforms + cushions
    items += [rect(36, 96, 86, 22, 10, "#ff8fbf", OUT, UW), rect(42, 98, 74, 6, 3, "#ffc6df", stroke=None),
              rect(124, 46, 96, 22, 10, "#5cb8f2", OUT, UW), rect(130, 48, 84, 6, 3, "#a8dcff", stroke=None)]
    # little house box on the right post
    items += [rect(122, 120, 96, 68, 12, "#ffa53d", OUT, UW), ellipse(170, 160, 22, 20, "#8a4a2a", OUT, 4),
              rect(128, 124, 84, 8, 4, "#ffd08a", stroke=None)]
    # dangling toy
    items += [line(60, 118, 60, 160, OUT, 3), circle(60, 168, 10, "#ffd34d", OUT, 4),
              path("M52 166 q8 -6 16 2", "none", "#f0a824", 3)]
    # ears on the top cushion
    items += [polygon([(134, 48), (140, 30), (152, 46)], "#5cb8f2", OUT, 4), polygon([(210, 48), (204, 30), (192, 46)], "#5cb8f2", OUT, 4)]
    return group(items)


def furn_sofa():
    col, sh, li = "#ff8a80", "#e0645c", "#ffc0b8"
    items = [ellipse(128, 236, 110, 10, "#4a3428", stroke=None, fill_opacity=0.18),
             rect(44, 214, 14, 24, 4, U.WOOD_S, OUT, 4), rect(198, 214, 14, 24, 4, U.WOOD_S, OUT, 4),
             # back
             rect(34, 88, 188, 96, 34, sh, OUT, UW), rect(40, 92, 176, 80, 30, col, stroke=None),
             line(128, 98, 128, 172, sh, 4),
             circle(84, 130, 4, sh, stroke=None), circle(172, 130, 4, sh, stroke=None),
             rect(60, 98, 136, 10, 5, li, stroke=None, fill_opacity=0.9),
             # seat
             rect(36, 162, 184, 56, 18, sh, OUT, UW), rect(42, 164, 172, 30, 14, col, stroke=None),
             line(128, 166, 128, 196, sh, 4),
             # arms
             rect(14, 128, 46, 92, 22, col, OUT, UW), rect(20, 132, 20, 8, 4, li, stroke=None),
             rect(196, 128, 46, 92, 22, col, OUT, UW), rect(202, 132, 20, 8, 4, li, stroke=None),
             # throw pillow
             group([rect(-24, -22, 48, 44, 12, "#ffd34d", OUT, 5), place(U.cat_face("#ffd34d", "#f0a824", "#ff8fbf", None), 0, 2, 0.42)],
                   "translate(84 150) rotate(-10)")]
    return group(items)


def furn_toy_chest():
    items = [ellipse(128, 240, 96, 9, "#4a3428", stroke=None, fill_opacity=0.18)]
    # open lid tipped back
    items += [path("M40 118 L216 118 L206 72 Q128 52 50 72 Z", "#c27a45", OUT, UW),
              path("M56 110 L200 110 L194 80 Q128 64 62 80 Z", "#d99a5b", stroke=None)]
    # toys peeking out (behind the front)
    items += [circle(92, 108, 24, "#ff8fbf", OUT, UW), path("M74 98 q18 10 34 -6 M76 116 q16 -8 30 10", "none", OUT, 3),
              line(150, 110, 176, 54, OUT, 12), line(150, 110, 176, 54, "#ffd34d", 5), polygon(star_points(178, 50, 20, 9), "#ffd34d", OUT, 5),
              place(U.cat_face("#b9b2c4", "#9c94aa", "#ffb3b8", None), 132, 104, 0.6)]
    # box
    items += [rect(34, 120, 188, 112, 16, "#b9733f", OUT, UW), rect(40, 124, 176, 96, 12, "#d99a5b", stroke=None),
              rect(40, 126, 176, 10, 5, "#f0bf85", stroke=None),
              rect(34, 150, 188, 14, 0, "#5cb8f2", OUT, 4), rect(34, 196, 188, 14, 0, "#5cb8f2", OUT, 4),
              rect(34, 120, 188, 112, 16, "none", OUT, UW),
              rect(110, 134, 36, 40, 8, "#ffd34d", OUT, 5), place(paw("#f0a824", OUT), 128, 156, 0.42)]
    return group(items)


# ================================================================== wardrobe tabs (112x112)
def tab_frame(selected):
    if selected:
        col, sh, li = "#ff8fbf", "#ec6aa3", "#ffc6df"
    else:
        col, sh, li = "#efe6da", "#d6c9b8", "#fbf7f1"
    y = 6 if selected else 12
    return "\n".join([rect(6, y, 100, 112 - y - 6, 22, sh, OUT, UW), rect(12, y + 3, 88, 112 - y - 22, 18, col, stroke=None),
                      rect(26, y + 8, 60, 7, 3.5, li, stroke=None, fill_opacity=0.9),
                      rect(6, y, 100, 112 - y - 6, 22, "none", OUT, UW)])


def mute(c, on):
    if on:
        return c
    # desaturate toward a warm grey
    r, g, b = int(c[1:3], 16), int(c[3:5], 16), int(c[5:7], 16)
    l = (r * 0.3 + g * 0.59 + b * 0.11)
    mix = lambda v: int(v * 0.25 + (l * 0.85 + 0.15 * 200) * 0.75)
    return "#%02x%02x%02x" % (mix(r), mix(g), mix(b))


def ic_dress(on):
    c, s = mute("#b48cf0", on), mute("#9268d8", on)
    return "\n".join([path("M-12 -34 L-16 -20 L-10 -12 L-30 30 Q0 40 30 30 L10 -12 L16 -20 L12 -34 Q0 -26 -12 -34 Z", c, OUT, 5),
                      path("M-10 -12 L10 -12", "none", s, 6), path("M-22 24 Q0 32 22 24", "none", s, 4),
                      circle(0, -14, 5, mute("#ffd34d", on), OUT, 3),
                      circle(-8, 8, 3, WHITE, stroke=None, fill_opacity=0.7), circle(10, 16, 3, WHITE, stroke=None, fill_opacity=0.7)])


def ic_shirt(on):
    c = mute("#5cb8f2", on)
    return "\n".join([path("M-14 -30 L-34 -18 L-26 -2 L-18 -6 L-18 30 L18 30 L18 -6 L26 -2 L34 -18 L14 -30 Q0 -20 -14 -30 Z", c, OUT, 5),
                      path("M-14 -30 Q0 -14 14 -30", "none", OUT, 4),
                      place(path("M0 6 C-8 0 -8 -6 -4 -7 C-2 -8 0 -6 0 -4 C0 -6 2 -8 4 -7 C8 -6 8 0 0 6 Z", mute("#ff8fbf", on), OUT, 2.5), 0, 6, 1.4)])


def ic_skirt(on):
    c, s = mute("#ff8a80", on), mute("#e0645c", on)
    return "\n".join([rect(-20, -28, 40, 12, 4, s, OUT, 5),
                      path("M-20 -16 L20 -16 L34 26 Q0 34 -34 26 Z", c, OUT, 5),
                      path("M-8 -16 L-14 28 M8 -16 L14 28 M0 -16 L0 30", "none", s, 3.5)])


def ic_ribbon(on):
    c, s = mute("#ff78a6", on), mute("#e05a8a", on)
    return "\n".join([path("M-4 4 L-20 34 L-10 32 L-6 40 L4 8 Z", s, OUT, 4), path("M4 4 L20 34 L10 32 L6 40 L-4 8 Z", s, OUT, 4),
                      path("M0 0 Q-34 -30 -36 -6 Q-34 16 0 0 Z", c, OUT, 5), path("M0 0 Q34 -30 36 -6 Q34 16 0 0 Z", c, OUT, 5),
                      path("M-8 -4 Q-22 -14 -26 -6", "none", s, 3), path("M8 -4 Q22 -14 26 -6", "none", s, 3),
                      ellipse(0, 0, 9, 10, c, OUT, 4)])


def ic_hair(on):
    c, s = mute("#a86d3d", on), mute("#8a5630", on)
    skin = mute("#ffe3cf", on)
    return "\n".join([circle(24, -4, 12, c, OUT, 5),   # side bun
                      circle(-24, -4, 12, c, OUT, 5),
                      circle(0, 4, 28, c, OUT, 5),
                      path("M-22 10 Q-20 32 0 32 Q20 32 22 10 Q22 -4 0 -4 Q-22 -4 -22 10 Z", skin, OUT, 4),
                      path("M-26 6 Q-10 -2 -4 -20 Q4 -4 26 6 Q20 -24 0 -24 Q-20 -24 -26 6 Z", c, stroke=None),
                      path("M-26 6 Q-10 -2 -4 -20 Q4 -4 26 6", "none", OUT, 4),
                      circle(-9, 16, 3, INK, stroke=None), circle(9, 16, 3, INK, stroke=None),
                      ellipse(-16, 23, 4, 2.5, BLUSH, stroke=None, fill_opacity=0.6), ellipse(16, 23, 4, 2.5, BLUSH, stroke=None, fill_opacity=0.6),
                      place(path("M0 0 Q-10 -8 -12 0 Q-10 8 0 0 Q10 -8 12 0 Q10 8 0 0 Z", mute("#ff78a6", on), OUT, 2.5), 16, -20, 1.0),
                      ellipse(-10, -14, 6, 3, WHITE, stroke=None, fill_opacity=0.4)])


TAB_ICONS = [ic_dress, ic_shirt, ic_skirt, ic_ribbon, ic_hair]


def tabs():
    fr = []
    for sel in (False, True):
        for ic in TAB_ICONS:
            dy = 54 if sel else 58
            s = 1.0 if sel else 0.92
            fr.append(group([tab_frame(sel), place(ic(sel), 56, dy, s)]))
    U.ui_sheet("Sprites/Room/tab", 112, 112, 5, 2, fr)


# ================================================================== room buttons (Sprites/Hub/room_*)
def ic_sofa():
    return "\n".join([rect(-28, -22, 56, 30, 12, WHITE, OUT, UW), rect(-34, -2, 68, 24, 8, WHITE, OUT, UW),
                      rect(-40, -8, 16, 32, 8, WHITE, OUT, UW), rect(24, -8, 16, 32, 8, WHITE, OUT, UW),
                      line(-26, 24, -26, 32, OUT, 6), line(26, 24, 26, 32, OUT, 6)])


def ic_roller():
    return "\n".join([rect(-32, -34, 58, 24, 10, WHITE, OUT, UW), rect(-26, -30, 46, 6, 3, "#ff8fbf", stroke=None),
                      path("M26 -22 L36 -22 L36 -2 L0 4 L0 12", "none", OUT, 6),
                      rect(-8, 10, 16, 28, 6, WHITE, OUT, UW),
                      path("M-32 -10 q0 10 6 12", "none", "#ff8fbf", 5)])


def ic_hanger():
    d = "M0 -14 L-36 14 Q-40 22 -30 22 L30 22 Q40 22 36 14 Z"
    return "\n".join([path("M-8 -24 Q-8 -36 2 -36 Q12 -34 10 -24 Q8 -18 0 -14", "none", OUT, 14),
                      path("M-8 -24 Q-8 -36 2 -36 Q12 -34 10 -24 Q8 -18 0 -14", "none", WHITE, 6),
                      path(d, "none", OUT, 16), path(d, "none", WHITE, 6),
                      place(path("M0 0 Q-10 -8 -12 0 Q-10 8 0 0 Q10 -8 12 0 Q10 8 0 0 Z", "#ff8fbf", OUT, 3), 0, 8, 1.1)])


def ic_camera():
    return "\n".join([rect(-14, -28, 28, 14, 5, WHITE, OUT, UW), rect(-36, -18, 72, 48, 12, WHITE, OUT, UW),
                      circle(0, 6, 17, "#a8dcff", OUT, UW), circle(-5, 1, 5, WHITE, stroke=None),
                      rect(20, -12, 10, 6, 3, "#ff8a80", OUT, 3)])


def ic_flip():
    return "\n".join([white("M-36 0 L-14 -20 L-14 -8 L14 -8 L14 -20 L36 0 L14 20 L14 8 L-14 8 L-14 20 Z"),
                      line(0, -34, 0, 34, OUT, 4, stroke_dasharray="6 6")])


def ic_layer(up):
    back = rect(-34, -4, 40, 32, 8, "#cfc3b4", OUT, 5)
    front = rect(-22, -22, 40, 32, 8, WHITE, OUT, 5)
    sq = [back, front] if up else [front, back]
    if not up:
        sq = [rect(-22, -22, 40, 32, 8, "#cfc3b4", OUT, 5), rect(-34, -4, 40, 32, 8, WHITE, OUT, 5)]
    arr = "M26 -34 L40 -14 L32 -14 L32 10 L20 10 L20 -14 L12 -14 Z" if up else "M26 34 L40 14 L32 14 L32 -10 L20 -10 L20 14 L12 14 Z"
    return "\n".join(sq + [white(arr, 4)])


def ic_trash():
    return "\n".join([rect(-24, -14, 48, 46, 8, WHITE, OUT, UW), rect(-32, -26, 64, 12, 5, WHITE, OUT, UW),
                      rect(-10, -34, 20, 10, 4, WHITE, OUT, 4),
                      line(-10, -4, -10, 22, OUT, 4), line(0, -4, 0, 22, OUT, 4), line(10, -4, 10, 22, OUT, 4)])


def ic_cycle():
    out = []
    for rot in (0, 180):
        d = "M-24 -6 A26 26 0 0 1 20 -18"
        out.append(group([path(d, "none", OUT, 18), path(d, "none", WHITE, 8),
                          white("M10 -30 L32 -22 L16 -6 Z", 4)], "rotate(%d)" % rot))
    return "\n".join(out)


def room_buttons():
    cols = {"room_button_cats": (U.ORANGE, U.cat_face(WHITE, "#efe6da", "#ffb3b8", None)),
            "room_button_furniture": (U.GREEN, ic_sofa()),
            "room_button_wallfloor": (U.BLUE, ic_roller()),
            "room_button_wardrobe": (U.PINK, ic_hanger()),
            "room_button_camera": (U.PURPLE, ic_camera()),
            "room_button_back": (U.RED, U.icon_back())}
    for name, (c, ic) in cols.items():
        U.single(HUB + name, 112, 112, U.round_button(112, c, ic, 1.05))
    item = {"room_item_flip": (U.BLUE, ic_flip()), "room_item_front": (U.GREEN, ic_layer(True)),
            "room_item_back": (U.ORANGE, ic_layer(False)), "room_item_remove": (U.RED, ic_trash()),
            "room_item_change": (U.PURPLE, ic_cycle())}
    for name, (c, ic) in item.items():
        U.single(HUB + name, 80, 80, U.round_button(80, c, ic, 1.1))
    # lock mark laid over a list entry: dim plate + padlock (9-slice)
    body = "\n".join([rect(4, 4, 120, 120, 22, "#3a2a22", stroke=None, fill_opacity=0.45),
                      place(U.padlock(U.GOLDC), 64, 64, 1.05)])
    U.single(HUB + "room_unavailable", 128, 128, body, border=[28, 28, 28, 28])
    # list entry frames (the item picture sits inside)
    for name, (c, sh, rim) in {"room_list_entry": ("#fffaf0", "#e8d9c2", "#f1e2c8"),
                               "room_list_entry_selected": ("#fff4c4", "#f0a824", "#ffd34d")}.items():
        body = "\n".join([rect(6, 8, 116, 112, 20, sh, OUT, UW), rect(12, 10, 104, 100, 16, c, stroke=None),
                          rect(18, 16, 92, 88, 12, "none", rim, 4), rect(24, 14, 80, 6, 3, WHITE, stroke=None),
                          rect(6, 8, 116, 112, 20, "none", OUT, UW)])
        U.single(HUB + name, 128, 128, body, border=[36, 36, 36, 36])
    # menu rail behind the room menu buttons (9-slice, vertical)
    body = "\n".join([rect(6, 6, 116, 244, 30, "#e8c48f", OUT, UW), rect(12, 10, 104, 228, 26, "#fff4dc", stroke=None),
                      rect(28, 16, 72, 8, 4, WHITE, stroke=None), rect(6, 6, 116, 244, 30, "none", OUT, UW)])
    U.single(HUB + "room_menu_rail", 128, 256, body, border=[44, 44, 44, 44])


def main():
    walls = [wall_stripes(), wall_dots(), wall_stars()]
    defs = "\n".join(d for _, d in walls if d)
    write("Sprites/Room/wall.svg", sheet(W, H, 3, 1, [b for b, _ in walls], defs))
    sheet_json("Sprites/Room/wall", 3, 1, 3, pivot=(0.5, 0.5), ppu=200)
    floors = [floor_wood(), floor_tiles(), floor_carpet()]
    write("Sprites/Room/floor.svg", sheet(W, H, 3, 1, [b for b, _ in floors]))
    sheet_json("Sprites/Room/floor", 3, 1, 3, pivot=(0.5, 0.5), ppu=200)
    U.ui_sheet("Sprites/Room/furniture", 256, 256, 3, 1, [furn_cat_tower(), furn_sofa(), furn_toy_chest()])
    tabs()
    room_buttons()
    print("room written")


if __name__ == "__main__":
    main()
