# Sourced by the scripts that run the game in a real X11 window on a virtual X server with a known
# screen size and no window manager.

# run_in_virtual_display NAME "TOOLS" ARGS...: the first time, checks the tools and runs the calling
# script again under xvfb-run with ARGS; inside, sets SDL's drivers, makes $tmp and arranges for
# $game_pid and $tmp to be cleaned up at exit.
run_in_virtual_display() {
  local name=$1 tools=$2 tool
  shift 2
  if [[ -z "${QUIBBLO_VIRTUAL_DISPLAY:-}" ]]; then
    local missing=()
    for tool in $tools; do command -v "$tool" >/dev/null || missing+=("$tool"); done
    if [[ ${#missing[@]} -gt 0 ]]; then
      echo "$name: missing ${missing[*]} (from the Debian packages xvfb, xauth, xdotool: run scripts/install-deps)" >&2
      exit 2
    fi
    export QUIBBLO_VIRTUAL_DISPLAY=1
    exec xvfb-run -a -s "-screen 0 720x1280x24" "$0" "$@"
  fi
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
  tmp=$(mktemp -d)
  game_pid=""
  trap cleanup_virtual_display EXIT
}

cleanup_virtual_display() {
  if [[ -n "$game_pid" ]]; then kill "$game_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}

wait_for() {  # wait_for SECONDS TEST...: polls TEST every 10 ms
  local limit=$1
  shift
  for ((i = 0; i < limit * 100; i++)); do
    "$@" && return 0
    sleep 0.01
  done
  return 1
}
