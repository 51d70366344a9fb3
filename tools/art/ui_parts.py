"""Shared pieces for the menu-screen art (hub, room, shop, title), drawn at 2x.

Icons are drawn in a local box centred on (0, 0) that spans about -40..40 and are
placed with place(icon, cx, cy, scale). Buttons follow the stage UI: base colour,
darker bottom lip, top gloss, 6 px outline, white icons with an outline rim.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from svgkit import (OUT, WHITE, INK, BLUSH, f, path, circle, ellipse, rect, polygon, polyline, line,
                    group, sheet, svg_doc, write, sheet_json, sprite_json, star_points)

UW = 6
GREEN = ("#7ed35a", "#5bb03e", "#b4ee8e")
BLUE = ("#5cb8f2", "#3d94d6", "#a8dcff")
ORANGE = ("#ffa53d", "#e9822a", "#ffd08a")
RED = ("#ff6b6b", "#e04b55", "#ffb0b0")
PURPLE = ("#b48cf0", "#9268d8", "#dcc8ff")
PINK = ("#ff8fbf", "#ec6aa3", "#ffc6df")
TEAL = ("#4fd1c5", "#2fb0a6", "#a8f0e8")
GOLDC = ("#ffd34d", "#f0a824", "#fff2a8")
CREAMC = ("#fff4dc", "#e8c48f", "#ffffff")
GREYC = ("#e9e1d6", "#cfc3b4", "#fbf7f1")
CREAM, CREAM_RIM, CREAM_S = "#fff4dc", "#e8c48f", "#f6e2bb"
GOLD, GOLD_S, GOLD_L = GOLDC
DIAMOND = ("#6fd8ff", "#3aa8e8", "#d8f6ff")
EMERALD = ("#4fd67a", "#25a856", "#c4f7d4")
WOOD, WOOD_S, WOOD_L = "#d99a5b", "#b97a40", "#f0bf85"


def place(svg, cx, cy, s=1.0, rot=0):
    t = "translate(%s %s)" % (f(float(cx)), f(float(cy)))
    if rot:
        t += " rotate(%s)" % f(float(rot))
    if s != 1.0:
        t += " scale(%s)" % f(float(s))
    return group([svg], t)


def single(rel, w, h, body, border=None, pivot=(0.5, 0.5), defs=""):
    write(rel + ".svg", svg_doc(w, h, body, defs))
    sprite_json(rel, pivot=pivot, ppu=200, border=border)


def ui_sheet(rel, cw, ch, cols, rows, frames, pivot=(0.5, 0.5), defs=""):
    write(rel + ".svg", sheet(cw, ch, cols, rows, frames, defs))
    sheet_json(rel, cols, rows, len(frames), pivot=pivot, ppu=200)


# ------------------------------------------------------------------ buttons
def round_button(size, cols, icon=None, icon_scale=1.0):
    col, shade, light = cols
    c = size / 2
    r = c - UW / 2 - 2
    items = [circle(c, c + 3, r - 1, shade, OUT, UW),
             circle(c, c - 2, r - 7, col, stroke=None),
             path("M%s %s A%s %s 0 0 1 %s %s" % (f(c - r * 0.62), f(c - r * 0.42), f(r * 0.7), f(r * 0.7),
                                                f(c + r * 0.62), f(c - r * 0.42)), "none", light, max(5, size / 16), opacity=0.9),
             circle(c, c + 3, r - 1, "none", OUT, UW)]
    if icon:
        items.append(place(icon, c, c, icon_scale * size / 128.0))
    return "\n".join(items)


def square_button(w, h, cols, icon=None, icon_scale=1.0, r=24, icon_dy=-2):
    col, shade, light = cols
    items = [rect(4, 6, w - 8, h - 10, r, shade, OUT, UW),
             rect(10, 9, w - 20, h - 24, r - 5, col, stroke=None),
             rect(r, 14, w - 2 * r, 8, 4, light, stroke=None, fill_opacity=0.9),
             rect(4, 6, w - 8, h - 10, r, "none", OUT, UW)]
    if icon:
        items.append(place(icon, w / 2, h / 2 + icon_dy, icon_scale * min(w, h) / 128.0))
    return "\n".join(items)


def wide_button(w, h, cols, r=None):
    """9-slice pill button (label goes on top)."""
    col, shade, light = cols
    r = r or (h - 16) * 0.38
    return "\n".join([rect(4, 8, w - 8, h - 12, r, shade, OUT, UW),
                      rect(10, 10, w - 20, h - 28, r - 4, col, stroke=None),
                      rect(r, 16, w - 2 * r, 12, 6, light, stroke=None, fill_opacity=0.9),
                      rect(4, 8, w - 8, h - 12, r, "none", OUT, UW)])


def panel(w, h, r=28, body=CREAM, shade=CREAM_S, rim=CREAM_RIM):
    return "\n".join([rect(6, 10, w - 12, h - 16, r, shade, OUT, UW),
                      rect(12, 12, w - 24, h - 28, r - 4, body, stroke=None),
                      rect(20, 20, w - 40, h - 44, r - 10, "none", rim, 4),
                      rect(r, 16, w - 2 * r, 8, 4, WHITE, stroke=None, fill_opacity=0.9),
                      rect(6, 10, w - 12, h - 16, r, "none", OUT, UW)])


def white(d, w=UW, **kw):
    return path(d, WHITE, OUT, w, **kw)


def white_stroke(d, wi=10, rim=UW):
    return "\n".join([path(d, "none", OUT, wi + 2 * rim), path(d, "none", WHITE, wi)])


# ------------------------------------------------------------------ icons (local, about -40..40)
def icon_arrow_left():
    return white("M-30 0 L4 -32 L4 -14 L30 -14 L30 14 L4 14 L4 32 Z")


def icon_arrow_right():
    return white("M30 0 L-4 -32 L-4 -14 L-30 -14 L-30 14 L-4 14 L-4 32 Z")


def icon_back():
    # a curved "go back" arrow
    d = "M22 26 Q30 -14 -6 -14"
    return "\n".join([path(d, "none", OUT, 26), path(d, "none", WHITE, 14),
                      white("M-8 -34 L-34 -14 L-8 6 Z")])


def icon_close():
    d = "M-22 -22 L22 22 M22 -22 L-22 22"
    return "\n".join([path(d, "none", OUT, 26), path(d, "none", WHITE, 14)])


def icon_check(col=WHITE):
    d = "M-26 0 L-8 18 L26 -18"
    return "\n".join([path(d, "none", OUT, 26), path(d, "none", col, 14)])


def gear_points(r_out, r_in, n=8):
    p = []
    for i in range(n * 4):
        a = math.radians(i * 360.0 / (n * 4) - 90 + 360.0 / (n * 8))
        r = r_out if (i % 4) in (1, 2) else r_in
        p.append((r * math.cos(a), r * math.sin(a)))
    return p


def icon_gear():
    return "\n".join([polygon(gear_points(36, 27), WHITE, OUT, UW), circle(0, 0, 11, "#cfc3b4", OUT, UW - 1)])


def icon_house():
    return "\n".join([rect(-24, -6, 48, 36, 5, WHITE, OUT, UW),
                      path("M-36 -2 L0 -32 L36 -2", "none", OUT, 20), path("M-36 -2 L0 -32 L36 -2", "none", "#ff8a80", 8),
                      rect(-8, 8, 16, 22, 4, "#d99a5b", OUT, 4),
                      rect(18, -34, 10, 16, 2, "#ff8a80", OUT, 4),
                      path("M-6 -12 q6 -6 12 0 q-6 8 -12 0 z", "#ff8fa3", stroke=None)])


def cat_face(fur="#f7a24f", shade="#e3843a", inner="#ffb3b8", stripe="#d4692a", s=1.0, eyes="open"):
    items = [polygon([(-30, -10), (-28, -40), (-8, -26)], fur, OUT, 5),
             polygon([(30, -10), (28, -40), (8, -26)], fur, OUT, 5),
             polygon([(-25, -16), (-24, -32), (-13, -24)], inner, stroke=None),
             polygon([(25, -16), (24, -32), (13, -24)], inner, stroke=None),
             ellipse(0, 2, 36, 30, shade, OUT, 5), ellipse(-1, -1, 32, 26, fur, stroke=None)]
    if stripe:
        items += [path("M-6 -27 L-4 -18 M6 -27 L4 -18 M0 -28 L0 -17", "none", stripe, 4)]
    items.append(ellipse(0, 2, 36, 30, "none", OUT, 5))
    if eyes == "happy":
        items += [path("M-20 0 q6 -8 12 0", "none", INK, 4), path("M8 0 q6 -8 12 0", "none", INK, 4)]
    else:
        items += [ellipse(-13, 0, 5.5, 7, INK, stroke=None), ellipse(13, 0, 5.5, 7, INK, stroke=None),
                  circle(-15, -3, 2.2, WHITE, stroke=None), circle(11, -3, 2.2, WHITE, stroke=None)]
    items += [polygon([(-4, 9), (4, 9), (0, 13)], "#ff8a9a", OUT, 2),
              path("M-8 16 q4 4 8 0 q4 4 8 0", "none", OUT, 3),
              ellipse(-22, 12, 6, 3.5, BLUSH, stroke=None, fill_opacity=0.55),
              ellipse(22, 12, 6, 3.5, BLUSH, stroke=None, fill_opacity=0.55),
              ellipse(-14, -16, 8, 4, WHITE, stroke=None, fill_opacity=0.4)]
    return group(items, "scale(%s)" % f(float(s))) if s != 1.0 else group(items)


def padlock(body=GOLDC, s=1.0):
    col, shade, light = body
    d = "M-16 -4 L-16 -18 Q-16 -36 0 -36 Q16 -36 16 -18 L16 -4"
    items = [path(d, "none", OUT, 16), path(d, "none", "#c9c2cf", 7),
             rect(-26, -8, 52, 42, 10, shade, OUT, UW - 1), rect(-21, -5, 42, 32, 7, col, stroke=None),
             rect(-18, -2, 22, 5, 2.5, light, stroke=None, fill_opacity=0.9),
             rect(-26, -8, 52, 42, 10, "none", OUT, UW - 1),
             circle(0, 10, 5.5, OUT, stroke=None), path("M0 12 L0 22", "none", OUT, 5)]
    return group(items, "scale(%s)" % f(float(s)) if s != 1.0 else None)


def diamond_gem(s=1.0, cols=DIAMOND):
    col, shade, light = cols
    outline = [(-36, -10), (-20, -30), (20, -30), (36, -10), (0, 34)]
    items = [polygon(outline, shade, OUT, UW),
             polygon([(-30, -10), (-17, -25), (17, -25), (30, -10), (0, 26)], col, stroke=None),
             polygon([(-30, -10), (30, -10), (0, 26)], shade, stroke=None, fill_opacity=0.45),
             polygon([(-12, -10), (12, -10), (0, 26)], col, stroke=None),
             polygon([(-17, -25), (-6, -10), (-30, -10)], light, stroke=None, fill_opacity=0.8),
             polygon([(-6, -25), (6, -25), (0, -12)], light, stroke=None, fill_opacity=0.6),
             line(-34, -10, 34, -10, OUT, 3), polyline([(-20, -30), (-10, -10), (0, 34)], OUT, 2.5),
             polyline([(20, -30), (10, -10), (0, 34)], OUT, 2.5), polyline([(-10, -10), (0, -30), (10, -10)], OUT, 2.5),
             polygon(outline, "none", OUT, UW),
             polygon(star_points(24, -30, 9, 3, 4), WHITE, stroke=None)]
    return group(items, "scale(%s)" % f(float(s)) if s != 1.0 else None)


def emerald_gem(s=1.0, cols=EMERALD, rot=0):
    col, shade, light = cols
    oct_ = [(-16, -34), (16, -34), (30, -18), (30, 18), (16, 34), (-16, 34), (-30, 18), (-30, -18)]
    inner = [(-9, -20), (9, -20), (16, -10), (16, 10), (9, 20), (-9, 20), (-16, 10), (-16, -10)]
    items = [polygon(oct_, shade, OUT, UW), polygon(inner, col, stroke=None)]
    for (x0, y0), (x1, y1) in zip(oct_, inner):
        items.append(line(x0 * 0.92, y0 * 0.92, x1, y1, OUT, 2.5))
    items += [polygon([(-16, -34), (16, -34), (9, -20), (-9, -20)], light, stroke=None, fill_opacity=0.85),
              polygon([(-30, -18), (-16, -34), (-9, -20), (-16, -10)], col, stroke=None),
              polygon([(-30, -18), (-30, 18), (-16, 10), (-16, -10)], light, stroke=None, fill_opacity=0.45),
              polygon(inner, "none", OUT, 2.5),
              rect(-10, -14, 6, 20, 3, WHITE, stroke=None, fill_opacity=0.6),
              polygon(oct_, "none", OUT, UW),
              polygon(star_points(22, -30, 9, 3, 4), WHITE, stroke=None)]
    t = []
    if rot:
        t.append("rotate(%s)" % f(float(rot)))
    if s != 1.0:
        t.append("scale(%s)" % f(float(s)))
    return group(items, " ".join(t) if t else None)


def gift_box(s=1.0, box=PINK, ribbon=GOLDC):
    col, shade, light = box
    rc, rs, rl = ribbon
    items = [
        # bow loops
        path("M0 -18 Q-30 -44 -30 -24 Q-28 -14 0 -18 Z", rc, OUT, 5),
        path("M0 -18 Q30 -44 30 -24 Q28 -14 0 -18 Z", rc, OUT, 5),
        rect(-30, -6, 60, 40, 6, shade, OUT, UW - 1), rect(-25, -6, 50, 34, 4, col, stroke=None),
        rect(-36, -20, 72, 18, 6, col, OUT, UW - 1), rect(-30, -17, 30, 5, 2.5, light, stroke=None, fill_opacity=0.9),
        rect(-7, -20, 14, 18, 0, rc, stroke=None), rect(-7, -2, 14, 36, 0, rc, stroke=None),
        line(-7, -2, -7, 32, OUT, 3), line(7, -2, 7, 32, OUT, 3), line(-7, -19, -7, -3, OUT, 3), line(7, -19, 7, -3, OUT, 3),
        rect(-30, -6, 60, 40, 6, "none", OUT, UW - 1),
        rect(-36, -20, 72, 18, 6, "none", OUT, UW - 1),
        circle(0, -18, 6, rs, OUT, 4)]
    return group(items, "scale(%s)" % f(float(s)) if s != 1.0 else None)


def sparkle(x, y, r, col=WHITE, rim=True):
    pts_ = star_points(x, y, r, r * 0.32, 4)
    return polygon(pts_, col, OUT if rim else None, 3) if rim else polygon(pts_, col, stroke=None)


def rays(cx, cy, r0, r1, n, col, opacity=0.6, width_deg=None):
    out = []
    wd = width_deg or 360.0 / n / 2
    for i in range(n):
        a = math.radians(i * 360.0 / n)
        b = math.radians(i * 360.0 / n + wd)
        out.append(polygon([(cx + r0 * math.cos(a), cy + r0 * math.sin(a)), (cx + r1 * math.cos(a), cy + r1 * math.sin(a)),
                            (cx + r1 * math.cos(b), cy + r1 * math.sin(b)), (cx + r0 * math.cos(b), cy + r0 * math.sin(b))],
                           col, stroke=None, fill_opacity=opacity))
    return "\n".join(out)


def confetti(x, y, kind, col, rot=0, s=1.0):
    if kind == 0:
        sh = rect(-7, -4, 14, 8, 2, col, OUT, 3)
    elif kind == 1:
        sh = circle(0, 0, 6, col, OUT, 3)
    elif kind == 2:
        sh = polygon(star_points(0, 0, 9, 4), col, OUT, 3)
    else:
        sh = path("M-9 0 q4 -7 9 0 q4 7 9 0", "none", OUT, 8) + path("M-9 0 q4 -7 9 0 q4 7 9 0", "none", col, 4)
    return place(sh, x, y, s, rot)
