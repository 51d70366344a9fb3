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

# Jump of the cat (src/stage/player.h): apex 2.59, length 3.96; mushroom 5.41 / 5.76.
JUMP_APEX, JUMP_LEN = 2.59, 3.96
SUPER_APEX, SUPER_LEN = 5.41, 5.76


class Stage:
    def __init__(self, number):
        self.number = number
        self.x = 0                     # cursor, in whole units
        self.g = BASE                  # ground height at the cursor
        self.cols = {}                 # x -> ground height (0 = none)
        self.water = set()             # columns holding a water pool
        self.ceiling = {}              # x -> (bottom, top) of a low ceiling
        self.blocks = set()            # extra solid cells (x, y)
        self.decor = {}                # (x, y) -> frame
        self.items = []                # (class, x, y, name, properties)
        self.enemies = []

    # ---- ground -----------------------------------------------------------------------
    def flat(self, n, coins=False, coin_y=0.5, every=1):
        for i in range(n):
            self.cols[self.x + i] = self.g
            if coins and i % every == 0 and 0 < i < n - 1:
                self.coin(self.x + i + 0.5, self.g + coin_y)
        self.x += n

    def gap(self, w, arc=True):
        """A pit w units wide; a coin arc follows the jump over it."""
        start = self.x
        for i in range(w):
            self.cols[self.x + i] = 0
        self.x += w
        if arc:
            self.arc(start - 0.6, self.g, count=4)

    def water_pool(self, w, arc=True):
        start = self.x
        for i in range(w):
            self.cols[self.x + i] = self.g - 2
            self.water.add(self.x + i)
        self.x += w
        if arc:
            self.arc(start - 0.6, self.g, count=4)

    def step(self, dh, n=4, coins=True):
        """The ground rises (dh > 0: jump up) or falls by dh, then runs n units."""
        if dh > 0 and coins:
            self.arc(self.x - 1.4, self.g, count=3, rise=dh)
        self.g += dh
        self.flat(n, coins=coins and dh < 0)

    def arc(self, take_off, ground, count=4, rise=0.0, apex=JUMP_APEX, length=JUMP_LEN):
        """Coins along the path of a jump that leaves the ground at x = take_off."""
        for k in range(count):
            d = length * (k + 1.0) / (count + 1.0)
            t = d / length
            h = 4.0 * apex * t * (1.0 - t)
            if rise > 0 and t > 0.5:
                h = max(h, rise + 0.2)
            self.coin(take_off + d, ground + 0.55 + h)

    # ---- things on the track ----------------------------------------------------------
    def coin(self, x, y):
        self.items.append(("Coin", x, y, "", None))

    def bear(self, x, y):
        self.items.append(("Bear", x, y, "", None))

    def spikes(self, n=1, arc=True):
        start = self.x
        for i in range(n):
            self.cols[self.x + i] = self.g
            self.items.append(("Spikes", self.x + i + 0.5, self.g, "", None))
        self.x += n
        if arc:
            self.arc(start + n / 2.0 - JUMP_LEN / 2.0, self.g, count=3)

    def low_ceiling(self, n, coins=True, lead=3):
        """A passage one unit high: the cat must crouch."""
        self.flat(lead)
        for i in range(n):
            self.cols[self.x + i] = self.g
            self.ceiling[self.x + i] = (self.g + 1, self.g + 3)
            if coins and i % 2 == 1:
                self.coin(self.x + i + 0.5, self.g + 0.4)
        self.x += n

    def stairs(self, steps=2, width=4, top=4, coins=True):
        """Wooden steps that appear when the cat reaches them, up to a ledge and down."""
        for s in range(steps):
            for w in range(width):
                # the Stairs object stands 1.5 left of its block
                bx = self.x + 1 + w
                self.items.append(("Stairs", bx - 1.0, self.g + s, "", None))
                self.cols[self.x + w] = self.g
            if coins:
                self.coin(self.x + 1 + width / 2.0, self.g + s + 1.6)
            self.x += width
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
        mx = self.x + 1.5
        self.flat(3)
        self.items.append(("Mushroom", mx, self.g, "", None))
        if coins:
            touch = mx - 0.9
            for t in (0.15, 0.3, 0.45, 0.6):
                self.coin(touch + 6.0 * t - 0.3 + 0.3 * math.exp(-t / 0.05),
                          self.g + 0.55 + 21.65 * t - 22.55 * t * t)
        self.flat(1)
        self.g += ledge
        self.flat(n, coins=coins)
        if bear:
            self.bear(self.x - 2.5, self.g + 0.5)
        self.g -= ledge
        self.flat(3)                   # the drop off the ledge lands here: no coins
    def super_gap(self, w=4, coins=True):
        """A mushroom on the edge of a pit: a normal jump has to leave before the mushroom
        and falls short, the mushroom's throw (5.76 from where the cat touches it, 1.4
        before the edge) lands just past it."""
        mx = self.x + 2.5
        self.flat(3)
        self.items.append(("Mushroom", mx, self.g, "", None))
        start = self.x
        for i in range(w):
            self.cols[self.x + i] = 0
        self.x += w
        if coins:
            self.arc(mx - 0.4, self.g, count=5, apex=SUPER_APEX, length=SUPER_LEN)

    def high_coins(self, n=3, h=2.2):
        """A little row of coins above the track: jump for it."""
        for i in range(n):
            self.coin(self.x + 1.5 + 0.7 * i, self.g + h)
        self.flat(n + 3)

    def high_bear(self, h=2.3):
        self.bear(self.x + 2.0, self.g + h)
        self.flat(5)

    def dog(self, hp=1, lead=3):
        self.flat(lead)
        props = None if hp == 1 else {"enemyHP": hp}
        self.enemies.append(("Dog", self.x + 0.5, self.g, "", props))
        self.flat(3)

    def plane(self, high=False, run=14):
        """A paper plane comes from ahead: low ones are jumped, high ones crouched under."""
        props = {"isManualPosY": True, "posY": self.g + 0.9} if high else {"isManualPosY": True, "posY": self.g + 0.25}
        self.enemies.append(("PaperPlane", self.x + 0.5, self.g, "", props))
        self.flat(run)

    def cannon(self, lead=3):
        self.flat(lead)
        self.items.append(("Cannon", self.x + 0.5, self.g, "", None))
        self.flat(4)

    def obstacle(self, lead=2):
        """A crate on the track that the boss throws into the cat's way."""
        self.flat(lead)
        self.items.append(("Obstacle", self.x + 0.5, self.g + 0.4, "", None))
        self.flat(4)

    def hint(self):
        self.items.append(("Hint", self.x + 0.5, self.g, "", None))

    def fly_marker(self, at):
        self.items.append(("Fly", at, self.g, "", None))

    def flower(self, x=None):
        x = self.x if x is None else x
        self.decor[(x, self.g)] = FLOWER

    # ---- output -----------------------------------------------------------------------
    def finish(self):
        width = self.x
        ground = [[0] * width for _ in range(HEIGHT)]   # rows top to bottom, gid 0 = empty
        water = [[0] * width for _ in range(HEIGHT)]
        fall = [[0] * width for _ in range(HEIGHT)]
        decor = [[0] * width for _ in range(HEIGHT)]

        def put(grid, x, y, frame):
            if 0 <= x < width and 0 <= y < HEIGHT:
                grid[HEIGHT - 1 - y][x] = frame + 1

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
                put(water, x, h, WATER_TOP)
            if h == 0:
                put(fall, x, 0, THORN)
            if x in self.ceiling:
                bottom, top = self.ceiling[x]
                for y in range(bottom, top):
                    put(ground, x, y, CEILING)
        for (x, y) in self.blocks:
            put(ground, x, y, STONE)
        for (x, y), frame in self.decor.items():
            if height(x) == y:
                put(decor, x, y, frame)

        oid = [1]

        def obj(cls, x, y, name, props):
            o = {"id": oid[0], "name": name, "type": cls, "point": True,
                 "x": round(x * PX, 1), "y": round((HEIGHT - y) * PX, 1),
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
                    "height": HEIGHT, "opacity": 1, "visible": visible, "data": csv(grid),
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
        return {
            "type": "map", "version": "1.8", "tiledversion": "1.8.2", "orientation": "orthogonal",
            "renderorder": "right-down", "infinite": False, "compressionlevel": -1,
            "width": width, "height": HEIGHT, "tilewidth": PX, "tileheight": PX,
            "nextlayerid": 7, "nextobjectid": oid[0],
            "properties": [],
            "tilesets": [{
                "firstgid": 1, "name": "tiles", "image": "../../Sprites/Stage/tiles.svg",
                "imagewidth": 800, "imageheight": 400, "margin": 0, "spacing": 0,
                "columns": 8, "tilecount": 26, "tilewidth": PX, "tileheight": PX,
                "properties": [{"name": "sheet", "type": "string", "value": "Sprites/Stage/tiles"}],
            }],
            "layers": layers,
        }


def begin(number):
    s = Stage(number)
    s.flat(3)
    s.items.append(("Start", 3.0, BASE, "Start", None))
    s.flat(9)
    return s


def end(s, run=10):
    # No coins on the last stretch: a coin still flying to the counter when the clear
    # screen counts would miss the count.
    s.flat(12)
    s.items.append(("Goal", s.x + 1.0, s.g, "", None))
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
    # The boss starts ahead of the cat; it carries the stage's bear (kept out of sight
    # above the map) until it is beaten, then drops it on the track.
    s.items.append(("Boss", s.x + 4.0, s.g, "", None))
    s.items.append(("Bear", s.x + 4.0, HEIGHT + 3.0, "Bear", None))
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


STAGES = {1: stage1, 2: stage2, 3: stage3, 4: stage4, 5: stage5, 6: stage6, 7: stage7, 8: stage8,
          9: stage9, 10: stage10}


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
        print("Stage%d: %d units (%.0f s at 6 units/s), %d coins, %d bears" %
              (n, stage.x, stage.x / 6.0, coins, bears))


if __name__ == "__main__":
    main(sys.argv[1:])
