#!/usr/bin/env python3
"""Writes the Tiled maps of stages 1-10: content/Prefabs/Stages/StageN.tmj.

The maps are the source of truth and may be edited in Tiled afterwards; this script is
the quick way to lay out a stage from a list of patterns (gaps, steps, water, spikes,
low ceilings, stairs, mushrooms, dogs, paper planes, cannons ...), each with its coins.

Coordinates are world units: x grows to the right, y upwards, the map's bottom edge is
y = 0; the ground of a stage stands BASE units high.

    python3 tools/stages/make_stage.py            # all stages
    python3 tools/stages/make_stage.py 3 7        # only these
"""
import json
import math
import os
import sys

import cat_tuning

HEIGHT = 14          # map height in tiles (world units)
BASE = 3             # ground top of the running track
PX = 100             # pixels per unit

# Frames of Sprites/Stage/tiles (content/ART.md).
GRASS_L, GRASS_M, GRASS_R, GRASS_1 = 0, 1, 2, 3
DIRT_L, DIRT_M, DIRT_R, DIRT_1 = 4, 5, 6, 7
CEILING = 17
STONE = 18
WATER_TOP = 20
THORN = 23
FLOWER, SIGN = 24, 25

# The cat's jump from its template (cat_tuning.py): apex 2.59, gap 3.96; on a mushroom
# 5.41 / 5.76; on the big mushroom 9.26 / 7.68.
JUMP_APEX, JUMP_LEN = cat_tuning.NORMAL.apex, cat_tuning.NORMAL.gap
SUPER_APEX, SUPER_LEN = cat_tuning.MUSHROOM.apex, cat_tuning.MUSHROOM.gap
BIG_APEX = cat_tuning.SUPER.apex


# Which tile sheet each ten-stage world draws its ground with. The worlds' own sheets
# keep the frame layout of Sprites/Stage/tiles; False draws every world with that one.
USE_WORLD_SHEETS = True
WORLD_SHEETS = {1: "Sprites/Stage/tiles",
                2: "Sprites/Stage/Worlds/Town/tiles",
                3: "Sprites/Stage/Worlds/Seaside/tiles",
                4: "Sprites/Stage/Worlds/Forest/tiles",
                5: "Sprites/Stage/Worlds/Snow/tiles"}


def world_of(number):
    return (number - 1) // 10 + 1


def sheet_of(number):
    return WORLD_SHEETS[world_of(number)] if USE_WORLD_SHEETS else WORLD_SHEETS[1]


# Stages whose hint item teaches an action (the action's first stage); a hint anywhere
# else shows nothing.
HINT_STAGES = (1, 4, 7, 10, 11, 14, 24, 41)
BOSS_STAGES = (10, 20, 30, 40, 50)

FLIP = 0x80000000     # Tiled's horizontal flip bit on a tile object's gid


class Stage:
    """A stage laid out by a cursor that runs along the track: x is the cursor's edge,
    d the running direction (+1 right, -1 left), g the ground height there. Under an
    upper lane (roof set) the ground is carved out up to the roof instead of filled."""

    def __init__(self, number, height=HEIGHT):
        self.number = number
        self.height = height
        self.x = 0                     # cursor, in whole units
        self.d = 1                     # running direction
        self.g = BASE                  # ground height at the cursor
        self.roof = None               # bottom of the lane above, when under one
        self.cols = {}                 # x -> ground height (0 = none)
        self.carved = {}               # x -> [(y0, y1)] cells emptied under upper lanes
        self.water = set()             # columns holding a water pool
        self.water_y = {}              # x -> height of the pool's surface tile
        self.ceiling = {}              # x -> (bottom, top) of a low ceiling
        self.blocks = set()            # extra solid cells (x, y): walls
        self.decor = {}                # (x, y) -> frame
        self.items = []                # (class, x, y, name, properties, flipped)
        self.enemies = []
        self.path = 0                  # units the cat runs, for the timing
        self.turns = 0

    # ---- the cursor ----------------------------------------------------------------------
    def col(self, i):
        """World column of the i-th column ahead of the cursor."""
        return self.x + i if self.d > 0 else self.x - 1 - i

    def at(self, u):
        """World x of the point u units ahead of the cursor."""
        return self.x + self.d * u

    def advance(self, n):
        self.x += self.d * n
        self.path += n

    def ground_col(self, c, h):
        """Column c has its floor at h (0: a pit). Under a roof the cells from h up to the
        roof are carved out, and the lane above keeps its own ground."""
        if self.roof is None or self.cols.get(c, 0) <= h:
            self.cols[c] = h
        else:
            self.carved.setdefault(c, []).append((h, self.roof))

    def put(self, cls, u, y, name="", props=None, flip=False, enemy=False):
        entry = (cls, self.at(u), y, name, props, flip)
        (self.enemies if enemy else self.items).append(entry)

    @property
    def back(self):
        """Objects that face the running direction are flipped on lanes that run left."""
        return self.d < 0

    # ---- ground -----------------------------------------------------------------------
    def flat(self, n, coins=False, coin_y=0.5, every=1):
        for i in range(n):
            self.ground_col(self.col(i), self.g)
            if coins and i % every == 0 and 0 < i < n - 1:
                self.coin(self.at(i + 0.5), self.g + coin_y)
        self.advance(n)

    def gap(self, w, arc=True):
        """A pit w units wide; a coin arc follows the jump over it."""
        for i in range(w):
            self.ground_col(self.col(i), 0)
        take_off = self.at(-0.6)
        self.advance(w)
        if arc:
            self.arc(take_off, self.g, count=4)

    def water_pool(self, w, arc=True):
        take_off = self.at(-0.6)
        for i in range(w):
            c = self.col(i)
            self.ground_col(c, self.g - 2)
            self.water.add(c)
            self.water_y[c] = self.g - 2
        self.advance(w)
        if arc:
            self.arc(take_off, self.g, count=4)

    def step(self, dh, n=4, coins=True):
        """The ground rises (dh > 0: jump up) or falls by dh, then runs n units."""
        if dh > 0 and coins:
            self.arc(self.at(-1.4), self.g, count=3, rise=dh)
        self.g += dh
        self.flat(n, coins=coins and dh < 0)

    def arc(self, take_off, ground, count=4, rise=0.0, apex=JUMP_APEX, length=JUMP_LEN):
        """Coins along the path of a jump that leaves the ground at x = take_off."""
        for k in range(count):
            dist = length * (k + 1.0) / (count + 1.0)
            t = dist / length
            h = 4.0 * apex * t * (1.0 - t)
            if rise > 0 and t > 0.5:
                h = max(h, rise + 0.2)
            self.coin(take_off + self.d * dist, ground + 0.55 + h)

    # ---- height -------------------------------------------------------------------------
    def climb(self, steps, rise=2, n=4, coins=True):
        """A staircase of jumps: `steps` rises of `rise`, each n units deep."""
        for _ in range(steps):
            self.step(rise, n=n, coins=coins)

    def descend(self, steps, fall=2, n=4, coins=True):
        for _ in range(steps):
            self.step(-fall, n=n, coins=coins)

    def drop(self, h, n=5):
        """The track falls h in one go; the fall lands in the first units: no coins."""
        self.g -= h
        self.flat(n)

    def switchback(self, drop=5, land=4, sign=False):
        """The lane ends: the cat drops `drop` onto a lane below, which it runs back along
        under the one it came from. A wall beyond the landing turns the cat (a grounded cat
        turns at a wall); with `sign` an arrow sign stands at the landing's end, before a
        row of spikes and the wall: the claw on the sign turns the cat in time."""
        assert drop >= 5, "the lane below needs four units of headroom for a jump"
        top = self.g
        self.g -= drop
        upper_roof = self.roof
        if sign:
            land = 6
        for i in range(land):
            self.ground_col(self.col(i), self.g)
        wall = land
        if sign:
            self.put("ArrowSign", land - 0.5, self.g, flip=self.d < 0)
            for i in range(land, land + 3):
                self.ground_col(self.col(i), self.g)
                self.put("Spikes", i + 0.5, self.g)
            wall = land + 3
        c = self.col(wall)
        self.ground_col(c, self.g)
        for y in range(self.g, top + 3 if upper_roof is None else upper_roof):
            self.blocks.add((c, y))
        wall_x = c
        # Turn round at the landing's far end.
        self.x = self.x + self.d * land
        self.path += land
        self.d = -self.d
        self.roof = top - 1
        self.turns += 1
        return wall_x

    def leave_roof(self):
        self.roof = None

    # ---- things on the track ----------------------------------------------------------
    def coin(self, x, y):
        self.items.append(("Coin", x, y, "", None, False))

    def bear(self, x, y):
        # The bear takes the place of a coin laid there.
        self.items = [i for i in self.items if not (i[0] == "Coin" and abs(i[1] - x) < 0.35 and abs(i[2] - y) < 0.35)]
        self.items.append(("Bear", x, y, "", None, False))

    def spikes(self, n=1, arc=True):
        for i in range(n):
            self.ground_col(self.col(i), self.g)
            self.put("Spikes", i + 0.5, self.g)
        take_off = self.at(n / 2.0 - JUMP_LEN / 2.0)
        self.advance(n)
        if arc:
            self.arc(take_off, self.g, count=3)

    def low_ceiling(self, n, coins=True, lead=3):
        """A passage one unit high: the cat must crouch."""
        self.flat(lead)
        for i in range(n):
            c = self.col(i)
            self.ground_col(c, self.g)
            self.ceiling[c] = (self.g + 1, self.g + 3)
            if coins and i % 2 == 1:
                self.coin(self.at(i + 0.5), self.g + 0.4)
        self.advance(n)

    def stairs(self, steps=2, width=4, top=4, coins=True):
        """Wooden steps that appear when the cat reaches them, up to a ledge and down."""
        assert self.d > 0, "the wooden steps stand 1.5 right of their object"
        for s in range(steps):
            for w in range(width):
                bx = self.x + 1 + w
                self.items.append(("Stairs", bx - 1.0, self.g + s, "", None, False))
                self.ground_col(self.col(w), self.g)
            if coins:
                self.coin(self.x + 1 + width / 2.0, self.g + s + 1.6)
            self.advance(width)
        self.flat(1)
        self.g += steps
        self.flat(top, coins=coins)
        self.g -= steps

    def mushroom(self, ledge=4, n=6, coins=True, bear=False):
        """A mushroom throws the cat up onto a high ledge. The cat touches the mushroom 0.9
        before its centre; running on, it is above the ledge's height from about 1.3 ahead
        of that point and back down to it about 4 ahead, so the ledge starts 3.4 ahead
        (2.5 past the mushroom) and a plain run onto the mushroom lands on it."""
        assert ledge <= 4, "a higher ledge leaves no room for the landing"
        self.flat(3)
        self.put("Mushroom", -1.5, self.g)
        if coins:
            touch = -1.5 - 0.9
            for t in (0.15, 0.3, 0.45, 0.6):
                self.coin(self.at(touch + 6.0 * t - 0.3 + 0.3 * math.exp(-t / 0.05)),
                          self.g + 0.55 + 21.65 * t - 22.55 * t * t)
        self.flat(1)
        self.g += ledge
        self.flat(n, coins=coins)
        if bear:
            self.bear(self.at(-2.5), self.g + 0.5)
        self.g -= ledge
        self.flat(3)                   # the drop off the ledge lands here: no coins

    def super_mushroom(self, ledge=8, n=8, coins=True, bear=False, stay=False):
        """The big mushroom's throw (apex about 9.4) onto a ledge 6-8 high, 3 past the
        mushroom. With `stay` the track goes on up there."""
        assert ledge <= 8
        self.flat(3)
        self.put("SuperMushroom", -1.5, self.g)
        self.flat(2)
        self.g += ledge
        self.flat(n, coins=coins)
        if bear:
            self.bear(self.at(-2.5), self.g + 0.5)
        if not stay:
            self.g -= ledge
            self.flat(4)

    def super_gap(self, w=4, coins=True):
        """A mushroom on the edge of a pit: a normal jump has to leave before the mushroom
        and falls short, the mushroom's throw (5.76 from where the cat touches it, 1.4
        before the edge) lands just past it."""
        self.flat(3)
        self.put("Mushroom", -0.5, self.g)
        mx = self.at(-0.5)
        for i in range(w):
            self.ground_col(self.col(i), 0)
        self.advance(w)
        if coins:
            self.arc(mx - self.d * 0.4, self.g, count=5, apex=SUPER_APEX, length=SUPER_LEN)

    def high_coins(self, n=3, h=2.2):
        """A little row of coins above the track: jump for it."""
        for i in range(n):
            self.coin(self.at(1.5 + 0.7 * i), self.g + h)
        self.flat(n + 3)

    def high_bear(self, h=2.3):
        self.bear(self.at(2.0), self.g + h)
        self.flat(5)

    def dog(self, hp=1, lead=3):
        self.flat(lead)
        props = None if hp == 1 else {"enemyHP": hp}
        self.put("Dog", 0.5, self.g, props=props, flip=self.back, enemy=True)
        self.flat(3)

    def plane(self, high=False, run=14, hide=False):
        """A paper plane comes from ahead: low ones are jumped, high ones crouched under,
        chest-high ones (`hide`) only hidden from."""
        y = self.g + (0.5 if hide else 0.9 if high else 0.25)
        self.put("PaperPlane", 0.5, self.g, props={"isManualPosY": True, "posY": float(y)},
                 flip=self.back, enemy=True)
        self.flat(run)

    def cannon(self, lead=3):
        self.flat(lead)
        self.put("Cannon", 0.5, self.g)
        self.flat(4)

    def obstacle(self, lead=2):
        """A crate on the track that the boss throws into the cat's way."""
        self.flat(lead)
        self.put("Obstacle", 0.5, self.g + 0.4)
        self.flat(4)

    def hint(self):
        assert self.number in HINT_STAGES, "stage %d teaches nothing" % self.number
        self.put("Hint", 0.5, self.g)

    def fly_marker(self, at):
        self.items.append(("Fly", at, self.g, "", None, False))

    def flower(self, x=None):
        x = self.x if x is None else x
        self.decor[(x, self.g)] = FLOWER

    # ---- output -----------------------------------------------------------------------
    def finish(self):
        width = max([c for c in self.cols] + [c for c, _ in self.blocks]) + 1
        H = self.height
        ground = [[0] * width for _ in range(H)]   # rows top to bottom, gid 0 = empty
        water = [[0] * width for _ in range(H)]
        fall = [[0] * width for _ in range(H)]
        decor = [[0] * width for _ in range(H)]

        def put(grid, x, y, frame):
            if 0 <= x < width and 0 <= y < H:
                grid[H - 1 - y][x] = frame + 1

        def get(grid, x, y):
            if 0 <= x < width and 0 <= y < H:
                return grid[H - 1 - y][x]
            return 0

        def height(x):
            return self.cols.get(x, 0)

        for x in range(width):
            h = height(x)
            for y in range(h):
                left = height(x - 1) > y
                right = height(x + 1) > y
                if y == h - 1:
                    frame = GRASS_M if left and right else GRASS_L if right else GRASS_R if left else GRASS_1
                    if x in self.water or height(x - 1) > h and height(x + 1) > h:
                        frame = DIRT_M
                else:
                    frame = DIRT_M if left and right else DIRT_L if right else DIRT_R if left else DIRT_1
                put(ground, x, y, frame)
            if x in self.water:
                put(water, x, self.water_y.get(x, h), WATER_TOP)
            if x in self.ceiling:
                bottom, top = self.ceiling[x]
                for y in range(bottom, top):
                    put(ground, x, y, CEILING)
        # Lanes under lanes: carve, raise the walls, then draw the cells around them anew.
        redraw = set()
        for x, spans in self.carved.items():
            for (y0, y1) in spans:
                for y in range(y0, y1):
                    put(ground, x, y, -1)
            redraw.update((x - 1, x, x + 1))
        for (x, y) in self.blocks:
            put(ground, x, y, STONE)
        if redraw:
            solid = lambda x, y: get(ground, x, y) != 0
            for x in sorted(redraw):
                for y in range(H):
                    f = get(ground, x, y) - 1
                    if f < 0 or f in (STONE, CEILING):
                        continue
                    left, right = solid(x - 1, y), solid(x + 1, y)
                    if not solid(x, y + 1):
                        frame = GRASS_M if left and right else GRASS_L if right else GRASS_R if left else GRASS_1
                    elif not solid(x, y - 1) and y > 0:
                        frame = 9 if left and right else 8 if right else 10 if left else 9
                    else:
                        frame = DIRT_M if left and right else DIRT_L if right else DIRT_R if left else DIRT_1
                    put(ground, x, y, frame)
        for x in range(width):
            if get(ground, x, 0) == 0 and x not in self.water:
                put(fall, x, 0, THORN)
        for (x, y), frame in self.decor.items():
            if height(x) == y:
                put(decor, x, y, frame)

        oid = [1]

        def obj(cls, x, y, name, props, flip=False):
            if flip:
                # A mirrored tile object: it stands at the bottom centre of its tile.
                o = {"id": oid[0], "name": name, "type": cls, "gid": FLIP | (SIGN + 1),
                     "x": round(x * PX - PX / 2, 1), "y": round((H - y) * PX, 1),
                     "width": PX, "height": PX, "rotation": 0, "visible": True}
            else:
                o = {"id": oid[0], "name": name, "type": cls, "point": True,
                     "x": round(x * PX, 1), "y": round((H - y) * PX, 1),
                     "width": 0, "height": 0, "rotation": 0, "visible": True}
            if props:
                plist = []
                for k, v in props.items():
                    t = "bool" if isinstance(v, bool) else "int" if isinstance(v, int) else \
                        "float" if isinstance(v, float) else "string"
                    plist.append({"name": k, "type": t, "value": round(v, 3) if t == "float" else v})
                o["properties"] = plist
            oid[0] += 1
            return o

        def csv(grid):
            return [c for row in grid for c in row]

        def tile_layer(lid, name, grid, props, visible=True):
            return {"id": lid, "name": name, "type": "tilelayer", "x": 0, "y": 0, "width": width,
                    "height": H, "opacity": 1, "visible": visible, "data": csv(grid),
                    "properties": props}

        items = [obj(*i) for i in self.items]
        enemies = [obj(*e) for e in self.enemies]
        layers = [
            tile_layer(1, "Decor", decor, [{"name": "sortingLayer", "type": "string", "value": "Background"}]),
            tile_layer(2, "Ground", ground, [{"name": "collision", "type": "bool", "value": True},
                                             {"name": "sortingOrder", "type": "int", "value": 1}]),
            tile_layer(3, "Water", water, [{"name": "template", "type": "string", "value": "Prefabs/Traps/TrapLayer"},
                                           {"name": "physicsLayer", "type": "string", "value": "Trap"},
                                           {"name": "trigger", "type": "bool", "value": True},
                                           {"name": "sortingOrder", "type": "int", "value": 2}]),
            tile_layer(4, "Fall", fall, [{"name": "template", "type": "string", "value": "Prefabs/Traps/TrapLayer"},
                                         {"name": "physicsLayer", "type": "string", "value": "Trap"},
                                         {"name": "trigger", "type": "bool", "value": True}]),
            {"id": 5, "name": "Items", "type": "objectgroup", "opacity": 1, "visible": True, "x": 0, "y": 0,
             "draworder": "topdown", "objects": items},
            {"id": 6, "name": "Enemies", "type": "objectgroup", "opacity": 1, "visible": True, "x": 0, "y": 0,
             "draworder": "topdown", "objects": enemies},
        ]
        sheet = sheet_of(self.number)
        image = "../../" + sheet + ".svg"
        return {
            "type": "map", "version": "1.8", "tiledversion": "1.8.2", "orientation": "orthogonal",
            "renderorder": "right-down", "infinite": False, "compressionlevel": -1,
            "width": width, "height": H, "tilewidth": PX, "tileheight": PX,
            "nextlayerid": 7, "nextobjectid": oid[0],
            "properties": [],
            "tilesets": [{
                "firstgid": 1, "name": "tiles", "image": image,
                "imagewidth": 800, "imageheight": 400, "margin": 0, "spacing": 0,
                "columns": 8, "tilecount": 26, "tilewidth": PX, "tileheight": PX,
                "properties": [{"name": "sheet", "type": "string", "value": sheet}],
            }],
            "layers": layers,
        }


def begin(number, height=HEIGHT):
    s = Stage(number, height)
    s.flat(3)
    s.items.append(("Start", 3.0, BASE, "Start", None, False))
    s.flat(9)
    return s


def end(s, run=10):
    # No coins on the last stretch: a coin still flying to the counter when the clear
    # screen counts would miss the count.
    s.flat(12)
    s.put("Goal", 1.0, s.g)
    s.flat(run)
    return s


# ---- the stages ------------------------------------------------------------------------

def stage1():
    s = begin(1)
    s.flat(6, coins=True)
    s.flat(2)
    s.hint()                      # the jump is taught here, right before the first pit
    s.flat(1)
    s.gap(2, arc=False)
    s.flat(12, coins=True)
    s.gap(2)
    s.flat(10, coins=True, every=2)
    s.high_coins(3)
    s.flat(10, coins=True)
    s.gap(3)
    s.flat(14, coins=True, every=2)
    s.step(1)
    s.flat(8, coins=True)
    s.step(-1)
    s.flat(12, coins=True, every=2)
    s.high_bear()
    s.flat(12, coins=True)
    s.gap(2)
    s.flat(6)
    s.gap(3)
    s.flat(14, coins=True, every=2)
    s.high_coins(4)
    s.flat(10, coins=True)
    s.step(1)
    s.step(1, n=6)
    s.flat(8, coins=True)
    s.step(-2)
    s.flat(14, coins=True, every=2)
    s.gap(3)
    s.flat(12, coins=True)
    s.high_coins(3)
    s.flat(16, coins=True, every=2)
    s.gap(2)
    s.flat(12, coins=True)
    s.high_bear()
    s.flat(20, coins=True, every=2)
    s.gap(3)
    s.flat(16, coins=True)
    return end(s)


def stage2():
    s = begin(2)
    s.flat(8, coins=True)
    s.gap(3)
    s.flat(8, coins=True)
    s.stairs()
    s.flat(10, coins=True, every=2)
    s.gap(2)
    s.flat(4)
    s.gap(2)
    s.flat(10, coins=True)
    s.high_bear()
    s.flat(10, coins=True, every=2)
    s.step(1)
    s.step(1)
    s.gap(3)
    s.flat(6, coins=True)
    s.step(-2)
    s.flat(12, coins=True)
    s.stairs()
    s.flat(12, coins=True, every=2)
    s.climb(2)                    # a little height: up four by jumps, and down again
    s.flat(8, coins=True, every=2)
    s.descend(2)
    s.flat(4)
    s.high_coins(4)
    s.gap(3)
    s.flat(10, coins=True)
    s.gap(2)
    s.flat(3)
    s.gap(3)
    s.flat(14, coins=True, every=2)
    s.step(2)
    s.flat(8, coins=True)
    s.step(-2)
    s.flat(12, coins=True)
    s.high_bear()
    s.flat(14, coins=True, every=2)
    s.stairs()
    s.flat(16, coins=True)
    return end(s)


def stage3():
    s = begin(3)
    s.flat(8, coins=True)
    s.spikes(1)
    s.flat(10, coins=True)
    s.gap(3)
    s.flat(6)
    s.spikes(2)
    s.flat(10, coins=True, every=2)
    s.stairs(top=6)
    s.flat(8, coins=True)
    s.mushroom(ledge=4, bear=True)
    s.flat(6)
    s.flat(10, coins=True)
    s.gap(2)
    s.flat(3)
    s.spikes(1)
    s.flat(10, coins=True, every=2)
    s.high_coins(4)
    s.gap(3)
    s.flat(12, coins=True)
    s.step(1)
    s.spikes(1)
    s.flat(6, coins=True)
    s.step(-1)
    s.flat(12, coins=True, every=2)
    s.stairs()
    s.flat(10, coins=True)
    s.gap(3)
    s.flat(4)
    s.spikes(2)
    s.flat(12, coins=True, every=2)
    s.high_bear()
    s.flat(14, coins=True)
    s.gap(2)
    s.flat(16, coins=True, every=2)
    s.gap(3)
    s.flat(10, coins=True)
    return end(s)


def stage4():
    s = begin(4)
    s.flat(6, coins=True)
    s.hint()                      # the attack is taught on the first dog
    s.dog(lead=4)
    s.flat(10, coins=True)
    s.gap(3)
    s.flat(6, coins=True)
    s.dog()
    s.flat(10, coins=True, every=2)
    s.spikes(1)
    s.flat(8, coins=True)
    s.dog()
    s.flat(4)
    s.gap(2)
    s.flat(10, coins=True)
    s.high_bear()
    s.flat(6)
    s.dog()
    s.flat(10, coins=True, every=2)
    s.stairs()
    s.flat(8, coins=True)
    s.dog()
    s.flat(8, coins=True)
    s.gap(3)
    s.flat(6)
    s.dog()
    s.dog(lead=4)
    s.flat(10, coins=True, every=2)
    s.high_coins(3)
    s.spikes(2)
    s.flat(10, coins=True)
    s.dog()
    s.flat(14, coins=True, every=2)
    s.gap(2)
    s.flat(12, coins=True)
    s.high_bear()
    s.flat(10, coins=True)
    s.dog()
    s.flat(16, coins=True)
    return end(s)


def stage5():
    s = begin(5)
    s.flat(6, coins=True)
    s.dog()
    s.flat(6)
    s.water_pool(2)
    s.flat(10, coins=True)
    s.mushroom(ledge=4)
    s.flat(6)
    s.spikes(1)
    s.flat(8, coins=True)
    s.dog()
    s.gap(3)
    s.flat(10, coins=True, every=2)
    s.water_pool(3)
    s.flat(8, coins=True)
    s.stairs()
    s.flat(8)
    s.dog()
    s.flat(8, coins=True)
    s.super_gap()
    s.flat(12, coins=True)
    s.high_bear()
    s.spikes(2)
    s.flat(10, coins=True, every=2)
    s.dog()
    s.dog(lead=5)
    s.flat(8, coins=True)
    s.water_pool(2)
    s.flat(4)
    s.gap(3)
    s.flat(12, coins=True)
    s.step(1)
    s.step(1)
    s.flat(6, coins=True)
    s.step(-2)
    s.flat(10, coins=True, every=2)
    s.mushroom(ledge=4, bear=True)
    s.flat(14, coins=True)
    s.dog()
    s.flat(16, coins=True)
    return end(s)


def stage6():
    s = begin(6)
    s.flat(6, coins=True)
    s.gap(3)
    s.flat(4)
    s.dog()
    s.water_pool(3)
    s.flat(8, coins=True)
    s.spikes(1)
    s.flat(3)
    s.spikes(1)
    s.flat(10, coins=True, every=2)
    s.super_gap()
    s.flat(8, coins=True)
    s.dog()
    s.dog(lead=4)
    s.flat(8, coins=True)
    s.stairs(top=6)
    s.flat(6)
    s.gap(3)
    s.flat(10, coins=True)
    s.high_bear()
    s.water_pool(2)
    s.flat(4)
    s.spikes(2)
    s.flat(10, coins=True, every=2)
    s.mushroom(ledge=4)
    s.flat(6)
    s.dog()
    s.step(1)
    s.step(1)
    s.gap(3)
    s.flat(6, coins=True)
    s.step(-2)
    s.flat(10, coins=True)
    s.water_pool(3)
    s.flat(4)
    s.climb(3)                    # up six by jumps, and one drop back down
    s.flat(8, coins=True, every=2)
    s.drop(6)
    s.flat(3)
    s.flat(4)
    s.dog()
    s.flat(10, coins=True, every=2)
    s.high_coins(4)
    s.super_gap()
    s.flat(12, coins=True)
    s.high_bear()
    s.gap(2)
    s.flat(3)
    s.gap(2)
    s.flat(3)
    s.gap(3)
    s.flat(14, coins=True)
    s.dog()
    s.flat(14, coins=True, every=2)
    return end(s)


def stage7():
    s = begin(7)
    s.flat(4, coins=True)
    s.hint()                      # crouching is taught before the first low ceiling
    s.low_ceiling(8, lead=3)
    s.flat(10, coins=True)
    s.gap(3)
    s.flat(6)
    s.low_ceiling(10)
    s.flat(8, coins=True)
    s.dog()
    s.flat(6)
    s.spikes(1)
    s.flat(6)
    s.low_ceiling(6)
    s.flat(10, coins=True, every=2)
    s.high_bear()
    s.water_pool(3)
    s.flat(8, coins=True)
    s.low_ceiling(12)
    s.flat(8)
    s.stairs()
    s.flat(8, coins=True)
    s.dog()
    s.gap(3)
    s.flat(6)
    s.low_ceiling(8)
    s.flat(6)
    s.super_gap()
    s.flat(10, coins=True)
    s.low_ceiling(6)
    s.flat(4)
    s.spikes(2)
    s.flat(10, coins=True, every=2)
    s.mushroom(ledge=4, bear=True)
    s.flat(8)
    s.low_ceiling(10)
    s.flat(10, coins=True)
    s.dog()
    s.flat(14, coins=True)
    return end(s)


def stage8():
    s = begin(8)
    s.flat(6, coins=True)
    s.plane(high=False)
    s.gap(3)
    s.flat(6, coins=True)
    s.plane(high=True)
    s.spikes(1)
    s.flat(8, coins=True)
    s.dog()
    s.water_pool(3)
    s.flat(8)
    s.plane(high=False)
    s.low_ceiling(8)
    s.flat(8, coins=True)
    s.high_bear()
    s.plane(high=True)
    s.super_gap()
    s.flat(8, coins=True)
    s.spikes(2)
    s.flat(6)
    s.dog()
    s.plane(high=False)
    s.stairs()
    s.flat(8, coins=True)
    s.water_pool(2)
    s.flat(4)
    s.gap(3)
    s.flat(8, coins=True)
    s.plane(high=True)
    s.low_ceiling(6)
    s.flat(8, coins=True)
    s.mushroom(ledge=4, bear=True)
    s.flat(6)
    s.plane(high=False)
    s.dog()
    s.flat(10, coins=True)
    return end(s)


def stage9():
    s = begin(9)
    s.flat(4, coins=True)
    s.plane(high=True)
    s.water_pool(3)
    s.flat(4)
    s.spikes(1)
    s.flat(6, coins=True)
    s.dog()
    s.dog(lead=4)
    s.plane(high=False)
    s.gap(3)
    s.flat(3)
    s.gap(3)
    s.flat(8, coins=True)
    s.low_ceiling(10)
    s.flat(6)
    s.plane(high=True)
    s.super_gap()
    s.flat(8, coins=True)
    s.high_bear()
    s.water_pool(3)
    s.flat(4)
    s.spikes(2)
    s.flat(8, coins=True)
    s.plane(high=False)
    s.dog()
    s.step(1)
    s.step(1)
    s.gap(3)
    s.flat(6, coins=True)
    s.step(-2)
    s.flat(6)
    s.plane(high=True)
    s.low_ceiling(8)
    s.flat(6)
    s.water_pool(2)
    s.flat(3)
    s.water_pool(2)
    s.flat(8, coins=True)
    s.mushroom(ledge=4, bear=True)
    s.flat(6)
    s.climb(4)                    # the highest climb of the meadow: eight up
    s.flat(8, coins=True, every=2)
    s.descend(4)
    s.flat(4)
    s.dog()
    s.plane(high=False)
    s.stairs(top=6)
    s.flat(6)
    s.gap(3)
    s.flat(4)
    s.spikes(1)
    s.flat(8, coins=True)
    s.high_bear()
    s.plane(high=True)
    s.dog()
    s.flat(12, coins=True)
    return end(s)


def stage10():
    s = begin(10)
    s.flat(6, coins=True)
    # The boss starts ahead of the cat; it carries the stage's bear (kept out of sight
    # above the map) until it is beaten, then drops it on the track.
    s.items.append(("Boss", s.x + 4.0, s.g, "", None, False))
    s.items.append(("Bear", s.x + 4.0, s.height + 3.0, "Bear", None, False))
    s.flat(8, coins=True)
    s.hint()                      # cannons beat the boss
    s.flat(6)
    s.cannon()
    s.flat(8, coins=True)
    s.obstacle()
    s.flat(10, coins=True, every=2)
    s.fly_marker(s.x - 1.5)       # the boss jumps the pit here
    s.gap(2)
    s.flat(10, coins=True, every=2)
    s.spikes(1)
    s.flat(10, coins=True)
    s.dog()
    s.flat(10, coins=True)
    s.cannon()
    s.flat(12, coins=True, every=2)
    s.high_coins(3)
    s.fly_marker(s.x - 1.5)
    s.water_pool(2)
    s.flat(8, coins=True)
    s.obstacle()
    s.flat(8, coins=True)
    s.dog()
    s.flat(8, coins=True)
    s.spikes(1)
    s.flat(10, coins=True, every=2)
    s.fly_marker(s.x - 1.5)
    s.gap(2)
    s.flat(16, coins=True)
    s.spikes(1)
    s.flat(10, coins=True, every=2)
    s.cannon()
    s.flat(30, coins=True)        # the beaten boss drops the bear here
    s.high_coins(3)
    s.flat(16, coins=True, every=2)
    return end(s)


def loop(s, up_run=30, coins=True, back=None, top=None, bottom=None, sign=False):
    """Up a staircase of five 2-unit jumps, along a high lane, down to a lane below that
    runs back under it, and down again to the starting height running on: the track
    turns twice and passes the same stretch three times, at three heights.
    `top`, `back` and `bottom` lay out the three lanes (each a function of the stage)."""
    s.flat(4, coins=coins)
    s.climb(5)
    start = s.x
    s.flat(4)
    if top:
        top(s)
    s.flat(max(4, up_run - abs(s.x - start)), coins=coins, every=2)
    first_wall = s.switchback(sign=sign)
    s.flat(8)
    # The lane back, up to the next landing and its wall, stays off the staircase.
    def room():
        return abs(s.x - start) - 5 - 4
    if back:
        back(s, room)
    assert room() >= 0, "the lane back is longer than the lane above it"
    s.flat(room(), coins=coins, every=2)
    s.switchback()
    s.flat(8)
    if bottom:
        bottom(s)
    s.flat(max(2, first_wall + 2 - s.x))    # out from under the lanes above
    s.leave_roof()


# ---- stages 11-50: the campaign ---------------------------------------------------------
#
# Each stage is a list of patterns drawn from the pool its number allows, with what the
# stage introduces first; a seeded random choice per stage keeps the maps reproducible.
# The pools grow and the runs between patterns shrink with the stage number (STAGES.md).

import copy
import random

# Which pattern comes in on which stage (the first stage that may use it).
INTRODUCED = {
    "gap": 1, "high_coins": 1, "step": 1, "spikes": 3, "stairs": 2, "mushroom": 3,
    "dog": 4, "water": 5, "super_gap": 5, "ceiling": 7, "plane": 8,
    "loop": 11, "tower": 12, "hide_plane": 14, "dog2": 16, "double": 18,
    "super_climb": 24, "sign_loop": 41,
}


def rest(s, k, coins=True):
    """The run between two patterns: shorter as the stages go on."""
    s.flat(max(3, int(round(8 - 5 * k))), coins=coins, every=2)


def pattern(s, name, r, k, roofed=False):
    """One pattern on the lane the cursor is on. On a lane under another (roofed) only
    what fits under four units of headroom."""
    if name == "gap":
        s.flat(2)
        s.gap(r.choice([2, 3] if k < 0.5 else [3, 3, 2]))
    elif name == "double":
        s.flat(2)
        s.gap(3)
        s.flat(r.choice([2, 3]))
        s.gap(r.choice([2, 3]))
    elif name == "spikes":
        s.flat(2)
        s.spikes(r.choice([1, 2]))
    elif name == "water":
        s.flat(2)
        s.water_pool(r.choice([2, 3]))
    elif name == "step":
        up = r.choice([1, 2])
        s.step(up, n=r.choice([4, 6]))
        s.flat(2, coins=True)
        s.step(-up, n=4)
    elif name == "stairs":
        s.stairs(top=r.choice([4, 6]))
    elif name == "mushroom":
        s.mushroom(ledge=r.choice([3, 4]))
        s.flat(3)
    elif name == "super_gap":
        s.super_gap()
        s.flat(4)
    elif name == "ceiling":
        s.low_ceiling(r.choice([6, 8, 10]))
        s.flat(3)
    elif name == "plane":
        s.plane(high=r.random() < 0.5)
    elif name == "hide_plane":
        s.plane(hide=True)
    elif name == "dog":
        s.dog()
    elif name == "dog2":
        s.dog(hp=2)
    elif name == "high_coins":
        s.high_coins(r.choice([3, 4]), h=1.8 if roofed else 2.2)
    else:
        raise ValueError(name)


OPEN = ["gap", "double", "spikes", "water", "step", "stairs", "mushroom", "super_gap", "ceiling",
        "plane", "hide_plane", "dog", "dog2", "high_coins"]
UPPER = ["spikes", "plane", "hide_plane", "dog", "dog2", "high_coins", "ceiling"]
UNDER = ["gap", "spikes", "water", "plane", "hide_plane", "dog", "dog2", "high_coins"]


def allowed(pool, n):
    return [p for p in pool if INTRODUCED[p] <= n]


def lane(s, r, k, pool, count, roofed=False):
    for _ in range(count):
        pattern(s, r.choice(pool), r, k, roofed)
        rest(s, k)


def lane_fit(s, r, k, pool, room, tries=4):
    """Patterns that fit in the room left (room() is the units still free)."""
    for _ in range(tries):
        name = r.choice(pool)
        state = r.getstate()
        trial = copy.deepcopy(s)
        pattern(trial, name, r, k)
        rest(trial, k)
        if abs(trial.x - s.x) > room():
            continue
        r.setstate(state)
        pattern(s, name, r, k)
        rest(s, k)


def tower(s, r, k, n):
    """Up four 2-unit jumps, a stretch up there, and down again."""
    s.flat(3, coins=True)
    s.climb(4)
    s.flat(3)
    lane(s, r, k, allowed(UPPER, n), 2)
    s.flat(2)
    if r.random() < 0.5:
        s.descend(4)
    else:
        s.drop(8)
        s.flat(3)


def super_climb(s, r, k, n):
    """The big mushroom's throw onto a ledge eight units up; down by steps later."""
    s.flat(4, coins=True)
    s.super_mushroom(ledge=8, n=6, coins=False, stay=True)
    s.bear(s.at(-3.0), s.g + 2.3)
    lane(s, r, k, allowed(UPPER, n), 2)
    s.flat(2)
    s.descend(4)


def campaign_loop(s, r, k, n, sign=False):
    up = allowed(UPPER, n)
    under = allowed(UNDER, n)
    bear_lane = r.choice(["top", "back"])

    def top(st):
        lane(st, r, k, up, 2)
        if bear_lane == "top":
            st.high_bear()

    def back(st, room):
        if bear_lane == "back" and room() > 12:
            st.high_bear(h=2.0)
        lane_fit(st, r, k, up, room)

    def bottom(st):
        lane(st, r, k, under, 2, roofed=True)

    loop(s, up_run=34 + int(8 * k), top=top, back=back, bottom=bottom, sign=sign)


def campaign_stage(n, intro=(), seed=0, loops=0, towers=0, climbs=0, sign_loops=0, patterns=None, height=20):
    """A stage of the campaign: `intro` patterns first (after the hint, if the stage has
    one), then a shuffled mix of the pool, loops, towers and big-mushroom climbs."""
    k = (n - 11) / 39.0
    r = random.Random(n * 1000 + seed)
    s = begin(n, height=height)
    s.flat(4, coins=True)
    pool = allowed(OPEN, n)
    if patterns is None:
        patterns = 10 + int(8 * k)
    hint_action = {11: "loop", 14: "hide_plane", 24: "super_climb", 41: "sign_loop"}.get(n)
    blocks = ["loop"] * loops + ["tower"] * towers + ["climb"] * climbs + ["sign"] * sign_loops
    picks = [r.choice(pool) for _ in range(patterns)] + blocks
    r.shuffle(picks)
    picks = list(intro) + picks
    high_bear_at = r.randrange(1, max(2, len(picks)))
    for i, name in enumerate(picks):
        if i == 0 and hint_action is not None:
            s.flat(3)
            s.hint()              # the hint stands right before what it teaches
            s.flat(8)
        if name in ("loop", "sign_loop", "sign"):
            campaign_loop(s, r, k, n, sign=name != "loop")
        elif name in ("tower",):
            tower(s, r, k, n)
        elif name in ("climb", "super_climb"):
            super_climb(s, r, k, n)
        else:
            pattern(s, name, r, k)
        if i == high_bear_at:
            s.high_bear()
        rest(s, k)
    s.flat(4, coins=True)
    return end(s)


# Per stage: what it introduces first, and how much of each block (patterns: the count
# of single patterns besides the blocks). The seed picks one of the valid layouts.
CAMPAIGN = {
    11: dict(intro=["loop"]),
    12: dict(intro=["tower"], loops=1),
    13: dict(loops=1, towers=1),
    14: dict(intro=["hide_plane"], loops=1),
    15: dict(loops=1, towers=1),
    16: dict(intro=["dog2"], loops=1, towers=1),
    17: dict(loops=2),
    18: dict(intro=["double"], loops=1, towers=1),
    19: dict(loops=2, towers=1),
    21: dict(loops=1, towers=1),
    22: dict(loops=2),
    23: dict(loops=2, towers=1),
    24: dict(intro=["super_climb"], loops=1),
    25: dict(loops=1, climbs=1, towers=1),
    26: dict(loops=2, climbs=1),
    27: dict(loops=2, towers=1),
    28: dict(loops=1, climbs=2),
    29: dict(loops=2, climbs=1),
    31: dict(loops=2, climbs=1),
    32: dict(loops=2, towers=1),
    33: dict(loops=2, climbs=1, towers=1),
    34: dict(loops=3),
    35: dict(loops=2, climbs=2),
    36: dict(loops=2, towers=1, climbs=1),
    37: dict(loops=3, climbs=1),
    38: dict(loops=2, climbs=1, towers=1),
    39: dict(loops=3, towers=1),
    41: dict(intro=["sign_loop"], loops=1),
    42: dict(loops=1, sign_loops=1, climbs=1),
    43: dict(loops=1, sign_loops=1, towers=1),
    44: dict(loops=1, sign_loops=2),
    45: dict(loops=1, sign_loops=1, climbs=1, towers=1),
    46: dict(loops=1, sign_loops=1, climbs=1, towers=1),
    47: dict(loops=2, sign_loops=1, towers=1),
    48: dict(loops=1, sign_loops=2, climbs=1),
    49: dict(loops=1, sign_loops=2, towers=1),
}
# Seeds that replaced a layout the autopilot could not clear with three stars.
SEEDS = {11: 1, 16: 1, 18: 1, 19: 1, 22: 2, 32: 1, 37: 1}


# ---- the boss stages 20-50 ----------------------------------------------------------------
#
# The boss keeps its lead ahead of the cat to the right, so boss stages run one way. Each
# boss fights in its own way (its template: Prefabs/Enemies/BossN): the crow (20) and the
# bat (50) fly at a fixed height and ignore the ground, the wolf (30) throws crates high
# and often, the bear (40) runs further ahead and leaps wide pits at its markers.

def boss_begin(n, fly_height=0.0):
    s = begin(n)
    s.items.append(("Boss", s.x + 4.0, s.g + fly_height, "", None, False))
    s.items.append(("Bear", s.x + 4.0, s.height + 3.0, "Bear", None, False))
    s.flat(8, coins=True)
    return s


def boss_stretch(s, obstacle=True):
    """A stretch before the last cannon: the fight goes on a while."""
    s.flat(8, coins=True, every=2)
    s.spikes(1)
    s.flat(8, coins=True)
    if obstacle:
        s.obstacle()
    s.flat(8, coins=True, every=2)
    s.high_coins(3)
    s.flat(6, coins=True)


def boss_end(s):
    s.flat(30, coins=True)        # the beaten boss drops its bear on this stretch
    s.high_coins(3)
    s.flat(16, coins=True, every=2)
    return end(s)


def stage20():
    """The crow flies 2 above the track and throws crates from high up; it does not care
    about pits, steps or water."""
    s = boss_begin(20, fly_height=2.0)
    s.flat(6, coins=True)
    s.cannon()
    s.flat(8, coins=True)
    s.obstacle()
    s.step(1)
    s.flat(6, coins=True)
    s.gap(2)
    s.flat(6, coins=True)
    s.step(-1)
    s.obstacle()
    s.flat(8, coins=True, every=2)
    s.water_pool(2)
    s.flat(8, coins=True)
    s.dog()
    s.flat(6, coins=True)
    s.cannon()
    s.flat(10, coins=True, every=2)
    s.obstacle()
    s.flat(4)
    s.plane(high=True)
    s.spikes(1)
    s.flat(8, coins=True)
    s.step(1)
    s.obstacle()
    s.flat(4, coins=True)
    s.gap(3)
    s.flat(8, coins=True)
    s.step(-1)
    s.flat(10, coins=True, every=2)
    boss_stretch(s)
    s.cannon()
    return boss_end(s)


def stage30():
    """The wolf throws a crate at nearly every stretch and leaps the water at its
    markers; four cannons."""
    s = boss_begin(30)
    s.flat(6, coins=True)
    s.cannon()
    s.obstacle()
    s.flat(4, coins=True)
    s.obstacle()
    s.flat(8, coins=True, every=2)
    s.fly_marker(s.x - 1.5)
    s.water_pool(2)
    s.flat(6, coins=True)
    s.obstacle()
    s.flat(6)
    s.dog()
    s.flat(6, coins=True)
    s.cannon()
    s.flat(8, coins=True, every=2)
    s.obstacle()
    s.flat(4)
    s.fly_marker(s.x - 1.5)
    s.gap(2)
    s.flat(8, coins=True)
    s.obstacle()
    s.flat(6, coins=True)
    s.plane(hide=True)
    s.cannon()
    s.flat(8, coins=True, every=2)
    s.obstacle()
    s.flat(4, coins=True)
    s.obstacle()
    s.flat(6)
    s.fly_marker(s.x - 1.5)
    s.water_pool(2)
    s.flat(8, coins=True)
    s.spikes(1)
    s.flat(10, coins=True, every=2)
    boss_stretch(s)
    s.cannon()
    return boss_end(s)


def stage40():
    """The bear runs ten ahead and leaps pits three wide at its markers; dogs on the
    way, four cannons."""
    s = boss_begin(40)
    s.flat(6, coins=True)
    s.cannon()
    s.flat(6, coins=True)
    s.fly_marker(s.x - 0.5)   # the bear leaps late and far
    s.gap(3)
    s.flat(8, coins=True)
    s.dog(hp=2)
    s.flat(6, coins=True)
    s.obstacle()
    s.flat(6, coins=True, every=2)
    s.fly_marker(s.x - 0.5)   # the bear leaps late and far
    s.gap(3)
    s.flat(6, coins=True)
    s.cannon()
    s.flat(6)
    s.low_ceiling(6)
    s.flat(8, coins=True, every=2)
    s.fly_marker(s.x - 0.5)   # the bear leaps late and far
    s.water_pool(3)
    s.flat(6, coins=True)
    s.dog()
    s.flat(6, coins=True)
    s.obstacle()
    s.flat(8, coins=True)
    s.cannon()
    s.flat(6, coins=True, every=2)
    s.fly_marker(s.x - 0.5)   # the bear leaps late and far
    s.gap(3)
    s.flat(8, coins=True)
    s.plane(hide=True)
    s.spikes(2)
    s.flat(8, coins=True, every=2)
    boss_stretch(s)
    s.cannon()
    return boss_end(s)


def stage50():
    """The bat: five cannons, crates from high up, planes to hide from, big dogs; it flies
    over pits, water and steps."""
    s = boss_begin(50, fly_height=2.0)
    s.flat(6, coins=True)
    s.cannon()
    s.obstacle()
    s.flat(6, coins=True)
    s.gap(3)
    s.flat(6, coins=True)
    s.plane(hide=True)
    s.cannon()
    s.flat(6, coins=True, every=2)
    s.dog(hp=2)
    s.flat(6, coins=True)
    s.obstacle()
    s.flat(4)
    s.water_pool(3)
    s.flat(6, coins=True)
    s.spikes(2)                   # no low ceilings: the bat would fly into them
    s.flat(6)
    s.cannon()
    s.flat(6, coins=True)
    s.step(1)
    s.obstacle()
    s.flat(4)
    s.gap(2)
    s.flat(6, coins=True)
    s.step(-1)
    s.plane(hide=True)
    s.cannon()
    s.flat(6, coins=True, every=2)
    s.spikes(2)
    s.flat(6)
    s.dog()
    s.flat(6, coins=True)
    s.obstacle()
    s.flat(6, coins=True)
    s.gap(3)
    s.flat(8, coins=True, every=2)
    boss_stretch(s)
    s.cannon()
    return boss_end(s)


def stage_target(n):
    """Units the cat runs on stage n: about 55 s on stage 11 up to 100 s on stage 49."""
    return min(600, 330 + 7 * (n - 11))


def make_campaign(n):
    def build():
        # As many single patterns as bring the run closest to the stage's length.
        best = None
        for count in range(0, 40):
            st = campaign_stage(n, seed=SEEDS.get(n, 0), patterns=count, **CAMPAIGN[n])
            if best is None or abs(st.path - stage_target(n)) < abs(best.path - stage_target(n)):
                best = st
            if st.path > stage_target(n):
                break
        return best
    return build


STAGES = {1: stage1, 2: stage2, 3: stage3, 4: stage4, 5: stage5, 6: stage6, 7: stage7, 8: stage8,
          9: stage9, 10: stage10}
STAGES.update({n: make_campaign(n) for n in CAMPAIGN})
STAGES.update({20: stage20, 30: stage30, 40: stage40, 50: stage50})


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "content", "Prefabs", "Stages")
    os.makedirs(out, exist_ok=True)
    numbers = [int(a) for a in argv] or sorted(STAGES)
    for n in numbers:
        stage = STAGES[n]()
        doc = stage.finish()
        path = os.path.join(out, "Stage%d.tmj" % n)
        with open(path, "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
        coins = sum(1 for i in stage.items if i[0] == "Coin")
        bears = sum(1 for i in stage.items if i[0] == "Bear")
        print("Stage%d: %d units run (%.0f s at 6 units/s), %d turns, %d coins, %d bears" %
              (n, stage.path, stage.path / 6.0, stage.turns, coins, bears))


if __name__ == "__main__":
    main(sys.argv[1:])
