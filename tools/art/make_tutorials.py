#!/usr/bin/env python3
"""Tutorial pictures shown by the stage hints: one framed illustration per action.

Sheet Sprites/Stage/tutorials: 1600x520, 4 x 2 cells of 400x260, UI art (ppu 200),
frames in action order: 0 jump, 1 attack, 2 crouch, 3 boss attack, 4 turn, 5 hide,
6 super jump, 7 arrow sign. The actors are the game's own drawings: their frames are
read from the committed SVG sheets and placed here (run the other generators first).
No letters anywhere. Run: python3 tools/art/make_tutorials.py
"""
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(__file__))
import svgkit as K
from svgkit import OUT, WHITE, f, group, sheet, write, sheet_json, CONTENT

CW, CH = 400, 260
UW = 6
GROUND = 196                       # grass surface line inside a picture
IX0, IY0, IX1, IY1 = 20, 20, 380, 240   # picture window inside the frame
GOLD, GOLD_L = "#ffd34d", "#fff2a8"
GREEN = "#7ed35a"
CREAM, CREAM_RIM = "#fff4dc", "#e8c48f"

_cache = {}


def _load(rel):
    if rel not in _cache:
        root = ET.parse(os.path.join(CONTENT, rel + ".svg")).getroot()
        for el in root.iter():
            if "}" in el.tag:
                el.tag = el.tag.split("}", 1)[1]
        _cache[rel] = root
    return _cache[rel]


def frame_of(rel, cols=1, rows=1, i=0):
    """The drawing of frame i of a sheet (or the whole single sprite), in cell coordinates."""
    root = _load(rel)
    if cols == 1 and rows == 1:
        return "\n".join(ET.tostring(c, encoding="unicode") for c in root)
    cw, ch = int(root.get("width")) // cols, int(root.get("height")) // rows
    want = "translate(%d %d)" % ((i % cols) * cw, (i // cols) * ch)
    for c in root:
        if c.get("transform") == want:
            return "\n".join(ET.tostring(g, encoding="unicode") for g in c)
    raise KeyError("%s frame %d" % (rel, i))


def place(drawing, x, y, s=1.0, flip=False, px=0.0, py=0.0, rot=0):
    """Place a drawing so that its point (px, py) lands on (x, y), scaled (and mirrored)."""
    sx = -s if flip else s
    t = "translate(%s %s)" % (f(float(x)), f(float(y)))
    if rot:
        t += " rotate(%s)" % f(float(rot))
    t += " scale(%s %s) translate(%s %s)" % (f(sx), f(s), f(-px), f(-py))
    return group([drawing], t)


# actors (pivot points: bottom centre of the feet / base)
def cat(i, x, y=GROUND, s=0.75, flip=True):
    return place(frame_of("Sprites/Cats/Cat1/cat", 8, 4, i), x, y, s, flip, 80, 156)


def dog(i, x, y=GROUND, s=0.75, flip=False):
    return place(frame_of("Sprites/Enemies/dog", 5, 2, i), x, y, s, flip, 80, 156)


def tile(i, x, y, s=0.6):
    return place(frame_of("Sprites/Stage/tiles", 8, 4, i), x, y, s)


def ground(x0=IX0, x1=IX1, gap=None):
    """A row of grass tiles with its surface on GROUND; gap = (xa, xb) leaves a pit."""
    items = []
    size = 60
    x = x0
    while x < x1:
        if gap and gap[0] <= x < gap[1]:
            x += size
            continue
        left = gap and x == gap[1]
        right = gap and x + size == gap[0]
        items.append(tile(0 if left else 2 if right else 1, x, GROUND - 8 * 0.6))
        x += size
    return "\n".join(items)


# ------------------------------------------------------------ frame and sky
def background():
    return "\n".join([
        K.rect(IX0, IY0, IX1 - IX0, IY1 - IY0, 14, "url(#tut_sky)", stroke=None),
        cloud(80, 58, 1.0), cloud(300, 44, 0.8), cloud(210, 84, 0.6),
    ])


def cloud(x, y, s):
    return group([K.circle(-18, 4, 12, WHITE, stroke=None, fill_opacity=0.9),
                  K.circle(0, -4, 16, WHITE, stroke=None, fill_opacity=0.9),
                  K.circle(20, 4, 12, WHITE, stroke=None, fill_opacity=0.9),
                  K.rect(-30, 2, 62, 14, 7, WHITE, stroke=None, fill_opacity=0.9)],
                 "translate(%s %s) scale(%s)" % (f(x), f(y), f(s)))


def frame_band():
    outer = "M32 6 L368 6 Q394 6 394 32 L394 228 Q394 254 368 254 L32 254 Q6 254 6 228 L6 32 Q6 6 32 6 Z"
    inner = "M34 20 L366 20 Q380 20 380 34 L380 226 Q380 240 366 240 L34 240 Q20 240 20 226 L20 34 Q20 20 34 20 Z"
    return "\n".join([
        K.path(outer + " " + inner, CREAM, None, fill_rule="evenodd"),
        K.path("M34 13 L366 13 Q387 13 387 34 L387 226 Q387 247 366 247 L34 247 Q13 247 13 226 L13 34 Q13 13 34 13 Z",
               "none", CREAM_RIM, 3),
        K.path(outer, "none", OUT, UW), K.path(inner, "none", OUT, UW - 1),
    ])


def picture(content):
    return "\n".join([background()] + content + [frame_band()])


# ------------------------------------------------------------ helpers
def arrow(x, y, rot=0, s=1.0, fill=GOLD):
    """A chunky arrow pointing up (rotate to aim), centred on its shaft."""
    d = "M0 -34 L26 -4 L11 -4 L11 26 L-11 26 L-11 -4 L-26 -4 Z"
    return group([K.path(d, fill, OUT, UW / s), K.path("M-4 -22 L-15 -9", "none", WHITE, 4 / s, opacity=0.8)],
                 "translate(%s %s) rotate(%s) scale(%s)" % (f(x), f(y), f(rot), f(s)))


def dashes(d, col=WHITE):
    return "\n".join([K.path(d, "none", OUT, 9, stroke_dasharray="2 14", opacity=0.35),
                      K.path(d, "none", col, 5, stroke_dasharray="2 14")])


def u_turn(x, y, s=1.0, flip=False):
    """A curved turn-around arrow (goes right over the top and comes back left)."""
    d = "M-30 10 C-30 -30 30 -30 30 0 L30 6"
    sx = -s if flip else s
    return group([K.path(d, "none", OUT, 16 + 2 * UW), K.path(d, "none", GOLD, 16),
                  K.polygon([(14, 4), (46, 4), (30, 28)], GOLD, OUT, UW),
                  K.path("M-20 -6 C-16 -18 -4 -22 6 -22", "none", GOLD_L, 4)],
                 "translate(%s %s) scale(%s %s)" % (f(x), f(y), f(sx), f(s)))


def sparkle(x, y, r, col=GOLD_L):
    return K.polygon(K.star_points(x, y, r, r * 0.35, 4, -90), col, OUT, 3)


# ------------------------------------------------------------ the eight pictures
def p_jump():
    return picture([
        ground(gap=(140, 260)),
        dashes("M96 %d Q200 40 300 %d" % (GROUND - 30, GROUND - 30)),
        cat(9, 200, 140, 0.75),
        arrow(330, 92, 0, 0.9),
    ])


def p_attack():
    return picture([
        ground(),
        cat(19, 140, s=0.8),
        dog(7, 305, s=0.8),
        place(frame_of("Sprites/Stage/Effects/claw", 4, 1, 1), 214, 148, 0.72, False, 64, 64),
        sparkle(316, 100, 10), sparkle(276, 84, 7),
    ])


def p_crouch():
    items = [ground()]
    for k in range(6):
        items.append(tile(17, 20 + 60 * k, IY0 + 18, 0.6))
    items += [tile(17, 20 + 60 * 2, IY0 + 18 + 60 * 0.6, 0.6), tile(17, 20 + 60 * 3, IY0 + 18 + 60 * 0.6, 0.6)]
    items += [cat(14, 190, s=0.8), arrow(70, 130, 180, 0.75), arrow(330, 130, 180, 0.75)]
    return picture(items)


def p_boss_attack():
    items = [ground()]
    cannon = frame_of("Sprites/Stage/Items/cannon")
    items.append(place(cannon, 140, GROUND, 0.8, True, 72, 112 - 4))
    items.append(cat(19, 62, s=0.62))
    items.append(place(frame_of("Sprites/Stage/Effects/cannon_fire", 4, 1, 1), 210, 140, 0.7, True, 64, 48))
    items.append(dashes("M214 136 L240 132"))
    items.append(place(frame_of("Sprites/Stage/Items/cannon_ball"), 250, 132, 0.6, False, 32, 32))
    items.append(place(frame_of("Sprites/Bosses/boss1", 5, 1, 4), 326, GROUND, 0.38, False, 180, 356))
    items.append(place(frame_of("Sprites/Stage/Effects/explosion", 6, 1, 1), 296, 124, 0.55, False, 64, 64))
    return picture(items)


def p_turn():
    items = [ground()]
    for k in range(3):
        items.append(tile(18, 320, GROUND - 60 * 0.6 * (k + 1), 0.6))
    items += [cat(0, 250, s=0.78), u_turn(240, 86, 1.1, flip=True),
              dashes("M140 %d L200 %d" % (GROUND - 30, GROUND - 30))]
    items.append(place(frame_of("Sprites/Stage/Effects/dust", 4, 1, 1), 290, GROUND, 0.6, False, 64, 58))
    return picture(items)


def p_hide():
    items = [ground()]
    # the hidden cat: faded by colour (a pale copy) so the plane passes over harmlessly
    items.append(group([cat(13, 200, s=0.8)], opacity=0.45))
    items.append(dashes("M380 96 L110 96", "#e8f8ff"))
    items.append(place(frame_of("Sprites/Enemies/paper_plane", 4, 1, 0), 200, 110, 0.9, False, 64, 40))
    for (x, y, r) in ((150, 150, 6), (252, 140, 8), (236, 176, 5)):
        items.append(sparkle(x, y, r, WHITE))
    return picture(items)


def p_super_jump():
    items = [ground()]
    items.append(place(frame_of("Sprites/Stage/Items/mushroom", 4, 1, 1), 130, GROUND, 0.8, False, 60, 116))
    items.append(dashes("M130 150 Q170 -10 290 120"))
    items.append(cat(9, 250, 110, 0.7))
    items.append(arrow(80, 110, 0, 0.8))
    items.append(arrow(80, 62, 0, 0.6))
    items.append(sparkle(176, 60, 9))
    return picture(items)


def p_arrow_sign():
    items = [ground()]
    items.append(place(frame_of("Sprites/Stage/Items/arrow_sign", 2, 1, 1), 290, GROUND, 0.9, False, 52, 124))
    items.append(cat(19, 220, s=0.75))
    items.append(place(frame_of("Sprites/Stage/Effects/claw", 4, 1, 1), 262, 150, 0.6, False, 64, 64))
    items.append(u_turn(200, 80, 1.0, flip=True))
    items.append(sparkle(330, 92, 8))
    return picture(items)


DEFS = ('<linearGradient id="tut_sky" x1="0%" y1="0%" x2="0%" y2="100%">'
        '<stop offset="0%" stop-color="#8fd3ff"/><stop offset="100%" stop-color="#e3f6ff"/></linearGradient>')


def main():
    frames = [p_jump(), p_attack(), p_crouch(), p_boss_attack(), p_turn(), p_hide(), p_super_jump(), p_arrow_sign()]
    rel = "Sprites/Stage/tutorials"
    write(rel + ".svg", sheet(CW, CH, 4, 2, frames, DEFS))
    sheet_json(rel, 4, 2, 8, pivot=(0.5, 0.5), ppu=200)
    print("tutorials written")


if __name__ == "__main__":
    main()
