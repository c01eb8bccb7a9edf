#!/usr/bin/env bash
# The game in a real X11 window on a virtual X server.
#   (a) a scripted skip of the opening, then a screenshot of home: the trace shows home, the picture
#       is a real drawing, the summon button is where the art puts it, and it matches the headless
#       picture of the same moment; the window's own pixels show the same button, letterboxed.
#   (b) a pointer click sent from outside the program skips the opening: home comes well before the
#       opening would have ended by itself.
#   (c) the demo service's house ad after the 40th reveal takes the focus and the music stops;
#       closing it gives the focus back and the music starts again.
#   (d) the default mode, full screen, without a window manager: the window covers the screen and
#       the picture fills it.
# Usage: real_window.sh QUIBBLO [PNG_PROBE X11_GRAB]   (the helpers default to the CMake build's)
set -euo pipefail

die() { echo "real_window: FAIL: $*" >&2; exit 1; }

[[ $# -ge 1 && $# -le 3 ]] || { echo "usage: $0 QUIBBLO [PNG_PROBE X11_GRAB]" >&2; exit 2; }
game=$(realpath "$1")
probe=$(realpath "${2:-$(dirname "$game")/png_probe}")
grab=$(realpath "${3:-$(dirname "$game")/x11_grab}")
for f in "$game" "$probe" "$grab"; do [[ -x "$f" ]] || die "no program $f"; done

# shellcheck source=../../scripts/lib/virtual-display.sh
source "$(dirname "$(realpath "$0")")/../../scripts/lib/virtual-display.sh"
run_in_virtual_display real_window "xvfb-run xauth xdotool" "$game" "$probe" "$grab"
# The X and GL libraries keep a few allocations to the end of the process.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The summon button: centred at (360, 1000), 320x150 on the 720x1280 stage. Points on its orange
# body clear of the egg and the label, and points of the background just above and below it.
stage_w=720
inside=(260 1055 360 1055 470 1055 300 1040 420 1040)
outside=(360 905 360 1095)

# "R G B" of stage point X Y in the output of png_probe.
colour_at() { awk -v x="$2" -v y="$3" '$1 == "at" && $2 == x && $3 == y { print $4, $5, $6 }' "$1"; }
field() { awk -v k="$2" '$1 == k { print $2, $3 }' "$1"; }

is_orange() {  # the button's colour family: strong red, middling green, little blue
  local r g b
  read -r r g b <<<"$1"
  ((r >= 200 && g >= 110 && g <= 210 && b <= 120))
}
near() {  # every channel of two colours within a tolerance
  local r1 g1 b1 r2 g2 b2
  read -r r1 g1 b1 <<<"$1"
  read -r r2 g2 b2 <<<"$2"
  (((r1 - r2) ** 2 <= $3 ** 2 && (g1 - g2) ** 2 <= $3 ** 2 && (b1 - b2) ** 2 <= $3 ** 2))
}

# Checks a picture of home: size, a real drawing, the button's place. $3 is the scale of the
# picture against the stage; $4, when given, is a reference probe to compare with, and $5 the
# tolerance per channel.
check_home_picture() {
  local png=$1 out=$2 scale=$3 ref=${4:-} tol=${5:-0}
  "$probe" "$png" --scale "$scale" "${inside[@]}" "${outside[@]}" >"$out" ||
    die "cannot probe $png"
  local colours
  colours=$(awk '$1 == "colours" { print $2 }' "$out")
  ((colours >= 1000)) || die "$png has only $colours distinct colours: not a drawing of home"
  local i c
  for ((i = 0; i < ${#inside[@]}; i += 2)); do
    c=$(colour_at "$out" "${inside[i]}" "${inside[i + 1]}")
    is_orange "$c" || die "$png: ($c) at stage ${inside[i]},${inside[i + 1]} is not the summon button's orange"
    if [[ -n "$ref" ]]; then
      near "$c" "$(colour_at "$ref" "${inside[i]}" "${inside[i + 1]}")" "$tol" ||
        die "$png: ($c) at stage ${inside[i]},${inside[i + 1]} differs from the headless picture ($(colour_at "$ref" "${inside[i]}" "${inside[i + 1]}"))"
    fi
  done
  for ((i = 0; i < ${#outside[@]}; i += 2)); do
    c=$(colour_at "$out" "${outside[i]}" "${outside[i + 1]}")
    ! is_orange "$c" || die "$png: orange ($c) at stage ${outside[i]},${outside[i + 1]}, outside the summon button"
    if [[ -n "$ref" ]]; then
      near "$c" "$(colour_at "$ref" "${outside[i]}" "${outside[i + 1]}")" "$tol" ||
        die "$png: ($c) at stage ${outside[i]},${outside[i + 1]} differs from the headless picture"
    fi
  done
}

screen_tick() {  # the tick at which a trace first entered a screen, empty if never
  grep '"ev":"screen"' "$1" | grep "\"label\":\"$2\"" | head -1 | sed -E 's/.*"tick":([0-9]+).*/\1/'
}

# (a) Scripted skip and screenshot, in the window and headless.
cat >"$tmp/home.txt" <<EOF
click opening
ticks 48
screenshot $tmp/home.png
quit
EOF
sed "s|$tmp/home.png|$tmp/headless.png|" "$tmp/home.txt" >"$tmp/headless.txt"

timeout 30 "$game" --windowed --data-dir "$tmp/data-a" --script "$tmp/home.txt" --trace "$tmp/a.jsonl" ||
  die "the windowed run ended with status $?"
timeout 30 "$game" --headless --data-dir "$tmp/data-h" --script "$tmp/headless.txt" --trace "$tmp/h.jsonl" ||
  die "the headless run ended with status $?"
[[ -n "$(screen_tick "$tmp/a.jsonl" home)" ]] || die "the windowed run never entered home: $(cat "$tmp/a.jsonl")"

check_home_picture "$tmp/headless.png" "$tmp/headless.probe" 1
[[ "$(field "$tmp/headless.probe" size)" == "720 1280" ]] ||
  die "the headless screenshot is $(field "$tmp/headless.probe" size), not 720 1280"
check_home_picture "$tmp/home.png" "$tmp/home.probe" 1 "$tmp/headless.probe" 2
[[ "$(field "$tmp/home.probe" size)" == "720 1280" ]] ||
  die "the window's screenshot is $(field "$tmp/home.probe" size), not 720 1280"
echo "real_window: (a) scripted skip: home shown, screenshot matches the headless one"

# (b) A real pointer click in the window during the opening.
printf 'ticks 240\nquit\n' >"$tmp/wait.txt"
"$game" --windowed --data-dir "$tmp/data-b" --script "$tmp/wait.txt" --trace "$tmp/b.jsonl" &
game_pid=$!
# The first trace line is written once the window and its art are ready and the game starts.
for ((i = 0; i < 200; i++)); do
  [[ -s "$tmp/b.jsonl" ]] && break
  sleep 0.1
done
[[ -s "$tmp/b.jsonl" ]] || die "the game did not start within 20 s"
window=$(timeout 10 xdotool search --sync --pid "$game_pid" --name Quibblo | head -1) ||
  die "no window of the game found"
sleep 1  # about 24 ticks into the opening, far from its own end at about tick 104
xdotool mousemove --window "$window" 200 300 click 1

for ((i = 0; i < 100; i++)); do
  [[ -n "$(screen_tick "$tmp/b.jsonl" home)" ]] && break
  sleep 0.1
done
sleep 0.5
# What the window shows: the stage scaled to the window's width, letterboxed without margins.
"$grab" "$window" "$tmp/window.png" || die "cannot read the window's pixels"
read -r ww wh < <("$probe" "$tmp/window.png" | awk '$1 == "size" { print $2, $3 }')
scale=$(awk -v w="$ww" -v s="$stage_w" 'BEGIN { printf "%.6f", w / s }')
awk -v w="$ww" -v h="$wh" 'BEGIN { exit !(h > 0 && (w / h - 720 / 1280) ^ 2 < 0.0001) }' ||
  die "the window is ${ww}x${wh}, not of the stage's shape"
check_home_picture "$tmp/window.png" "$tmp/window.probe" "$scale" "$tmp/headless.probe" 24

wait "$game_pid" || die "the clicked run ended with status $?"
game_pid=""
loaddata=$(screen_tick "$tmp/b.jsonl" loaddata)
home=$(screen_tick "$tmp/b.jsonl" home)
[[ -n "$loaddata" && -n "$home" ]] || die "the click did not lead to home: $(grep -v '"sound"' "$tmp/b.jsonl")"
((home < 95)) || die "home came at tick $home: the click did not skip the opening (its own end is near 104)"
((loaddata <= home)) || die "home (tick $home) came before loaddata (tick $loaddata)"
end=$(grep '"ev":"exit"' "$tmp/b.jsonl" | sed -E 's/.*"tick":([0-9]+).*/\1/')
((${end:-0} >= 240)) || die "the clicked run ended at tick ${end:-?}, before its 240 ticks"
echo "real_window: (b) pointer click at the opening: home at tick $home; window ${ww}x${wh} shows the button"

# (c) The demo service's interstitial after the 40th reveal: its window takes the focus, so the
#     music stops; a click on its close button gives the focus back and the music starts again.
{
  printf 'click opening\nticks 40\npress gachabt\nticks 30\n'
  for ((i = 1; i < 40; i++)); do printf 'press gachabt\nticks 36\n'; done
  printf 'ticks 120\nquit\n'  # time for the checks after the ad has closed
} >"$tmp/ad.txt"
"$game" --windowed --ads demo --data-dir "$tmp/data-c" --script "$tmp/ad.txt" --trace "$tmp/c.jsonl" &
game_pid=$!
game_window=$(timeout 30 xdotool search --sync --pid "$game_pid" --name '^Quibblo$' | head -1) ||
  die "no window of the game found"
# 40 reveals at 24 ticks a second take about a minute; the house ad shows about a second later.
ad_window=$(timeout 120 xdotool search --sync --name '^Quibblo house ad$' | head -1) ||
  die "no house ad window after 40 reveals: $(grep '"ev":"ad"' "$tmp/c.jsonl")"
grep -q '"op":"interstitial"' "$tmp/c.jsonl" || die "a house ad without an interstitial request"

# Trace events after the interstitial request, sounds of the music only.
music_after_request() {
  sed -n '/"op":"interstitial"/,$p' "$tmp/c.jsonl" | grep '"channel":"music"' | grep -E '"op":"(play|stop)"' |
    sed -E 's/.*"op":"(play|stop)".*/\1/' | tr '\n' ' ' || true
}
for ((i = 0; i < 50; i++)); do
  [[ "$(xdotool getwindowfocus)" == "$ad_window" && "$(music_after_request)" == "stop " ]] && break
  sleep 0.1
done
[[ "$(xdotool getwindowfocus)" == "$ad_window" ]] || die "the house ad did not take the focus"
[[ "$(music_after_request)" == "stop " ]] ||
  die "the music did not stop when the ad took the focus: music events '$(music_after_request)'"
sleep 1
[[ "$(music_after_request)" == "stop " ]] || die "the music came back while the ad was shown"

# The close button shows after a few seconds at the top right corner of the ad.
read -r aw ah < <(xdotool getwindowgeometry --shell "$ad_window" | awk -F= '$1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 } END { print w, h }')
ad_open() { xdotool search --name '^Quibblo house ad$' >/dev/null; }
for ((i = 0; i < 10 && $(ad_open && echo 1 || echo 0); i++)); do
  sleep 1
  xdotool mousemove --window "$ad_window" $((aw * 650 / 720)) $((ah * 80 / 1280)) click 1 2>/dev/null || true
  for ((j = 0; j < 10; j++)); do
    ad_open || break
    sleep 0.1
  done
done
! ad_open || die "the house ad did not close at its close button"
for ((i = 0; i < 50; i++)); do
  [[ "$(music_after_request)" == "stop play " ]] && break
  sleep 0.1
done
[[ "$(music_after_request)" == "stop play " ]] ||
  die "the music did not come back with the focus: music events '$(music_after_request)'"
[[ "$(xdotool getwindowfocus)" == "$game_window" ]] || die "the focus did not go back to the game"
wait "$game_pid" || die "the run with the house ad ended with status $?"
game_pid=""
echo "real_window: (c) house ad took the focus, the music stopped, and came back when it closed"

# (d) The default mode, full screen, on this X server without a window manager: the window covers
# the screen and the picture fills it.
printf 'click opening\nticks 120\nquit\n' >"$tmp/full.txt"
"$game" --data-dir "$tmp/data-d" --script "$tmp/full.txt" --trace "$tmp/d.jsonl" &
game_pid=$!
for ((i = 0; i < 300; i++)); do
  [[ -n "$(screen_tick "$tmp/d.jsonl" home)" ]] && break
  sleep 0.1
done
[[ -n "$(screen_tick "$tmp/d.jsonl" home)" ]] || die "the full-screen run never entered home"
sleep 0.5
window=$(timeout 10 xdotool search --sync --pid "$game_pid" --name '^Quibblo$' | head -1) ||
  die "no window of the full-screen game found"
"$grab" "$window" "$tmp/full.png" || die "cannot read the full-screen window's pixels"
# The virtual screen is 720x1280 (see virtual-display.sh): full screen, the stage at scale 1.
read -r fw fh < <("$probe" "$tmp/full.png" | awk '$1 == "size" { print $2, $3 }')
[[ "$fw $fh" == "720 1280" ]] || die "the full-screen window is ${fw}x${fh}, not the screen's 720x1280"
check_home_picture "$tmp/full.png" "$tmp/full.probe" 1 "$tmp/headless.probe" 24
wait "$game_pid" || die "the full-screen run ended with status $?"
game_pid=""
echo "real_window: (d) full screen without a window manager: the ${fw}x${fh} window shows home"
