#!/usr/bin/env python3
"""Title screen figures: the girl waving (Sprites/Title/girl) and a big teddy bear
(Sprites/Title/bear). UI art, pixelsPerUnit 200, pivot bottom centre.
Run: python3 tools/art/make_title.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import svgkit as K
from svgkit import OUT, WHITE, INK, BLUSH, f, group, svg_doc, write, sprite_json
import make_girl as G

UW = 6
RED, RED_L = "#ff6b6b", "#ffb0b0"


def girl():
    G.W = 5.0                  # drawn 1.2x: 6 px outlines on screen
    s = 1.2
    body = "\n".join([G.top_back(0), G.bottom(0), G.t_top0(wave=True), G.head(0, "happy"), G.accessory(0), G.wave_hand()])
    w, h = 320, 440
    t = "translate(%s %s) scale(%s) translate(%s %s)" % (f(w / 2 - 6), f(h - 4), f(s), f(-G.CX), f(-356))
    sparkles = [K.polygon(K.star_points(x, y, r, r * 0.4, 4, -90), "#fff2a8", OUT, 3) for x, y, r in
                ((276, 70, 12), (300, 118, 7), (36, 120, 9))]
    write("Sprites/Title/girl.svg", svg_doc(w, h, "\n".join([group([body], t)] + sparkles)))
    sprite_json("Sprites/Title/girl", pivot=(0.5, 0.0), ppu=200)


def bear():
    """The stage bear's look, drawn big with the UI outline (6 px)."""
    fur, shade, light = "#c98b55", "#a86d3d", "#f3d2a8"
    s, cx, cy = 3.0, 160, 176
    w = UW

    def p(x, y):
        return cx + x * s, cy + y * s
    items = []
    for ex in (-22, 22):
        items += [K.circle(*p(ex, -40), 11 * s, fur, OUT, w), K.circle(*p(ex, -40), 5.5 * s, light, None)]
    for lx in (-15, 15):       # sitting legs with paw pads facing us
        items += [K.ellipse(*p(lx, 34), 13 * s, 11 * s, fur, OUT, w), K.ellipse(*p(lx, 36), 7 * s, 6 * s, light, None)]
        for dx in (-4, 0, 4):
            items.append(K.circle(*p(lx + dx, 29), 1.6 * s, shade, None))
    items += [K.ellipse(*p(0, 16), 25 * s, 22 * s, fur, OUT, w),
              K.ellipse(*p(6, 20), 16 * s, 16 * s, shade, None, fill_opacity=0.35),
              K.ellipse(*p(0, 20), 13 * s, 12 * s, light, None)]
    for ax, ang in ((-25, 34), (25, -34)):
        x, y = p(ax, 12)
        items.append(K.ellipse(x, y, 8 * s, 12.5 * s, fur, OUT, w, transform="rotate(%d %s %s)" % (ang, f(x), f(y))))
    items += [K.ellipse(*p(0, -18), 31 * s, 26 * s, fur, OUT, w),
              K.ellipse(*p(0, -9), 12.5 * s, 9 * s, light, None),
              K.ellipse(*p(0, -13), 4.5 * s, 3.2 * s, INK, None),
              K.ellipse(*p(-1.5, -14.2), 1.6 * s, 0.9 * s, WHITE, None, fill_opacity=0.8)]
    for ex in (-12, 12):
        items += [K.circle(*p(ex, -22), 4.2 * s, INK, None), K.circle(*p(ex - 1.4, -23.6), 1.5 * s, WHITE, None),
                  K.circle(*p(ex + 1.2, -20.8), 0.7 * s, WHITE, None)]
    x, y = p(-3, -7.5)
    items.append(K.path("M%s %s q%s %s %s 0 q%s %s %s 0" % (f(x - 3), f(y), f(4.5), f(4.5), f(9), f(4.5), f(4.5), f(9)),
                        "none", INK, 4))
    items += [K.ellipse(*p(-21, -11), 5.5 * s, 3.2 * s, BLUSH, None, fill_opacity=0.55),
              K.ellipse(*p(21, -11), 5.5 * s, 3.2 * s, BLUSH, None, fill_opacity=0.55),
              K.ellipse(*p(-11, -33), 8 * s, 4 * s, WHITE, None, fill_opacity=0.4)]
    x, y = p(0, 3)
    items += [K.polygon([(x, y), (x - 12 * s, y - 8 * s), (x - 12 * s, y + 8 * s)], RED, OUT, w),
              K.polygon([(x, y), (x + 12 * s, y - 8 * s), (x + 12 * s, y + 8 * s)], RED, OUT, w),
              K.circle(x, y, 4 * s, RED_L, OUT, w)]
    write("Sprites/Title/bear.svg", svg_doc(320, 320, "\n".join(items)))
    sprite_json("Sprites/Title/bear", pivot=(0.5, 0.0), ppu=200)


if __name__ == "__main__":
    girl()
    bear()
    print("title figures written")
