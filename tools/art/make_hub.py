#!/usr/bin/env python3
"""Stage-list (hub) screen art: currencies, stage buttons, paging, advert/reward, message box,
options icons and toggles. UI art at 2x (pixelsPerUnit 200), all in Sprites/Hub/.
No letters or digits: the game lays localized texts and numbers on top.
Run: python3 tools/art/make_hub.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from svgkit import (OUT, WHITE, INK, BLUSH, f, path, circle, ellipse, rect, polygon, polyline, line,
                    group, sheet, svg_doc, write, sheet_json, sprite_json, star_points)
import ui_parts as U
from ui_parts import UW, place, white

HUB = "Sprites/Hub/"


# ------------------------------------------------------------------ currencies
def currencies():
    U.single(HUB + "diamond", 80, 80, place(U.diamond_gem(), 40, 41, 1.0))
    U.single(HUB + "emerald", 80, 80, place(U.emerald_gem(rot=0), 40, 40, 1.0))
    # small versions redrawn with thinner lines so they stay crisp
    U.single(HUB + "diamond_small", 40, 40, place(U.diamond_gem(), 20, 20.5, 0.5))
    U.single(HUB + "emerald_small", 40, 40, place(U.emerald_gem(), 20, 20, 0.5))
    # counter plate: cream pill, a round socket on the left for the gem, a "+" tab on the right
    body = "\n".join([rect(4, 8, 232, 60, 30, "#e8c48f", OUT, UW), rect(10, 10, 220, 46, 24, "#fff4dc", stroke=None),
                      rect(40, 15, 160, 7, 3.5, WHITE, stroke=None),
                      rect(4, 8, 232, 60, 30, "none", OUT, UW),
                      circle(36, 38, 24, "#f6e2bb", "#e8c48f", 4)])
    U.single(HUB + "currency_plate", 240, 72, body, border=[72, 30, 40, 30])
    # small green "+" button that sits on the right end of the plate
    plus = "\n".join([path("M0 -18 L0 18 M-18 0 L18 0", "none", OUT, 22), path("M0 -18 L0 18 M-18 0 L18 0", "none", WHITE, 10)])
    U.single(HUB + "button_plus", 64, 64, U.round_button(64, U.GREEN, plus, 1.4))


# ------------------------------------------------------------------ stage buttons
def stage_tile(cols, content):
    col, shade, light = cols
    items = [rect(6, 8, 116, 114, 26, shade, OUT, UW), rect(12, 10, 104, 98, 22, col, stroke=None),
             rect(28, 16, 72, 9, 4.5, light, stroke=None, fill_opacity=0.9),
             rect(6, 8, 116, 114, 26, "none", OUT, UW)]
    return "\n".join(items + [content])


def stage_buttons():
    # open: the upper half carries the stars (laid on by the game), the lower half a cream plate for the number
    plate = "\n".join([rect(24, 64, 80, 40, 18, "#fff4dc", OUT, 5), rect(32, 68, 64, 6, 3, WHITE, stroke=None)])
    paw_marks = "\n".join([circle(20, 24, 3, WHITE, stroke=None, fill_opacity=0.5), circle(108, 24, 3, WHITE, stroke=None, fill_opacity=0.5)])
    U.single(HUB + "stage_button", 128, 128, stage_tile(U.BLUE, plate + paw_marks))
    U.single(HUB + "stage_button_boss", 128, 128, stage_tile(U.ORANGE, plate + "\n".join([
        polygon([(44, 40), (50, 22), (58, 34), (64, 18), (70, 34), (78, 22), (84, 40)], U.GOLD, OUT, 4)])))
    U.single(HUB + "stage_button_clear", 128, 128, stage_tile(U.GREEN, plate + paw_marks))
    lock = place(U.padlock(("#d9d0c8", "#b6aaa0", "#f1ece6")), 64, 60, 1.0)
    U.single(HUB + "stage_button_locked", 128, 128, stage_tile(("#cfc6bb", "#aba094", "#e8e1d8"), lock))


def page_dots():
    off = circle(16, 17, 9, "#e6d8c8", OUT, 4)
    on = "\n".join([circle(16, 16, 12, U.GOLD_S, OUT, 4), circle(16, 15, 8, U.GOLD, stroke=None), circle(13, 12, 3, WHITE, stroke=None)])
    U.ui_sheet(HUB + "page_dot", 32, 32, 2, 1, [off, on])


def arrows():
    U.single(HUB + "button_prev", 96, 96, U.round_button(96, U.ORANGE, U.icon_arrow_left(), 1.05))
    U.single(HUB + "button_next", 96, 96, U.round_button(96, U.ORANGE, U.icon_arrow_right(), 1.05))


# ------------------------------------------------------------------ advert, reward
def tv_icon():
    return "\n".join([line(-12, -36, 0, -26, OUT, 5), line(12, -36, 0, -26, OUT, 5),
                      rect(-38, -26, 76, 56, 12, WHITE, OUT, UW), rect(-30, -19, 52, 42, 8, "#5cb8f2", OUT, 4),
                      white("M-12 -10 L10 2 L-12 14 Z", 4), circle(31, -10, 3.5, OUT, stroke=None), circle(31, 2, 3.5, OUT, stroke=None)])


def advert():
    ic = "\n".join([tv_icon(), place(U.gift_box(), 26, 24, 0.48)])
    U.single(HUB + "button_ad", 128, 128, U.round_button(128, U.PURPLE, ic, 1.0))


def reward():
    # light burst behind the reward icon (rotate it in the game if wanted)
    body = "\n".join([U.rays(160, 160, 30, 156, 16, "#fff2a8", 0.55), circle(160, 160, 70, "#fff2a8", stroke=None, fill_opacity=0.35),
                      circle(160, 160, 44, "#fffdf8", stroke=None, fill_opacity=0.4)])
    U.single(HUB + "reward_rays", 320, 320, body)
    # confetti strip framing the top of the reward panel
    cols = ("#ff6b6b", "#ffd34d", "#7ed35a", "#5cb8f2", "#b48cf0", "#ff8fbf")
    items = []
    import random
    rnd = random.Random(11)
    for i in range(46):
        x, y = rnd.uniform(20, 460), rnd.uniform(16, 144)
        # keep the middle open for the title
        if 150 < x < 330 and 50 < y < 120:
            continue
        items.append(U.confetti(x, y, i % 4, cols[i % 6], rnd.uniform(0, 180), rnd.uniform(0.8, 1.3)))
    U.single(HUB + "confetti", 480, 160, "\n".join(items))
    U.single(HUB + "gift_box", 128, 128, "\n".join([place(U.gift_box(), 64, 70, 1.45),
                                                   U.sparkle(20, 28, 10, "#fff2a8"), U.sparkle(110, 40, 8, "#fff2a8")]))
    # reward panel: cream panel with a gold rim and a ribbon top (9-slice)
    body = "\n".join([U.panel(320, 280, 32, "#fff4dc", "#f0c36a", "#ffd34d"),
                      U.sparkle(30, 36, 9, "#ffd34d"), U.sparkle(290, 36, 9, "#ffd34d"),
                      U.sparkle(30, 240, 7, "#ffd34d"), U.sparkle(290, 240, 7, "#ffd34d")])
    U.single(HUB + "reward_panel", 320, 280, body, border=[64, 64, 64, 64])


# ------------------------------------------------------------------ message box
def message_box():
    w, h = 320, 240
    items = []
    # cat ears on the top corners (inside the 9-slice corners so they never stretch)
    for x, sgn in ((58, 1), (w - 58, -1)):
        items += [polygon([(x - 28 * sgn, 44), (x - 20 * sgn, 4), (x + 22 * sgn, 34)], "#f6e2bb", OUT, UW),
                  polygon([(x - 18 * sgn, 38), (x - 14 * sgn, 16), (x + 8 * sgn, 32)], "#ffb3b8", stroke=None)]
    items.append(group([U.panel(w, h - 24, 30)], "translate(0 24)"))
    for x in (34, w - 34):
        items.append(circle(x, h - 36, 4, "#e8c48f", stroke=None))
    U.single(HUB + "message_box", w, h, "\n".join(items), border=[90, 90, 90, 60])


# ------------------------------------------------------------------ screen buttons
def shop_icon():
    # a shopping bag with a cat face
    return "\n".join([path("M-14 -20 Q-14 -38 0 -38 Q14 -38 14 -20", "none", OUT, 14), path("M-14 -20 Q-14 -38 0 -38 Q14 -38 14 -20", "none", WHITE, 5),
                      path("M-32 -22 L32 -22 L36 34 L-36 34 Z", WHITE, OUT, UW),
                      polygon([(-22, -8), (-20, -22), (-10, -12)], "#ffb3b8", OUT, 3), polygon([(22, -8), (20, -22), (10, -12)], "#ffb3b8", OUT, 3),
                      circle(-10, 6, 4, INK, stroke=None), circle(10, 6, 4, INK, stroke=None),
                      polygon([(-3, 13), (3, 13), (0, 16)], "#ff8a9a", stroke=None),
                      path("M-7 18 q3.5 4 7 0 q3.5 4 7 0", "none", OUT, 3),
                      ellipse(-20, 16, 5, 3, BLUSH, stroke=None, fill_opacity=0.6), ellipse(20, 16, 5, 3, BLUSH, stroke=None, fill_opacity=0.6)])


def screen_buttons():
    U.single(HUB + "button_options", 112, 112, U.round_button(112, U.BLUE, U.icon_gear(), 1.05))
    U.single(HUB + "button_room", 128, 128, U.round_button(128, U.GREEN, U.icon_house(), 1.05))
    U.single(HUB + "button_shop", 128, 128, U.round_button(128, U.PINK, shop_icon(), 1.05))
    U.single(HUB + "button_close", 80, 80, U.round_button(80, U.RED, U.icon_close(), 1.15))
    U.single(HUB + "button_ok", 80, 80, U.round_button(80, U.GREEN, U.icon_check(), 1.15))


# ------------------------------------------------------------------ options icons (round buttons, 112)
def ic_music():
    return "\n".join([path("M-14 22 L-14 -22 L26 -32 L26 12", "none", OUT, 18), path("M-14 22 L-14 -22 L26 -32 L26 12", "none", WHITE, 7),
                      path("M-14 -12 L26 -22", "none", OUT, 4),
                      ellipse(-24, 24, 13, 10, WHITE, OUT, UW, transform="rotate(-20 -24 24)"),
                      ellipse(16, 14, 13, 10, WHITE, OUT, UW, transform="rotate(-20 16 14)")])


def ic_speaker():
    return "\n".join([white("M-34 -12 L-18 -12 L2 -30 L2 30 L-18 12 L-34 12 Z"),
                      path("M14 -14 Q24 0 14 14", "none", OUT, 14), path("M14 -14 Q24 0 14 14", "none", WHITE, 5),
                      path("M24 -26 Q42 0 24 26", "none", OUT, 14), path("M24 -26 Q42 0 24 26", "none", WHITE, 5)])


def ic_globe():
    return "\n".join([circle(0, 0, 32, "#a8dcff", OUT, UW),
                      path("M-18 -22 Q-6 -20 -8 -8 Q-20 -4 -16 8 Q-26 6 -30 -4 Q-26 -18 -18 -22 Z", "#7ed35a", OUT, 3),
                      path("M6 -30 Q22 -26 28 -12 Q18 -10 16 0 Q24 10 18 22 Q8 20 6 8 Q-2 0 6 -10 Q0 -22 6 -30 Z", "#7ed35a", OUT, 3),
                      path("M-32 0 L32 0 M0 -32 Q-20 0 0 32 M0 -32 Q20 0 0 32", "none", OUT, 2.5, opacity=0.5),
                      circle(0, 0, 32, "none", OUT, UW), ellipse(-12, -18, 8, 4, WHITE, stroke=None, fill_opacity=0.6)])


def ic_credits():
    heart = "M0 30 C-30 10 -34 -6 -28 -16 C-22 -26 -6 -26 0 -12 C6 -26 22 -26 28 -16 C34 -6 30 10 0 30 Z"
    return "\n".join([path(heart, "#ff8fa3", OUT, UW), ellipse(-14, -12, 6, 4, WHITE, stroke=None, fill_opacity=0.7, transform="rotate(-30 -14 -12)"),
                      U.sparkle(26, -26, 9, "#fff2a8"), U.sparkle(-30, 18, 6, "#fff2a8")])


def ic_trophy():
    return "\n".join([path("M-24 -30 L24 -30 Q26 6 0 14 Q-26 6 -24 -30 Z", "#ffd34d", OUT, UW),
                      path("M-24 -22 q-18 0 -14 14 q4 10 16 10", "none", OUT, 6), path("M24 -22 q18 0 14 14 q-4 10 -16 10", "none", OUT, 6),
                      rect(-7, 13, 14, 10, 2, "#f0a824", OUT, 4), rect(-20, 22, 40, 12, 4, "#f0a824", OUT, 4),
                      polygon(star_points(0, -10, 11, 5), WHITE, stroke=None, fill_opacity=0.85),
                      ellipse(-14, -20, 4, 6, WHITE, stroke=None, fill_opacity=0.6)])


def ic_store():
    return "\n".join([path("M-12 -18 Q-12 -36 0 -36 Q12 -36 12 -18", "none", OUT, 14), path("M-12 -18 Q-12 -36 0 -36 Q12 -36 12 -18", "none", WHITE, 5),
                      path("M-30 -20 L30 -20 L34 32 L-34 32 Z", WHITE, OUT, UW),
                      polygon(star_points(0, 6, 17, 8), "#ffd34d", OUT, 4)])


def cloud_shape(col=WHITE):
    return path("M-30 20 Q-44 20 -42 6 Q-40 -8 -26 -6 Q-24 -26 -4 -26 Q14 -28 18 -12 Q36 -16 40 2 Q42 20 26 20 Z", col, OUT, UW)


def ic_cloud(up):
    arr = "M0 -14 L14 2 L6 2 L6 16 L-6 16 L-6 2 L-14 2 Z" if up else "M0 18 L14 2 L6 2 L6 -12 L-6 -12 L-6 2 L-14 2 Z"
    return "\n".join([cloud_shape(), path(arr, "#5cb8f2" if up else "#7ed35a", OUT, 4)])


def options():
    icons = {"icon_music": (U.PINK, ic_music()), "icon_sound": (U.ORANGE, ic_speaker()),
             "icon_language": (U.BLUE, ic_globe()), "icon_credits": (U.RED, ic_credits()),
             "icon_achievements": (U.GOLDC, ic_trophy()), "icon_store": (U.GREEN, ic_store()),
             "icon_cloud_save": (U.BLUE, ic_cloud(True)), "icon_cloud_load": (U.TEAL, ic_cloud(False))}
    for name, (c, ic) in icons.items():
        U.single(HUB + name, 112, 112, U.round_button(112, c, ic, 1.05))
    # toggle switch: 0 off, 1 on
    def toggle(on):
        col, sh = (U.GREEN[0], U.GREEN[1]) if on else ("#d9d0c8", "#b6aaa0")
        kx = 92 if on else 36
        return "\n".join([rect(6, 10, 116, 46, 23, sh, OUT, UW), rect(12, 12, 104, 34, 17, col, stroke=None),
                          rect(6, 10, 116, 46, 23, "none", OUT, UW),
                          circle(kx, 33, 22, "#e9e1d6", OUT, UW), circle(kx, 30, 16, WHITE, stroke=None),
                          ellipse(kx - 6, 24, 6, 3.5, WHITE, stroke=None)])
    U.ui_sheet(HUB + "toggle", 128, 64, 2, 1, [toggle(False), toggle(True)])
    # check box: 0 empty, 1 ticked
    def box(on):
        items = [rect(6, 8, 52, 50, 12, "#e8c48f", OUT, UW), rect(11, 10, 42, 38, 9, "#fffaf0", stroke=None),
                 rect(6, 8, 52, 50, 12, "none", OUT, UW)]
        if on:
            items.append(place(U.icon_check(U.GREEN[0]), 34, 28, 0.9))
        return "\n".join(items)
    U.ui_sheet(HUB + "checkbox", 64, 64, 2, 1, [box(False), box(True)])
    # wide panel-row button for the option rows (9-slice, label on top)
    U.single(HUB + "button_wide_pink", 240, 100, U.wide_button(240, 100, U.PINK, 30), border=[44, 44, 44, 44])
    U.single(HUB + "button_wide_purple", 240, 100, U.wide_button(240, 100, U.PURPLE, 30), border=[44, 44, 44, 44])
    U.single(HUB + "button_wide_grey", 240, 100, U.wide_button(240, 100, U.GREYC, 30), border=[44, 44, 44, 44])


def main():
    currencies()
    stage_buttons()
    page_dots()
    arrows()
    advert()
    reward()
    message_box()
    screen_buttons()
    options()
    print("hub written")


if __name__ == "__main__":
    main()
