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
    """Big grey wolf on the cat rig: long snout, tall pointed ears, cheek ruff, bushy tail."""
    def head(self, p, cx, cy, tilt):
        c = self.c
        fold_f, fold_b = p["ears"]
        items = []
        # back ear (tall, pointed)
        items.append(group([polygon([(4, -18), (22, -66), (32, -12)], c["shade"]),
                            polygon([(12, -20), (22, -52), (26, -16)], c["ear"], stroke=None)],
                           "rotate(%s 18 -16)" % f(float(fold_b * 0.6))))
        # cheek ruff behind the head
        items.append(polygon([(14, 4), (40, -2), (32, 8), (44, 16), (30, 20), (36, 30), (16, 24)], c["shade"]))
        items.append(ellipse(2, -2, 33, 27, c["shade"], stroke=None))
        items.append(ellipse(1, -5, 30, 23, c["fur"], stroke=None))
        # darker saddle over the brow
        items.append(path("M-22 -16 Q-4 -34 22 -20 Q10 -14 0 -16 Q-12 -16 -22 -16 Z", c["shade"], stroke=None))
        items.append(ellipse(2, -2, 33, 27, "none"))
        # long snout with a pale muzzle
        items.append(path("M-16 -8 Q-40 -12 -54 -2 Q-62 8 -52 16 Q-34 24 -8 18 Z", c["light"]))
        items.append(ellipse(-54, 0, 7.5, 6, INK, stroke=None))
        items.append(circle(-56, -2, 2, WHITE, stroke=None))
        kind = p["mouth"]
        if kind in ("open", "roar"):
            items.append(path("M-50 14 Q-38 32 -14 20 Q-30 18 -50 14 Z", "#b8434e", OUT, 2.5))
            items.append(polygon([(-44, 15), (-41, 24), (-38, 16)], WHITE, OUT, 1.5))
            items.append(polygon([(-26, 18), (-23, 26), (-20, 19)], WHITE, OUT, 1.5))
        else:
            items.append(path("M-50 14 Q-36 20 -18 16", "none", OUT, 2.5))
        # eyes (amber, fierce brows)
        items.append(self.eyes(p["eyes"], (-12, 10), -13))
        items.append(ellipse(-4, 10, 5, 3, BLUSH, stroke=None, fill_opacity=0.4))
        items.append(ellipse(-2, -20, 8, 3.5, WHITE, stroke=None, fill_opacity=0.35))
        # front ear
        items.append(group([polygon([(-22, -14), (-12, -64), (4, -20)], c["fur"]),
                            polygon([(-16, -18), (-11, -50), (-2, -20)], c["ear"], stroke=None)],
                           "rotate(%s -10 -18)" % f(float(fold_f * 0.6))))
        return group(items, "translate(%s %s) rotate(%s)" % (f(float(cx)), f(float(cy)), f(float(tilt))))

    def tail(self, t):
        c = self.c
        p0, p1, p2 = t
        # a big bushy tail held out low behind
        q1 = (p0[0] + (p1[0] - p0[0]) * 0.7, p0[1] + (p1[1] - p0[1]) * 0.7 + 10)
        q2 = (p0[0] + (p2[0] - p0[0]) * 0.6 + 10, min(p0[1] + (p2[1] - p0[1]) * 0.6 + 20, -22))
        d = "M%s %s Q%s %s %s %s" % tuple(f(float(v)) for v in (*p0, *q1, *q2))
        tip = "M%s %s Q%s %s %s %s" % tuple(f(float(v)) for v in (*mc.bez(p0, q1, q2, 0.72), *mc.bez(p0, q1, q2, 0.86), *q2))
        return "\n".join([path(d, "none", OUT, 24 + 2 * OUT_W), path(d, "none", c["shade"], 24),
                          path(d, "none", c["fur"], 14), path(tip, "none", c["light"], 20)])

    def collar(self, p):
        # shaggy chest ruff under the chin
        hx, hy, _ = p["head"]
        return polygon([(hx + 2, hy + 18), (hx + 18, hy + 20), (hx + 28, hy + 14), (hx + 26, hy + 30), (hx + 14, hy + 40),
                        (hx + 6, hy + 32), (hx - 2, hy + 36), (hx - 4, hy + 24)], self.c["light"])

    def bell(self, p):
        return ""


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


def draw_runner(rig, scale, shift=0):
    old = mc.SCALE
    mc.SCALE = scale
    frames = []
    for p in runner_frames():
        g = rig.draw(p)
        # re-centre the 160 px rig drawing inside the 360 px cell
        frames.append(group([g], "translate(%d %d)" % ((CELL - 160) // 2 + shift, CELL - 160)))
    mc.SCALE = old
    return frames


# wing angle (deg, 0 = straight back, negative = raised) and length factor per flap phase:
# 0 wings up, 1 sweeping down (spread), 2 wings down, 3 recovering (folded half way)
FLAP = [(-72, 1.0), (-8, 1.08), (38, 0.92), (-34, 0.78)]
BOB = [6, -2, -10, -2]


def crow_wing(col, dark, length):
    L = 124 * length
    pts_ = [(0, -16), (L * 0.45, -30), (L, -10)]
    d = "M0 -16 Q%s %s %s %s" % (f(L * 0.45), f(-34.0), f(L), f(-8.0))
    # four long flight feathers, then shorter ones back to the shoulder
    fe = [(L * 0.86, 14), (L * 0.70, 24), (L * 0.52, 30), (L * 0.32, 28), (L * 0.12, 20)]
    prev = (L, -8)
    for i, (x, y) in enumerate(fe):
        mx, my = (prev[0] + x) / 2, (prev[1] + y) / 2
        d += " Q%s %s %s %s" % (f(mx + 10), f(my + 12), f(x), f(y))
        d += " L%s %s" % (f(x - 4), f(y - 10))
        prev = (x - 4, y - 10)
    d += " Q8 18 0 14 Z"
    lines = "\n".join(line(L * t, -12 - 10 * (1 - t), L * t - 8, 12 + 6 * t, dark, 3) for t in (0.35, 0.55, 0.75))
    return "\n".join([path(d, col), lines,
                      ellipse(L * 0.3, -16, L * 0.18, 5, WHITE, stroke=None, fill_opacity=0.25)])


def bat_wing(col, membrane, length):
    L = 124 * length
    wrist = (L * 0.42, -30)
    tips = [(L, -22), (L * 0.92, 22), (L * 0.6, 40)]
    d = "M0 -12 L%s %s L%s %s" % (f(wrist[0]), f(wrist[1]), f(tips[0][0]), f(tips[0][1]))
    prev = tips[0]
    for t in tips[1:] + [(10, 22)]:
        mx, my = (prev[0] + t[0]) / 2, (prev[1] + t[1]) / 2
        # scallop bulges in toward the wrist
        qx, qy = mx + (wrist[0] - mx) * 0.35, my + (wrist[1] - my) * 0.35
        d += " Q%s %s %s %s" % (f(qx), f(qy), f(t[0]), f(t[1]))
        prev = t
    d += " Z"
    bones = "\n".join(line(wrist[0], wrist[1], x, y, OUT, 3.5) for x, y in tips)
    return "\n".join([path(d, membrane), bones, line(0, -12, wrist[0], wrist[1], OUT, 5),
                      polygon([(wrist[0] - 4, wrist[1]), (wrist[0] + 2, wrist[1] - 14), (wrist[0] + 8, wrist[1] + 2)], col, OUT, 3)])


def bird(k, body, shade, belly, beak, hit=False, bat=False):
    """Round flying boss, wing phase k (0-3); centre of the cell, facing left."""
    cx, cy = 172, 176
    ang, ln = FLAP[k] if not hit else (-58, 0.9)
    bob = BOB[k] if not hit else 0
    items = []

    def wing(near):
        a = ang if near else ang - 14
        lf = ln if near else ln * 0.86
        w = bat_wing(body if near else shade, "#a98ae0" if near else "#7d62b8", lf) if bat else \
            crow_wing(body if near else shade, shade if near else "#34324a", lf)
        sx, sy = (cx + 18, cy - 22) if near else (cx + 34, cy - 40)
        return group([w], "translate(%s %s) rotate(%s)" % (f(float(sx)), f(float(sy)), f(float(a))))

    items.append(wing(False))
    if not bat:
        items.append(polygon([(cx + 70, cy + 10), (cx + 122, cy - 8), (cx + 112, cy + 22), (cx + 124, cy + 40), (cx + 70, cy + 40)], shade))
    foot = beak if not bat else shade
    tuck = 6 if k in (1, 2) else 0
    items += [capsule([(cx - 10, cy + 70), (cx - 18 + tuck, cy + 94 - tuck)], foot, 10),
              capsule([(cx + 20, cy + 70), (cx + 16 + tuck, cy + 94 - tuck)], foot, 10)]
    items.append(ellipse(cx, cy, 88, 82, shade))
    items.append(ellipse(cx - 2, cy - 6, 82, 74, body, stroke=None))
    items.append(ellipse(cx - 20, cy + 30, 50, 42, belly, stroke=None))
    items.append(ellipse(cx - 40, cy - 56, 22, 10, WHITE, stroke=None, fill_opacity=0.4))
    items.append(ellipse(cx, cy, 88, 82, "none"))
    if bat:
        for ex in (-50, 30):
            items.append(polygon([(cx + ex - 16, cy - 66), (cx + ex + 2, cy - 124), (cx + ex + 20, cy - 70)], body))
            items.append(polygon([(cx + ex - 7, cy - 74), (cx + ex + 2, cy - 106), (cx + ex + 11, cy - 76)], "#ff9fbf", stroke=None))
    else:
        items.append(path("M%s %s q-8 -28 10 -36 q-2 14 10 26" % (f(cx - 30.0), f(cy - 76.0)), shade))
        items.append(path("M%s %s q4 -22 18 -24 q-6 12 -2 24" % (f(cx - 12.0), f(cy - 78.0)), shade))
    # face
    if hit:
        for ex in (-54, -14):
            items.append(polyline([(cx + ex - 9, cy - 30), (cx + ex + 6, cy - 20), (cx + ex - 9, cy - 10)], INK, 5))
    else:
        for ex in (-54, -14):
            items.append(ellipse(cx + ex, cy - 20, 13, 15, WHITE, OUT, 4))
            items.append(ellipse(cx + ex - 3, cy - 18, 7, 9, INK if not bat else "#b8434e", stroke=None))
            items.append(circle(cx + ex - 3, cy - 18, 4, INK, stroke=None))
            items.append(circle(cx + ex - 6, cy - 22, 3, WHITE, stroke=None))
        items.append(line(cx - 72, cy - 46, cx - 42, cy - 36, OUT, 6))
        items.append(line(cx + 4, cy - 46, cx - 26, cy - 36, OUT, 6))
    if bat:
        items.append(path("M%s %s q18 14 36 0" % (f(cx - 52.0), f(cy + 10.0)), "#b8434e", OUT, 4))
        items.append(polygon([(cx - 46, cy + 12), (cx - 42, cy + 24), (cx - 38, cy + 13)], WHITE, OUT, 2))
        items.append(polygon([(cx - 26, cy + 12), (cx - 22, cy + 24), (cx - 18, cy + 13)], WHITE, OUT, 2))
        items.append(ellipse(cx - 78, cy + 2, 10, 6, BLUSH, stroke=None, fill_opacity=0.5))
    else:
        items.append(path("M%s %s L%s %s L%s %s Z" % (f(cx - 46.0), f(cy - 4.0), f(cx - 98.0), f(cy + 10.0), f(cx - 40.0), f(cy + 22.0)), beak))
        items.append(line(cx - 94, cy + 10, cx - 44, cy + 9, OUT, 3))
    items.append(wing(True))
    # motion puffs under the down-stroke
    if k == 2 and not hit:
        items += [path("M%s %s q10 -8 20 0" % (f(cx + 60.0), f(cy + 100.0)), "none", "#fffdf8", 6),
                  path("M%s %s q10 -8 20 0" % (f(cx + 96.0), f(cy + 88.0)), "none", "#fffdf8", 6)]
    if hit:
        items += [polygon(star_points(cx - 60, cy - 110, 14, 6), "#ffd34d", OUT, 3),
                  polygon(star_points(cx + 10, cy - 126, 10, 4), "#ffd34d", OUT, 3)]
    return group(items, "translate(0 %d)" % bob)


BOSSES = {
    # runners on the cat rig
    "boss1": ("bulldog", lambda: md.DogSheet(dict(md.DOG, fur="#d6a46c", shade="#b9854f", light="#fff1dc", ear="#8a5a3a",
                                                  patch="#8a5a3a", collar="#5a4a88")), 2.1),
    "boss3": ("big grey wolf", lambda: Wolf(dict(fur="#98a0ae", shade="#767f8f", light="#eef0f4", ear="#5d6474", eye="#f2c14e",
                                             pattern="plain", belly=True)), 1.8),
    "boss4": ("brown bear", lambda: Bear(dict(fur="#a9744a", shade="#8c5d38", light="#e8c69c", ear="#f4aebb", eye=INK,
                                              pattern="plain")), 2.2),
}
FLYERS = {
    "boss2": ("big crow", dict(body="#5a5670", shade="#45425a", belly="#8a86a6", beak="#ffb03d")),
    "boss5": ("vampire bat", dict(body="#8a6ac8", shade="#6e52aa", belly="#c9b6f0", beak="#6e52aa", bat=True)),
}


def main():
    for name, (_, mk, scale) in BOSSES.items():
        fr = draw_runner(mk(), scale, 16 if name == "boss3" else 0)
        write("Sprites/Bosses/%s.svg" % name, sheet(CELL, CELL, 5, 1, fr))
        sheet_json("Sprites/Bosses/%s" % name, 5, 1, len(fr))
    for name, (_, kw) in FLYERS.items():
        fr = [bird(k, **kw) for k in range(4)] + [bird(0, hit=True, **kw)]
        write("Sprites/Bosses/%s.svg" % name, sheet(CELL, CELL, 5, 1, fr))
        sheet_json("Sprites/Bosses/%s" % name, 5, 1, len(fr))
    print("bosses written")


if __name__ == "__main__":
    main()
