"""Small helpers shared by the art generators (house style constants + SVG writers).

Every generator writes plain SVG that the game's loader (nanosvg via SDL2_image)
understands: paths, basic shapes, groups with transforms and gradients only.
"""
import json
import math
import os

OUT = "#4a3428"      # outline, dark warm brown
OUT_W = 4            # outline width at 100 px per unit
INK = "#3a2a22"      # eyes and small dark details
WHITE = "#fffdf8"    # warm white
BLUSH = "#ff8fa3"
HILITE_OPACITY = 0.45

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")


def f(v):
    """Compact number formatting."""
    if isinstance(v, float):
        s = "%.2f" % v
        s = s.rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s
    return str(v)


def pts(points):
    return " ".join("%s,%s" % (f(float(x)), f(float(y))) for x, y in points)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = f(v)
        out.append('%s="%s"' % (k, v))
    return " ".join(out)


def stroke_style(fill, stroke=OUT, width=OUT_W):
    return dict(fill=fill, stroke=stroke, stroke_width=width,
                stroke_linejoin="round", stroke_linecap="round")


def path(d, fill="none", stroke=OUT, width=OUT_W, **kw):
    if stroke is None:
        return '<path d="%s" %s/>' % (d, attrs(fill=fill, **kw))
    st = stroke_style(fill, stroke, width)
    st.update(kw)
    return '<path d="%s" %s/>' % (d, attrs(**st))


def circle(cx, cy, r, fill, stroke=OUT, width=OUT_W, **kw):
    base = dict(cx=float(cx), cy=float(cy), r=float(r))
    if stroke is None:
        return "<circle %s/>" % attrs(**base, fill=fill, **kw)
    return "<circle %s/>" % attrs(**base, **stroke_style(fill, stroke, width), **kw)


def ellipse(cx, cy, rx, ry, fill, stroke=OUT, width=OUT_W, **kw):
    base = dict(cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry))
    if stroke is None:
        return "<ellipse %s/>" % attrs(**base, fill=fill, **kw)
    return "<ellipse %s/>" % attrs(**base, **stroke_style(fill, stroke, width), **kw)


def rect(x, y, w, h, rx, fill, stroke=OUT, width=OUT_W, **kw):
    base = dict(x=float(x), y=float(y), width=float(w), height=float(h), rx=float(rx))
    if stroke is None:
        return "<rect %s/>" % attrs(**base, fill=fill, **kw)
    return "<rect %s/>" % attrs(**base, **stroke_style(fill, stroke, width), **kw)


def polygon(points, fill, stroke=OUT, width=OUT_W, **kw):
    if stroke is None:
        return '<polygon points="%s" %s/>' % (pts(points), attrs(fill=fill, **kw))
    return '<polygon points="%s" %s/>' % (pts(points), attrs(**stroke_style(fill, stroke, width), **kw))


def polyline(points, stroke, width, **kw):
    return '<polyline points="%s" %s/>' % (
        pts(points), attrs(fill="none", stroke=stroke, stroke_width=width,
                          stroke_linecap="round", stroke_linejoin="round", **kw))


def line(x1, y1, x2, y2, stroke=OUT, width=OUT_W, cap="round", **kw):
    return "<line %s/>" % attrs(x1=float(x1), y1=float(y1), x2=float(x2), y2=float(y2),
                                stroke=stroke, stroke_width=width, stroke_linecap=cap, **kw)


def capsule(points, fill, width, outline=OUT, ow=OUT_W):
    """A limb: thick round-capped polyline with a dark rim of width ow."""
    return (polyline(points, outline, width + 2 * ow) + polyline(points, fill, width))


def group(items, transform=None, **kw):
    t = ' transform="%s"' % transform if transform else ""
    extra = (" " + attrs(**kw)) if kw else ""
    return "<g%s%s>\n%s\n</g>" % (t, extra, "\n".join(items))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    p = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        p.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return p


def svg_doc(width, height, body, defs=""):
    d = "<defs>\n%s\n</defs>\n" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d">\n%s%s\n</svg>\n' % (width, height, width, height, d, body))


def write(rel_path, text):
    p = os.path.join(CONTENT, rel_path)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w") as fh:
        fh.write(text)
    return p


def write_json(rel_path, obj):
    write(rel_path, json.dumps(obj) + "\n")


def sheet_json(rel_stem, columns, rows, count, pivot=(0.5, 0.0), ppu=100):
    write_json(rel_stem + ".sheet.json", {"columns": columns, "rows": rows, "count": count,
                                          "pixelsPerUnit": ppu, "pivot": list(pivot)})


def sprite_json(rel_stem, pivot=(0.5, 0.5), ppu=100, border=None):
    obj = {"pixelsPerUnit": ppu, "pivot": list(pivot)}
    if border:
        obj["border"] = list(border)
    write_json(rel_stem + ".sprite.json", obj)


def sheet(cell_w, cell_h, columns, rows, frames, defs=""):
    """frames: list of SVG fragments drawn with (0,0) at the cell's top-left."""
    body = []
    for i, fr in enumerate(frames):
        x, y = (i % columns) * cell_w, (i // columns) * cell_h
        body.append(group([fr], "translate(%d %d)" % (x, y)))
    return svg_doc(cell_w * columns, cell_h * rows, "\n".join(body), defs)
