#!/usr/bin/env python3
"""Records the autopilot's clear of each stage as a replay fixture for the campaign scene
test: tests/stage/fixtures/replays/StageN.rec, the recording followed by the line
"# result: <the result line>" that its replay must print again.

    python3 tools/stages/record_replays.py [--build build] [N ...]

Run it after a change to a stage map, the cat's physics or the autopilot that the
campaign test reports, once the autopilot clears the stage with three stars again.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "tests", "stage", "fixtures", "replays")


def record(binary, n):
    data = tempfile.mkdtemp(prefix="catdash_record_")
    path = os.path.join(OUT, "Stage%d.rec" % n)
    try:
        run = subprocess.run([binary, "--headless", "--data-dir", data, "--stage", str(n), "--autoplay",
                              "--record", path], capture_output=True, text=True)
    finally:
        shutil.rmtree(data, ignore_errors=True)
    line = next((l for l in run.stdout.splitlines() if l.startswith("stage ")), "")
    if not line:
        raise SystemExit("stage %d: no result line\n%s" % (n, run.stdout + run.stderr))
    with open(path, "a") as f:
        f.write("# result: %s\n" % line)
    return line


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("stages", nargs="*", type=int)
    args = parser.parse_args(argv)
    binary = os.path.join(args.build, "catdash")
    os.makedirs(OUT, exist_ok=True)
    bad = 0
    for n in args.stages or range(1, 51):
        line = record(binary, n)
        print(line)
        bad += "clear stars=3" not in line
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
