#!/usr/bin/env bash
# A stand-in for the game that saves the wrong way (in place, in two halves), so the
# crash harness can show that it catches a torn save: `torn_saver.sh SAVE ARGS...`
# takes the game's arguments and writes SAVE's bytes to the player's save in a loop.
set -euo pipefail
source=$1; shift
data=
while [[ $# -gt 0 ]]; do
  [[ $1 == --data-dir ]] && data=$2
  shift
done
mkdir -p "$data/Datas"
save=$data/Datas/PlayData_g_crash.ec
size=$(stat -c %s "$source")
for _ in $(seq 1 50); do
  head -c $((size / 2)) "$source" >"$save"
  sleep 0.01
  cat "$source" >"$save"
  echo "[info] Data Save Complete..." >&2
done
