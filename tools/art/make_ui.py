#!/usr/bin/env python3
"""Stage user-interface art, drawn at 2x (pixelsPerUnit 200: 1 canvas unit = 2 px).

Writes content/Sprites/Stage/UI/*, content/Sprites/Stage/stage_ready_buttons and
content/Sprites/Level/list_star. No letters anywhere: labels are localized texts.
Run: python3 tools/art/make_ui.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from svgkit import (OUT, WHITE, INK, f, path, circle, ellipse, rect, polygon, polyline, line,
                    group, sheet, svg_doc, write, sheet_json, sprite_json, star_points)

UW = 6   # UI outline width (2x art)
GREEN, GREEN_S, GREEN_L = "#7ed35a", "#5bb03e", "#b4ee8e"
BLUE, BLUE_S, BLUE_L = "#5cb8f2", "#3d94d6", "#a8dcff"
ORANGE, ORANGE_S, ORANGE_L = "#ffa53d", "#e9822a", "#ffd08a"
RED, RED_S, RED_L = "#ff6b6b", "#e04b55", "#ffb0b0"
PURPLE, PURPLE_S, PURPLE_L = "#b48cf0", "#9268d8", "#dcc8ff"
CREAM, CREAM_RIM, CREAM_S = "#fff4dc", "#e8c48f", "#f6e2bb"
GOLD, GOLD_S, GOLD_L = "#ffd34d", "#f0a824", "#fff2a8"
UI = "Sprites/Stage/UI/"


def ui_single(name, w, h, body, border=None, defs="", base=UI):
    write(base + name + ".svg", svg_doc(w, h, body, defs))
    sprite_json(base + name, pivot=(0.5, 0.5), ppu=200, border=border)


def ui_sheet(name, cw, ch, cols, rows, frames, base=UI):
    write(base + name + ".svg", sheet(cw, ch, cols, rows, frames))
    sheet_json(base + name, cols, rows, len(frames), pivot=(0.5, 0.5), ppu=200)


# ------------------------------------------------------------ round buttons
def round_button(size, col, shade, light, icon):
    c = size / 2
    r = c - UW / 2 - 2
    items = [circle(c, c + 4, r, shade, OUT, UW),
             circle(c, c - 2, r - 6, col, stroke=None),
             path("M%s %s A%s %s 0 0 1 %s %s" % (f(c - r * 0.62), f(c - r * 0.42), f(r * 0.7), f(r * 0.7),
                                                f(c + r * 0.62), f(c - r * 0.42)), "none", light, 8, opacity=0.9),
             circle(c, c + 4, r, "none", OUT, UW)]
    return "\n".join(items + [icon(c, c)])


def white_shape(d, w=UW):
    return path(d, WHITE, OUT, w)


def icon_jump(cx, cy):
    d = "M%s %s l30 34 l-16 0 l0 26 l-28 0 l0 -26 l-16 0 z" % (f(cx), f(cy - 40))
    return white_shape(d)


def icon_crouch(cx, cy):
    d = "M%s %s l30 -34 l-16 0 l0 -26 l-28 0 l0 26 l-16 0 z" % (f(cx), f(cy + 40))
    return white_shape(d)


def icon_attack(cx, cy):
    out = []
    for k in (-1, 0, 1):
        d = "M%s %s Q%s %s %s %s" % (f(cx + 24 + k * 16), f(cy - 32 + k * 4), f(cx + 8 + k * 16), f(cy + 6 + k * 2),
                                    f(cx - 22 + k * 16), f(cy + 30 + k * 4))
        out.append(path(d, "none", OUT, 16))
        out.append(path(d, "none", WHITE, 7))
    return "\n".join(out)


def icon_hide(cx, cy):
    # a closed eye with lashes: "I'm hiding"
    d = "M%s %s Q%s %s %s %s" % (f(cx - 32), f(cy - 6), f(cx), f(cy + 26), f(cx + 32), f(cy - 6))
    out = [path(d, "none", OUT, 16), path(d, "none", WHITE, 7)]
    for dx, dy, ex, ey in ((-22, 8, -32, 22), (0, 14, 0, 30), (22, 8, 32, 22)):
        out.append(line(cx + dx, cy + dy, cx + ex, cy + ey, OUT, 14))
        out.append(line(cx + dx, cy + dy, cx + ex, cy + ey, WHITE, 6))
    return "\n".join(out)


def icon_pause(cx, cy):
    return "\n".join([rect(cx - 22, cy - 24, 16, 48, 6, WHITE, OUT, UW - 1),
                      rect(cx + 6, cy - 24, 16, 48, 6, WHITE, OUT, UW - 1)])


def icon_play(cx, cy):
    return white_shape("M%s %s L%s %s L%s %s Z" % (f(cx - 16), f(cy - 28), f(cx + 28), f(cy), f(cx - 16), f(cy + 28)))


def icon_next(cx, cy):
    return "\n".join([white_shape("M%s %s L%s %s L%s %s Z" % (f(cx - 26), f(cy - 24), f(cx + 8), f(cy), f(cx - 26), f(cy + 24))),
                      rect(cx + 10, cy - 24, 14, 48, 5, WHITE, OUT, UW - 1)])


def icon_restart(cx, cy):
    r = 22
    a0, a1 = math.radians(-60), math.radians(220)
    d = "M%s %s A%s %s 0 1 1 %s %s" % (f(cx + r * math.cos(a0)), f(cy + r * math.sin(a0)), r, r,
                                      f(cx + r * math.cos(a1)), f(cy + r * math.sin(a1)))
    tip = (cx + r * math.cos(a0), cy + r * math.sin(a0))
    head = polygon([(tip[0] - 14, tip[1] - 10), (tip[0] + 12, tip[1] - 14), (tip[0] + 4, tip[1] + 12)], WHITE, OUT, UW - 1)
    return "\n".join([path(d, "none", OUT, 18), path(d, "none", WHITE, 8), head])


def icon_list(cx, cy):
    out = []
    for k in (-1, 0, 1):
        out.append(rect(cx - 24, cy + k * 17 - 6, 12, 12, 4, WHITE, OUT, 4))
        out.append(rect(cx - 6, cy + k * 17 - 6, 32, 12, 5, WHITE, OUT, 4))
    return "\n".join(out)


def buttons():
    spec = {"button_jump": (GREEN, GREEN_S, GREEN_L, icon_jump),
            "button_attack": (ORANGE, ORANGE_S, ORANGE_L, icon_attack),
            "button_crouch": (BLUE, BLUE_S, BLUE_L, icon_crouch),
            "button_hide": (PURPLE, PURPLE_S, PURPLE_L, icon_hide)}
    for name, (c, s, l, ic) in spec.items():
        ui_single(name, 128, 128, round_button(128, c, s, l, ic))
    ui_single("button_pause", 96, 96, round_button(96, CREAM, CREAM_RIM, WHITE,
                                                  lambda x, y: group([icon_pause(x, y)], "translate(%s %s) scale(0.8) translate(%s %s)" % (f(x), f(y), f(-x), f(-y)))))
    for name, (c, s, l, ic) in {"button_restart": (ORANGE, ORANGE_S, ORANGE_L, icon_restart),
                                "button_list": (BLUE, BLUE_S, BLUE_L, icon_list),
                                "button_next": (GREEN, GREEN_S, GREEN_L, icon_next),
                                "button_resume": (GREEN, GREEN_S, GREEN_L, icon_play)}.items():
        ui_single(name, 112, 112, round_button(112, c, s, l, ic))
    # wide 9-slice buttons (a label goes on top)
    for name, (c, s, l) in {"button_wide_green": (GREEN, GREEN_S, GREEN_L), "button_wide_blue": (BLUE, BLUE_S, BLUE_L),
                            "button_wide_orange": (ORANGE, ORANGE_S, ORANGE_L)}.items():
        body = "\n".join([rect(4, 8, 232, 84, 30, s, OUT, UW), rect(10, 10, 220, 68, 26, c, stroke=None),
                          rect(26, 16, 188, 14, 7, l, stroke=None, fill_opacity=0.9),
                          rect(4, 8, 232, 84, 30, "none", OUT, UW)])
        ui_single(name, 240, 100, body, border=[44, 44, 44, 44])


# ------------------------------------------------------------ hearts / shields
HEART = "M32 54 C12 42 4 30 4 20 C4 10 12 4 20 4 C26 4 30 8 32 12 C34 8 38 4 44 4 C52 4 60 10 60 20 C60 30 52 42 32 54 Z"


def heart(fill=RED, shade=RED_S, light=RED_L):
    return group([path(HEART, shade, OUT, UW - 1),
                  path(HEART, fill, stroke=None, transform="translate(32 28) scale(0.86) translate(-32 -32)"),
                  ellipse(18, 16, 7, 4.5, WHITE, stroke=None, fill_opacity=0.8, transform="rotate(-30 18 16)"),
                  path(HEART, "none", OUT, UW - 1)], "translate(0 3)")


def heart_broken(k):
    """0 cracked, 1 split, 2 halves falling, 3 grey empty slot."""
    if k == 3:
        return group([path(HEART, "#d9d0c8", "#b6aaa0", UW - 1)], "translate(0 3)")
    crack = "M32 12 L28 22 L35 30 L29 40 L32 54"
    if k == 0:
        return group([heart(), path(crack, "none", OUT, 4)])
    dx, rot, dy = (2, 6, 0) if k == 1 else (3, 11, 4)
    left = "M32 12 C30 8 26 4 20 4 C12 4 4 10 4 20 C4 30 12 42 32 54 L29 40 L35 30 L28 22 Z"
    right = "M32 12 C34 8 38 4 44 4 C52 4 60 10 60 20 C60 30 52 42 32 54 L29 40 L35 30 L28 22 Z"
    return group([
        group([path(left, RED, OUT, UW - 1)], "translate(%d %d) rotate(%d 32 54)" % (-dx, dy, -rot)),
        group([path(right, RED, OUT, UW - 1)], "translate(%d %d) rotate(%d 32 54)" % (dx, dy, rot))],
        "translate(32 32) scale(0.72) translate(-32 -30)")


SHIELD = "M32 4 L56 12 Q58 36 32 60 Q6 36 8 12 Z"


def shield(broken=0):
    if broken == 3:
        return path(SHIELD, "#d9d0c8", "#b6aaa0", UW - 1)
    base = [path(SHIELD, BLUE_S, OUT, UW - 1),
            path("M32 10 L50 16 Q51 34 32 52 Q13 34 14 16 Z", BLUE, stroke=None),
            path("M32 14 L32 48 M20 22 L44 22", "none", WHITE, 5, opacity=0.9),
            ellipse(22, 16, 5, 3, WHITE, stroke=None, fill_opacity=0.8)]
    if broken == 0:
        return group(base + [path(SHIELD, "none", OUT, UW - 1)])
    crack = "M30 4 L36 18 L28 30 L36 42 L32 60"
    if broken == 1:
        return group(base + [path(SHIELD, "none", OUT, UW - 1), path(crack, "none", OUT, 4)])
    left = "M32 4 L8 12 Q6 36 32 60 L28 44 L35 30 L27 18 Z"
    right = "M32 4 L56 12 Q58 36 32 60 L28 44 L35 30 L27 18 Z"
    return group([group([path(left, BLUE, OUT, UW - 1)], "translate(-5 2) rotate(-14 32 60)"),
                  group([path(right, BLUE_S, OUT, UW - 1)], "translate(5 2) rotate(14 32 60)")],
                 "translate(32 32) scale(0.72) translate(-32 -30)")


def hud():
    ui_single("heart", 64, 64, heart())
    ui_sheet("heart_broken", 64, 64, 4, 1, [heart_broken(k) for k in range(4)])
    ui_single("shield", 64, 64, shield())
    ui_sheet("shield_broken", 64, 64, 4, 1, [shield(1), shield(2), group([shield(2)], "translate(0 4)"), shield(3)])
    # coin counter plate (9-slice pill; the coin icon and the number go on top)
    body = "\n".join([rect(4, 6, 192, 52, 26, "#5a463c", OUT, UW, fill_opacity=0.85),
                      rect(14, 12, 172, 10, 5, WHITE, stroke=None, fill_opacity=0.18)])
    ui_single("coin_plate", 200, 64, body, border=[32, 28, 32, 28])


# ------------------------------------------------------------ panels
def panels():
    body = "\n".join([rect(6, 10, 148, 144, 28, CREAM_S, OUT, UW), rect(12, 12, 136, 132, 24, CREAM, stroke=None),
                      rect(20, 20, 120, 116, 18, "none", CREAM_RIM, 4),
                      rect(26, 16, 108, 8, 4, WHITE, stroke=None, fill_opacity=0.9),
                      rect(6, 10, 148, 144, 28, "none", OUT, UW)])
    ui_single("panel", 160, 160, body, border=[48, 48, 48, 48])
    # ribbon banner for box titles (9-slice in the middle)
    body = "\n".join([path("M6 30 L40 30 L40 78 L6 78 L20 54 Z", RED_S, OUT, UW),
                      path("M234 30 L200 30 L200 78 L234 78 L220 54 Z", RED_S, OUT, UW),
                      rect(28, 14, 184, 56, 14, RED, OUT, UW),
                      rect(40, 20, 160, 10, 5, RED_L, stroke=None, fill_opacity=0.8)])
    ui_single("ribbon", 240, 84, body, border=[60, 20, 60, 20])
    # dark translucent backdrop behind boxes
    ui_single("dim", 32, 32, rect(0, 0, 32, 32, 0, "#2a1f1a", stroke=None, fill_opacity=0.55), border=[8, 8, 8, 8])
    # tutorial frame: a wooden frame, the picture shows through the middle
    body = "\n".join([rect(6, 6, 188, 148, 22, "#d99a5b", OUT, UW), rect(28, 28, 144, 104, 10, "#fffdf8", OUT, 4),
                      rect(14, 12, 172, 8, 4, "#f0bf85", stroke=None)]
                     + [circle(x, y, 5, GOLD, OUT, 3) for x, y in ((17, 17), (183, 17), (17, 143), (183, 143))])
    ui_single("tutorial_frame", 200, 160, body, border=[44, 44, 44, 44])


# ------------------------------------------------------------ countdown
def digit_paths(ch):
    return {
        "3": ["M-34 -52 Q-10 -74 18 -66 Q44 -56 34 -30 Q26 -12 2 -10 Q34 -8 40 18 Q44 50 10 62 Q-18 70 -40 50"],
        "2": ["M-36 -40 Q-26 -70 6 -70 Q40 -68 38 -36 Q36 -12 -36 58 L42 58"],
        "1": ["M-26 -44 L6 -66 L6 60", "M-22 60 L34 60"],
        "G": ["M40 -44 Q18 -70 -8 -66 Q-48 -58 -48 0 Q-48 62 -2 64 Q34 66 42 30 L42 10 L6 10"],
        "O": ["M0 -66 Q46 -66 46 0 Q46 66 0 66 Q-46 66 -46 0 Q-46 -66 0 -66 Z"],
    }[ch]


def glyph(ch, cx, cy, col, shade):
    out = []
    for d in digit_paths(ch):
        t = "translate(%s %s)" % (f(cx), f(cy))
        out.append(path(d, "none", OUT, 44, transform=t))
        out.append(path(d, "none", shade, 30, transform="translate(%s %s)" % (f(cx), f(cy + 3))))
        out.append(path(d, "none", col, 26, transform=t))
        out.append(path(d, "none", WHITE, 6, transform="translate(%s %s)" % (f(cx - 3), f(cy - 4)), opacity=0.55))
    return "\n".join(out)


def countdown():
    cw, ch = 320, 192
    fr = [glyph("3", 160, 96, ORANGE, ORANGE_S), glyph("2", 160, 96, BLUE, BLUE_S), glyph("1", 160, 96, GREEN, GREEN_S),
          group([glyph("G", 92, 96, GOLD, GOLD_S), glyph("O", 226, 96, GOLD, GOLD_S),
                 polygon(star_points(300, 28, 14, 5, 4), WHITE, OUT, 3)])]
    ui_sheet("countdown", cw, ch, 4, 1, fr)


# ------------------------------------------------------------ stars, stamps
def star(cx, cy, r, full):
    pts = star_points(cx, cy, r, r * 0.5)
    if not full:
        return group([polygon(pts, "#d9d0c8", OUT, UW), polygon(star_points(cx, cy + 3, r * 0.7, r * 0.35), "#c6bbb2", stroke=None)])
    return group([polygon(pts, GOLD_S, OUT, UW), polygon(star_points(cx, cy - 2, r * 0.84, r * 0.42), GOLD, stroke=None),
                  ellipse(cx - r * 0.25, cy - r * 0.3, r * 0.16, r * 0.09, WHITE, stroke=None, fill_opacity=0.9),
                  polygon(pts, "none", OUT, UW)])


def stars():
    ui_sheet("clear_star", 160, 160, 2, 1, [star(80, 84, 70, False), star(80, 84, 70, True)])
    ui_sheet("star_small", 48, 48, 2, 1, [star(24, 25, 20, False), star(24, 25, 20, True)])
    # stage list stars: 96x32 px images, frame s-1 shows s gold stars of 3
    fr = []
    for s in (1, 2, 3):
        fr.append(group([group([star(16 + 32 * i, 17, 13, i < s)], "") for i in range(3)]))
    write("Sprites/Level/list_star.svg", sheet(96, 32, 1, 3, [group([x]) for x in fr]))
    sheet_json("Sprites/Level/list_star", 1, 3, 3, pivot=(0.5, 0.5), ppu=200)


def stamp():
    c, r = 80, 70
    red = "#e8474f"
    items = []
    # scalloped outer edge
    pts = []
    for i in range(48):
        a = math.radians(i * 7.5)
        rr = r if i % 2 == 0 else r - 5
        pts.append((c + rr * math.cos(a), c + rr * math.sin(a)))
    items.append(polygon(pts, "#fff4f0", red, 5))
    items.append(circle(c, c, r - 14, "none", red, 4))
    items.append(circle(c, c, r - 22, "none", red, 2.5))
    # blank band for the localized label
    items.append(rect(c - r + 4, c + 4, 2 * r - 8, 30, 8, red, stroke=None))
    items.append(rect(c - r + 4, c + 4, 2 * r - 8, 30, 8, "none", "#b8303a", 3))
    items.append(polygon(star_points(c, c - 20, 22, 10), red, stroke=None))
    items.append(polygon(star_points(c - 34, c - 14, 7, 3), red, stroke=None))
    items.append(polygon(star_points(c + 34, c - 14, 7, 3), red, stroke=None))
    ui_single("stamp", 160, 160, "\n".join(items))
    # empty slot (mission not cleared)
    ui_single("stamp_slot", 160, 160, "\n".join([circle(c, c, r - 4, "none", "#d9c9b8", 5), circle(c, c, r - 18, "none", "#e6d8c8", 3)]))


def ready_buttons():
    """stage_ready_buttons: 0 shield off, 1 claw off, 2 shield on, 3 claw on."""
    def tile(on, icon):
        col, sh = (GREEN, GREEN_S) if on else ("#e9e1d6", "#cfc3b4")
        items = [rect(6, 10, 116, 112, 24, sh, OUT, UW), rect(12, 12, 104, 96, 20, col, stroke=None), icon,
                 rect(6, 10, 116, 112, 24, "none", OUT, UW)]
        if on:
            items.append(circle(106, 24, 16, WHITE, OUT, 5))
            items.append(polyline([(98, 24), (104, 30), (114, 18)], GREEN_S, 6))
        return group(items)
    shield_icon = group([shield()], "translate(64 62) scale(1.2) translate(-32 -32)")
    claw_icon = group([icon_attack(64, 62)])
    fr = [tile(False, shield_icon), tile(False, claw_icon), tile(True, shield_icon), tile(True, claw_icon)]
    write("Sprites/Stage/stage_ready_buttons.svg", sheet(128, 128, 4, 1, fr))
    sheet_json("Sprites/Stage/stage_ready_buttons", 4, 1, 4, pivot=(0.5, 0.5), ppu=200)


if __name__ == "__main__":
    buttons()
    hud()
    panels()
    countdown()
    stars()
    stamp()
    ready_buttons()
    print("ui written")
