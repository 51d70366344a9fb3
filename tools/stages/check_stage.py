#!/usr/bin/env python3
"""Checks stage maps before anyone plays them:

  - exactly one Start and one Goal;
  - every object's class names a template (content/Tiled/classes.json or a template path);
  - a hint only on a stage that teaches an action, a boss marker only on a boss stage
    (and a boss stage has its boss, its "Bear" and enough cannons for the boss's hit points);
  - no two objects on the same spot, no object buried in the ground;
  - the track leads from the start to the goal, and the run takes 45-120 s at the cat's
    run speed (crouched stretches at the crouch speed);
  - every coin and bear is within reach of the cat's path: of a jump from the ground it
    runs on, of a mushroom's throw, or of a drop.

The path is traced on the tile grid the way the cat runs: it climbs what a jump clears,
turns at taller walls and at arrow signs that point the other way, jumps pits and water,
drops off ledges and rides mushrooms. The jump numbers come from the cat's template
(cat_tuning.py).

    python3 tools/stages/check_stage.py [MAP.tmj ...]   # default: every stage map
    python3 tools/stages/check_stage.py --self-test     # the checker's own cases
    python3 tools/stages/check_stage.py --tiled [MAP ...]  # Tiled's tmxrasterizer draws each map

Exit status 0 when every map passes, 1 otherwise.
"""
import glob
import json
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import cat_tuning  # noqa: E402

ROOT = cat_tuning.ROOT
CONTENT = cat_tuning.CONTENT
PX = 100
FLIP = 0x80000000

HINT_STAGES = (1, 4, 7, 10, 11, 14, 24, 41)
BOSS_STAGES = (10, 20, 30, 40, 50)
SHORTEST, LONGEST = 45.0, 120.0        # s at the run speed
RUN = cat_tuning.NORMAL.run_speed      # units/s
CROUCH = RUN * 0.7
REACH = cat_tuning.NORMAL.apex + cat_tuning.CAT_HEIGHT   # top of the cat at a jump's apex
STEP_UP = 2                            # the highest step a jump climbs (apex 2.59)
PIT = int(math.floor(cat_tuning.NORMAL.gap))            # widest pit jumped, whole units
PICKUP = 0.45                          # half size of a coin's or bear's box, about
MARKERS_APART = ("Fly", "Boss", "Stairs")   # markers that may share a spot


class Map:
    def __init__(self, path, doc=None):
        self.path = path
        self.name = os.path.basename(path)
        m = re.match(r"Stage(\d+)\.tmj$", self.name)
        self.number = int(m.group(1)) if m else 0
        if doc is None:
            with open(path) as f:
                doc = json.load(f)
        self.w, self.h = doc["width"], doc["height"]
        self.solid = set()
        self.water = set()
        self.objects = []
        for layer in doc["layers"]:
            if layer["type"] == "tilelayer":
                cells = self.water if layer["name"] == "Water" else self.solid if layer["name"] == "Ground" else None
                if cells is None:
                    continue
                for i, gid in enumerate(layer["data"]):
                    if gid:
                        cells.add((i % self.w, self.h - 1 - i // self.w))
            elif layer["type"] == "objectgroup":
                for o in layer["objects"]:
                    x, y = o["x"] / PX, self.h - o["y"] / PX
                    flip = False
                    if "gid" in o:
                        x += o.get("width", 0) / PX / 2
                        flip = bool(o["gid"] & FLIP)
                    elif o.get("width") or o.get("height"):
                        x += o["width"] / PX / 2
                        y -= o["height"] / PX / 2
                    self.objects.append({"id": o["id"], "cls": o.get("class", o.get("type", "")),
                                         "name": o.get("name", ""), "x": x, "y": y, "flip": flip,
                                         "props": {p["name"]: p["value"] for p in o.get("properties", [])}})
        # Wooden steps become ground when the cat reaches them: the block stands 1.5 right
        # of the object, half a unit up.
        for o in self.of("Stairs"):
            self.solid.add((int(math.floor(o["x"] + 1.0)), int(math.floor(o["y"]))))

    def of(self, cls):
        return [o for o in self.objects if o["cls"] == cls]

    def is_solid(self, c, y):
        return (c, y) in self.solid

    def floor_below(self, c, y):
        """The highest standing height at or below y in column c (0 = none)."""
        for t in range(int(y), 0, -1):
            if self.is_solid(c, t - 1) and not self.is_solid(c, t):
                return t
        return 0

    def surface_up(self, c, y):
        """The standing height on top of the solid cells at (c, y) upwards."""
        t = y
        while self.is_solid(c, t) and t < self.h + 1:
            t += 1
        return t

    def roof(self, c, y):
        """The lowest solid cell above a cat standing at (c, y)."""
        for t in range(int(y) + 1, self.h + 1):
            if self.is_solid(c, t):
                return t
        return self.h + 10


def describe(o):
    return "object %d '%s' (%s at %.2f, %.2f)" % (o["id"], o["name"], o["cls"], o["x"], o["y"])


def trace(m, errors):
    """Walks the cat's path from the start to the goal. Returns (units run, units
    crouched, samples), samples being (x, floor, top of reach) along the way."""
    starts, goals = m.of("Start"), m.of("Goal")
    if len(starts) != 1 or len(goals) != 1:
        return None
    start, goal = starts[0], goals[0]
    x, y, d = start["x"] - 1.0, int(round(start["y"])), 1
    signs = {int(math.floor(o["x"])): (-1 if o["flip"] else 1) for o in m.of("ArrowSign")}
    mushrooms = {}
    for cls, jump in (("Mushroom", cat_tuning.MUSHROOM), ("SuperMushroom", cat_tuning.SUPER)):
        for o in m.of(cls):
            mushrooms[int(math.floor(o["x"]))] = jump
    used = set()
    units = crouched = 0.0
    samples = []
    last_turn = None
    for _ in range(20000):
        c = int(math.floor(x))
        roof = m.roof(c, y)
        samples.append((x, y, min(y + REACH, roof)))
        if int(round(goal["y"])) == y and abs(goal["x"] - x) < 1.0:
            return units, crouched, samples
        # A sign pointing the other way: the claw turns the cat.
        facing = signs.get(c)
        if facing is not None and (c, "sign") not in used and facing != -d:
            used.add((c, "sign"))
            d = -d
        # A mushroom throws the cat: onto a ledge ahead if there is one, else far on.
        jump = mushrooms.get(c)
        if jump is not None and c not in used:
            used.add(c)
            landed = None
            for k in range(2, int(math.ceil(jump.gap)) + 2):
                t = m.surface_up(c + d * k, y) if m.is_solid(c + d * k, y) else m.floor_below(c + d * k, y)
                if y < t <= y + jump.apex and landed is None:
                    landed = (k, t)
            if landed is None:
                for k in range(int(math.floor(jump.gap)), 1, -1):
                    t = m.floor_below(c + d * k, y + 1)
                    if t and (c + d * k, t) not in m.water and (c + d * k, t - 1) not in m.water:
                        landed = (k, t)
                        break
            if landed is not None:
                k, t = landed
                for j in range(k + 1):
                    samples.append((x + d * j, y, y + jump.apex + cat_tuning.CAT_HEIGHT))
                x += d * k
                y = t
                units += k
                continue
        n = c + d
        if m.is_solid(n, y):
            top = m.surface_up(n, y)
            if top - y <= STEP_UP and not m.is_solid(n, top) and not m.is_solid(c, y + top - y + 1):
                y = top                         # a step: jumped
            else:
                if last_turn == (c, y):
                    errors.append("%s: the cat is stuck between two walls near x=%.1f y=%d" % (m.name, x, y))
                    return None
                last_turn = (c, y)
                d = -d                          # a wall: the cat turns round
                continue
        elif not m.is_solid(n, y - 1):
            below = m.floor_below(n, y)
            wet = below and ((n, below) in m.water or (n, below - 1) in m.water)
            if below and not wet and y - below <= STEP_UP:
                y = below                       # a step down
            else:
                # A pit or water: jumped if there is ground at about the same height within
                # a jump, else a drop to the ground below.
                over = None
                for k in range(2, PIT + 2):
                    t = m.floor_below(c + d * k, y + 1)
                    if t and y - 1 <= t <= y + 1 and (c + d * k, t) not in m.water:
                        over = (k, t)
                        break
                if over is not None and (wet or not below or y - below > 3):
                    k, t = over
                    for j in range(k + 1):
                        samples.append((x + d * j, y, min(y + REACH, m.roof(c + d * j, y))))
                    x += d * k
                    y = t
                    units += k
                    continue
                if not below or wet:
                    errors.append("%s: the track ends in a pit or water it cannot jump near x=%.1f y=%d" %
                                  (m.name, x, y))
                    return None
                for t in range(below, y + 1):
                    samples.append((x + d, t, t + cat_tuning.CAT_HEIGHT))
                y = below                       # a drop
        if m.is_solid(n, y + 1):
            crouched += 1.0
        x += d
        units += 1.0
        if x < -1 or x > m.w + 1:
            errors.append("%s: the track runs off the map near y=%d" % (m.name, y))
            return None
    errors.append("%s: the track never reaches the goal" % m.name)
    return None


def check(m, classes):
    errors = []
    templates, markers = classes["templates"], classes["markers"]
    # Classes.
    for o in m.objects:
        cls = o["cls"]
        if not cls:
            errors.append("%s: %s has no class" % (m.name, describe(o)))
        elif cls in templates or cls in markers:
            continue
        elif "/" in cls and os.path.exists(os.path.join(CONTENT, cls + ".json")):
            continue
        else:
            errors.append("%s: %s: unknown class '%s' (no template)" % (m.name, describe(o), cls))
    # Markers.
    for cls in ("Start", "Goal"):
        found = len(m.of(cls))
        if found != 1:
            errors.append("%s: the map needs 1 '%s', found %d" % (m.name, cls, found))
    if m.of("Hint") and m.number not in HINT_STAGES:
        errors.append("%s: a hint on stage %d, which teaches nothing (hint stages: %s)" %
                      (m.name, m.number, ", ".join(map(str, HINT_STAGES))))
    bosses = m.of("Boss")
    if bosses and m.number not in BOSS_STAGES:
        errors.append("%s: a boss marker on stage %d, which is not a boss stage" % (m.name, m.number))
    if m.number in BOSS_STAGES and m.number > 0:
        if len(bosses) != 1:
            errors.append("%s: a boss stage needs 1 boss marker, found %d" % (m.name, len(bosses)))
        if not [o for o in m.objects if o["name"] == "Bear"]:
            errors.append("%s: a boss stage needs the bear named 'Bear' that the boss drops" % m.name)
        boss = os.path.join(CONTENT, "Prefabs", "Enemies", "Boss%d.json" % (m.number // 10))
        if os.path.exists(boss):
            with open(boss) as f:
                hp = next((c.get("bossHP", 0) for c in json.load(f)["components"] if c["type"] == "Boss"), 0)
            if len(m.of("Cannon")) < hp:
                errors.append("%s: %d cannons for a boss with %d hit points" % (m.name, len(m.of("Cannon")), hp))
    # Overlaps and buried objects.
    placed = [o for o in m.objects if o["cls"] not in MARKERS_APART]
    for i, a in enumerate(placed):
        for b in placed[i + 1:]:
            if abs(a["x"] - b["x"]) < 0.35 and abs(a["y"] - b["y"]) < 0.35:
                errors.append("%s: %s overlaps %s" % (m.name, describe(a), describe(b)))
        if m.is_solid(int(math.floor(a["x"])), int(math.floor(a["y"] + 0.01))) and a["cls"] != "Obstacle":
            errors.append("%s: %s is inside the ground" % (m.name, describe(a)))
    # The path, its time, and what it reaches.
    result = trace(m, errors)
    if result is not None:
        units, crouched, samples = result
        seconds = (units - crouched) / RUN + crouched / CROUCH
        if not SHORTEST <= seconds <= LONGEST:
            errors.append("%s: the run takes %.0f s at the run speed (%d units), outside %.0f-%.0f s" %
                          (m.name, seconds, units, SHORTEST, LONGEST))
        for o in m.of("Coin") + m.of("Bear"):
            if o["name"] == "Bear" and m.number in BOSS_STAGES:
                continue  # the boss carries it
            ok = any(abs(sx - o["x"]) <= 2.0 and floor - PICKUP <= o["y"] <= top + PICKUP for sx, floor, top in samples)
            if not ok:
                errors.append("%s: %s is out of reach of the cat's path" % (m.name, describe(o)))
    return errors


def load_classes():
    with open(os.path.join(CONTENT, "Tiled", "classes.json")) as f:
        return json.load(f)


def self_test():
    """Small maps made with the generator, each with one fault the checker must name."""
    import make_stage as ms

    def good(number=12):
        s = ms.begin(number)
        s.flat(300, coins=True, every=4)
        return s

    def with_goal(s):
        return ms.end(s)

    cases = []

    def case(name, build, expect):
        cases.append((name, build, expect))

    case("a plain long run passes", lambda: with_goal(good()), None)
    case("no goal", lambda: good(), "needs 1 'Goal'")
    case("an unknown class", lambda: (lambda s: (s.items.append(("Cion", 20.5, ms.BASE + 0.5, "", None, False)),
                                                  with_goal(s))[-1])(good()), "unknown class 'Cion'")
    case("a coin in the sky", lambda: (lambda s: (s.coin(30.5, ms.BASE + 7.0), with_goal(s))[-1])(good()),
         "out of reach")
    case("a hint on stage 12", lambda: (lambda s: (s.items.append(("Hint", 40.5, ms.BASE, "", None, False)),
                                                    with_goal(s))[-1])(good()), "teaches nothing")
    case("two coins on one spot", lambda: (lambda s: (s.coin(50.5, ms.BASE + 0.5), s.coin(50.6, ms.BASE + 0.5),
                                                       with_goal(s))[-1])(good()), "overlaps")
    case("a boss marker on stage 12", lambda: (lambda s: (s.items.append(("Boss", 60.0, ms.BASE, "", None, False)),
                                                           with_goal(s))[-1])(good()), "not a boss stage")
    case("too short", lambda: (lambda s: (s.flat(20), ms.end(s))[-1])(ms.begin(12)), "outside 45-120 s")
    case("a pit too wide to jump", lambda: (lambda s: (s.flat(20), s.gap(6, arc=False), s.flat(300),
                                                        ms.end(s))[-1])(ms.begin(12)), "cannot jump")
    case("a coin buried in the ground", lambda: (lambda s: (s.coin(70.5, ms.BASE - 1.5), with_goal(s))[-1])(good()),
         "inside the ground")
    classes = load_classes()
    failed = 0
    for name, build, expect in cases:
        stage = build()
        m = Map("Stage%d.tmj" % stage.number, stage.finish())
        errors = check(m, classes)
        ok = not errors if expect is None else any(expect in e for e in errors)
        if not ok:
            failed += 1
            print("FAIL %s: expected %s, got %s" % (name, expect or "no error", errors or "no error"))
        else:
            print("ok   %s" % name)
    return 1 if failed else 0


def rasterize(paths):
    """Tiled's own renderer (tmxrasterizer, Debian package tiled) draws each map."""
    import shutil
    import subprocess
    import tempfile
    tool = shutil.which("tmxrasterizer")
    if tool is None:
        print("tmxrasterizer is not installed (Debian package tiled)")
        return 1
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    bad = 0
    with tempfile.TemporaryDirectory() as tmp:
        for path in paths:
            out = os.path.join(tmp, os.path.basename(path) + ".png")
            run = subprocess.run([tool, "--scale", "0.05", path, out], capture_output=True, text=True, env=env)
            if run.returncode != 0 or not os.path.exists(out) or os.path.getsize(out) == 0:
                print("%s: tmxrasterizer could not draw it: %s" % (os.path.basename(path), run.stderr.strip()))
                bad += 1
    print("%d map(s) drawn by tmxrasterizer, %d failed" % (len(paths), bad))
    return 1 if bad else 0


def all_maps():
    return sorted(glob.glob(os.path.join(CONTENT, "Prefabs", "Stages", "Stage*.tmj")),
                  key=lambda p: int(re.findall(r"\d+", os.path.basename(p))[0]))


def main(argv):
    if argv == ["--self-test"]:
        return self_test()
    if argv[:1] == ["--tiled"]:
        return rasterize(argv[1:] or all_maps())
    paths = argv or sorted(glob.glob(os.path.join(CONTENT, "Prefabs", "Stages", "Stage*.tmj")),
                           key=lambda p: int(re.findall(r"\d+", os.path.basename(p))[0]))
    classes = load_classes()
    bad = 0
    for path in paths:
        try:
            errors = check(Map(path), classes)
        except (OSError, ValueError, KeyError) as e:
            errors = ["%s: cannot be read: %s" % (os.path.basename(path), e)]
        for e in errors:
            print(e)
        bad += bool(errors)
    print("%d map(s) checked, %d with errors" % (len(paths), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
