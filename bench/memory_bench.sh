#!/usr/bin/env bash
# Resident memory of the game in a real X11 window on a virtual X server, measured and printed, never
# judged: on home once the art of the opening has been rasterised, then on the collection after
# turning all six of its pages, and the peak of the whole run.
# Usage: bench/memory_bench.sh BUILDDIR   (BUILDDIR/quibblo; about 30 s)
set -euo pipefail

[[ $# -eq 1 ]] || { echo "usage: $0 BUILDDIR" >&2; exit 2; }
build=$(realpath "$1")
game=$build/quibblo
[[ -x "$game" ]] || { echo "memory_bench: no program $game" >&2; exit 2; }

# shellcheck source=../scripts/lib/virtual-display.sh
source "$(dirname "$(realpath "$0")")/../scripts/lib/virtual-display.sh"
run_in_virtual_display memory_bench "xvfb-run xauth" "$build"

say() { echo "memory_bench: $*"; }
status_mb() { awk -v f="$2:" '$1 == f { printf "%.1f MB", $2 / 1024 }' "/proc/$1/status"; }

cat >"$tmp/memory.txt" <<EOF
click opening
ticks 48
ticks 72
screenshot $tmp/home.png
ticks 72
click bottombar.collectionbt
ticks 24
click eggbottom.starbt2
ticks 12
click eggbottom.starbt3
ticks 12
click eggbottom.starbt4
ticks 12
click eggbottom.starbt5
ticks 12
click eggbottom.starbt6
ticks 24
screenshot $tmp/collection.png
ticks 72
quit
EOF
"$game" --windowed --data-dir "$tmp/data" --script "$tmp/memory.txt" &
game_pid=$!
wait_for 60 test -s "$tmp/home.png" || { say "the game did not reach home within 60 s"; exit 1; }
sleep 1
home=$(status_mb "$game_pid" VmRSS)
wait_for 60 test -s "$tmp/collection.png" || { say "the game did not show the collection within 60 s"; exit 1; }
sleep 1
collection=$(status_mb "$game_pid" VmRSS)
peak=$(status_mb "$game_pid" VmHWM)
wait "$game_pid" || { say "the run ended with status $?"; exit 1; }
game_pid=""

say "resident memory $home on home, $collection on the collection after six pages; peak $peak"
