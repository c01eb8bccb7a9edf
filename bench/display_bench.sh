#!/usr/bin/env bash
# Whole-program measurements of the game in a real X11 window on a virtual X server. They are
# measured and printed, never judged:
#   tick rate       1440 ticks on home against the wall clock (aim: 24.00 a second within 0.1%)
#   idle CPU        CPU time of the process over 20 s while home sits idle (aim: 3% of one core),
#                   with SDL's default renderer and with its software one
#   focus-lost CPU  the same over 10 s after focus is lost, when the game waits for events alone
#   cold start      start to the first drawn frame, next to a bare SDL program opening the same window
# Usage: bench/display_bench.sh BUILDDIR   (BUILDDIR/quibblo, BUILDDIR/bench/bare_sdl; about 2 min)
set -euo pipefail

[[ $# -eq 1 ]] || { echo "usage: $0 BUILDDIR" >&2; exit 2; }
build=$(realpath "$1")
game=$build/quibblo
bare=$build/bench/bare_sdl
[[ -x "$game" ]] || { echo "display_bench: no program $game" >&2; exit 2; }

# shellcheck source=../scripts/lib/virtual-display.sh
source "$(dirname "$(realpath "$0")")/../scripts/lib/virtual-display.sh"
run_in_virtual_display display_bench "xvfb-run xauth" "$build"

clk_tck=$(getconf CLK_TCK)
say() { echo "display_bench: $*"; }
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }  # utime + stime
now() { date +%s.%N; }
in_trace() { grep -q "$2" "$1" 2>/dev/null; }
trace_tick() { grep "$2" "$1" | head -1 | sed -E 's/.*"tick":([0-9]+).*/\1/'; }
# CPU share of one core used by process $1 over $2 seconds, in percent.
cpu_share() {
  local c0 t0 c1 t1
  c0=$(cpu_ticks "$1")
  t0=$(now)
  sleep "$2"
  c1=$(cpu_ticks "$1")
  t1=$(now)
  awk -v c="$((c1 - c0))" -v hz="$clk_tck" -v t0="$t0" -v t1="$t1" \
    'BEGIN { printf "%.2f%% of one core over %.1f s", 100 * c / hz / (t1 - t0), t1 - t0 }'
}

# Tick rate and idle CPU, in one run: the two screenshots on home are 1440 ticks apart, and the
# times their files were written bracket those ticks (each costs the same to render and encode;
# the first screenshot of a run also rasterises the art, so a warm-up one goes before, and the ticks
# are given a second to settle on their schedule again after that stall).
cat >"$tmp/rate.txt" <<EOF
click opening
ticks 48
screenshot $tmp/warm.png
ticks 24
state
screenshot $tmp/start.png
ticks 1440
screenshot $tmp/end.png
quit
EOF
"$game" --windowed --data-dir "$tmp/data" --script "$tmp/rate.txt" --trace "$tmp/rate.jsonl" &
game_pid=$!
wait_for 30 test -s "$tmp/start.png" || { say "the game did not reach home within 30 s"; exit 1; }
sleep 10
idle=$(cpu_share "$game_pid" 20)
wait "$game_pid" || { say "the tick-rate run ended with status $?"; exit 1; }
game_pid=""
first=$(trace_tick "$tmp/rate.jsonl" '"ev":"state"')
last=$(trace_tick "$tmp/rate.jsonl" '"ev":"exit"')
rate=$(awk -v n="$((last - first))" -v t0="$(stat -c %.9Y "$tmp/start.png")" -v t1="$(stat -c %.9Y "$tmp/end.png")" \
  'BEGIN { t = t1 - t0; printf "%d ticks in %.3f s = %.4f/s (%+.3f%% from 24)", n, t, n / t, 100 * (n / t / 24 - 1) }')

# Idle CPU again with SDL's software renderer in the window, for machines whose GL has no GPU
# behind it (Xvfb's GL is itself a software rasteriser, spread over threads).
cat >"$tmp/soft.txt" <<EOF
click opening
ticks 48
screenshot $tmp/soft.png
ticks 720
quit
EOF
SDL_RENDER_DRIVER=software "$game" --windowed --data-dir "$tmp/data" --script "$tmp/soft.txt" &
game_pid=$!
wait_for 30 test -s "$tmp/soft.png" || { say "the software-renderer run did not reach home within 30 s"; exit 1; }
sleep 2
idle_soft=$(cpu_share "$game_pid" 20)
wait "$game_pid" || { say "the software-renderer run ended with status $?"; exit 1; }
game_pid=""

# Focus lost: the script's next ticks never come, so the game blocks on events until SIGTERM,
# which SDL turns into a quit.
cat >"$tmp/focus.txt" <<EOF
click opening
ticks 48
focus lost
state
ticks 1
quit
EOF
"$game" --windowed --data-dir "$tmp/data" --script "$tmp/focus.txt" --trace "$tmp/focus.jsonl" &
game_pid=$!
wait_for 30 in_trace "$tmp/focus.jsonl" '"ev":"state"' || { say "the game did not lose focus within 30 s"; exit 1; }
sleep 1
unfocused=$(cpu_share "$game_pid" 10)
kill -TERM "$game_pid"
wait "$game_pid" || { say "the focus-lost run ended with status $? on SIGTERM"; exit 1; }
game_pid=""

# Cold start: a script whose first command is quit ends right after the loop's first iteration,
# and an iteration handles events, runs the ticks due and draws before the script's commands run.
echo quit >"$tmp/quit.txt"
start_game=("$game" --windowed --data-dir "$tmp/data" --script "$tmp/quit.txt")
note=""
if [[ -x "$bare" ]]; then
  set -- "${start_game[*]}" "$bare"
else
  note="; no $bare to compare with"
  set -- "${start_game[*]}"
fi
if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 2 --runs 10 --export-csv "$tmp/cold.csv" "$@" >"$tmp/cold.log" 2>&1 ||
    { cat "$tmp/cold.log"; say "hyperfine failed"; exit 1; }
  cold=$(awk -F, 'NR > 1 { n = split($1, p, " "); sub(/.*\//, "", p[1]); printf "%s%s %.0f ms (median %.0f, min %.0f)", sep, p[1], $2 * 1000, $4 * 1000, $7 * 1000; sep = ", " }' "$tmp/cold.csv")
  cold="$cold; mean of 10 runs by hyperfine"
else
  cold=""
  for command in "$@"; do
    read -r -a argv <<<"$command"
    total=0
    for ((i = 0; i < 12; i++)); do
      t0=$(date +%s%N)
      "${argv[@]}" >/dev/null 2>&1 || { say "$command failed"; exit 1; }
      t1=$(date +%s%N)
      ((i >= 2)) && total=$((total + t1 - t0))  # the first two warm the caches
    done
    cold+="${cold:+, }$(basename "${argv[0]}") $((total / 10 / 1000000)) ms"
  done
  cold="$cold; mean of 10 runs (hyperfine is not installed: apt-get install hyperfine for medians)"
fi

say "tick rate       $rate; aim 24.00/s within 0.1%"
say "idle CPU        $idle on home, default renderer; aim <= 3%"
say "idle CPU        $idle_soft on home, SDL_RENDER_DRIVER=software"
say "focus-lost CPU  $unfocused"
say "cold start      $cold$note"
