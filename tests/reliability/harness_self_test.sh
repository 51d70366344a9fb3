#!/usr/bin/env bash
# The crash harness fails on a game that tears its saves: `harness_self_test.sh HARNESS SAVE_TOOL`.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
game=$(mktemp "${TMPDIR:-/tmp}/catdash-torn.XXXXXX")
trap 'rm -f "$game"' EXIT
printf '#!/usr/bin/env bash\nexec %q %q "$@"\n' "$here/torn_saver.sh" "$root/fuzz/corpus/nrbf_reader_fuzz/ours_full_player.ec" >"$game"
chmod +x "$game"
out=$("$1" --game "$game" --save-tool "$2" --kills 30 --seed 7 2>&1)
status=$?
echo "$out" | tail -3
if [[ $status -ne 1 ]] || ! grep -q "does not load" <<<"$out"; then
  echo "harness_self_test: the harness did not catch torn saves (status $status)" >&2
  exit 1
fi
echo "harness_self_test: torn saves caught"
