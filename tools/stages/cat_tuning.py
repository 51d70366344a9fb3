"""The cat's jump, worked out from the one source of its tuning: the cat template
content/Prefabs/Cats/Cat.json (mass, gravity scale, jump power) and the mushroom
templates (their extra power), stepped the way the engine steps the cat (fixed step
0.02 s, the jump force acting for one step, semi-implicit Euler, the run speed smoothed
back after the take-off). The stage generator spaces its patterns with these numbers and
the stage checker measures reach with them; the autopilot reads the same template
values from the cat itself.
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

DT = 0.02               # s, the physics step
WORLD_GRAVITY = 9.81    # units/s², the physics world's
RUN_SPEED = 30.0        # Define::CatRunSpeed; × step × 10 = units/s
SPEED_STEP_FACTOR = 10.0
JUMP_FORCE_FACTOR = 10.0
SMOOTH_TIME = 0.05      # s, the cat's horizontal smoothing
CAT_HEIGHT = 1.1        # standing, units (lower box 0.6 + upper box 0.5)
# The widest pit a jump clears is a little more than the path of the body's centre: the
# feet's ground test reaches past it (measured on the engine: player_motion_scene_test).
GAP_MARGIN = 0.12


def _component(path, kind):
    with open(os.path.join(CONTENT, path)) as f:
        doc = json.load(f)
    for c in doc.get("components", []):
        if c.get("type") == kind:
            return c
    return {}


def _smooth_damp(current, target, rate, smooth, dt):
    omega = 2.0 / smooth
    x = omega * dt
    decay = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x)
    change = current - target
    temp = (rate + omega * change) * dt
    rate = (rate - omega * temp) * decay
    out = target + (change + temp) * decay
    if (target - current > 0.0) == (out > target):
        out = target
        rate = (out - target) / dt
    return out, rate


class Jump:
    """One jump from running ground: apex height of the feet and the length back down to
    the take-off height, in units."""

    def __init__(self, extra_power=0.0):
        body = _component("Prefabs/Cats/Cat.json", "Rigidbody2D")
        player = _component("Prefabs/Cats/Cat.json", "Player")
        mass = body.get("mass", 1.0)
        gravity = WORLD_GRAVITY * body.get("gravityScale", 1.0)
        power = player.get("jumpPower", 185.0) + extra_power
        run = RUN_SPEED * DT * SPEED_STEP_FACTOR
        self.run_speed = run
        self.gravity = gravity
        vy = power * JUMP_FORCE_FACTOR / mass * DT
        vx, rate, x, y, top = 0.0, 0.0, 0.0, 0.0, 0.0
        while True:
            vy -= gravity * DT
            vx, rate = _smooth_damp(vx, run, rate, SMOOTH_TIME, DT)
            x += vx * DT
            y += vy * DT
            top = max(top, y)
            if y <= 0.0:
                break
        self.apex = round(top, 2)
        self.length = round(x, 2)          # take-off to landing of the body's centre
        self.gap = round(x + GAP_MARGIN, 2)  # the widest pit it clears


def mushroom_power(template):
    return _component(template, "Item").get("itemValue", 0.0)


NORMAL = Jump()
MUSHROOM = Jump(mushroom_power("Prefabs/Items/Mushroom.json"))
SUPER = Jump(mushroom_power("Prefabs/Items/SuperMushroom.json"))

if __name__ == "__main__":
    for name, j in (("jump", NORMAL), ("mushroom", MUSHROOM), ("big mushroom", SUPER)):
        print("%-12s apex %.2f  length %.2f  gap %.2f" % (name, j.apex, j.length, j.gap))
