#!/usr/bin/env python3
"""Title screen art (UI at 2x, pixelsPerUnit 200), in Sprites/Title/:
logo (shapes, not text), cat tree, tumbling cat sheet (Cat1's look), background, play button,
label plate. (The girl and the bear are drawn by make_title.py.)
Run: python3 tools/art/make_title_art.py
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
import make_cats as mc

T = "Sprites/Title/"


# ------------------------------------------------------------------ logo
def logo():
    W, H = 1120, 400
    base = 318
    cols = [("#ffa53d", "#e9822a"), ("#ff8fbf", "#ec6aa3"), ("#7ed35a", "#5bb03e"), ("#5cb8f2", "#3d94d6"),
            ("#ffd34d", "#f0a824"), ("#b48cf0", "#9268d8"), ("#ff6b6b", "#e04b55")]
    letters = []   # (centre-line strokes, colour index); baseline y = 0, x-height 100, ascender 176
    x = 36
    cx = x + 84
    a0, a1 = math.radians(-40), math.radians(40)
    letters.append((["M%s %s A84 86 0 1 0 %s %s" % (f(cx + 84 * math.cos(a0)), f(-90 + 86 * math.sin(a0)),
                                                    f(cx + 84 * math.cos(a1)), f(-90 + 86 * math.sin(a1)))], 0))
    x += 196

    def bowl(bx):
        return "M%s -52 A46 50 0 0 0 %s -52 A46 50 0 0 0 %s -52 Z" % (f(bx + 92.0), f(bx + 0.0), f(bx + 92.0))
    letters.append(([bowl(x), "M%s -100 L%s 0" % (f(x + 94.0), f(x + 94.0))], 1))
    x += 150
    letters.append((["M%s -150 L%s -26 Q%s 0 %s 0" % (f(x + 26.0), f(x + 26.0), f(x + 26.0), f(x + 56.0)),
                     "M%s -96 L%s -96" % (f(x + 0.0), f(x + 58.0))], 2))
    x += 92
    letters.append(([bowl(x), "M%s -176 L%s 0" % (f(x + 94.0), f(x + 94.0))], 3))
    x += 152
    letters.append(([bowl(x), "M%s -100 L%s 0" % (f(x + 94.0), f(x + 94.0))], 4))
    x += 150
    letters.append((["M%s -84 Q%s -100 %s -100 Q%s -100 %s -74 Q%s -52 %s -50 Q%s -48 %s -24 Q%s 0 %s 0 Q%s 0 %s -16" % tuple(
        f(x + v) for v in (74.0, 60.0, 40.0, 6.0, 8.0, 10.0, 40.0, 76.0, 76.0, 74.0, 38.0, 16.0, 2.0))], 5))
    x += 124
    hx = x
    letters.append((["M%s -176 L%s 0" % (f(x + 6.0), f(x + 6.0)),
                     "M%s -56 Q%s -100 %s -100 Q%s -100 %s -58 L%s 0" % tuple(f(x + v) for v in (6.0, 8.0, 46.0, 84.0, 84.0, 84.0))], 6))
    tr = "translate(0 %d)" % base
    items = []
    # soft cream halo behind everything
    for paths_, ci in letters:
        for d in paths_:
            items.append(path(d, "none", "#fffdf8", 72, transform=tr))
    # cat ears on the C (their halo now, the ears themselves between the outline and colour layers)
    ccx, ccy = 36 + 84, base - 90
    ears = []
    for ang, tilt in ((-128, -22), (-76, 18)):
        ex, ey = ccx + 84 * math.cos(math.radians(ang)), ccy + 86 * math.sin(math.radians(ang))
        ears.append(group([polygon([(-34, 16), (0, -62), (34, 16)], "#ffa53d", OUT, 10),
                           polygon([(-18, 6), (0, -38), (18, 6)], "#ffb3b8", stroke=None)],
                          "translate(%s %s) rotate(%s)" % (f(ex), f(ey), f(float(tilt)))))
        items.append(place(polygon([(-44, 22), (0, -76), (44, 22)], "#fffdf8", "#fffdf8", 16), ex, ey, 1.0, tilt))
    # a striped ginger tail curling up out of the h
    tail = "M%s %s Q%s %s %s %s Q%s %s %s %s" % tuple(f(float(v)) for v in (
        hx + 84, base - 4, hx + 150, base - 4, hx + 148, base - 80, hx + 146, base - 150, hx + 184, base - 158))
    items += [path(tail, "none", "#fffdf8", 56), path(tail, "none", OUT, 36), path(tail, "none", "#ffa53d", 20),
              circle(hx + 184, base - 158, 10, "#fff1dc", stroke=None)]
    for (tx, ty) in ((hx + 140, base - 30), (hx + 147, base - 84), (hx + 156, base - 136)):
        items.append(line(tx - 12, ty - 4, tx + 12, ty + 4, "#d4692a", 6, cap="butt"))
    for layer in ("out", "ears", "shade", "col", "gloss"):
        if layer == "ears":
            items += ears
            continue
        for paths_, ci in letters:
            col, sh = cols[ci]
            for d in paths_:
                if layer == "out":
                    items.append(path(d, "none", OUT, 56, transform="translate(0 %d)" % (base + 4)))
                    items.append(path(d, "none", OUT, 56, transform=tr))
                elif layer == "shade":
                    items.append(path(d, "none", sh, 36, transform="translate(0 %d)" % (base + 4)))
                elif layer == "col":
                    items.append(path(d, "none", col, 34, transform="translate(0 %d)" % (base - 1)))
                else:
                    items.append(path(d, "none", WHITE, 6, transform="translate(-4 %d)" % (base - 10), opacity=0.45))
    # a little face inside the C
    fx0, fy0 = ccx + 8, ccy + 4
    items += [ellipse(fx0 - 20, fy0 - 6, 7, 9, INK, stroke=None), ellipse(fx0 + 12, fy0 - 6, 7, 9, INK, stroke=None),
              circle(fx0 - 22, fy0 - 9, 3, WHITE, stroke=None), circle(fx0 + 10, fy0 - 9, 3, WHITE, stroke=None),
              polygon([(fx0 - 8, fy0 + 6), (fx0, fy0 + 6), (fx0 - 4, fy0 + 10)], "#ff8a9a", OUT, 2),
              path("M%s %s q5 5 10 0 q5 5 10 0" % (f(fx0 - 14.0), f(fy0 + 12.0)), "none", OUT, 3.5),
              ellipse(fx0 - 34, fy0 + 10, 8, 5, BLUSH, stroke=None, fill_opacity=0.6),
              ellipse(fx0 + 26, fy0 + 10, 8, 5, BLUSH, stroke=None, fill_opacity=0.6)]
    items += [U.sparkle(1070, 60, 20, "#fff2a8"), U.sparkle(1030, 118, 11, "#fff2a8"), U.sparkle(30, 330, 12, "#fff2a8")]
    write(T + "logo.svg", svg_doc(W, H, "\n".join(items)))
    sprite_json(T + "logo", ppu=200)


# ------------------------------------------------------------------ cat tree (tall tower the cat jumps from)
def sisal_post(x, y0, y1, w=34):
    items = [rect(x - w / 2, y0, w, y1 - y0, 8, "#e8cf9c", OUT, UW)]
    for y in range(int(y0) + 10, int(y1) - 6, 12):
        items.append(line(x - w / 2 + 3, y, x + w / 2 - 3, y + 5, "#c9a871", 3.5))
    return "\n".join(items)


def platform(x, y, w, col, light, h=30):
    return "\n".join([rect(x, y, w, h, 14, col, OUT, UW), rect(x + 8, y + 4, w - 16, 7, 3.5, light, stroke=None)])


def paw_print(col):
    return "\n".join([ellipse(0, 8, 20, 16, col, stroke=None), ellipse(-20, -12, 7, 9, col, stroke=None), ellipse(-7, -24, 7, 9, col, stroke=None),
                      ellipse(7, -24, 7, 9, col, stroke=None), ellipse(20, -12, 7, 9, col, stroke=None)])


def cat_tree():
    W, H = 400, 900
    items = [ellipse(200, 884, 170, 12, "#4a3428", stroke=None, fill_opacity=0.16)]
    items.append(sisal_post(110, 520, 850))
    items.append(sisal_post(290, 300, 850))
    items.append(sisal_post(200, 120, 624))
    items.append(platform(24, 840, 352, "#c9a06a", "#e5c08c", 40))
    # cubby house
    items += [rect(190, 640, 170, 140, 18, "#ffa53d", OUT, UW), rect(198, 646, 154, 10, 5, "#ffd08a", stroke=None),
              ellipse(275, 720, 44, 42, "#8a4a2a", OUT, UW), ellipse(275, 730, 36, 26, "#6e3a20", stroke=None)]
    items.append(platform(176, 620, 200, "#5cb8f2", "#a8dcff"))
    items.append(platform(30, 500, 180, "#ff8fbf", "#ffc6df"))
    items.append(platform(220, 290, 160, "#7ed35a", "#b4ee8e"))
    # dangling toys
    items += [line(60, 530, 60, 600, OUT, 4), circle(60, 612, 14, "#ffd34d", OUT, 5), path("M50 608 q10 -8 20 2", "none", "#f0a824", 4),
              line(350, 320, 350, 380, OUT, 4), place(path("M0 -12 C-14 -12 -18 6 -10 12 L10 12 C18 6 14 -12 0 -12 Z", "#b9b2c4", OUT, 4), 350, 392),
              line(350, 404, 362, 414, OUT, 3)]
    # top perch: a round bed with cat ears
    items += [polygon([(108, 116), (118, 74), (146, 104)], "#b48cf0", OUT, UW), polygon([(292, 116), (282, 74), (254, 104)], "#b48cf0", OUT, UW),
              polygon([(118, 108), (122, 88), (136, 104)], "#ffb3d1", stroke=None), polygon([(282, 108), (278, 88), (264, 104)], "#ffb3d1", stroke=None),
              path("M90 110 Q200 70 310 110 L300 150 Q200 178 100 150 Z", "#b48cf0", OUT, UW),
              path("M112 116 Q200 92 288 116", "none", "#dcc8ff", 8),
              ellipse(200, 150, 104, 18, "#9268d8", OUT, UW)]
    items += [place(paw_print("#e5c08c"), 90, 862, 0.5), place(paw_print("#e5c08c"), 310, 862, 0.5)]
    write(T + "cat_tree.svg", svg_doc(W, H, "\n".join(items)))
    sprite_json(T + "cat_tree", pivot=(0.5, 0.0), ppu=200)


# ------------------------------------------------------------------ tumbling cat (Cat1)
def cat_fall():
    cat = mc.Cat(mc.CATS["Cat1"])
    H = mc.HIP
    PE = mc.PAW_END
    poses = [
        # 0 leap off the tree: stretched out, happy
        (mc.pose(rot=-10, eyes="happy", mouth="open",
                 legs={"fn": [H["fn"], (-30, -40), (-44, -48)], "ff": [H["ff"], (-22, -44), (-36, -54)],
                       "bn": [H["bn"], (40, -18), (56, -12)], "bf": [H["bf"], (48, -20), (64, -16)]},
                 tail=((40, -46), (74, -50), (84, -76))), 0),
        # 1 tumbling forward, surprised
        (mc.pose(eyes="wide", mouth="o", ears=(20, 20),
                 legs={"fn": [H["fn"], (-28, -14), (-36, -4)], "ff": [H["ff"], (-16, -12), (-22, 0)],
                       "bn": [H["bn"], (38, -14), (44, -2)], "bf": [H["bf"], (46, -16), (56, -6)]},
                 tail=((40, -46), (70, -64), (60, -96))), 80),
        # 2 upside down, legs flailing
        (mc.pose(eyes="wide", mouth="open", ears=(30, 30),
                 legs={"fn": [H["fn"], (-32, -20), (-42, -30)], "ff": [H["ff"], (-14, -6), (-10, 6)],
                       "bn": [H["bn"], (34, -4), (30, 8)], "bf": [H["bf"], (48, -20), (60, -26)]},
                 tail=((40, -46), (64, -70), (84, -86))), 170),
        # 3 righted, paws down, ready to land
        (mc.pose(rot=-8, eyes="fierce", mouth="open", ears=(16, 16),
                 legs={"fn": [H["fn"], (-24, -12), (-30, PE + 2)], "ff": [H["ff"], (-12, -12), (-16, PE + 2)],
                       "bn": [H["bn"], (34, -14), (40, PE + 2)], "bf": [H["bf"], (44, -16), (52, PE + 2)]},
                 tail=((40, -46), (62, -84), (48, -110)), extra="sparkle"), 0),
    ]
    fr = []
    for p, rot in poses:
        g = cat.draw(p)
        fr.append(group([g], "translate(128 128) rotate(%d) scale(1.45) translate(-80 -98)" % rot))
    for k in (1, 2):   # speed lines on the tumbling frames
        fr[k] = "\n".join([fr[k]] + [line(60 + 40 * i, 20 + 6 * i, 60 + 40 * i, 44 + 6 * i, "#fffdf8", 6) for i in range(4)])
    U.ui_sheet(T + "cat_fall", 256, 256, 4, 1, fr)


# ------------------------------------------------------------------ background: a sunny park
def tree(x, y, s, leaf=("#7ed35a", "#5bb03e", "#b4ee8e")):
    c, sh, li = leaf
    items = [path("M-14 0 L-10 -90 Q0 -100 10 -90 L14 0 Z", "#b97a40", OUT, UW),
             path("M-2 -60 Q-24 -78 -34 -96", "none", OUT, 14), path("M-2 -60 Q-24 -78 -34 -96", "none", "#b97a40", 6),
             circle(-50, -120, 52, sh, OUT, UW), circle(50, -124, 50, sh, OUT, UW), circle(0, -168, 62, sh, OUT, UW),
             circle(-48, -126, 44, c, stroke=None), circle(48, -130, 42, c, stroke=None), circle(0, -174, 54, c, stroke=None),
             circle(-18, -196, 18, li, stroke=None, fill_opacity=0.8), circle(40, -150, 10, li, stroke=None, fill_opacity=0.8)]
    for ax, ay in ((-40, -140), (24, -120), (-6, -200), (54, -170)):
        items.append(circle(ax, ay, 8, "#ff6b6b", OUT, 3))
    return place("\n".join(items), x, y, s)


def bush(x, y, s, col=("#8fd14f", "#6cb43a")):
    c, sh = col
    d = "M-70 0 Q-80 -40 -40 -44 Q-30 -80 6 -70 Q40 -86 56 -50 Q84 -44 74 0 Z"
    return place("\n".join([path(d, sh, OUT, UW), path("M-60 -8 Q-66 -36 -36 -38 Q-26 -70 6 -62 Q36 -76 50 -44 Q72 -38 64 -8 Z", c, stroke=None)]), x, y, s)


def flower(x, y, col):
    items = [line(0, 0, 0, -26, "#5bb03e", 5)]
    for i in range(5):
        a = math.radians(i * 72)
        items.append(circle(9 * math.cos(a), -30 + 9 * math.sin(a), 7, col, OUT, 3))
    items.append(circle(0, -30, 5, "#ffd34d", OUT, 2.5))
    return place("\n".join(items), x, y)


def background():
    W, H = 1920, 1080
    rnd = random.Random(5)
    items = [rect(0, 0, W, H, 0, "url(#tsky)", stroke=None),
             circle(1600, 190, 150, "#fff2a8", stroke=None, fill_opacity=0.25), circle(1600, 190, 110, "#fff2a8", stroke=None, fill_opacity=0.35),
             circle(1600, 190, 78, "#ffe27a", "#ffd34d", 8)]
    for cx, cy, s in ((260, 170, 1.6), (820, 110, 1.1), (1220, 260, 1.3), (1830, 420, 0.9)):
        d = "M-40 10 Q-46 -8 -26 -10 Q-22 -30 0 -28 Q18 -38 30 -18 Q48 -16 44 4 Q46 14 30 14 L-30 14 Q-42 16 -40 10 Z"
        items.append(place(path(d, WHITE, "#bfe3f5", 3), cx, cy, s * 1.6))
    items.append(path("M0 640 Q300 480 640 580 Q980 680 1300 540 Q1620 420 1920 560 L1920 1080 L0 1080 Z", "#b8e0c8", stroke=None))
    items.append(path("M0 720 Q380 600 760 700 Q1140 790 1520 660 Q1760 600 1920 660 L1920 1080 L0 1080 Z", "#8ccf8a", stroke=None))
    for x, y, s in ((200, 700, 0.8), (1480, 680, 0.9), (1720, 650, 0.7)):
        items.append(tree(x, y, s, ("#6cc36a", "#4fa64e", "#a6e08f")))
    items.append(path("M0 820 Q480 760 960 800 Q1440 840 1920 780 L1920 1080 L0 1080 Z", "#7ed35a", OUT, UW))
    items.append(path("M0 840 Q480 782 960 822 Q1440 862 1920 802", "none", "#b4ee8e", 10, opacity=0.8))
    for x in range(-20, W + 40, 70):
        yb = 810 + 14 * math.sin(x / 300.0)
        items.append(path("M%d %s L%d %s L%d %s L%d %s L%d %s Z" % (x - 18, f(yb), x - 18, f(yb - 96), x, f(yb - 116), x + 18, f(yb - 96), x + 18, f(yb)),
                          "#fffaf0", OUT, 5))
    items.append(rect(-10, 736, W + 20, 16, 6, "#fffaf0", OUT, 5))
    items.append(rect(-10, 776, W + 20, 16, 6, "#fffaf0", OUT, 5))
    items.append(path("M700 1090 Q820 960 900 880 Q930 850 920 826 L1000 826 Q990 850 1020 880 Q1100 960 1220 1090 Z", "#f2d7a6", OUT, UW))
    for k in range(7):
        items.append(ellipse(960 + rnd.uniform(-60, 60), 930 + 22 * k, 14, 7, "#e0bd84", stroke=None))
    items += [bush(120, 900, 1.4), bush(560, 880, 1.0), bush(1380, 890, 1.1), bush(1820, 910, 1.5)]
    for i in range(34):
        x = rnd.uniform(30, 1890)
        if 700 < x < 1220:
            continue
        items.append(flower(x, rnd.uniform(950, 1060), ("#ff8fbf", "#ffffff", "#ffd34d", "#b48cf0", "#ff8a80")[i % 5]))
    for i in range(40):
        x, y = rnd.uniform(0, W), rnd.uniform(860, 1070)
        items.append(path("M%s %s l6 -18 l6 14 l6 -18 l6 22" % (f(x), f(y)), "none", "#5bb03e", 4))
    defs = ('<linearGradient id="tsky" x1="0%" y1="0%" x2="0%" y2="100%">'
            '<stop offset="0%" stop-color="#8fd3ff"/><stop offset="100%" stop-color="#e3f6ff"/></linearGradient>')
    write(T + "background.svg", svg_doc(W, H, "\n".join(items), defs))
    sprite_json(T + "background", ppu=200)


# ------------------------------------------------------------------ play button and label plate
def play_button():
    tri = white("M-20 -34 L36 0 L-20 34 Z", 7)
    body = U.round_button(240, U.GREEN, group([tri, path("M-20 -34 L36 0 L-20 34 Z", "none", OUT, 7)]), 1.0)
    write(T + "button_play.svg", svg_doc(240, 240, body))
    sprite_json(T + "button_play", ppu=200)
    body = "\n".join([rect(6, 10, 388, 76, 38, "#3a2a22", stroke=None, fill_opacity=0.35),
                      rect(6, 6, 388, 76, 38, "#fffaf0", OUT, UW), rect(30, 14, 340, 10, 5, WHITE, stroke=None),
                      place(paw_print("#ffd08a"), 44, 46, 0.55), place(paw_print("#ffd08a"), 356, 46, 0.55)])
    write(T + "label_plate.svg", svg_doc(400, 96, body))
    sprite_json(T + "label_plate", ppu=200, border=[72, 40, 72, 40])


def main():
    logo()
    cat_tree()
    cat_fall()
    background()
    play_button()
    print("title art written")


if __name__ == "__main__":
    main()
