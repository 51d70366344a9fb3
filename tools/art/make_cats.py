#!/usr/bin/env python3
"""Draws the nine playable cats: one master rig, nine fur/pattern variants.

Writes content/Sprites/Cats/Cat1..Cat9/cat.svg + cat.sheet.json.
Cells are 160x160 px, 8 columns x 4 rows; the feet touch y = 156 (4 px margin);
every cat faces LEFT (-x); the game mirrors it with a negative x scale.
Run: python3 tools/art/make_cats.py
"""
import math
import sys

sys.path.insert(0, __import__("os").path.dirname(__file__))
from svgkit import (OUT, OUT_W, INK, WHITE, BLUSH, HILITE_OPACITY, f, path, circle,
                    ellipse, polygon, polyline, line, capsule, group, sheet, write,
                    sheet_json)

CELL = 160
COLS, ROWS = 8, 4
GROUND = 156          # y of the feet inside a cell
SCALE = 0.9           # the rig is drawn ~1.2 units tall; this fits it to ~1.1
LEG_W = 10            # inner width of a leg (plus 4 px rim each side)
PAW_END = -(LEG_W / 2 + OUT_W)   # y of a leg's end point when its paw rests on y = 0

# ---------------------------------------------------------------- variants
CATS = {
    "Cat1": dict(name="ginger tabby", fur="#f7a24f", shade="#e3843a", light="#fff1dc",
                 ear="#ffb3b8", eye=INK, pattern="tabby", stripe="#d4692a"),
    "Cat2": dict(name="black, white socks", fur="#4d4858", shade="#3b3744", light="#fbf7f0",
                 ear="#e89aa8", eye="#e8c23a", pattern="socks", face_ink="#f6e8da", mouth_ink="#f6e8da"),
    "Cat3": dict(name="grey", fur="#aab4c4", shade="#8e99ac", light="#f1f3f7",
                 ear="#f4aebb", eye="#4f8a3f", pattern="plain", muzzle=True, belly=True),
    "Cat4": dict(name="calico", fur="#fffaf1", shade="#eadfd2", light="#fffaf1",
                 ear="#ffb3b8", eye=INK, pattern="calico", patch1="#f29a48", patch2="#5b4b49"),
    "Cat5": dict(name="siamese", fur="#f6e6cc", shade="#e5cfae", light="#fff6e8",
                 ear="#7a5644", eye="#4b93dd", pattern="point", point="#74503f"),
    "Cat6": dict(name="white with pink bow", fur="#fffcf8", shade="#ebe3ec", light="#fffcf8",
                 ear="#ffb3c6", eye=INK, pattern="plain", bow="#ff78a6"),
    "Cat7": dict(name="tuxedo", fur="#3f3b47", shade="#302d37", light="#fffaf3",
                 ear="#e89aa8", eye="#9bd35a", pattern="tuxedo", face_ink="#f6e8da"),
    "Cat8": dict(name="brown tabby", fur="#be8c5f", shade="#a17349", light="#f6e4cc",
                 ear="#f4aebb", eye="#3d7d3a", pattern="tabby", stripe="#6e4a2f", muzzle=True),
    "Cat9": dict(name="lavender lucky cat", fur="#c3b1ea", shade="#a995d8", light="#fbf8ff",
                 ear="#ffb3d1", eye="#6a3fb0", pattern="star", mark="#ffd34d", collar="#e8474f",
                 muzzle=True),
}

# ---------------------------------------------------------------- geometry
def bez(p0, p1, p2, t):
    a = (1 - t) ** 2
    b = 2 * (1 - t) * t
    c = t * t
    return (a * p0[0] + b * p1[0] + c * p2[0], a * p0[1] + b * p1[1] + c * p2[1])


def bez_tan(p0, p1, p2, t):
    dx = 2 * (1 - t) * (p1[0] - p0[0]) + 2 * t * (p2[0] - p1[0])
    dy = 2 * (1 - t) * (p1[1] - p0[1]) + 2 * t * (p2[1] - p1[1])
    n = math.hypot(dx, dy) or 1
    return dx / n, dy / n


def ell_pt(rx, ry, deg):
    a = math.radians(deg)
    return rx * math.cos(a), ry * math.sin(a)


def ell_patch(rx, ry, a0, a1, depth, wobble=0.0, steps=14):
    """Region of an ellipse between boundary angles a0..a1 (deg), closed by an inner
    curve `depth` (0..1 of the radius) towards the centre. Stays inside the outline."""
    outer = [ell_pt(rx - 2.5, ry - 2.5, a0 + (a1 - a0) * i / steps) for i in range(steps + 1)]
    inner = []
    for i in range(steps, -1, -1):
        t = i / steps
        x, y = outer[i]
        k = 1 - depth * math.sin(math.pi * t) ** 0.7 - wobble * math.sin(7 * math.pi * t) * math.sin(math.pi * t)
        inner.append((x * k, y * k))
    return outer + inner


# ---------------------------------------------------------------- pose
def pose(**kw):
    p = dict(
        dx=0, dy=0, rot=0,                     # whole cat around the body centre
        body=(8, -42, 36, 23, 0),              # cx, cy, rx, ry, tilt
        head=(-30, -74, 0),                    # cx, cy, tilt
        head_r=(33, 29),
        ears=(0, 0),                           # ear fold back (deg) front, back
        legs=None,                             # dict name -> list of points (cat space)
        tail=((40, -46), (70, -50), (64, -86)),
        eyes="open", mouth="w", swipe=None, extra=None, sit=False, flip_face=False,
    )
    p.update(kw)
    return p


HIP = {"ff": (-6, -30), "bf": (34, -30), "fn": (-14, -28), "bn": (26, -28)}


def stand_legs(spread=0, lift=None):
    lift = lift or {}
    legs = {}
    for k, (hx, hy) in HIP.items():
        front = k[0] == "f"
        sx = -spread if front else spread
        legs[k] = [(hx, hy), (hx + sx, PAW_END - lift.get(k, 0))]
    return legs


def leg_swing(k, ang, lift, length=None, hip=None):
    hx, hy = hip or HIP[k]
    L = length or (PAW_END - hy)
    a = math.radians(ang)
    end = (hx - L * math.sin(a), hy + L * math.cos(a) - lift)
    knee = ((hx + end[0]) / 2 + (4 if k[0] == "f" else -4) * (lift > 2), (hy + end[1]) / 2)
    return [(hx, hy), knee, end]


def run_frame(i, n=6):
    p = 2 * math.pi * i / n + math.pi / 2
    legs = {}
    for k, ph in (("fn", 0.0), ("ff", 0.7), ("bn", math.pi), ("bf", math.pi + 0.7)):
        s = math.sin(p + ph)
        c = math.cos(p + ph)
        ang = 30 * s
        lift = 9 * max(0.0, c)
        legs[k] = leg_swing(k, ang, lift)
    bob = -5 * abs(math.cos(p))
    rot = 4 * math.sin(p)
    ts = math.sin(p)
    tail = ((40, -46), (70, -52 + 6 * ts), (66, -84 + 8 * ts))
    return pose(dy=bob, rot=rot, legs=legs, tail=tail, head=(-30, -74 + 2 * math.sin(p), -rot * 0.6),
                mouth="open" if i % 3 == 0 else "w")


def frames():
    fr = []
    # 0-5 run cycle
    for i in range(6):
        fr.append(run_frame(i))
    # 6 sit (portrait)
    fr.append(pose(sit=True, eyes="open", mouth="w"))
    # 7 stand, happy
    fr.append(pose(legs=stand_legs(), eyes="happy", mouth="open",
                   tail=((40, -46), (74, -60), (60, -98)), head=(-30, -75, -4)))
    # 8-9 jump up
    fr.append(pose(rot=14, dy=-12, eyes="open", mouth="open",
                   legs={"fn": [HIP["fn"], (-30, -40), (-40, -46)], "ff": [HIP["ff"], (-22, -44), (-30, -52)],
                         "bn": [HIP["bn"], (38, -16), (50, -10)], "bf": [HIP["bf"], (46, -18), (58, -14)]},
                   tail=((40, -46), (70, -44), (76, -24))))
    fr.append(pose(rot=8, dy=-8, eyes="wide", mouth="o",
                   legs={"fn": [HIP["fn"], (-28, -30), (-32, -22)], "ff": [HIP["ff"], (-20, -32), (-24, -26)],
                         "bn": [HIP["bn"], (34, -16), (22, -12)], "bf": [HIP["bf"], (42, -18), (32, -14)]},
                   tail=((40, -46), (74, -52), (70, -80))))
    # 10-11 jump down
    fr.append(pose(rot=-8, dy=-6, eyes="wide", mouth="o", ears=(18, 18),
                   legs={"fn": [HIP["fn"], (-24, -16), (-30, -6)], "ff": [HIP["ff"], (-14, -18), (-20, -8)],
                         "bn": [HIP["bn"], (36, -18), (44, -10)], "bf": [HIP["bf"], (44, -20), (52, -12)]},
                   tail=((40, -46), (70, -70), (62, -98))))
    fr.append(pose(rot=-14, dx=5, dy=-10, eyes="wide", mouth="open", ears=(26, 26),
                   legs={"fn": [HIP["fn"], (-22, -12), (-26, PAW_END + 2)], "ff": [HIP["ff"], (-12, -12), (-14, PAW_END + 2)],
                         "bn": [HIP["bn"], (34, -18), (42, -14)], "bf": [HIP["bf"], (44, -20), (52, -18)]},
                   tail=((40, -46), (62, -82), (50, -108))))
    # 12 land (squash)
    fr.append(pose(dy=0, body=(8, -38, 40, 19, 0), head=(-32, -62, 0), head_r=(35, 27), eyes="squint",
                   mouth="w", ears=(-10, -10),
                   legs={"fn": [(-16, -28), (-26, PAW_END)], "ff": [(-8, -30), (-14, PAW_END)],
                         "bn": [(28, -28), (38, PAW_END)], "bf": [(36, -30), (46, PAW_END)]},
                   tail=((42, -40), (70, -38), (72, -64))))
    # 13 crouch
    crouch_body = (10, -24, 40, 17, 0)

    def crouch_legs(ph=None):
        base = {"fn": (-16, -14), "ff": (-8, -15), "bn": (30, -14), "bf": (38, -15)}
        legs = {}
        for k, (hx, hy) in base.items():
            sw = 0 if ph is None else 12 * math.sin(ph + (0 if k in ("fn", "bf") else math.pi))
            lift = 0 if ph is None else 4 * max(0.0, math.cos(ph + (0 if k in ("fn", "bf") else math.pi)))
            legs[k] = [(hx, hy), (hx - sw - (6 if k[0] == "f" else -4), PAW_END - lift)]
        return legs

    fr.append(pose(body=crouch_body, head=(-34, -46, 6), head_r=(33, 27), ears=(40, 40), eyes="open",
                   mouth="flat", legs=crouch_legs(), tail=((46, -26), (68, -22), (68, -50))))
    # 14-17 crouch walk
    for i in range(4):
        ph = 2 * math.pi * i / 4
        fr.append(pose(dy=-1.5 * abs(math.sin(ph)), body=crouch_body, head=(-34, -46 - abs(math.sin(ph)), 6),
                       head_r=(33, 27), ears=(40, 40), eyes="open", mouth="flat",
                       legs=crouch_legs(ph), tail=((46, -26), (68, -24 + 3 * math.sin(ph)), (66 - 3 * math.sin(ph), -52 + 4 * math.sin(ph)))))
    # 18-20 attack: wind-up, swipe, follow-through
    fr.append(pose(rot=-6, dx=6, eyes="fierce", mouth="flat", ears=(10, 10),
                   legs={"fn": [HIP["fn"], (-6, -52), (4, -64)], "ff": [HIP["ff"], (-12, PAW_END)],
                         "bn": [HIP["bn"], (30, PAW_END)], "bf": [HIP["bf"], (42, PAW_END)]},
                   tail=((40, -46), (74, -56), (68, -92))))
    fr.append(pose(rot=8, dx=0, dy=-6, eyes="fierce", mouth="roar", ears=(-6, -6),
                   legs={"fn": [HIP["fn"], (-40, -48), (-62, -56)], "ff": [HIP["ff"], (-24, PAW_END)],
                         "bn": [HIP["bn"], (40, PAW_END)], "bf": [HIP["bf"], (52, PAW_END)]},
                   swipe=(-62, -56, -20), tail=((40, -46), (70, -40), (74, -62))))
    fr.append(pose(rot=2, dx=-8, dy=-2, eyes="fierce", mouth="open",
                   legs={"fn": [HIP["fn"], (-40, -22), (-50, PAW_END + 1)], "ff": [HIP["ff"], (-22, PAW_END)],
                         "bn": [HIP["bn"], (38, PAW_END)], "bf": [HIP["bf"], (50, PAW_END)]},
                   swipe=(-50, PAW_END + 1, 40), tail=((40, -46), (70, -48), (70, -76))))
    # 21-22 hit
    fr.append(pose(rot=16, dx=2, dy=-10, eyes="squint", mouth="open", ears=(30, 30),
                   legs={"fn": [HIP["fn"], (-26, -20), (-36, -14)], "ff": [HIP["ff"], (-16, -18), (-24, -10)],
                         "bn": [HIP["bn"], (30, -12), (32, PAW_END)], "bf": [HIP["bf"], (40, -12), (44, PAW_END)]},
                   tail=((40, -46), (60, -34), (68, -18)), extra="hitstars"))
    fr.append(pose(rot=6, dx=4, eyes="dizzy", mouth="wobble", ears=(24, 24),
                   legs=stand_legs(spread=6), tail=((40, -46), (66, -36), (72, -18)), extra="sweat"))
    # 23 die (spread out, X eyes)
    fr.append(pose(rot=-4, dx=-10, dy=-10, eyes="x", mouth="tongue", ears=(34, 34),
                   legs={"fn": [HIP["fn"], (-28, -12), (-40, -4)], "ff": [HIP["ff"], (-18, -14), (-26, -6)],
                         "bn": [HIP["bn"], (38, -14), (48, -6)], "bf": [HIP["bf"], (46, -16), (56, -8)]},
                   tail=((40, -46), (66, -30), (72, -12))))
    # 24 die 2: lying on the back
    fr.append(pose(liedown=True, eyes="x", mouth="tongue"))
    # 25-26 sleep (curled, breathing)
    fr.append(pose(sleep=0))
    fr.append(pose(sleep=1))
    # 27 cheer (clear)
    fr.append(pose(rot=10, dx=-2, dy=-12, eyes="happy", mouth="open",
                   legs={"fn": [HIP["fn"], (-34, -56), (-40, -74)], "ff": [HIP["ff"], (-22, -58), (-26, -78)],
                         "bn": [HIP["bn"], (34, -14), (36, -2)], "bf": [HIP["bf"], (44, -14), (48, -2)]},
                   tail=((40, -46), (74, -62), (64, -98)), extra="sparkle"))
    return fr


FRAME_NAMES = ["run 1 (contact, stretched)", "run 2", "run 3", "run 4 (gathered)", "run 5", "run 6",
               "sit (portrait)", "stand, happy", "jump up: take-off", "jump up: rising",
               "jump down: apex", "jump down: falling", "land (squash)", "crouch",
               "crouch walk 1", "crouch walk 2", "crouch walk 3", "crouch walk 4",
               "attack: wind-up", "attack: swipe", "attack: follow-through", "hit: recoil",
               "hit: dizzy", "die: X eyes", "die: on its back", "sleep 1", "sleep 2", "cheer"]


# ---------------------------------------------------------------- drawing
class Cat:
    def __init__(self, c):
        self.c = c

    # --- parts -------------------------------------------------------
    def leg(self, pts_, far):
        c = self.c
        fill = c["shade"] if far else c["fur"]
        out = [capsule(pts_, fill, LEG_W)]
        sock = None
        if c["pattern"] in ("socks", "tuxedo"):
            sock = c["light"] if not far else "#e4ddd3"
        elif c["pattern"] == "point":
            sock = c["point"]
        if sock:
            (x1, y1), (x2, y2) = pts_[-2], pts_[-1]
            d = math.hypot(x2 - x1, y2 - y1) or 1
            k = min(1.0, 8 / d)
            out.append(polyline([(x2 - (x2 - x1) * k, y2 - (y2 - y1) * k), (x2, y2)], sock, LEG_W))
        return "\n".join(out)

    def tail(self, t):
        c = self.c
        p0, p1, p2 = t
        d = "M%s %s Q%s %s %s %s" % tuple(f(float(v)) for v in (*p0, *p1, *p2))
        out = [path(d, "none", OUT, 13 + 2 * OUT_W), path(d, "none", c["fur"], 13)]
        if c["pattern"] == "tabby":
            for tt in (0.45, 0.66, 0.86):
                x, y = bez(p0, p1, p2, tt)
                tx, ty = bez_tan(p0, p1, p2, tt)
                nx, ny = -ty, tx
                out.append(line(x - nx * 6.5, y - ny * 6.5, x + nx * 6.5, y + ny * 6.5, c["stripe"], 5, cap="butt"))
        if c["pattern"] in ("point", "calico", "tuxedo", "socks", "star"):
            col = {"point": c.get("point"), "calico": c.get("patch2"), "tuxedo": c["fur"],
                   "socks": c["fur"], "star": c.get("mark")}[c["pattern"]]
            if c["pattern"] in ("point", "calico", "star"):
                pts_ = [bez(p0, p1, p2, 0.62 + 0.38 * i / 8) for i in range(9)]
                out.append(polyline(pts_, col, 13))
        return "\n".join(out)

    def body(self, b):
        c = self.c
        cx, cy, rx, ry, tilt = b
        items = [ellipse(0, 0, rx, ry, c["shade"], stroke=None),
                 ellipse(-1, -3, rx - 3, ry - 4, c["fur"], stroke=None)]
        if c["pattern"] in ("tuxedo", "socks") or c.get("belly"):
            items.append('<polygon points="%s" fill="%s"/>' % (
                " ".join("%s,%s" % (f(x), f(y)) for x, y in ell_patch(rx, ry, 40, 175, 0.55)), c["light"]))
        if c["pattern"] == "tabby":
            for a in (-115, -85, -55):
                x0, y0 = ell_pt(rx - 2.5, ry - 2.5, a)
                x1, y1 = x0 * 0.45, y0 * 0.35
                items.append(path("M%s %s Q%s %s %s %s" % (f(x0), f(y0), f(x0 * 0.8 + 4), f(y0 * 0.6), f(x1), f(y1)),
                                  "none", c["stripe"], 5.5))
        if c["pattern"] == "calico":
            items.append(polygon(ell_patch(rx, ry, -150, -75, 0.75, 0.08), c["patch1"], stroke=None))
            items.append(polygon(ell_patch(rx, ry, -60, 10, 0.65, 0.06), c["patch2"], stroke=None))
        if c["pattern"] == "point":
            items.append(polygon(ell_patch(rx, ry, -40, 60, 0.35), c["shade"], stroke=None))
        items.append(ellipse(-rx * 0.35, -ry * 0.5, rx * 0.32, ry * 0.16, WHITE, stroke=None,
                             fill_opacity=0.35))
        items.append(ellipse(0, 0, rx, ry, "none"))
        return group(items, "translate(%s %s) rotate(%s)" % (f(float(cx)), f(float(cy)), f(float(tilt))))

    def ear(self, base_a, base_b, tip, fold, inner):
        # fold rotates the ear about the middle of its base (positive = laid back)
        mx, my = (base_a[0] + base_b[0]) / 2, (base_a[1] + base_b[1]) / 2
        c = self.c
        outer = polygon([base_a, tip, base_b], c["fur"] if c["pattern"] != "point" else c["point"])
        ia = (base_a[0] * 0.7 + tip[0] * 0.3 + (base_b[0] - base_a[0]) * 0.12,
              base_a[1] * 0.7 + tip[1] * 0.3 + 3)
        ib = (base_b[0] * 0.7 + tip[0] * 0.3 - (base_b[0] - base_a[0]) * 0.12,
              base_b[1] * 0.7 + tip[1] * 0.3 + 3)
        it = (tip[0] * 0.8 + mx * 0.2, tip[1] * 0.8 + my * 0.2 + 2)
        inn = polygon([ia, it, ib], inner, stroke=None)
        return group([outer, inn], "rotate(%s %s %s)" % (f(float(fold)), f(mx), f(my)))

    def eyes(self, kind, ex, ey):
        c = self.c
        INK = c.get("face_ink", globals()["INK"])
        out = []
        for i, x in enumerate(ex):
            y = ey
            if kind in ("open", "wide", "fierce"):
                rx, ry = (6.5, 8.5) if kind == "wide" else (6, 7.5)
                if kind == "fierce":
                    ry = 6
                out.append(ellipse(x, y, rx, ry, c["eye"], stroke=OUT, width=2.5))
                if c["eye"] != globals()["INK"]:
                    out.append(ellipse(x - 0.5, y + 0.5, rx * 0.5, ry * 0.72, globals()["INK"], stroke=None))
                out.append(circle(x - 2, y - 3, 2.4, WHITE, stroke=None))
                out.append(circle(x + 2, y + 3, 1.1, WHITE, stroke=None))
                if kind == "fierce":
                    # angry brows, slanting down towards the nose
                    dx = 1 if i == 0 else -1
                    out.append(line(x - 7 * dx if i == 0 else x + 7, y - 12 + (2 if i == 0 else -2) * 0,
                                    x + 6 * dx if i == 0 else x - 6, y - 8, OUT, 3.5))
            elif kind == "happy":
                out.append(path("M%s %s Q%s %s %s %s" % (f(x - 6.0), f(y + 2.0), f(float(x)), f(y - 8.0), f(x + 6.0), f(y + 2.0)),
                                "none", INK, 3.5))
            elif kind == "squint":
                s = 1 if i == 0 else -1
                out.append(polyline([(x - 6 * s, y - 6), (x + 5 * s, y), (x - 6 * s, y + 6)], INK, 3.5))
            elif kind == "closed":
                out.append(path("M%s %s Q%s %s %s %s" % (f(x - 6.0), f(float(y)), f(float(x)), f(y + 6.0), f(x + 6.0), f(float(y))),
                                "none", INK, 3))
            elif kind == "x":
                out.append(line(x - 5, y - 5, x + 5, y + 5, INK, 3.5))
                out.append(line(x + 5, y - 5, x - 5, y + 5, INK, 3.5))
            elif kind == "dizzy":
                d = "M%s %s" % (f(float(x)), f(float(y)))
                for k in range(1, 14):
                    a = k * 0.9
                    r = 0.55 * k
                    d += " L%s %s" % (f(x + r * math.cos(a)), f(y + r * math.sin(a)))
                out.append(path(d, "none", INK, 2.4))
        return "\n".join(out)

    def mouth(self, kind, nx, ny):
        c = self.c
        OUT = c.get("mouth_ink", globals()["OUT"])
        out = []
        my = ny + 4
        if kind == "w":
            out.append(path("M%s %s q3 4 6 0 q3 4 6 0" % (f(nx - 6.0), f(float(my))), "none", OUT, 2.5))
        elif kind == "flat":
            out.append(path("M%s %s q6 2 12 0" % (f(nx - 6.0), f(my + 1.0)), "none", OUT, 2.5))
        elif kind in ("open", "roar"):
            h = 9 if kind == "open" else 12
            d = "M%s %s q6 3 12 0 q-1 %s -6 %s q-5 0 -6 -%s z" % (f(nx - 6.0), f(float(my)), f(float(h)), f(float(h)), f(float(h)))
            out.append(path(d, "#b8434e", OUT, 2.5))
            out.append(ellipse(nx, my + h - 3, 3.5, 2.2, "#ff8f9c", stroke=None))
            if kind == "roar":
                out.append(polygon([(nx - 5, my + 1), (nx - 3.5, my + 5), (nx - 2, my + 1.5)], WHITE, stroke=None))
                out.append(polygon([(nx + 5, my + 1), (nx + 3.5, my + 5), (nx + 2, my + 1.5)], WHITE, stroke=None))
        elif kind == "o":
            out.append(ellipse(nx, my + 4, 4, 5, "#b8434e", stroke=OUT, width=2.5))
        elif kind == "wobble":
            out.append(path("M%s %s q2 -3 4 0 q2 3 4 0 q2 -3 4 0" % (f(nx - 6.0), f(my + 2.0)), "none", OUT, 2.5))
        elif kind == "tongue":
            out.append(path("M%s %s q6 3 12 0" % (f(nx - 6.0), f(float(my))), "none", OUT, 2.5))
            out.append(path("M%s %s q0 9 4.5 9 q4.5 0 4.5 -9 z" % (f(nx - 4.5), f(my + 1.0)), "#ff8f9c", OUT, 2.5))
        return "\n".join(out)

    def head(self, p, cx, cy, tilt):
        c = self.c
        rx, ry = p["head_r"]
        fold_f, fold_b = p["ears"]
        items = []
        inner = c["ear"] if c["pattern"] != "point" else "#b08070"
        # ears (drawn first, the head covers their base); local space, head centre = 0,0
        items.append(self.ear((-rx + 4, -ry * 0.45), (-rx * 0.18, -ry * 0.92), (-rx * 0.72, -ry - 20), fold_f, inner))
        items.append(self.ear((rx * 0.18, -ry * 0.95), (rx - 2, -ry * 0.45), (rx * 0.72, -ry - 18), -fold_b, inner))
        # head shape: fluffy cheeks
        d = ("M%s 0 C%s %s %s %s 0 %s C%s %s %s %s %s 0 "
             "C%s %s %s %s %s %s L%s %s L%s %s C%s %s %s %s %s %s L%s %s L%s %s C%s %s %s %s %s 0 Z") % tuple(
            f(float(v)) for v in (
                -rx, -rx, -ry * 0.6, -rx * 0.6, -ry, -ry, rx * 0.6, -ry, rx, -ry * 0.6, rx,
                rx, ry * 0.5, rx * 0.75, ry * 0.8, rx * 0.45, ry * 0.92,
                rx * 0.3, ry * 0.82, rx * 0.12, ry * 1.0,
                -rx * 0.2, ry * 1.04, -rx * 0.55, ry * 0.98, -rx * 0.72, ry * 0.86,
                -rx * 0.86, ry * 0.88, -rx * 0.94, ry * 0.6,
                -rx * 1.05, ry * 0.4, -rx * 1.04, ry * 0.2, -rx))
        items.append(path(d, c["shade"], stroke=None))
        items.append(ellipse(-1, -3, rx - 3, ry - 4, c["fur"], stroke=None))
        # face markings
        if c["pattern"] == "point":
            items.append(ellipse(-rx * 0.35, ry * 0.28, rx * 0.52, ry * 0.5, c["point"], stroke=None))
        if c["pattern"] == "calico":
            items.append(polygon(ell_patch(rx, ry, 190, 250, 0.6, 0.05), c["patch1"], stroke=None))
            items.append(polygon(ell_patch(rx, ry, 280, 340, 0.55, 0.05), c["patch2"], stroke=None))
        if c["pattern"] == "tabby":
            for dx_, ln in ((-rx * 0.45, 10), (-rx * 0.2, 13), (rx * 0.05, 10)):
                items.append(line(dx_, -ry + 3, dx_ + 1, -ry + 3 + ln, c["stripe"], 5))
            items.append(path("M%s %s q-5 1 -9 -2" % (f(rx - 4.0), f(ry * 0.0)), "none", c["stripe"], 4.5))
            items.append(path("M%s %s q-5 1 -8 -1" % (f(rx - 6.0), f(ry * 0.3)), "none", c["stripe"], 4.5))
        if c["pattern"] == "tuxedo":
            items.append(path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % tuple(f(float(v)) for v in (
                -rx * 0.95, ry * 0.3, -rx * 0.5, -ry * 0.25, -rx * 0.35, -ry * 0.05,
                -rx * 0.15, -ry * 0.25, rx * 0.3, ry * 0.25, rx * 0.1, ry * 1.0, -rx * 0.7, ry * 0.95)),
                c["light"], stroke=None))
        if c["pattern"] == "star":
            items.append(polygon([(x * 0.5 - rx * 0.3, y * 0.5 - ry * 0.55) for x, y in
                                  __import__("svgkit").star_points(0, 0, 16, 7)], c["mark"], OUT, 2))
        # muzzle
        nx, ny = -rx * 0.33, ry * 0.3
        if c.get("muzzle") and c["pattern"] != "tuxedo":
            items.append(ellipse(nx - 7, ny + 5, 10, 8, c["light"], stroke=None))
            items.append(ellipse(nx + 7, ny + 5, 10, 8, c["light"], stroke=None))
        # outline on top
        items.append(path(d, "none"))
        # highlight
        items.append(ellipse(-rx * 0.42, -ry * 0.62, rx * 0.22, ry * 0.12, WHITE, stroke=None,
                             fill_opacity=HILITE_OPACITY, transform="rotate(-20 %s %s)" % (f(-rx * 0.42), f(-ry * 0.62))))
        # blush
        items.append(ellipse(-rx * 0.8, ry * 0.34, 6.5, 4, BLUSH, stroke=None, fill_opacity=0.55))
        items.append(ellipse(rx * 0.2, ry * 0.34, 6.5, 4, BLUSH, stroke=None, fill_opacity=0.55))
        # eyes
        ey = -ry * 0.02
        items.append(self.eyes(p["eyes"], (-rx * 0.62, -rx * 0.02), ey))
        # nose + mouth
        items.append(path("M%s %s l6 0 l-3 3.5 z" % (f(nx - 3.0), f(ny - 2.0)), "#ff8a9a", OUT, 2))
        items.append(self.mouth(p["mouth"], nx, ny))
        # whiskers
        wc = OUT if c["fur"] not in ("#4d4858", "#3f3b47") else "#d9d2c8"
        for dy_ in (-1, 4):
            items.append(line(-rx - 1, ny + dy_, -rx - 12, ny + dy_ * 1.8 - 2, wc, 2))
            items.append(line(rx - 1, ny + dy_, rx + 10, ny + dy_ * 1.8 - 2, wc, 2))
        # accessories on the head
        if c.get("bow"):
            bx, by = rx * 0.55, -ry * 0.82
            bow = c["bow"]
            items.append(polygon([(bx, by), (bx - 15, by - 10), (bx - 14, by + 9)], bow))
            items.append(polygon([(bx, by), (bx + 15, by - 10), (bx + 14, by + 9)], bow))
            items.append(circle(bx, by, 5, "#ffb2cb"))
        return group(items, "translate(%s %s) rotate(%s)" % (f(float(cx)), f(float(cy)), f(float(tilt))))

    def collar(self, p):
        c = self.c
        if not c.get("collar"):
            return ""
        hx, hy, _ = p["head"]
        d = "M%s %s Q%s %s %s %s" % tuple(f(float(v)) for v in (hx - 6, hy + 20, hx + 8, hy + 34, hx + 26, hy + 18))
        return "\n".join([path(d, "none", OUT, 8 + 2 * OUT_W), path(d, "none", c["collar"], 8)])

    def bell(self, p):
        c = self.c
        if not c.get("collar"):
            return ""
        hx, hy, _ = p["head"]
        x, y = hx + 8, hy + 32
        return "\n".join([circle(x, y, 6, "#ffd34d", OUT, 3), line(x - 3, y + 1, x + 3, y + 1, OUT, 2)])

    def claws(self, x, y, ang):
        items = []
        for k in (-5, 0, 5):
            items.append(polygon([(k - 2, 0), (k + 2, 0), (k - 1, -8)], WHITE, OUT, 2))
        return group(items, "translate(%s %s) rotate(%s)" % (f(float(x)), f(float(y)), f(float(ang) - 90)))

    def extras(self, kind):
        if kind == "hitstars":
            from svgkit import star_points
            return "\n".join([polygon(star_points(-56, -118, 9, 4), "#ffd34d", OUT, 2.5),
                              polygon(star_points(-18, -126, 7, 3), "#ffd34d", OUT, 2.5),
                              polygon(star_points(-70, -96, 6, 2.5), "#ffd34d", OUT, 2.5)])
        if kind == "sweat":
            return path("M4 -108 q6 8 0 12 q-6 -4 0 -12 z", "#8fd3ff", OUT, 2.5)
        if kind == "sparkle":
            from svgkit import star_points
            return "\n".join([polygon(star_points(-64, -122, 8, 3, 4), "#ffe27a", OUT, 2),
                              polygon(star_points(10, -128, 6, 2.5, 4), "#ffe27a", OUT, 2)])
        return ""

    # --- special poses ------------------------------------------------
    def sit(self, p):
        c = self.c
        items = [self.tail(((30, -12), (70, -12), (64, -50)))]
        items.append(self.body((8, -42, 29, 33, -10)))
        # chest bib
        items.append(ellipse(-6, -44, 13, 18, c["light"] if c["pattern"] in ("tuxedo", "socks") or c.get("muzzle") or c.get("belly") else c["fur"], stroke=None))
        # haunch + back foot
        items.append(ellipse(28, -24, 22, 20, c["shade"]))
        items.append(ellipse(27, -26, 18, 16, c["fur"], stroke=None))
        if c["pattern"] == "tabby":
            items.append(path("M20 -40 q8 6 6 16", "none", c["stripe"], 5))
            items.append(path("M36 -38 q-2 8 -8 12", "none", c["stripe"], 5))
        if c["pattern"] == "calico":
            items.append(ellipse(32, -30, 10, 8, c["patch1"], stroke=None))
        items.append(ellipse(28, -24, 22, 20, "none"))
        foot = c["light"] if c["pattern"] in ("socks", "tuxedo") else (c["point"] if c["pattern"] == "point" else c["fur"])
        items.append(ellipse(12, -7, 13, 7, foot))
        # front legs
        items.append(self.leg([(-20, -40), (-20, PAW_END)], True))
        items.append(self.leg([(-4, -40), (-6, PAW_END)], False))
        hp = (-14, -96, -4)
        items.append(self.collar(dict(head=hp)))
        items.append(self.head(dict(p, head_r=(35, 31)), *hp))
        items.append(self.bell(dict(head=hp)))
        return "\n".join(items)

    def liedown(self, p):
        c = self.c
        items = [self.tail(((40, -18), (64, -10), (70, -24)))]
        for k, (x, y) in enumerate(((-12, -36), (0, -38), (26, -36), (38, -38))):
            far = k % 2 == 1
            items.append(capsule([(x, y), (x - 6 + 12 * (k > 1), y - 18)], c["shade"] if far else c["fur"], LEG_W))
        items.append(self.body((12, -24, 40, 20, 0)))
        items.append(ellipse(12, -18, 26, 10, c["light"], stroke=None))
        items.append(self.head(dict(p, ears=(50, 50)), -30, -40, -24))
        return "\n".join(items)

    def sleep(self, p, breathe):
        c = self.c
        s = 1 + 0.04 * breathe
        items = [self.body((10, -26 * s, 44, 26 * s, 0))]
        items.append(self.tail(((50, -22), (40, -8), (-24, -10))))
        items.append(capsule([(-30, -14), (-46, PAW_END)], c["fur"], LEG_W))
        p2 = dict(p, eyes="closed", mouth="w", ears=(10, 10))
        items.append(self.collar(dict(head=(-30, -44, 0))))
        items.append(self.head(p2, -30, -42 * s + 2, 8))
        # z z
        zx, zy = (-4, -100 - 6 * breathe)
        for k, sc in enumerate((1.0, 0.7)):
            x, y = zx + 16 * k, zy - 14 * k
            items.append(polyline([(x - 6 * sc, y - 6 * sc), (x + 6 * sc, y - 6 * sc), (x - 6 * sc, y + 6 * sc),
                                   (x + 6 * sc, y + 6 * sc)], OUT, 6))
            items.append(polyline([(x - 6 * sc, y - 6 * sc), (x + 6 * sc, y - 6 * sc), (x - 6 * sc, y + 6 * sc),
                                   (x + 6 * sc, y + 6 * sc)], "#9fd8ff", 2.5))
        return "\n".join(items)

    # --- whole cat ----------------------------------------------------
    def draw(self, p):
        if p.get("sit"):
            inner = self.sit(p)
        elif p.get("liedown"):
            inner = self.liedown(p)
        elif "sleep" in p:
            inner = self.sleep(p, p["sleep"])
        else:
            items = [self.tail(p["tail"])]
            legs = p["legs"] or stand_legs()
            for k in ("bf", "ff"):
                items.append(self.leg(legs[k], True))
            items.append(self.body(p["body"]))
            items.append(self.leg(legs["bn"], False))
            if not p["swipe"]:
                items.append(self.leg(legs["fn"], False))
            items.append(self.collar(p))
            hx, hy, ht = p["head"]
            items.append(self.head(p, hx, hy, ht))
            items.append(self.bell(p))
            if p["swipe"]:
                items.append(self.leg(legs["fn"], False))
                sx, sy, sa = p["swipe"]
                items.append(self.claws(sx, sy, 180 + sa))
            bx, by = p["body"][0], p["body"][1]
            inner = group(items, "translate(%s %s) rotate(%s %s %s)" % (
                f(float(p["dx"])), f(float(p["dy"])), f(float(p["rot"])), f(float(bx)), f(float(by))))
            inner += "\n" + self.extras(p["extra"])
        return group([inner], "translate(80 %d) scale(%s)" % (GROUND, SCALE))


def main():
    fr = frames()
    assert len(fr) == len(FRAME_NAMES)
    for name, c in CATS.items():
        cat = Cat(c)
        svg = sheet(CELL, CELL, COLS, ROWS, [cat.draw(p) for p in fr])
        write("Sprites/Cats/%s/cat.svg" % name, svg)
        sheet_json("Sprites/Cats/%s/cat" % name, COLS, ROWS, len(fr))
    print("cats: %d variants x %d frames" % (len(CATS), len(fr)))


if __name__ == "__main__":
    main()
