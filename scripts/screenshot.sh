#!/usr/bin/env bash
# Starts Quillet under a virtual X server (optionally on FILE), waits for its window and saves a
# screenshot of the screen to OUT.png. Usage: scripts/screenshot.sh [FILE] [OUT.png]
# QUILLET_BIN overrides the program (default: build/app/quillet).
set -euo pipefail

file=${1:-}
out=${2:-screenshot.png}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${QUILLET_BIN:-$root/build/app/quillet}
[ -x "$bin" ] || { echo "screenshot: $bin not built" >&2; exit 1; }

display=99
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do display=$((display + 1)); done

xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display}" ] && break; sleep 0.1; done
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb

if [ -n "$file" ]; then "$bin" "$file" & else "$bin" & fi
app_pid=$!

if ! timeout 20 xdotool search --sync --onlyvisible --name '^Quillet$' >/dev/null; then
  echo "screenshot: no Quillet window appeared" >&2
  exit 1
fi
sleep 1 # let the first paint finish
import -window root "$out"
echo "screenshot: saved $out"
