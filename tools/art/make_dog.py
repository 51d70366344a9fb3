#!/usr/bin/env python3
"""The small dog enemy, built on the cat rig with its own head and tail.

Writes content/Sprites/Enemies/dog.svg + dog.sheet.json (faces LEFT).
Run: python3 tools/art/make_dog.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_cats as mc
from svgkit import (OUT, OUT_W, INK, WHITE, BLUSH, f, path, circle, ellipse, polygon, polyline, line,
                    capsule, group, sheet, write, sheet_json, star_points)

DOG = dict(fur="#f3e3c6", shade="#dcc6a2", light="#fffaf0", ear="#9a6a48", eye=INK,
           pattern="plain", patch="#b07a50", collar="#e8474f")


class Dog(mc.Cat):
    def tail(self, t):
        c = self.c
        p0, p1, p2 = t
        # a short wagging stub
        p2 = (p0[0] + (p2[0] - p0[0]) * 0.55, p0[1] + (p2[1] - p0[1]) * 0.55)
        p1 = (p0[0] + (p1[0] - p0[0]) * 0.6, p0[1] + (p1[1] - p0[1]) * 0.6)
        d = "M%s %s Q%s %s %s %s" % tuple(f(float(v)) for v in (*p0, *p1, *p2))
        return "\n".join([path(d, "none", OUT, 11 + 2 * OUT_W), path(d, "none", c["fur"], 11),
                          circle(p2[0], p2[1], 4, c["light"], stroke=None)])

    def body(self, b):
        out = super().body(b)
        return out

    def head(self, p, cx, cy, tilt):
        c = self.c
        rx, ry = 30, 26
        fold_f, fold_b = p["ears"]
        items = []
        # back floppy ear
        items.append(group([path("M18 -22 Q40 -30 40 -4 Q38 12 26 8 Q20 -6 12 -14 Z", c["ear"])],
                           "rotate(%s 18 -20)" % f(float(-fold_b))))
        items.append(ellipse(0, 0, rx, ry, c["shade"], stroke=None))
        items.append(ellipse(-1, -3, rx - 3, ry - 4, c["fur"], stroke=None))
        # brown patch round the back eye
        items.append(ellipse(6, -4, 11, 10, c["patch"], stroke=None))
        items.append(ellipse(0, 0, rx, ry, "none"))
        # snout sticking out to the left
        items.append(ellipse(-30, 8, 16, 12, c["light"]))
        items.append(ellipse(-40, 3, 7, 5.5, INK, stroke=None))
        items.append(circle(-42, 1.5, 1.8, WHITE, stroke=None))
        kind = p["mouth"]
        if kind in ("open", "roar"):
            items.append(path("M-40 12 q8 10 18 2 q-6 -2 -18 -2 z", "#b8434e", OUT, 2.5))
            items.append(ellipse(-30, 16, 4, 2.5, "#ff8f9c", stroke=None))
            if kind == "roar":
                items.append(polygon([(-36, 12), (-34, 16), (-32, 12.5)], WHITE, stroke=None))
        elif kind == "o":
            items.append(ellipse(-32, 15, 4, 3.5, "#b8434e", OUT, 2))
        else:
            items.append(path("M-40 12 q5 4 10 0 q3 3 6 0", "none", OUT, 2.5))
        # eyes
        ex = (-14, 8)
        ek = p["eyes"]
        if ek == "fierce":
            for x in ex:
                items.append(ellipse(x, -6, 5, 5.5, INK, stroke=None))
                items.append(circle(x - 1.5, -8, 1.8, WHITE, stroke=None))
            items.append(line(-22, -16, -8, -12, OUT, 3.5))
            items.append(line(16, -16, 2, -12, OUT, 3.5))
        else:
            items.append(self.eyes(ek if ek != "open" else "open", ex, -6))
        items.append(ellipse(-18, 8, 5.5, 3.5, BLUSH, stroke=None, fill_opacity=0.55))
        items.append(ellipse(-10, -20, 7, 3.5, WHITE, stroke=None, fill_opacity=0.45))
        # front floppy ear (over the head)
        items.append(group([path("M-6 -24 Q-26 -34 -28 -10 Q-28 6 -16 4 Q-12 -8 -2 -16 Z", c["ear"])],
                           "rotate(%s -6 -22)" % f(float(fold_f))))
        return group(items, "translate(%s %s) rotate(%s)" % (f(float(cx)), f(float(cy)), f(float(tilt))))

    def collar(self, p):
        hx, hy, _ = p["head"]
        d = "M%s %s Q%s %s %s %s" % tuple(f(float(v)) for v in (hx - 2, hy + 18, hx + 10, hy + 30, hx + 26, hy + 16))
        out = [path(d, "none", OUT, 8 + 2 * OUT_W), path(d, "none", self.c["collar"], 8)]
        for t in (0.3, 0.7):
            x = (1 - t) ** 2 * (hx - 2) + 2 * (1 - t) * t * (hx + 10) + t * t * (hx + 26)
            y = (1 - t) ** 2 * (hy + 18) + 2 * (1 - t) * t * (hy + 30) + t * t * (hy + 16)
            out.append(polygon([(x - 3, y), (x, y + 7), (x + 3, y)], "#e9edf3", OUT, 2))
        return "\n".join(out)

    def bell(self, p):
        return ""

    def extras(self, kind):
        if kind == "alert":
            return "\n".join([path("M-30 -150 L-30 -126", "none", OUT, 14), path("M-30 -150 L-30 -126", "none", "#ffd34d", 7),
                              circle(-30, -112, 6, "#ffd34d", OUT, 3.5)])
        if kind == "stars":
            return "\n".join([polygon(star_points(-50, -110, 8, 3.5), "#ffd34d", OUT, 2.5),
                              polygon(star_points(-14, -118, 6, 2.5), "#ffd34d", OUT, 2.5)])
        return super().extras(kind)


def frames():
    P = mc.pose
    H = mc.HIP
    fr = []
    for i in range(4):
        p = mc.run_frame(i * 1.5, 6)
        p.update(head=(-30, -70 + 2 * math.sin(i * 1.57), 0), eyes="fierce", mouth="open" if i % 2 == 0 else "w")
        fr.append(p)
    # alert
    fr.append(P(legs=mc.stand_legs(spread=4), eyes="wide", mouth="o", head=(-30, -74, -6),
                ears=(-30, -30), tail=((40, -46), (60, -70), (56, -96)), extra="alert"))
    # leap (2)
    fr.append(P(rot=16, dy=-12, eyes="fierce", mouth="roar",
                legs={"fn": [H["fn"], (-30, -40), (-42, -44)], "ff": [H["ff"], (-22, -44), (-32, -50)],
                      "bn": [H["bn"], (38, -16), (50, -10)], "bf": [H["bf"], (46, -18), (58, -14)]},
                tail=((40, -46), (62, -50), (66, -70)), ears=(30, 30)))
    fr.append(P(rot=-8, dy=-10, eyes="fierce", mouth="open",
                legs={"fn": [H["fn"], (-26, -16), (-34, -8)], "ff": [H["ff"], (-16, -18), (-24, -10)],
                      "bn": [H["bn"], (36, -18), (46, -14)], "bf": [H["bf"], (44, -20), (54, -18)]},
                tail=((40, -46), (62, -62), (60, -84)), ears=(40, 40)))
    # hit, defeated
    fr.append(P(rot=16, dx=2, dy=-10, eyes="squint", mouth="open", ears=(40, 40),
                legs={"fn": [H["fn"], (-26, -20), (-36, -14)], "ff": [H["ff"], (-16, -18), (-24, -10)],
                      "bn": [H["bn"], (30, -12), (32, mc.PAW_END)], "bf": [H["bf"], (40, -12), (44, mc.PAW_END)]},
                tail=((40, -46), (60, -34), (68, -18)), extra="stars"))
    fr.append(P(liedown=True, eyes="x", mouth="o"))
    return fr


NAMES = ["run 1", "run 2", "run 3", "run 4", "alert (\"!\")", "leap: take-off", "leap: falling", "hit", "defeated"]


class DogSheet(Dog):
    def liedown(self, p):
        c = self.c
        items = [self.tail(((40, -18), (64, -10), (70, -24)))]
        for k, (x, y) in enumerate(((-12, -36), (0, -38), (26, -36), (38, -38))):
            items.append(capsule([(x, y), (x - 6 + 12 * (k > 1), y - 18)], c["shade"] if k % 2 else c["fur"], mc.LEG_W))
        items.append(self.body((12, -24, 40, 20, 0)))
        items.append(ellipse(12, -18, 26, 10, c["light"], stroke=None))
        items.append(self.head(dict(p, ears=(10, 10)), -30, -36, -16))
        return "\n".join(items)


def main():
    dog = DogSheet(DOG)
    old = mc.SCALE
    mc.SCALE = 0.78
    fr = [dog.draw(p) for p in frames()]
    mc.SCALE = old
    write("Sprites/Enemies/dog.svg", sheet(160, 160, 5, 2, fr))
    sheet_json("Sprites/Enemies/dog", 5, 2, len(fr))
    print("dog: %d frames" % len(fr))


if __name__ == "__main__":
    main()
