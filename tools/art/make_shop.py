#!/usr/bin/env python3
"""Shop art (UI at 2x, pixelsPerUnit 200), in Sprites/Shop/: the cat tower with nine cushions,
the draw box sheet, goal shop entry + price plate + buttons, emerald packs, confirmation decoration.
Run: python3 tools/art/make_shop.py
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
from make_title_art import sisal_post, paw_print

S = "Sprites/Shop/"

# Anchor spots of the tower, in px of the 480x800 picture: where a figure's feet stand.
ANCHORS = [(96, 690), (384, 690), (104, 536), (376, 536), (104, 386), (376, 386), (138, 236), (342, 236), (240, 104)]
BOX_SPOT = (240, 694)
CUSHIONS = ["#ff8fbf", "#5cb8f2", "#ffd34d", "#7ed35a", "#b48cf0", "#ffa53d", "#ff8a80", "#4fd1c5", "#ff8fbf"]


def cushion(x, y, col):
    """A round pillow whose top middle is (x, y)."""
    return "\n".join([ellipse(x, y + 8, 54, 16, col, OUT, UW),
                      ellipse(x - 4, y + 3, 40, 7, WHITE, stroke=None, fill_opacity=0.45),
                      circle(x, y + 9, 3.5, OUT, stroke=None, fill_opacity=0.5)])


def plank(x, y, w, h=26):
    return "\n".join([rect(x, y, w, h, 12, U.WOOD, OUT, UW), rect(x + 10, y + 4, w - 20, 6, 3, U.WOOD_L, stroke=None)])


def cat_tower():
    W, H = 480, 800
    items = [ellipse(240, 776, 220, 14, "#4a3428", stroke=None, fill_opacity=0.16)]
    # posts (behind the planks)
    items += [sisal_post(150, 250, 712, 38), sisal_post(330, 250, 712, 38), sisal_post(240, 130, 262, 38)]
    # base
    items += [rect(16, 704, 448, 56, 20, "#c9a06a", OUT, UW), rect(28, 708, 424, 10, 5, "#e5c08c", stroke=None),
              place(paw_print("#b48a55"), 240, 738, 0.5)]
    # side planks
    for y in (560, 410):
        items += [plank(30, y, 160), plank(290, y, 160)]
    # wide plank under the top
    items.append(plank(50, 260, 380))
    # top bed with cat ears
    items += [polygon([(150, 128), (160, 84), (190, 116)], "#b48cf0", OUT, UW), polygon([(330, 128), (320, 84), (290, 116)], "#b48cf0", OUT, UW),
              polygon([(160, 120), (164, 98), (180, 114)], "#ffb3d1", stroke=None), polygon([(320, 120), (316, 98), (300, 114)], "#ffb3d1", stroke=None),
              path("M136 120 Q240 84 344 120 L334 150 Q240 176 146 150 Z", "#b48cf0", OUT, UW),
              path("M156 124 Q240 102 324 124", "none", "#dcc8ff", 7)]
    # dangling toys
    items += [line(60, 586, 60, 640, OUT, 4), circle(60, 652, 13, "#ffd34d", OUT, 5),
              line(420, 436, 420, 486, OUT, 4), place(path("M0 -12 C-14 -12 -18 6 -10 12 L10 12 C18 6 14 -12 0 -12 Z", "#b9b2c4", OUT, 4), 420, 498),
              line(90, 286, 90, 330, OUT, 4), place(path("M-10 0 q0 -16 10 -16 q10 0 10 16 z", "#ff8a80", OUT, 4), 90, 344)]
    # cushions = the anchor spots
    for (x, y), col in zip(ANCHORS, CUSHIONS):
        if (x, y) == ANCHORS[-1]:
            items.append(ellipse(x, y + 30, 82, 16, "#9268d8", OUT, UW))
            items.append(ellipse(x, y + 22, 60, 10, "#c9b6f0", stroke=None))
        else:
            items.append(cushion(x, y, col))
    # the draw box stands on the base middle: a soft spotlight mat
    items.append(ellipse(BOX_SPOT[0], BOX_SPOT[1] + 10, 76, 14, "#fff2a8", "#f0a824", 4))
    write(S + "cat_tower.svg", svg_doc(W, H, "\n".join(items)))
    sprite_json(S + "cat_tower", pivot=(0.5, 0.5), ppu=200)


# ------------------------------------------------------------------ draw box
def box_body(lid_dy=0, lid_rot=0, open_=False):
    col, sh, li = "#ff8fbf", "#ec6aa3", "#ffc6df"
    rib = U.GOLDC
    items = []
    if open_:
        items.append(ellipse(128, 130, 70, 16, "#6e3a5a", OUT, UW))
    # box
    items += [rect(56, 128, 144, 104, 14, sh, OUT, UW), rect(62, 130, 132, 88, 10, col, stroke=None),
              rect(116, 128, 24, 104, 0, rib[0], stroke=None), line(116, 130, 116, 230, OUT, 3.5), line(140, 130, 140, 230, OUT, 3.5),
              rect(56, 128, 144, 104, 14, "none", OUT, UW),
              place(paw_print(li), 88, 182, 0.42), place(paw_print(li), 168, 182, 0.42)]
    # lid with cat ears and a bow
    lid = [polygon([(58, 108), (66, 72), (96, 100)], col, OUT, UW), polygon([(198, 108), (190, 72), (160, 100)], col, OUT, UW),
           polygon([(66, 102), (70, 84), (86, 100)], "#ffe0ea", stroke=None), polygon([(190, 102), (186, 84), (170, 100)], "#ffe0ea", stroke=None),
           rect(46, 98, 164, 36, 12, col, OUT, UW), rect(56, 102, 70, 7, 3.5, li, stroke=None),
           rect(116, 98, 24, 36, 0, rib[0], stroke=None), line(116, 100, 116, 132, OUT, 3.5), line(140, 100, 140, 132, OUT, 3.5),
           rect(46, 98, 164, 36, 12, "none", OUT, UW),
           path("M128 98 Q96 62 92 86 Q92 100 128 98 Z", rib[0], OUT, 5), path("M128 98 Q160 62 164 86 Q164 100 128 98 Z", rib[0], OUT, 5),
           circle(128, 96, 8, rib[1], OUT, 4)]
    items.append(group(lid, "translate(0 %d) rotate(%d 128 116)" % (lid_dy, lid_rot)))
    return "\n".join(items)


def draw_box():
    shadow = ellipse(128, 238, 84, 10, "#4a3428", stroke=None, fill_opacity=0.18)
    fr = [group([shadow, box_body()])]
    fr.append(group([shadow, group([box_body(-6, -4)], "rotate(-7 128 236)"),
                     path("M40 80 q-10 10 0 20 M30 70 q-16 16 0 32", "none", OUT, 4)]))
    fr.append(group([shadow, group([box_body(-8, 5)], "rotate(7 128 236)"),
                     path("M216 80 q10 10 0 20 M226 70 q16 16 0 32", "none", OUT, 4)]))
    glow = "\n".join([U.rays(128, 126, 20, 112, 14, "#fff2a8", 0.7), circle(128, 126, 56, "#fff2a8", stroke=None, fill_opacity=0.45),
                      circle(128, 126, 34, WHITE, stroke=None, fill_opacity=0.6)])
    fr.append(group([glow, shadow, box_body(-40, -12, True),
                     U.sparkle(48, 52, 12, "#fff2a8"), U.sparkle(210, 40, 14, "#fff2a8"), U.sparkle(220, 150, 8, "#fff2a8")]))
    U.ui_sheet(S + "cat_box", 256, 256, 4, 1, fr, pivot=(0.5, 0.5))


# ------------------------------------------------------------------ goal shop
def goal_shop():
    # entry card: near-white so the game's tint (one of six colours) shows; 9-slice
    w, h = 300, 400
    body = "\n".join([rect(6, 10, w - 12, h - 16, 30, "#e6e1dc", OUT, UW), rect(12, 12, w - 24, h - 30, 26, "#ffffff", stroke=None),
                      rect(22, 22, w - 44, h - 50, 18, "none", "#ece6e0", 4),
                      rect(34, 17, w - 68, 7, 3.5, WHITE, stroke=None),
                      rect(6, 10, w - 12, h - 16, 30, "none", OUT, UW),
                      circle(30, 34, 5, "#e6e1dc", stroke=None), circle(w - 30, 34, 5, "#e6e1dc", stroke=None)])
    U.single(S + "goal_entry", w, h, body, border=[56, 56, 56, 56])
    # price plate (the gem icon and price text sit on top)
    body = "\n".join([rect(4, 6, 192, 52, 26, "#5a463c", OUT, UW, fill_opacity=0.85), rect(16, 12, 168, 8, 4, WHITE, stroke=None, fill_opacity=0.2),
                      circle(32, 32, 18, "#3f302a", stroke=None, fill_opacity=0.6)])
    U.single(S + "price_plate", 200, 64, body, border=[56, 28, 32, 28])
    for name, cols in {"button_buy": U.GREEN, "button_choose": U.BLUE, "button_chosen": U.ORANGE, "button_disabled": U.GREYC}.items():
        U.single(S + name, 200, 88, U.wide_button(200, 88, cols, 28), border=[40, 40, 40, 40])
    # chosen mark (a gold tick badge for the entry's corner)
    U.single(S + "chosen_mark", 64, 64, "\n".join([circle(32, 32, 26, U.GOLD_S, OUT, UW), circle(32, 30, 20, U.GOLD, stroke=None),
                                                   place(U.icon_check(), 32, 31, 0.62)]))


# ------------------------------------------------------------------ emerald packs
def emerald_packs():
    rnd = random.Random(4)
    # small pile
    items = [ellipse(128, 210, 96, 16, "#4a3428", stroke=None, fill_opacity=0.16)]
    for x, y, s, r in ((72, 190, 0.75, -20), (184, 192, 0.75, 18), (100, 176, 0.85, -8), (156, 178, 0.85, 10), (128, 150, 1.05, 0),
                       (92, 130, 0.7, -24), (166, 128, 0.72, 22)):
        items.append(place(U.emerald_gem(rot=r), x, y, s))
    items += [U.sparkle(56, 80, 12, "#fffdf8"), U.sparkle(200, 70, 9, "#fffdf8")]
    U.single(S + "emerald_pack_1000", 256, 256, "\n".join(items))
    # big treasure chest overflowing with emeralds
    items = [ellipse(128, 236, 112, 14, "#4a3428", stroke=None, fill_opacity=0.16),
             U.rays(128, 110, 40, 124, 12, "#d8ffe4", 0.6)]
    # lid (open, behind)
    items += [path("M40 120 L216 120 L206 62 Q128 36 50 62 Z", "#b9733f", OUT, UW),
              path("M58 112 L198 112 L192 70 Q128 52 64 70 Z", "#8a4a2a", stroke=None)]
    gems = [(76, 112, 0.7, -20), (108, 100, 0.8, 10), (146, 98, 0.78, -12), (182, 110, 0.7, 16), (92, 124, 0.75, 6), (128, 118, 0.9, 0),
            (166, 124, 0.75, -6), (128, 84, 0.72, 22)]
    for x, y, s, r in gems:
        items.append(place(U.emerald_gem(rot=r), x, y, s))
    items += [rect(32, 128, 192, 100, 16, "#b9733f", OUT, UW), rect(38, 132, 180, 84, 12, "#d99a5b", stroke=None),
              rect(32, 128, 192, 18, 8, U.GOLD, OUT, 5), rect(32, 204, 192, 16, 6, U.GOLD, OUT, 5),
              rect(60, 128, 16, 100, 0, U.GOLD, OUT, 4), rect(180, 128, 16, 100, 0, U.GOLD, OUT, 4),
              rect(32, 128, 192, 100, 16, "none", OUT, UW),
              rect(112, 150, 32, 40, 8, U.GOLD, OUT, 5), circle(128, 166, 5, OUT, stroke=None), line(128, 168, 128, 180, OUT, 4)]
    # spilled gems in front
    for x, y, s, r in ((30, 220, 0.55, -30), (224, 218, 0.6, 24)):
        items.append(place(U.emerald_gem(rot=r), x, y, s))
    items += [U.sparkle(40, 60, 14, "#fffdf8"), U.sparkle(220, 48, 10, "#fffdf8"), U.sparkle(230, 150, 8, "#fffdf8")]
    U.single(S + "emerald_pack_3000", 256, 256, "\n".join(items))


# ------------------------------------------------------------------ confirmation
def confirm():
    # a round badge that sits on the top edge of the confirmation panel: a shopping bag with a star
    items = [circle(80, 82, 70, U.GOLD_S, OUT, UW), circle(80, 78, 62, U.GOLD, stroke=None),
             circle(80, 80, 52, "#fff4dc", OUT, 4),
             place("\n".join([path("M-12 -18 Q-12 -36 0 -36 Q12 -36 12 -18", "none", OUT, 14),
                              path("M-12 -18 Q-12 -36 0 -36 Q12 -36 12 -18", "none", WHITE, 5),
                              path("M-30 -20 L30 -20 L34 32 L-34 32 Z", "#ff8fbf", OUT, UW),
                              polygon(star_points(0, 6, 15, 7), "#ffd34d", OUT, 4)]), 80, 84, 1.0),
             ellipse(52, 36, 14, 6, WHITE, stroke=None, fill_opacity=0.6, transform="rotate(-30 52 36)")]
    U.single(S + "confirm_badge", 160, 160, "\n".join(items))
    # the panel itself: cream with a green top band (9-slice)
    w, h = 320, 240
    body = "\n".join([rect(6, 10, w - 12, h - 16, 30, "#f6e2bb", OUT, UW), rect(12, 12, w - 24, h - 30, 26, "#fff4dc", stroke=None),
                      path("M12 52 L12 38 Q12 12 38 12 L%d 12 Q%d 12 %d 38 L%d 52 Z" % (w - 38, w - 12, w - 12, w - 12), U.GREEN[0], stroke=None),
                      line(12, 52, w - 12, 52, OUT, 4),
                      rect(40, 18, w - 80, 7, 3.5, U.GREEN[2], stroke=None),
                      rect(20, 60, w - 40, h - 88, 18, "none", "#e8c48f", 4),
                      rect(6, 10, w - 12, h - 16, 30, "none", OUT, UW)])
    U.single(S + "confirm_panel", w, h, body, border=[64, 64, 64, 72])


def main():
    cat_tower()
    draw_box()
    goal_shop()
    emerald_packs()
    confirm()
    print("shop written; anchors (px of cat_tower):", ANCHORS)


if __name__ == "__main__":
    main()
