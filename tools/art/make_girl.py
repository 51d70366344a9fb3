#!/usr/bin/env python3
"""The room's girl in layers, drawn at 2x (pixelsPerUnit 200).

Every sheet uses the same 240x360 cell and the same bottom-centre pivot, so the
layers line up when stacked (back to front): top_back, skin, bottom, top, head,
accessory. Layer rule:
  top_back  - the part of a top behind the body (hood, cape, wings, collar back)
  bottom    - legs, socks and shoes plus the skirt / shorts / trousers
  top       - neck, arms and hands plus the torso clothing
  head      - hair and face (the face is always part of the head)
  accessory - worn on top of everything (bow, glasses, hat, bag, ...)
  skin      - one complete girl (all of the above in one picture), shown instead
              of the parts; frame 0 is the default outfit, frames 1..6 the goals.
The drawing functions here are reused by make_goals.py (smaller, on the board).
Run: python3 tools/art/make_girl.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import svgkit as K
from svgkit import OUT, WHITE, INK, BLUSH, f, group, sheet, write, sheet_json

CW, CH = 240, 360          # cell
CX = 120                   # body centre line
W = 6.0                    # outline width (UI art at 2x); make_goals scales the figure
ROOM = "Sprites/Room/"

SKIN, SKIN_S = "#ffe3cf", "#f6c9a8"
EYE, EYE_L = "#6a3f2e", "#a8684a"
MOUTH = "#b8434e"


# ------------------------------------------------------------ shape helpers
def P(d, fill="none", w=None, width=None, stroke=OUT, **kw):
    """Outlined path. P(d, fill, w) uses the outline colour; P(d, fill, colour, w) a stroke colour."""
    if isinstance(w, str):
        stroke, w = w, width
    return K.path(d, fill, stroke, W if w is None else w, **kw)


def Pn(d, fill, **kw):
    return K.path(d, fill, None, **kw)


def C(cx, cy, r, fill, w=None, stroke=OUT, **kw):
    return K.circle(cx, cy, r, fill, stroke, W if w is None else w, **kw)


def Cn(cx, cy, r, fill, **kw):
    return K.circle(cx, cy, r, fill, None, **kw)


def E(cx, cy, rx, ry, fill, w=None, stroke=OUT, **kw):
    return K.ellipse(cx, cy, rx, ry, fill, stroke, W if w is None else w, **kw)


def En(cx, cy, rx, ry, fill, **kw):
    return K.ellipse(cx, cy, rx, ry, fill, None, **kw)


def cap(points, fill, width):
    """Round-capped limb with the outline rim."""
    return K.polyline(points, OUT, width + 2 * W) + "\n" + K.polyline(points, fill, width)


def hl(cx, cy, rx, ry, op=0.4):
    return En(cx, cy, rx, ry, WHITE, fill_opacity=op)


def mirror(items):
    return group(items, "translate(%d 0) scale(-1 1)" % (2 * CX))


def both(fn):
    """fn(s) draws the left side for s=-1; returns left + mirrored right."""
    return fn(-1) + "\n" + fn(1)


def star(cx, cy, r, fill, w=None):
    return K.polygon(K.star_points(cx, cy, r, r * 0.45), fill, OUT, W * 0.5 if w is None else w)


def heart_shape(cx, cy, s, fill, w=None):
    d = ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" %
         tuple(f(v) for v in (cx, cy + 8 * s,
                                cx - 6 * s, cy + 3 * s, cx - 10 * s, cy - 1 * s, cx - 10 * s, cy - 4 * s,
                                cx - 10 * s, cy - 10 * s, cx - 2 * s, cy - 10 * s, cx, cy - 5 * s,
                                cx + 2 * s, cy - 10 * s, cx + 10 * s, cy - 10 * s, cx + 10 * s, cy - 4 * s,
                                cx + 10 * s, cy - 1 * s, cx + 6 * s, cy + 3 * s, cx, cy + 8 * s)))
    return P(d, fill, W * 0.5 if w is None else w)


def flower(cx, cy, r, petal, middle="#ffd34d", n=5, w=None):
    ww = W * 0.5 if w is None else w
    items = []
    for i in range(n):
        a = math.radians(-90 + i * 360 / n)
        items.append(C(cx + r * 0.62 * math.cos(a), cy + r * 0.62 * math.sin(a), r * 0.5, petal, ww))
    items.append(C(cx, cy, r * 0.38, middle, ww))
    return "\n".join(items)


# ------------------------------------------------------------ face
FACE_C = (CX, 112)
FACE_R = (54, 50)


def eye(cx, ey, s):
    """A big round eye with two catch-lights and a soft upper lid (s: -1 left, 1 right)."""
    return [En(cx, ey, 11, 13.5, EYE),
            En(cx, ey + 5.5, 7.5, 6, EYE_L),
            Cn(cx - 3.5, ey - 5, 4.6, WHITE), Cn(cx + 4, ey + 4.5, 2.2, WHITE),
            P("M%s %s Q%s %s %s %s" % (f(cx - 11.5), f(ey - 6), f(cx), f(ey - 17), f(cx + 11.5), f(ey - 6)), "none", W * 0.6),
            P("M%s %s q%s %s %s %s" % (f(cx + s * 11), f(ey - 6), f(s * 3), f(0), f(s * 5), f(2)), "none", W * 0.45)]


def face(expr="smile", blush=True, mouth=None):
    x, y = FACE_C
    items = [E(x, y, FACE_R[0], FACE_R[1], SKIN)]
    ex, ey = 23, 124
    for s in (-1, 1):
        cx = CX + s * ex
        if expr in ("smile", "open", "cat"):
            items += eye(cx, ey, s)
        elif expr == "sleep":
            items += [P("M%s %s Q%s %s %s %s" % (f(cx - 10), f(ey), f(cx), f(ey + 8), f(cx + 10), f(ey)), "none", W * 0.7),
                      P("M%s %s l%s %s" % (f(cx + s * 10), f(ey), f(s * 4), f(-3)), "none", W * 0.5)]
        elif expr == "happy":
            items += [P("M%s %s Q%s %s %s %s" % (f(cx - 10), f(ey + 3), f(cx), f(ey - 10), f(cx + 10), f(ey + 3)), "none", W * 0.75)]
        elif expr == "wink" and s == 1:
            items += [P("M%s %s Q%s %s %s %s" % (f(cx - 10), f(ey + 3), f(cx), f(ey - 10), f(cx + 10), f(ey + 3)), "none", W * 0.75)]
        elif expr == "wink":
            items += eye(cx, ey, s)
    if blush:
        items += [En(CX - 35, 142, 10, 6, BLUSH, fill_opacity=0.55), En(CX + 35, 142, 10, 6, BLUSH, fill_opacity=0.55)]
    m = mouth or {"smile": "smile", "open": "open", "cat": "cat", "sleep": "o", "happy": "open", "wink": "smile"}[expr]
    if m == "smile":
        items.append(P("M%s 145 Q%s 152 %s 145" % (f(CX - 6), f(CX), f(CX + 6)), "none", W * 0.55))
    elif m == "open":
        items.append(P("M%s 143 Q%s 158 %s 143 Z" % (f(CX - 8), f(CX), f(CX + 8)), MOUTH, W * 0.5))
        items.append(En(CX, 151, 4, 2.2, "#ff8f9c"))
    elif m == "cat":
        items.append(P("M%s 143 Q%s 150 %s 142 Q%s 150 %s 143" % (f(CX - 10), f(CX - 5), f(CX), f(CX + 5), f(CX + 10)),
                       "none", W * 0.55))
        items.append(En(CX, 140, 2.6, 1.8, "#ff8a9a"))
    elif m == "o":
        items.append(E(CX, 148, 3.5, 4, MOUTH, W * 0.45))
    return "\n".join(items)


# ------------------------------------------------------------ hair
def fringe_path(locks, y_tip=96, y_notch=80, x0=72, x1=168, skew=0.3):
    """Front hair cap: crown arc, two thin side locks and a fringe of rounded locks."""
    d = "M58 142 C50 62 88 36 %s 36 C152 36 190 62 182 142 Q177 150 172 142 Q172 114 %s %s " % (f(CX), f(x1), f(y_notch + 4))
    step = (x1 - x0) / locks
    yc = y_notch + (y_tip - y_notch) / 0.75
    x = x1
    for i in range(locks):
        xn = x - step
        d += "C%s %s %s %s %s %s " % (f(x - step * (0.05 + skew * 0.3)), f(yc), f(xn + step * (0.35 - skew * 0.3)), f(yc),
                                      f(xn), f(y_notch + (0 if i < locks - 1 else 4)))
        x = xn
    d += "Q68 114 68 142 Q63 150 58 142 Z"
    return d


HAIRS = {
    0: dict(col="#a8673f", shade="#8a5030", light="#d59a6a"),   # long brown
    1: dict(col="#6b4a55", shade="#543944", light="#a07c8a"),   # short bob
    2: dict(col="#f2b950", shade="#d9963a", light="#ffe09a"),   # twin tails
}


def light_of(col):
    for h in HAIRS.values():
        if h["col"] == col:
            return h["light"]
    return WHITE


def hair_back(style, col, shade):
    """Hair behind the face (still inside the head layer, drawn before the face)."""
    if style == "long":
        return "\n".join([
            # side curtains falling over the shoulders (never across the torso centre)
            P("M60 100 C44 150 52 200 58 238 Q70 246 80 236 Q88 224 86 206 L92 140 Z", col),
            P("M180 100 C196 150 188 200 182 238 Q170 246 160 236 Q152 224 154 206 L148 140 Z", col),
            Pn("M62 150 C56 190 60 214 64 232 Q70 236 74 232 C68 210 66 180 70 150 Z", shade),
            Pn("M178 150 C184 190 180 214 176 232 Q170 236 166 232 C172 210 174 180 170 150 Z", shade),
            E(CX, 100, 66, 56, col),
        ])
    if style == "bob":
        return "\n".join([
            P("M56 96 C48 130 50 160 58 174 Q72 184 88 172 Q96 162 100 150 L140 150 Q144 162 152 172 Q168 184 182 174 "
              "C190 160 192 130 184 96 Z", col),
            Pn("M60 140 C60 158 64 168 72 172 Q80 174 86 168 L82 140 Z", shade),
            Pn("M180 140 C180 158 176 168 168 172 Q160 174 154 168 L158 140 Z", shade),
            E(CX, 100, 66, 56, col),
        ])
    if style == "twin":
        items = []
        for s in (-1, 1):
            def X(v):
                return f(CX + s * v)
            items.append(P("M%s 80 C%s 92 %s 140 %s 190 C%s 222 %s 240 %s 244 C%s 236 %s 228 %s 214 "
                           "C%s 196 %s 176 %s 150 C%s 124 %s 100 %s 92 Z" %
                           (X(54), X(88), X(104), X(100), X(96), X(82), X(74), X(80), X(82), X(82),
                            X(78), X(74), X(74), X(74), X(64), X(54)), col))
            items.append(Pn("M%s 112 C%s 140 %s 170 %s 204 C%s 190 %s 160 %s 120 Z" %
                            (X(84), X(96), X(94), X(86), X(86), X(84), X(78)), shade))
            items.append(K.path("M%s 104 C%s 130 %s 160 %s 190" % (X(70), X(80), X(86), X(88)), "none", light_of(col), 4, opacity=0.7))
        items.append(E(CX, 100, 64, 56, col))
        return "\n".join(items)
    return ""


def hair_front(style, col, shade, light):
    items = []
    if style == "long":
        items.append(P(fringe_path(4, 98, 80), col))
    elif style == "bob":
        items.append(P(fringe_path(5, 96, 82, skew=0.0), col))
    else:
        items.append(P(fringe_path(3, 98, 78, skew=0.6), col))
    # crown shine
    items.append(P("M78 62 Q96 46 118 46", "none", light, W * 1.1, opacity=0.9))
    items.append(Cn(132, 46, 3.5, light, opacity=0.9))
    if style == "twin":
        for s in (-1, 1):
            items.append(C(CX + s * 62, 84, 9, "#ff7fa8", W * 0.8))
            items.append(hl(CX + s * 62 - 2, 81, 4, 3, 0.6))
    return "\n".join(items)


def head(n, expr="smile"):
    style = ("long", "bob", "twin")[n]
    h = HAIRS[n]
    return "\n".join([hair_back(style, h["col"], h["shade"]), face(expr),
                      hair_front(style, h["col"], h["shade"], h["light"])])


# ------------------------------------------------------------ top (neck, arms, torso)
TORSO = ("M106 166 Q94 168 86 178 Q80 188 84 202 L90 246 Q120 254 150 246 L156 202 "
         "Q160 188 154 178 Q146 168 134 166 Q120 190 106 166 Z")
SHOULDER = (CX - 28, 184)


def arm_pts(s, raise_=0):
    return [(CX + s * 28, 184), (CX + s * 38, 214 - raise_), (CX + s * 41, 240 - raise_ * 2)]


def neck():
    return "\n".join([K.rect(CX - 10, 146, 20, 30, 6, SKIN, OUT, W), En(CX, 166, 8, 6, SKIN_S)])


WAVE_PTS = [(CX + 28, 184), (CX + 62, 178), (CX + 76, 148)]


def wave_hand():
    """Forearm and hand of the waving arm (drawn again above the hair by the title figure)."""
    return "\n".join([cap(WAVE_PTS[1:], SKIN, 15), C(CX + 78, 140, 10, SKIN),
                      K.path("M%s 126 q6 -5 11 1 M%s 140 q8 -3 11 3" % (f(CX + 92), f(CX + 96)), "none", OUT, 3.5)])


def arms(sleeve=None, cuff=None, long=False, mitten=None, glove=None, wave=False):
    """Arms hanging at the sides (wave: the right one raised). sleeve: colour of a short (or long) sleeve."""
    items = []
    for s in (-1, 1):
        if wave and s == 1:
            items.append(cap(WAVE_PTS, SKIN, 15))
            items.append(wave_hand())
            if sleeve:
                items.append(cap([(CX + 28, 184), (CX + 44, 174)], sleeve, 24))
                if cuff:
                    items.append(cap([(CX + 43, 174.5), (CX + 47, 172)], cuff, 24))
            continue
        pts = arm_pts(s)
        items.append(cap(pts, SKIN, 15))
        hx, hy = CX + s * 41, 246
        items.append(C(hx, hy, 9.5, mitten or glove or SKIN))
        if mitten:
            items.append(hl(hx - 2, hy - 3, 4, 3, 0.5))
        if sleeve:
            if long:
                items.append(cap(pts[:2] + [(CX + s * 41, 234)], sleeve, 20))
                items.append(cap([(CX + s * 40.5, 232), (CX + s * 41, 236)], cuff or sleeve, 20))
            else:
                items.append(cap([(CX + s * 28, 184), (CX + s * 35, 204)], sleeve, 24))
                if cuff:
                    items.append(cap([(CX + s * 35, 203), (CX + s * 36, 207)], cuff, 24))
    return "\n".join(items)


def torso(fill, shade=None, path_d=TORSO):
    items = [P(path_d, fill)]
    if shade:
        items.append(Pn("M146 190 L150 244 Q140 248 132 249 Q144 222 146 190 Z", shade))
    items.append(P(path_d, "none"))
    return "\n".join(items)


def collar_round(col):
    return P("M102 166 Q120 204 138 166 Q120 188 102 166 Z", col, W * 0.7)


def buttons(col, ys=(196, 214, 232)):
    return "\n".join(C(CX, y, 3.4, col, W * 0.45) for y in ys)


TOPS = {}


def top(n):
    return TOPS[n]()


def top_back(n):
    return TOP_BACKS.get(n, collar_back)(n) if callable(TOP_BACKS.get(n)) else collar_back(n)


def collar_back(n, col="#f7f2ea"):
    # the back of a collar: hidden behind the neck, so the frame is never broken
    return P("M106 158 Q120 150 134 158 L134 170 L106 170 Z", col, W * 0.8)


def t_top0(wave=False):   # pink tee with a white collar and a heart
    return "\n".join([neck(), arms("#ff8fb1", "#ff7aa2", wave=wave), torso("#ff9dbb", "#f27ea3"),
                      collar_round(WHITE), heart_shape(CX, 212, 1.1, "#fffdf8", W * 0.5),
                      hl(100, 196, 5, 8, 0.35)])


def t_top1():   # yellow hoodie with pocket and strings
    return "\n".join([neck(), arms("#ffd35c", "#f0b73e", long=True), torso("#ffd35c", "#f0b73e"),
                      P("M100 168 Q120 190 140 168 Q138 182 120 188 Q102 182 100 168 Z", "#f0b73e", W * 0.8),
                      K.line(112, 186, 110, 206, OUT, W * 0.5), K.line(128, 186, 130, 206, OUT, W * 0.5),
                      C(110, 208, 2.6, WHITE, W * 0.4), C(130, 208, 2.6, WHITE, W * 0.4),
                      P("M100 222 L140 222 L144 242 Q120 246 96 242 Z", "#f7c44a", W * 0.7),
                      hl(98, 196, 5, 8, 0.35)])


def t_top2():   # sailor blouse
    navy = "#3f5a9a"
    return "\n".join([neck(), arms(WHITE, navy), torso(WHITE, "#e9e4f0"),
                      P("M106 166 Q94 168 86 178 Q84 190 92 196 L120 214 L148 196 Q156 190 154 178 Q146 168 134 166 L120 200 Z", navy, W * 0.8),
                      K.polyline([(92, 188), (120 , 206), (148, 188)], WHITE, W * 0.45),
                      P("M120 204 L104 214 L106 226 L120 214 L134 226 L136 214 Z", "#ff6b6b", W * 0.6),
                      C(CX, 212, 5, "#ff6b6b", W * 0.6)])


def t_top3():   # green knit sweater, turtleneck
    g, gs = "#8fd18a", "#6fb86c"
    items = [neck(), arms(g, gs, long=True), torso(g, gs),
             K.rect(CX - 17, 158, 34, 18, 8, gs, OUT, W * 0.8),
             K.polyline([(96, 238), (144, 238)], gs, W * 0.8)]
    for x in range(104, 140, 8):
        items.append(K.line(x, 162, x, 172, OUT, 2, opacity=0.35))
    for y in (200, 216):
        items.append(K.polyline([(98, y), (106, y + 6), (114, y), (122, y + 6), (130, y), (138, y + 6)], "#fffdf8", 3.2, opacity=0.9))
    return "\n".join(items)


def t_top4():   # hero tunic with a cape (cape is on the back layer)
    b, bs = "#5cb8f2", "#3d94d6"
    return "\n".join([neck(), arms(b, bs), torso(b, bs),
                      P("M96 170 Q120 182 144 170 L146 178 Q120 192 94 178 Z", "#ff6b6b", W * 0.7),
                      C(100, 176, 6, "#ffd34d", W * 0.6), C(140, 176, 6, "#ffd34d", W * 0.6),
                      star(CX, 214, 13, "#ffd34d", W * 0.6),
                      K.rect(90, 236, 60, 10, 4, "#ffd34d", OUT, W * 0.6)])


def t_top5():   # lavender cardigan over a white blouse
    l, ls = "#c3b1ea", "#a995d8"
    return "\n".join([neck(), arms(l, ls, long=True), torso(l, ls),
                      P("M106 166 Q120 178 134 166 L130 246 Q120 250 110 246 Z", WHITE, W * 0.7),
                      P("M104 166 L112 178 L120 172 L128 178 L136 166 Q120 176 104 166 Z", WHITE, W * 0.6),
                      buttons("#ffd34d", (196, 216)),
                      P("M94 220 L106 220 L106 236 L94 236 Z", ls, W * 0.6),
                      P("M146 220 L134 220 L134 236 L146 236 Z", ls, W * 0.6),
                      K.line(110, 180, 110, 246, OUT, W * 0.45), K.line(130, 180, 130, 246, OUT, W * 0.45)])


def t_top6():   # striped long-sleeve tee
    o = "#ffa53d"
    items = [neck(), arms("#fffaf0", o, long=True), torso("#fffaf0")]
    for y in (188, 204, 220, 236):
        items.append(Pn("M%s %s L%s %s L%s %s L%s %s Z" % (f(86 + (y - 188) * 0.1), y, f(154 - (y - 188) * 0.1), y,
                                                          f(154 - (y - 182) * 0.1), y + 7, f(86 + (y - 182) * 0.1), y + 7), o))
    for s in (-1, 1):
        for k, (x, y) in enumerate(((CX + s * 33, 206), (CX + s * 37, 220))):
            items.append(K.line(x - 7, y - s * 0, x + 7, y + 2 * s, o, 5))
    items += [P(TORSO, "none"), collar_round("#ffa53d")]
    return "\n".join(items)


def t_top7():   # fairy blouse with puff sleeves (wings on the back layer)
    p, ps = "#b9f0e4", "#8fd8c8"
    items = [neck(), arms(p, ps), torso(p, ps),
             P("M92 226 Q120 236 148 226 L150 246 Q120 254 90 246 Z", "#fffdf8", W * 0.6),
             flower(CX, 184, 11, "#ffb3cf", "#ffd34d", 5, W * 0.5)]
    for s in (-1, 1):
        items.append(C(CX + s * 32, 192, 14, p, W * 0.8))
        items.append(hl(CX + s * 32 - 3, 187, 5, 4, 0.5))
    return "\n".join(items)


TOPS.update({0: t_top0, 1: t_top1, 2: t_top2, 3: t_top3, 4: t_top4, 5: t_top5, 6: t_top6, 7: t_top7})


def b_hood(n):   # hoodie: the hood lying on the back, peeking around the neck
    return "\n".join([P("M70 188 Q66 150 120 146 Q174 150 170 188 Q150 176 120 176 Q90 176 70 188 Z", "#ffd35c"),
                      Pn("M80 180 Q84 158 120 156 Q156 158 160 180 Q142 170 120 170 Q98 170 80 180 Z", "#f0b73e")])


def b_sailor(n):
    return P("M84 186 L88 156 L152 156 L156 186 Z", "#3f5a9a", W * 0.8) + "\n" + \
        K.polyline([(92, 180), (94, 162), (146, 162), (148, 180)], WHITE, W * 0.45)


def b_turtle(n):
    return P("M102 170 Q102 154 120 154 Q138 154 138 170 Z", "#6fb86c", W * 0.8)


def b_cape(n):
    return "\n".join([P("M92 170 Q120 160 148 170 L178 300 Q150 312 120 306 Q90 312 62 300 Z", "#ff6b6b"),
                      Pn("M150 190 L172 296 Q160 302 148 304 Q160 250 150 190 Z", "#e04b55"),
                      Pn("M90 190 L68 296 Q80 302 92 304 Q80 250 90 190 Z", "#e04b55")])


def b_wings(n):
    items = []
    for s in (-1, 1):
        def X(v):
            return f(CX + s * v)
        items.append(P("M%s 190 C%s 130 %s 126 %s 150 C%s 172 %s 196 %s 206 Z" % (X(20), X(60), X(104), X(110), X(114), X(80), X(20)),
                       "#dff7ff"))
        items.append(P("M%s 208 C%s 212 %s 236 %s 258 C%s 268 %s 244 %s 216 Z" % (X(20), X(70), X(92), X(76), X(58), X(34), X(20)),
                       "#dff7ff"))
        items.append(K.path("M%s 192 C%s 168 %s 156 %s 152" % (X(34), X(56), X(78), X(98)), "none", "#9fd8ef", W * 0.6))
        items.append(K.path("M%s 212 C%s 222 %s 236 %s 248" % (X(34), X(52), X(66), X(70)), "none", "#9fd8ef", W * 0.6))
        items.append(hl(CX + s * 84, 150, 10, 6, 0.7))
    return "\n".join(items)


TOP_BACKS = {1: b_hood, 2: b_sailor, 3: b_turtle, 4: b_cape, 7: b_wings}


# ------------------------------------------------------------ bottom (legs, shoes, skirt)
def legs(sock=None, sock_top=312, shoe="#8a5a3c", shoe_l="#b07a55", tights=None, boot=None, boot_top=312, strap=True):
    items = []
    for s in (-1, 1):
        x = CX + s * 12
        items.append(cap([(x, 262), (x, 334)], tights or SKIN, 16))
        if sock:
            items.append(cap([(x, sock_top), (x, 334)], sock, 16))
        if boot:
            items.append(K.rect(x - 11, boot_top, 22, 30, 8, boot, OUT, W))
            items.append(K.line(x + s * 5, boot_top + 6, x + s * 5, boot_top + 20, WHITE, 3.5, opacity=0.45))
        sx = x + s * 4
        items.append(P("M%s 350 Q%s 352 %s 350 Q%s 350 %s 340 Q%s 330 %s 332 Q%s 334 %s 342 Q%s 350 %s 350 Z" %
                       (f(sx - 12), f(sx), f(sx + 12), f(sx + 14), f(sx + 13), f(sx + 10), f(sx), f(sx - 12), f(sx - 14),
                        f(sx - 14), f(sx - 12)), boot or shoe))
        items.append(hl(sx - s * 3, 337, 5, 2.5, 0.5))
        if strap and not boot:
            items.append(K.line(x - 8, 334, x + 8, 334, shoe, 4))
    return "\n".join(items)


SKIRT_A = "M96 232 L144 232 L164 290 Q120 302 76 290 Z"


def skirt(fill, shade, d=SKIRT_A, pleats=(), hem=None):
    items = [P(d, fill)]
    items.append(Pn("M136 236 L144 234 L162 290 Q152 294 144 295 Z", shade))
    for (x0, y0, x1, y1) in pleats:
        items.append(K.line(x0, y0, x1, y1, OUT, W * 0.5))
    if hem:
        items.append(hem)
    items.append(P(d, "none"))
    return "\n".join(items)


def bottom(n):
    return BOTTOMS[n]()


def bt0():   # blue A-line skirt, white socks, brown shoes
    return "\n".join([legs("#fffdf8", 318), skirt("#6fa8ee", "#4f8ad8", pleats=((108, 250, 102, 292), (132, 250, 138, 292))),
                      K.rect(96, 230, 48, 10, 4, "#4f8ad8", OUT, W * 0.6), C(110, 236, 2.5, WHITE, W * 0.35),
                      C(130, 236, 2.5, WHITE, W * 0.35)])


def bt1():   # red pleated plaid skirt, navy knee socks, loafers
    d = "M96 232 L144 232 L166 286 L152 292 L142 286 L130 294 L120 288 L110 294 L98 286 L88 292 L74 286 Z"
    items = [legs("#3f4a7a", 296, "#5b3a30", strap=False), P(d, "#ff6b6b"),
             Pn("M136 236 L144 234 L166 286 L152 292 L146 288 Z", "#e04b55")]
    for x0, x1 in ((108, 98), (120, 120), (132, 142)):
        items.append(K.line(x0, 238, x1, 288, "#fff2a8", 3, opacity=0.9))
    for y in (252, 270):
        items.append(K.line(86 + (y - 232) * -0.25 + 10, y, 154 + (y - 232) * 0.25 - 10, y, "#b8434e", 3, opacity=0.8))
    items.append(P(d, "none"))
    return "\n".join(items)


def bt2():   # denim shorts and sneakers
    d = "M96 232 L144 232 L152 276 L124 280 L120 262 L116 280 L88 276 Z"
    return "\n".join([legs("#fffdf8", 326, "#ff8fb1", "#ffc2d6", strap=False),
                      P(d, "#5c8fd6"), Pn("M136 236 L144 234 L152 276 L140 278 Z", "#4576bf"),
                      K.line(120, 240, 120, 262, OUT, W * 0.45),
                      P("M100 244 Q104 252 112 250", "none", "#a8c8f2", 3),
                      P("M140 244 Q136 252 128 250", "none", "#a8c8f2", 3),
                      P(d, "none")])


def bt3():   # beige trousers and brown boots
    d = "M96 232 L144 232 L146 326 L124 326 L120 262 L116 326 L94 326 Z"
    return "\n".join([legs(shoe="#8a5a3c", boot="#8a5a3c", boot_top=316), P(d, "#e7cf9f"),
                      Pn("M136 236 L144 234 L146 324 L138 324 Z", "#cfb27e"),
                      K.line(106, 248, 106, 320, OUT, 2, opacity=0.35), K.line(134, 248, 134, 320, OUT, 2, opacity=0.35),
                      P(d, "none"), K.rect(96, 230, 48, 8, 3, "#a86d3d", OUT, W * 0.5)])


def bt4():   # pink tutu, white tights, ballet flats
    items = [legs(shoe="#ff8fb1", shoe_l="#ffc2d6", tights="#fffaf5")]
    for k, (rx, y, col) in enumerate(((46, 268, "#ffc2d6"), (40, 258, "#ffd6e4"))):
        d = "M%s %s " % (f(CX - rx), y)
        n = 6
        for i in range(n):
            x0 = CX - rx + 2 * rx * i / n
            x1 = CX - rx + 2 * rx * (i + 1) / n
            d += "C%s %s %s %s %s %s " % (f(x0 + 1), y + 14, f(x1 - 1), y + 14, f(x1), y)
        d += "L%s 234 L%s 234 Z" % (f(CX + 24), f(CX - 24))
        items.append(P(d, col))
    items.append(K.rect(96, 230, 48, 10, 4, "#ff8fb1", OUT, W * 0.6))
    items.append(star(132, 262, 6, "#ffd34d", W * 0.4))
    items.append(star(104, 272, 5, "#fff2a8", W * 0.4))
    return "\n".join(items)


def bt5():   # purple skirt, striped stockings, boots
    items = [legs(tights="#fffaf0", boot="#5b4b7a", boot_top=320)]
    for s in (-1, 1):
        x = CX + s * 12
        for y in (282, 296, 310):
            items.append(K.line(x - 9, y, x + 9, y, "#b48cf0", 6))
    items.append(skirt("#8a6bc8", "#6f52ad", "M96 232 L144 232 L160 280 Q120 290 80 280 Z",
                       pleats=((112, 248, 108, 282), (128, 248, 132, 282))))
    items.append(P("M82 276 Q120 288 158 276", "none", "#ffd34d", 3.5))
    return "\n".join(items)


def bt6():   # green cargo shorts and yellow rain boots
    d = "M96 232 L144 232 L154 282 L124 284 L120 264 L116 284 L86 282 Z"
    return "\n".join([legs(boot="#ffd34d", boot_top=306), P(d, "#8fbf6a"),
                      Pn("M136 236 L144 234 L154 282 L142 283 Z", "#74a452"),
                      K.rect(92, 256, 16, 14, 3, "#a8d486", OUT, W * 0.5), K.rect(132, 256, 16, 14, 3, "#a8d486", OUT, W * 0.5),
                      K.line(120, 240, 120, 264, OUT, W * 0.45), P(d, "none")])


def bt7():   # long flower skirt and sandals
    d = "M96 232 L144 232 L160 322 Q120 332 80 322 Z"
    items = [legs(shoe="#d99a5b", strap=False), P(d, "#fffaf0"), Pn("M136 236 L144 234 L160 322 Q152 325 146 326 Z", "#efe6d8")]
    for (x, y, c) in ((102, 262, "#ff8fb1"), (130, 252, "#5cb8f2"), (120, 292, "#ffa53d"), (96, 306, "#b48cf0"),
                      (144, 296, "#ff8fb1"), (112, 316, "#5cb8f2")):
        items.append(flower(x, y, 8, c, "#ffd34d", 5, 2.5))
    items += [P(d, "none"), K.rect(96, 230, 48, 8, 3, "#8fd14f", OUT, W * 0.5)]
    return "\n".join(items)


BOTTOMS = {0: bt0, 1: bt1, 2: bt2, 3: bt3, 4: bt4, 5: bt5, 6: bt6, 7: bt7}


# ------------------------------------------------------------ accessories
def ac0():   # a pink ribbon on the side of the head
    return "\n".join([P("M74 60 L54 44 Q46 58 54 74 Z", "#ff78a6"), P("M74 60 L96 48 Q100 64 90 78 Z", "#ff78a6"),
                      P("M72 62 L64 82 L72 80 L76 86 L78 64 Z", "#ff5f93", W * 0.7),
                      C(74, 61, 7, "#ff5f93", W * 0.8), hl(58, 54, 3, 5, 0.6), hl(92, 56, 3, 5, 0.6)])


def ac1():   # round glasses
    return "\n".join([C(CX - 22, 122, 17, "#dff3ff", W * 0.9, fill_opacity=0.35),
                      C(CX + 22, 122, 17, "#dff3ff", W * 0.9, fill_opacity=0.35),
                      P("M%s 120 Q%s 114 %s 120" % (f(CX - 5), f(CX), f(CX + 5)), "none", W * 0.8),
                      K.line(CX - 39, 120, CX - 52, 116, OUT, W * 0.8), K.line(CX + 39, 120, CX + 52, 116, OUT, W * 0.8),
                      K.line(CX - 28, 112, CX - 20, 106, WHITE, 3.5, opacity=0.9),
                      K.line(CX + 16, 112, CX + 24, 106, WHITE, 3.5, opacity=0.9)])


def ac2():   # red beret with a stalk
    return "\n".join([P("M50 66 C46 32 110 12 160 24 C196 32 196 58 178 64 Q120 52 50 66 Z", "#ff6b6b"),
                      Pn("M60 60 Q120 48 176 58 Q182 50 180 44 Q120 40 58 50 Z", "#e04b55"),
                      P("M50 66 C46 32 110 12 160 24 C196 32 196 58 178 64 Q120 52 50 66 Z", "none"),
                      P("M116 18 Q118 8 126 6", "none", W * 0.9),
                      hl(92, 34, 14, 6, 0.45)])


def ac3():   # a little crossbody bag
    return "\n".join([K.polyline([(94, 172), (150, 238)], OUT, 7 + 2 * W), K.polyline([(94, 172), (150, 238)], "#c98b55", 7),
                      P("M138 236 L168 236 Q172 236 172 242 L172 262 Q172 268 166 268 L140 268 Q134 268 134 262 L134 242 Q134 236 138 236 Z",
                        "#ffa53d"),
                      P("M134 242 Q134 236 140 236 L166 236 Q172 236 172 242 L172 248 Q153 258 134 248 Z", "#e9822a"),
                      C(153, 252, 4, "#ffd34d", W * 0.5)])


def ac4():   # flower crown along the hairline
    items = [P("M64 80 Q120 46 176 80", "none", "#6cb43a", 5)]
    cols = ["#ff8fb1", "#fffdf8", "#ffd34d", "#b48cf0", "#ff8fb1", "#fffdf8", "#5cb8f2"]
    for i, c in enumerate(cols):
        t = i / (len(cols) - 1)
        x = 64 + 112 * t
        y = (1 - t) ** 2 * 80 + 2 * (1 - t) * t * 46 + t ** 2 * 80
        if i % 2 == 0:
            items.append(P("M%s %s q-8 -6 -14 2 q8 6 14 -2 Z" % (f(x - 6), f(y + 2)), "#8fd14f", W * 0.4))
        items.append(flower(x, y - 2, 12, c, "#ffd34d" if c != "#ffd34d" else "#ffa53d", 5, 2.8))
    return "\n".join(items)


def ac5():   # headphones
    return "\n".join([P("M58 112 C52 40 188 40 182 112", "none", OUT, 14 + 2 * W),
                      P("M58 112 C52 40 188 40 182 112", "none", "#5cb8f2", 14),
                      K.rect(44, 96, 26, 42, 12, "#5cb8f2", OUT, W), K.rect(170, 96, 26, 42, 12, "#5cb8f2", OUT, W),
                      K.rect(54, 104, 10, 26, 5, "#3d94d6", None), K.rect(176, 104, 10, 26, 5, "#3d94d6", None),
                      heart_shape(57, 117, 0.55, "#ff8fb1", 2.5), heart_shape(183, 117, 0.55, "#ff8fb1", 2.5),
                      P("M74 60 Q96 42 120 42", "none", WHITE, 4, opacity=0.6)])


def ac6():   # red knitted scarf
    return "\n".join([P("M140 178 L150 226 L136 228 L130 186 Z", "#ff6b6b"),
                      K.line(136, 222, 150, 220, OUT, W * 0.5),
                      P("M96 162 Q120 176 144 162 Q152 170 146 182 Q120 196 94 182 Q88 170 96 162 Z", "#ff6b6b"),
                      P("M106 170 Q120 178 134 170", "none", "#e04b55", 4),
                      K.line(140, 226, 140, 234, OUT, 3), K.line(146, 224, 147, 232, OUT, 3), K.line(134, 226, 133, 234, OUT, 3)])


def cat_ears(col, inner, band=None, y=0):
    items = []
    if band:
        items.append(P("M58 108 C52 44 188 44 182 108", "none", OUT, 8 + 2 * W))
        items.append(P("M58 108 C52 44 188 44 182 108", "none", band, 8))
    for s in (-1, 1):
        def X(v):
            return f(CX + s * v)
        items.append(P("M%s %s L%s %s L%s %s Q%s %s %s %s Z" % (X(62), 60 + y, X(66), 14 + y, X(24), 44 + y, X(40), 46 + y, X(62), 60 + y), col))
        items.append(Pn("M%s %s L%s %s L%s %s Z" % (X(56), 52 + y, X(60), 26 + y, X(34), 44 + y), inner))
    return "\n".join(items)


def ac7():   # cat-ear headband
    return cat_ears("#4d4858", "#ff8fb1", "#4d4858")


ACCS = {0: ac0, 1: ac1, 2: ac2, 3: ac3, 4: ac4, 5: ac5, 6: ac6, 7: ac7}


def accessory(n):
    return ACCS[n]()


# ------------------------------------------------------------ skins (complete outfits)
def girl(head_n=0, top_n=0, bottom_n=0, acc_n=0):
    return "\n".join([top_back(top_n), bottom(bottom_n), top(top_n), head(head_n), accessory(acc_n)])


def skin_sleep(expr="sleep", sitting=False):
    pj, pjs = "#a8dcff", "#7fc2f0"
    if sitting:   # seated cross-legged: a round lap and two slippers peeking out in front
        lap = "M94 230 L146 230 Q176 250 172 272 Q170 286 150 286 L90 286 Q70 286 68 272 Q64 250 94 230 Z"
        items = [P(lap, pj), Pn("M150 240 Q170 254 168 272 Q166 282 152 282 Q162 262 150 240 Z", pjs),
                 star(92, 266, 5, "#fff2a8", 2), star(146, 258, 5, "#fff2a8", 2), P(lap, "none"),
                 K.line(120, 252, 120, 284, OUT, W * 0.5)]
        for sx in (-1, 1):
            items += [E(CX + sx * 24, 284, 17, 11, "#ffc2d6"), hl(CX + sx * 24 - 4, 280, 6, 3, 0.6),
                      C(CX + sx * 24, 278, 4.5, WHITE, W * 0.45)]
    else:
        items = [legs(shoe="#ffc2d6", strap=False),
                 P("M96 232 L144 232 L148 322 L124 322 L120 262 L116 322 L92 322 Z", pj),
                 Pn("M136 236 L144 234 L148 320 L140 320 Z", pjs)]
        for (x, y) in ((104, 262), (134, 290), (108, 306), (138, 252)):
            items.append(star(x, y, 5, "#fff2a8", 2))
        items.append(P("M96 232 L144 232 L148 322 L124 322 L120 262 L116 322 L92 322 Z", "none"))
    items += [neck(), arms(pj, WHITE, long=True), torso(pj, pjs),
              P("M104 166 L114 182 L120 174 L126 182 L136 166 Q120 176 104 166 Z", WHITE, W * 0.6),
              buttons(WHITE, (196, 214, 232))]
    for (x, y) in ((98, 204), (142, 226), (100, 234)):
        items.append(star(x, y, 5, "#fff2a8", 2))
    # teddy hugged under the arm
    items.append(bear_plush(164, 250, 1.0))
    h = HAIRS[0]
    items += [hair_back("long", h["col"], h["shade"]), face(expr), hair_front("long", h["col"], h["shade"], h["light"])]
    # night cap flopping to the right with a pompom
    items += [P("M54 78 C48 34 110 14 150 26 C178 34 198 60 206 96 Q196 104 188 98 C180 72 170 62 156 58 Q110 56 54 78 Z", pj),
              Pn("M156 58 C170 62 180 72 188 98 Q194 100 198 96 C190 66 176 50 160 44 Z", pjs),
              P("M54 78 C48 34 110 14 150 26 C178 34 198 60 206 96 Q196 104 188 98 C180 72 170 62 156 58 Q110 56 54 78 Z", "none"),
              P("M50 82 Q110 56 160 60 Q166 70 160 76 Q110 72 56 94 Q46 90 50 82 Z", WHITE),
              C(198, 104, 12, WHITE), star(96, 42, 6, "#fff2a8", 2.5), star(136, 36, 5, "#fff2a8", 2.5)]
    return "\n".join(items)


def bear_plush(cx, cy, s):
    fur, fs = "#c98b55", "#a86d3d"
    return group([C(-14, -20, 8, fur), C(14, -20, 8, fur), C(-14, -20, 3.5, fs, 0), C(14, -20, 3.5, fs, 0),
                  E(0, 12, 17, 16, fur), C(0, -6, 17, fur), E(0, 0, 7, 5, "#f3d2a8", W * 0.4),
                  Cn(-6, -9, 2.5, INK), Cn(6, -9, 2.5, INK), Cn(0, -2, 2, INK),
                  E(0, 14, 8, 7, "#f3d2a8", 0), P("M-6 14 l12 0", "none", "#ff78a6", 4)],
                 "translate(%s %s) scale(%s)" % (f(cx), f(cy), f(s)))


def bunny_hood(col, inner, shade):
    """Back of a hood (behind the head) + two ears."""
    items = []
    for s in (-1, 1):
        def X(v):
            return f(CX + s * v)
        items.append(P("M%s 62 C%s 30 %s 6 %s 6 C%s 6 %s 40 %s 64 Z" % (X(40), X(46), X(38), X(28), X(16), X(12), X(18)), col))
        items.append(Pn("M%s 56 C%s 32 %s 16 %s 16 C%s 16 %s 40 %s 58 Z" % (X(34), X(38), X(34), X(28), X(22), X(20), X(24)), inner))
    items.append(E(CX, 112, 72, 70, col))
    return "\n".join(items)


def hood_rim(col, w=12):
    return "\n".join([P("M60 158 C40 100 70 54 120 54 C170 54 200 100 180 158", "none", OUT, w + 2 * W),
                      P("M60 158 C40 100 70 54 120 54 C170 54 200 100 180 158", "none", col, w)])


def skin_rabbit():
    wh, whs = "#fffaf5", "#ece2ea"
    items = [bunny_hood(wh, "#ffb3cf", whs)]
    items += [legs("#ffd6e4", 318, "#ff8fb1", strap=False)]
    d = "M96 232 L144 232 L166 288 Q120 300 74 288 Z"
    items += [P(d, "#ffc2d6"), Pn("M136 236 L144 234 L164 288 Q152 292 146 293 Z", "#ffa8c6")]
    for i in range(7):
        x = 80 + i * 13.5
        items.append(Cn(x, 290, 6, WHITE))
    items.append(P(d, "none"))
    items += [neck(), arms(wh, "#ffc2d6", long=True, mitten="#fffaf5"), torso(wh, whs),
              P("M104 166 Q120 182 136 166 L140 176 Q120 192 100 176 Z", "#ffc2d6", W * 0.7),
              C(CX, 208, 7, "#ffb3cf", W * 0.6), C(CX, 228, 7, "#ffb3cf", W * 0.6),
              ]
    h = HAIRS[1]
    items += [hair_back("bob", h["col"], h["shade"]), face("open"), hair_front("bob", h["col"], h["shade"], h["light"]),
              hood_rim(wh), hl(84, 64, 10, 5, 0.6)]
    return "\n".join(items)


def cat_tail(col, shade, stripe=None):
    return "\n".join([P("M150 300 C200 300 214 260 204 226 C198 206 210 192 222 196", "none", OUT, 16 + 2 * W),
                      P("M150 300 C200 300 214 260 204 226 C198 206 210 192 222 196", "none", col, 16)] +
                     ([K.path("M198 %d l12 0" % y, "none", stripe, 5) for y in (276, 250, 224)] if stripe else []))


def skin_cat():
    fur, furs, stripe = "#f7a24f", "#e3843a", "#d4692a"
    items = [cat_tail(fur, furs, stripe)]
    items += [legs("#fff1dc", 300, "#f7a24f", strap=False)]
    d = "M96 232 L144 232 L164 286 Q120 296 76 286 Z"
    items += [P(d, "#ffd08a"), Pn("M136 236 L144 234 L162 286 Q152 290 146 291 Z", "#f0b060")]
    for x in (96, 120, 144):
        items.append(En(x, 274, 6, 4, "#ff8fb1"))
    items.append(P(d, "none"))
    items += [neck(), arms(fur, "#fff1dc", long=True, mitten="#fff1dc"), torso("#fff1dc", "#f3dcc0"),
              P("M106 166 Q94 168 86 178 Q80 188 84 202 L90 246 L108 248 L110 178 Z", fur, W * 0.9),
              P("M134 166 Q146 168 154 178 Q160 188 156 202 L150 246 L132 248 L130 178 Z", fur, W * 0.9),
              K.rect(102, 164, 36, 10, 5, "#ff6b6b", OUT, W * 0.6), C(CX, 180, 8, "#ffd34d", W * 0.7),
              K.line(CX - 4, 182, CX + 4, 182, OUT, 2.5)]
    for s in (-1, 1):   # paw pads on the mittens
        items.append(En(CX + s * 41, 249, 4, 3, "#ff8fb1"))
    hair = dict(col="#f7a24f", shade="#e3843a", light="#ffd08a")
    items += [hair_back("bob", hair["col"], hair["shade"]), face("cat"),
              hair_front("bob", hair["col"], hair["shade"], hair["light"])]
    items.append(P("M96 58 l4 12 M120 52 l0 12 M144 58 l-4 12", "none", stripe, 5))
    items.append(cat_ears(fur, "#ffc2d6"))
    for s in (-1, 1):   # whisker marks on the cheeks
        items.append(K.line(CX + s * 38, 130, CX + s * 50, 128, OUT, 2.5))
        items.append(K.line(CX + s * 38, 136, CX + s * 50, 138, OUT, 2.5))
    return "\n".join(items)


def skin_shark():
    sh, shs, belly = "#7aa9d6", "#5e8cbd", "#f3f7fb"
    items = [P("M150 296 C186 300 200 284 206 262 L222 236 Q228 268 218 286 L228 312 Q204 310 196 300 Q180 312 150 308 Z", sh)]
    # hood back with the dorsal fin
    items += [P("M110 50 C124 20 146 10 166 12 C152 26 146 42 150 58 Z", sh),
              E(CX, 112, 74, 72, sh)]
    items += [legs("#f3f7fb", 320, "#5e8cbd", strap=False)]
    d = "M96 232 L144 232 L148 300 L124 300 L120 262 L116 300 L92 300 Z"
    items += [P(d, "#5e8cbd"), P(d, "none")]
    items += [neck(), arms(sh, shs, long=True, mitten=sh), torso(sh, shs),
              P("M104 170 Q120 176 136 170 L140 244 Q120 250 100 244 Z", belly, W * 0.7)]
    for s in (-1, 1):   # fins on the sleeves
        items.append(P("M%s 204 L%s 196 L%s 214 Z" % (f(CX + s * 42), f(CX + s * 56), f(CX + s * 44)), sh, W * 0.8))
    h = HAIRS[2]
    items += [face("open"), hair_front("bob", "#8a6a5a", "#6f5344", "#b89484")]
    # the shark's open mouth is the hood rim: a row of teeth around the face
    items += [P("M52 164 C30 96 64 44 120 44 C176 44 210 96 188 164 L176 166 C192 108 166 66 120 66 C74 66 48 108 64 166 Z", sh)]
    for i in range(11):
        t = i / 10.0
        a = math.radians(200 - 220 * t)
        r_x, r_y = 58, 54
        x, y = CX + r_x * math.cos(a) * 0.98, 114 - r_y * math.sin(a)
        if y > 150:
            continue
        nx, ny = -math.cos(a), math.sin(a)
        items.append(K.polygon([(x - ny * 7, y - nx * 7 * -1), (x + ny * 7, y + nx * 7 * -1), (x + nx * 11, y + ny * 11)],
                               WHITE, OUT, W * 0.45))
    items += [C(CX - 40, 70, 6, WHITE, W * 0.6), Cn(CX - 39, 71, 3, INK),
              C(CX + 40, 70, 6, WHITE, W * 0.6), Cn(CX + 39, 71, 3, INK),
              hl(84, 56, 12, 5, 0.5)]
    return "\n".join(items)


def skin_police():
    navy, navys, sky = "#3f5a9a", "#31477d", "#bfe3ff"
    items = [legs(shoe="#4a3428", shoe_l="#6a5040", tights=None, strap=False)]
    d = "M96 232 L144 232 L156 284 Q120 292 84 284 Z"
    items += [skirt(navy, navys, d, pleats=((120, 246, 120, 288),)), K.rect(94, 230, 52, 10, 4, "#4a3f3a", OUT, W * 0.6),
              K.rect(114, 229, 12, 12, 3, "#ffd34d", OUT, W * 0.45)]
    items += [neck(), arms(sky, navy), torso(sky, "#a3d2f5"),
              P("M104 166 L112 180 L120 172 L128 180 L136 166 Q120 176 104 166 Z", sky, W * 0.6),
              P("M116 174 L124 174 L128 216 L120 226 L112 216 Z", navy, W * 0.6),
              K.polygon(K.star_points(138, 200, 9, 5, 6), "#ffd34d", OUT, W * 0.5),
              K.rect(92, 192, 16, 12, 3, "#a3d2f5", OUT, W * 0.45)]
    h = HAIRS[1]
    items += [hair_back("bob", h["col"], h["shade"]), face("wink"), hair_front("bob", h["col"], h["shade"], h["light"])]
    # police cap
    items += [P("M56 72 C50 36 94 22 120 22 C146 22 190 36 184 72 Z", navy),
              Pn("M60 64 L180 64 L182 70 L58 70 Z", navys),
              P("M52 72 Q120 62 188 72 Q190 84 178 86 Q120 78 62 86 Q50 84 52 72 Z", "#2a3a66"),
              K.rect(58, 64, 124, 8, 3, "#ffd34d", OUT, W * 0.45),
              K.polygon(K.star_points(CX, 44, 13, 6, 5), "#ffd34d", OUT, W * 0.6),
              hl(90, 38, 12, 5, 0.45)]
    return "\n".join(items)


FOX_TAILS = [(90, 212), (114, 186), (66, 186), (139, 146), (41, 146), (164, 114), (16, 114), (190, 100), (-10, 100)]


def fox_tails(cx=CX, cy=244, fur="#ffa53d", fur_s="#f08a2a", tip="#fffdf8", tails=FOX_TAILS, fat=1.0):
    """Nine plump tails fanning out behind the body (drawn first; the upper ones first)."""
    items = []
    for deg, r in tails:
        a = math.radians(deg)
        ux, uy = math.cos(a), -math.sin(a)
        nx, ny = -uy, ux

        def at(t, w):
            return (cx + ux * r * t + nx * w, cy + uy * r * t + ny * w)
        tipp = at(1.0, 0)
        d = "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % tuple(f(v) for v in (
            *at(0.15, -6 * fat), *at(0.6, -34 * fat), *at(0.95, -16 * fat), *tipp,
            *at(0.95, 16 * fat), *at(0.6, 34 * fat), *at(0.15, 6 * fat)))
        items.append(P(d, fur))
        items.append(Pn("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % tuple(f(v) for v in (
            *at(0.3, 4 * fat), *at(0.55, 22 * fat), *at(0.75, 18 * fat), *at(0.78, 12 * fat),
            *at(0.7, 8 * fat), *at(0.5, 10 * fat), *at(0.3, 4 * fat))), fur_s))
        items.append(Pn("M%s %s L%s %s L%s %s L%s %s L%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % tuple(f(v) for v in (
            *at(0.82, -15 * fat), *at(0.87, -7 * fat), *at(0.83, 0), *at(0.87, 7 * fat), *at(0.82, 15 * fat),
            *at(0.9, 15 * fat), *at(0.97, 10 * fat), *tipp, *at(0.97, -10 * fat), *at(0.9, -15 * fat), *at(0.82, -15 * fat))), tip))
        items.append(P(d, "none"))
    return "\n".join(items)


def skin_fox():
    red, reds = "#ff6b6b", "#e04b55"
    items = [fox_tails()]
    items += [legs("#fffdf8", 320, "#b8434e", strap=False)]
    d = "M96 232 L144 232 L162 312 L124 312 L120 262 L116 312 L78 312 Z"
    items += [P(d, red), Pn("M136 236 L144 234 L162 310 L150 310 Z", reds),
              K.line(106, 246, 100, 310, OUT, 2.5, opacity=0.4), K.line(134, 246, 140, 310, OUT, 2.5, opacity=0.4),
              P(d, "none")]
    items += [neck()]
    for s in (-1, 1):   # wide kimono sleeves
        items.append(cap(arm_pts(s), SKIN, 15))
        items.append(C(CX + s * 41, 246, 9.5, SKIN))
        items.append(P("M%s 180 L%s 186 L%s 238 Q%s 248 %s 240 L%s 200 Z" % (
            f(CX + s * 26), f(CX + s * 44), f(CX + s * 56), f(CX + s * 48), f(CX + s * 30), f(CX + s * 30)), "#fffdf8"))
        items.append(P("M%s 236 Q%s 246 %s 238" % (f(CX + s * 56), f(CX + s * 48), f(CX + s * 34)), "none", red, 4))
    items += [torso("#fffdf8", "#efe6dc"),
              P("M106 166 L120 196 L134 166", "none", red, 6),
              P("M104 168 L120 200 L136 168", "none", W * 0.6),
              K.rect(92, 222, 56, 18, 6, red, OUT, W * 0.7),
              P("M116 230 L104 244 M124 230 L136 244", "none", "#ffd34d", 4),
              C(CX, 230, 6, "#ffd34d", W * 0.6)]
    hair = dict(col="#ffcf6a", shade="#f0ad45", light="#fff0b8")
    items += [hair_back("bob", hair["col"], hair["shade"]), face("happy"),
              hair_front("bob", hair["col"], hair["shade"], hair["light"])]
    # fox ears with white insides + a small red mark on the forehead fringe
    for s in (-1, 1):
        def X(v):
            return f(CX + s * v)
        items.append(P("M%s 60 L%s 6 L%s 50 Q%s 46 %s 60 Z" % (X(64), X(58), X(20), X(42), X(64)), "#ffa53d"))
        items.append(Pn("M%s 52 L%s 20 L%s 48 Z" % (X(56), X(54), X(30)), "#fffdf8"))
        items.append(Pn("M%s 14 L%s 6 L%s 22 Z" % (X(56), X(58), X(50)), "#4a3428"))
    items.append(flower(150, 62, 11, "#ff8fb1", "#ffd34d", 5, 2.8))
    return "\n".join(items)


SKINS = {0: lambda: girl(0, 0, 0, 0), 1: skin_sleep, 2: skin_rabbit, 3: skin_cat, 4: skin_shark, 5: skin_police, 6: skin_fox}


def skin(n):
    return SKINS[n]()


# ------------------------------------------------------------ sheets
def write_sheet(name, frames, cols, rows):
    write(ROOM + name + ".svg", sheet(CW, CH, cols, rows, frames))
    sheet_json(ROOM + name, cols, rows, len(frames), pivot=(0.5, 0.0), ppu=200)


def main():
    write_sheet("skin", [skin(i) for i in range(7)], 4, 2)
    write_sheet("top", [top(i) for i in range(8)], 4, 2)
    write_sheet("top_back", [top_back(i) for i in range(8)], 4, 2)
    write_sheet("bottom", [bottom(i) for i in range(8)], 4, 2)
    write_sheet("accessory", [accessory(i) for i in range(8)], 4, 2)
    write_sheet("head", [head(i) for i in range(3)], 3, 1)
    print("girl written")


if __name__ == "__main__":
    main()
