#!/usr/bin/env python3
"""The six goal objects at the finish line: the girl of each goal on a wooden board.

Each goal is a 2-frame sheet (idle bob), world art at 100 px per unit, pivot
bottom centre. The girls are the room's skin drawings (make_girl.py) at half
size with a doubled outline, so they stay recognisable as skins 1..6.
Run: python3 tools/art/make_goals.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import svgkit as K
from svgkit import OUT, WHITE, f, group, sheet, write, sheet_json
import make_girl as G

CW, CH = 220, 240
S = 0.5                      # girl drawing scale (240x360 cell -> 120x180)
BOARD_TOP = CH - 4 - 14 - 26
WOOD, WOOD_L, WOOD_S = "#d99a5b", "#f0bf85", "#b87940"


def board():
    return "\n".join([
        K.rect(22, CH - 18 - 4, 12, 18, 3, WOOD_S), K.rect(CW - 34, CH - 18 - 4, 12, 18, 3, WOOD_S),
        K.rect(10, BOARD_TOP, CW - 20, 26, 10, WOOD),
        K.rect(18, BOARD_TOP + 4, CW - 36, 6, 3, WOOD_L, stroke=None),
        K.circle(26, BOARD_TOP + 15, 2.5, WOOD_S, stroke=None), K.circle(CW - 26, BOARD_TOP + 15, 2.5, WOOD_S, stroke=None),
    ])


def figure(body, k, feet=352, squash=True):
    """Place a 240x360 girl drawing on the board; frame k=1 is the bob (a little squashed)."""
    sx, sy = (1.0, 1.0) if k == 0 else (1.025, 0.975)
    t = "translate(%s %s) scale(%s %s) translate(%s %s)" % (
        f(CW / 2), f(BOARD_TOP + 2), f(S * sx), f(S * sy), f(-G.CX), f(-feet))
    return group([body], t)


def zz(k):
    items = []
    for i, (x, y, s) in enumerate(((150, 42, 1.0), (166, 24, 0.75))):
        y -= 4 * k
        d = "M%s %s l%s 0 l%s %s l%s 0" % (f(x), f(y), f(12 * s), f(-12 * s), f(12 * s), f(12 * s))
        items.append(K.path(d, "none", OUT, 7.5 * s))
        items.append(K.path(d, "none", "#8fd3ff", 3.5 * s))
    return "\n".join(items)


def cushion():
    return "\n".join([
        K.path("M40 %s Q40 %s 110 %s Q180 %s 180 %s Q180 %s 110 %s Q40 %s 40 %s Z" % (
            BOARD_TOP - 4, BOARD_TOP - 40, BOARD_TOP - 42, BOARD_TOP - 40, BOARD_TOP - 4,
            BOARD_TOP + 4, BOARD_TOP + 6, BOARD_TOP + 4, BOARD_TOP - 4), "#c3b1ea"),
        K.path("M50 %s Q110 %s 170 %s" % (BOARD_TOP - 6, BOARD_TOP + 2, BOARD_TOP - 6), "none", "#a995d8", 6),
        K.ellipse(78, BOARD_TOP - 30, 16, 5, WHITE, stroke=None, fill_opacity=0.45),
        K.circle(40, BOARD_TOP - 6, 7, "#ffd34d"), K.circle(180, BOARD_TOP - 6, 7, "#ffd34d"),
    ])


def goal(n, k):
    G.W = 8.0                  # 8 px at half size = the world art's 4 px outline
    items = [board()]
    if n == 1:
        items.append(cushion())
        body = G.skin_sleep("sleep", sitting=True)
        items.append(figure(body, k, feet=330))
        items.append(zz(k))
    else:
        items.append(K.ellipse(CW / 2, BOARD_TOP + 2, 44, 5, "#a86d3d", stroke=None, fill_opacity=0.5))
        items.append(figure(G.skin(n), k))
    return "\n".join(items)


def main():
    for n in range(1, 7):
        rel = "Sprites/Goals/goal%d" % n
        write(rel + ".svg", sheet(CW, CH, 2, 1, [goal(n, 0), goal(n, 1)]))
        sheet_json(rel, 2, 1, 2, pivot=(0.5, 0.0), ppu=100)
    print("goals written")


if __name__ == "__main__":
    main()
