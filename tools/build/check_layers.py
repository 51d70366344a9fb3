#!/usr/bin/env python3
"""Proves that the build refuses wrong-way includes.

For each case, compiles a one-line file with the exact command the build uses for a
real source of a layer (from compile_commands.json) and checks that an include of a
layer below compiles while one of a layer above, or of a sibling, does not.

    check_layers.py BUILD_DIR
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile

# (a source of the layer, header to include, should it compile?)
CASES = [
    ("src/engine/core/scene.cpp", "engine/core/game_object.h", True),
    ("src/engine/core/scene.cpp", "engine/physics/physics_world.h", False),
    ("src/engine/core/scene.cpp", "engine/runtime/engine.h", False),
    ("src/engine/physics/physics_world.cpp", "engine/render/camera.h", False),
    ("src/engine/render/camera.cpp", "engine/ui/text.h", False),
    ("src/engine/ui/text.cpp", "engine/render/sprite_draw.h", True),
    ("src/engine/runtime/engine.cpp", "platform/data_folder.h", False),
    ("src/platform/data_folder.cpp", "engine/runtime/engine.h", True),
    ("src/platform/data_folder.cpp", "data/play_info.h", False),
    ("src/data/play_info.cpp", "platform/data_folder.h", True),
    ("src/data/play_info.cpp", "flow/history_manager.h", False),
    ("src/flow/history_manager.cpp", "screens/option.h", False),
    ("src/services/ad_mob_manager.cpp", "screens/stage_list.h", False),
    ("src/screens/ready.cpp", "shop/shop.h", False),
    ("src/screens/ready.cpp", "services/ad_mob_manager.h", True),
    ("src/shop/shop.cpp", "room/room.h", False),
    ("src/room/room.cpp", "stage/play_manager.h", False),
    ("src/stage/play_manager.cpp", "autoplay/autopilot.h", False),
    ("src/autoplay/autopilot.cpp", "stage/play_manager.h", True),
    ("src/platform/data_folder.cpp", "app/cloud_admin/cloud_schema.h", False),
]


def main():
    build = sys.argv[1]
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = {os.path.relpath(c["file"], root): c for c in json.load(f)}
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for source, header, allowed in CASES:
            entry = commands.get(source)
            if entry is None:
                failures.append(f"{source}: not in the build")
                continue
            probe = os.path.join(tmp, "probe.cpp")
            with open(probe, "w") as f:
                f.write(f'#include "{header}"\n')
            args = shlex.split(entry["command"])
            # The same flags, this file, no object written; the precompiled header is
            # left out (it does not change what is visible).
            out, skip = [], False
            for a in args:
                if skip:
                    skip = False
                    continue
                if a in ("-o", "-c", "-MF", "-MT", "-MQ") or a == entry["file"]:
                    skip = a in ("-o", "-MF", "-MT", "-MQ")
                    continue
                if a.startswith("-include") or a in ("-MD", "-MMD") or "cmake_pch" in a or a.endswith(".pch") or a.endswith(".gch"):
                    continue
                out.append(a)
            launcher = 1 if os.path.basename(out[0]) == "ccache" else 0
            cmd = out[launcher:] + ["-fsyntax-only", probe]
            run = subprocess.run(cmd, cwd=entry["directory"], capture_output=True, text=True)
            compiled = run.returncode == 0
            if not compiled and "No such file or directory" not in run.stderr:
                failures.append(f"{source}: #include \"{header}\" failed for another reason:\n{run.stderr}")
                continue
            verdict = "compiles" if compiled else "is refused"
            print(f"{source}: #include \"{header}\" {verdict}")
            if compiled != allowed:
                failures.append(f"{source}: #include \"{header}\" should {'compile' if allowed else 'be refused'}")
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
