#!/usr/bin/env python3
"""The five bosses: big comic animals (three runners on the cat rig, two flyers).

Writes content/Sprites/Bosses/boss1..5.svg + .sheet.json: 5 frames each in a
5x1 grid of 360x360 px cells (frames 0-3 run or flap cycle, 4 hit), facing LEFT,
pivot bottom centre. Run: python3 tools/art/make_bosses.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_cats as mc
import make_dog as md
from svgkit import (OUT, OUT_W, INK, WHITE, BLUSH, f, path, circle, ellipse, polygon, polyline, line,
                    capsule, group, sheet, write, sheet_json, star_points)

CELL = 360


class Bear(mc.Cat):
    def head(self, p, cx, cy, tilt):
        c = self.c
        items = [circle(-24, -22, 12, c["fur"]), circle(-24, -22, 6, c["light"], stroke=None),
                 circle(22, -24, 12, c["fur"]), circle(22, -24, 6, c["light"], stroke=None),
                 ellipse(0, 0, 33, 29, c["shade"]), ellipse(-1, -3, 30, 25, c["fur"], stroke=None),
                 ellipse(0, 0, 33, 29, "none"),
                 ellipse(-16, 10, 15, 11, c["light"]), ellipse(-22, 5, 6, 4.5, INK, stroke=None)]
        if p["eyes"] == "squint":
            items += [polyline([(-28, -12), (-20, -7), (-28, -2)], INK, 3.5), polyline([(8, -12), (0, -7), (8, -2)], INK, 3.5)]
        else:
            items += [ellipse(-20, -8, 4.5, 5.5, INK, stroke=None), ellipse(2, -8, 4.5, 5.5, INK, stroke=None),
                      circle(-21.5, -10, 1.6, WHITE, stroke=None), circle(0.5, -10, 1.6, WHITE, stroke=None),
                      line(-28, -18, -14, -14, OUT, 3.5), line(10, -18, -4, -14, OUT, 3.5)]
        items.append(path("M-24 16 q6 6 12 0", "none", OUT, 2.5) if p["mouth"] != "open" else
                     path("M-26 15 q8 12 16 0 z", "#b8434e", OUT, 2.5))
        items.append(ellipse(8, 10, 6, 3.5, BLUSH, stroke=None, fill_opacity=0.5))
        items.append(ellipse(-10, -20, 8, 4, WHITE, stroke=None, fill_opacity=0.4))
        return group(items, "translate(%s %s) rotate(%s)" % (f(float(cx)), f(float(cy)), f(float(tilt))))

    def tail(self, t):
        p0 = t[0]
        return circle(p0[0] + 2, p0[1] + 4, 9, self.c["fur"])

    def collar(self, p):
        return ""

    def bell(self, p):
        return ""


class Wolf(mc.Cat):
    def extras(self, kind):
        return super().extras(kind)


def runner_frames(hit_extra="hitstars"):
    fr = []
    for i in range(4):
        p = mc.run_frame(i * 1.5, 6)
        p.update(eyes="fierce", mouth="roar" if i % 2 == 0 else "open")
        fr.append(p)
    fr.append(mc.pose(rot=14, dx=2, dy=-10, eyes="squint", mouth="open", ears=(30, 30),
                      legs={"fn": [mc.HIP["fn"], (-26, -20), (-36, -14)], "ff": [mc.HIP["ff"], (-16, -18), (-24, -10)],
                            "bn": [mc.HIP["bn"], (30, -12), (32, mc.PAW_END)], "bf": [mc.HIP["bf"], (40, -12), (44, mc.PAW_END)]},
                      tail=((40, -46), (60, -34), (68, -18)), extra=hit_extra))
    return fr


def draw_runner(rig, scale):
    old = mc.SCALE
    mc.SCALE = scale
    frames = []
    for p in runner_frames():
        g = rig.draw(p)
        # re-centre the 160 px rig drawing inside the 360 px cell
        frames.append(group([g], "translate(%d %d)" % ((CELL - 160) // 2, CELL - 160)))
    mc.SCALE = old
    return frames


def bird(k, body, shade, belly, beak, hit=False, bat=False):
    """Round flying boss, wing phase k (0-3); centre of the cell, facing left."""
    cx, cy = 180, 170
    flap = (-40, -10, 30, -10)[k] if not hit else 10
    items = []
    def wing(side):
        sgn = 1 if side == "far" else -1
        if bat:
            d = "M0 0 L60 %s L86 %s Q70 %s 62 %s Q50 %s 40 %s Q30 %s 20 %s Z" % tuple(
                f(float(v)) for v in (-40 + flap, -20 + flap, 0 + flap, 10 + flap, 4 + flap, 16 + flap, 8 + flap, 14))
        else:
            d = "M0 0 Q40 %s 90 %s Q70 %s 78 %s Q54 %s 60 %s Q36 %s 10 16 Z" % tuple(
                f(float(v)) for v in (-60 + flap, -30 + flap, -4 + flap, 6 + flap, 10 + flap, 22 + flap, 24 + flap / 2))
        col = shade if side == "far" else body
        return group([path(d, col)], "translate(%s %s) scale(%s 1)" % (f(cx + 20.0), f(cy - 30.0), f(1.0 if side == "far" else 1.0)))
    items.append(wing("far") if not bat else group([wing("far")], "translate(0 -6)"))
    # tail feathers / feet
    if not bat:
        items.append(polygon([(cx + 70, cy + 10), (cx + 118, cy - 6), (cx + 110, cy + 24), (cx + 120, cy + 40), (cx + 70, cy + 40)], shade))
    items += [capsule([(cx - 10, cy + 70), (cx - 16, cy + 96)], beak if not bat else shade, 10),
              capsule([(cx + 20, cy + 70), (cx + 18, cy + 96)], beak if not bat else shade, 10)]
    items.append(ellipse(cx, cy, 90, 84, shade))
    items.append(ellipse(cx - 2, cy - 6, 84, 76, body, stroke=None))
    items.append(ellipse(cx - 20, cy + 30, 50, 44, belly, stroke=None))
    items.append(ellipse(cx - 40, cy - 56, 22, 10, WHITE, stroke=None, fill_opacity=0.4))
    items.append(ellipse(cx, cy, 90, 84, "none"))
    if bat:
        for ex in (-50, 30):
            items.append(polygon([(cx + ex - 14, cy - 70), (cx + ex + 2, cy - 122), (cx + ex + 18, cy - 74)], body))
            items.append(polygon([(cx + ex - 6, cy - 76), (cx + ex + 2, cy - 106), (cx + ex + 10, cy - 78)], "#ff9fbf", stroke=None))
    else:
        items.append(path("M%s %s q-6 -26 10 -34 q-2 14 8 24" % (f(cx - 30.0), f(cy - 76.0)), shade))
    # face
    if hit:
        for ex in (-54, -14):
            items.append(polyline([(cx + ex - 9, cy - 30), (cx + ex + 6, cy - 20), (cx + ex - 9, cy - 10)], INK, 5))
    else:
        for ex in (-54, -14):
            items.append(ellipse(cx + ex, cy - 20, 13, 15, WHITE, OUT, 4))
            items.append(ellipse(cx + ex - 3, cy - 18, 7, 9, INK, stroke=None))
            items.append(circle(cx + ex - 6, cy - 22, 3, WHITE, stroke=None))
        items.append(line(cx - 70, cy - 48, cx - 42, cy - 38, OUT, 6))
        items.append(line(cx + 2, cy - 48, cx - 26, cy - 38, OUT, 6))
    if bat:
        items.append(path("M%s %s q18 14 36 0" % (f(cx - 52.0), f(cy + 10.0)), "#b8434e", OUT, 4))
        items.append(polygon([(cx - 46, cy + 12), (cx - 42, cy + 24), (cx - 38, cy + 13)], WHITE, OUT, 2))
        items.append(polygon([(cx - 26, cy + 12), (cx - 22, cy + 24), (cx - 18, cy + 13)], WHITE, OUT, 2))
    else:
        items.append(path("M%s %s L%s %s L%s %s Z" % (f(cx - 46.0), f(cy - 4.0), f(cx - 96.0), f(cy + 10.0), f(cx - 40.0), f(cy + 22.0)), beak))
        items.append(line(cx - 92, cy + 10, cx - 44, cy + 9, OUT, 3))
    items.append(ellipse(cx - 78, cy + 2, 10, 6, BLUSH, stroke=None, fill_opacity=0.5) if bat else "")
    items.append(wing("near") if not bat else wing("near"))
    if hit:
        items += [polygon(star_points(cx - 60, cy - 110, 14, 6), "#ffd34d", OUT, 3),
                  polygon(star_points(cx + 10, cy - 124, 10, 4), "#ffd34d", OUT, 3)]
    bob = (0, -8, -4, 6)[k] if not hit else 0
    return group(items, "translate(0 %d)" % bob)


BOSSES = {
    # runners on the cat rig
    "boss1": ("bulldog", lambda: md.DogSheet(dict(md.DOG, fur="#d6a46c", shade="#b9854f", light="#fff1dc", ear="#8a5a3a",
                                                  patch="#8a5a3a", collar="#5a4a88")), 2.1),
    "boss3": ("big grey alley cat", lambda: mc.Cat(dict(fur="#9aa3b5", shade="#7e879b", light="#eef0f4", ear="#f4aebb", eye="#f2c14e",
                                                  pattern="plain", muzzle=True, belly=True)), 2.1),
    "boss4": ("brown bear", lambda: Bear(dict(fur="#a9744a", shade="#8c5d38", light="#e8c69c", ear="#f4aebb", eye=INK,
                                              pattern="plain")), 2.2),
}
FLYERS = {
    "boss2": ("big crow", dict(body="#5a5670", shade="#45425a", belly="#8a86a6", beak="#ffb03d")),
    "boss5": ("vampire bat", dict(body="#8a6ac8", shade="#6e52aa", belly="#c9b6f0", beak="#6e52aa", bat=True)),
}


def main():
    for name, (_, mk, scale) in BOSSES.items():
        fr = draw_runner(mk(), scale)
        write("Sprites/Bosses/%s.svg" % name, sheet(CELL, CELL, 5, 1, fr))
        sheet_json("Sprites/Bosses/%s" % name, 5, 1, len(fr))
    for name, (_, kw) in FLYERS.items():
        fr = [bird(k, **kw) for k in range(4)] + [bird(0, hit=True, **kw)]
        write("Sprites/Bosses/%s.svg" % name, sheet(CELL, CELL, 5, 1, fr))
        sheet_json("Sprites/Bosses/%s" % name, 5, 1, len(fr))
    print("bosses written")


if __name__ == "__main__":
    main()
