#!/usr/bin/env bash
# Hand-run comparison of start-up to text on screen, Quillet against a peer editor, judged the same way for both from the screen's pixels.
# Usage: scripts/first-paint-peers.sh FILE [RUNS [PROGRAM...]]
#   RUNS (default 5): each figure is the least of them, every run in its own process, after one
#   untimed run of each program (page cache and the programs' own files warm).
#   PROGRAM: quillet, scite (default: both).
# Prints one JSON line per program on stdout; each run on stderr.
#
# Both programs start under one Xvfb without a window manager. scripts/first-paint-watch.c (built
# here) starts the process and grabs, every 2 ms, a rectangle of the program's main window where
# the file's first two lines are drawn, until it holds glyphs on a painted background; the time is
# from just before the fork to that grab. For Quillet, the program's own first-paint mark
# (QUILLET_FIRST_PAINT, as scripts/first-paint.sh reads it) is taken in the same run, so the two
# ways of measuring can be compared. Not part of `make test` or `make bench`: the peer is not a
# build dependency.
set -euo pipefail

file=${1:?usage: first-paint-peers.sh FILE [RUNS [PROGRAM...]]}
runs=${2:-5}
shift $(($# >= 2 ? 2 : 1))
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(quillet scite)
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${QUILLET_BIN:-$root/build/app/quillet}
[ -f "$file" ] || { echo "first-paint-peers: $file is not a file" >&2; exit 2; }
file=$(cd "$(dirname "$file")" && pwd)/$(basename "$file")
command -v Xvfb >/dev/null || { echo "first-paint-peers: Xvfb is not installed" >&2; exit 2; }
command -v cc >/dev/null || { echo "first-paint-peers: no C compiler (cc)" >&2; exit 2; }

# Where each program draws the start of the file's first two lines, relative to its main window,
# at its default settings on a 1280x800 screen (found once from a screenshot), and the command.
# The rectangle starts right of the gutter, so line numbers, fold marks and the caret at the
# start of line 1 stay out of it or stay far below the ink threshold.
region_of() {
  case $1 in
    quillet) echo "100 67 300 30" ;;
    scite) echo "28 66 300 36" ;;
  esac
}
min_ink=150 # pixels off the background: about eight glyphs of a 10-point font
command_of() {
  case $1 in
    quillet) echo "$bin" ;;
    scite) command -v scite || true ;;
  esac
}
for p in "${programs[@]}"; do
  case $p in
    quillet) [ -x "$bin" ] || { echo "first-paint-peers: $bin not built" >&2; exit 2; } ;;
    scite)
      command -v scite >/dev/null || {
        echo "first-paint-peers: scite is not installed;" \
          "install it by hand: sudo apt-get install scite" >&2
        exit 2
      }
      ;;
    *) echo "first-paint-peers: unknown program $p (quillet, scite)" >&2; exit 2 ;;
  esac
done

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

watch=$work/first-paint-watch
cc -O2 -o "$watch" "$root/scripts/first-paint-watch.c" -lxcb ||
  { echo "first-paint-peers: cannot build the watcher (libxcb1-dev?)" >&2; exit 2; }

# A black root (-br), so a window that has not painted yet shows one colour and no glyphs.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -noreset -br -screen 0 1280x800x24 -nolisten tcp 3>"$work/displayfd" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 20 display <"$work/displayfd" ||
  { echo "first-paint-peers: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb GDK_BACKEND=x11
unset QT_QPA_PLATFORMTHEME
export QUILLET_FIRST_PAINT=1
# The same fresh settings for every program and run: no session, no recent files.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME"

cat "$file" >/dev/null # into the page cache

# One run: prints "SCREEN_US MARK_US GAP_US WINDOW_US" (MARK_US is - for a program without the
# mark; GAP_US is how long before the grab that saw the text the last poll that did not was taken;
# WINDOW_US when the main window was first there to grab).
one_run() {
  local p=$1 out mark
  # shellcheck disable=SC2046 # the region is four numbers
  out=$("$watch" -o "$work/stderr" -s "$work/shot-$p.ppm" $(region_of "$p") "$min_ink" -- \
    "$(command_of "$p")" "$file")
  local start seen miss window
  start=$(sed -n 's/.*start_us=\([0-9]*\).*/\1/p' <<<"$out")
  seen=$(sed -n 's/.*seen_us=\([0-9]*\).*/\1/p' <<<"$out")
  window=$(sed -n 's/.*window_us=\([0-9]*\).*/\1/p' <<<"$out")
  miss=$(sed -n 's/.*last_miss_us=\([0-9]*\).*/\1/p' <<<"$out")
  mark=$(sed -n 's/^quillet: first paint \([0-9]*\)$/\1/p' "$work/stderr" | head -1)
  if [ -n "$mark" ]; then mark=$((mark - start)); else mark=-; fi
  echo "$((seen - start)) $mark $((seen - miss)) $((window - start))"
}

for p in "${programs[@]}"; do
  one_run "$p" >/dev/null # warm: the program's own files, fonts and caches
  : >"$work/runs-$p"
  for i in $(seq "$runs"); do
    r=$(one_run "$p")
    read -r screen mark gap window <<<"$r"
    echo "first-paint-peers: $p run $i: window $window us, text $screen us" \
      "(last miss $gap us before), own mark $mark us" >&2
    echo "$r" >>"$work/runs-$p"
  done
  [ -z "${FIRST_PAINT_SHOTS:-}" ] || cp "$work/shot-$p.ppm" "$FIRST_PAINT_SHOTS/first-paint-$p.ppm"
  python3 - "$p" "$file" "$(stat -c %s "$file")" "$work/runs-$p" <<'EOF'
import json, sys
name, path, size, runs_file = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
rows = [line.split() for line in open(runs_file)]
screen = [int(r[0]) for r in rows]
marks = [int(r[1]) for r in rows if r[1] != "-"]
out = {
    "mode": "first_paint_screen", "program": name, "file": path, "bytes": size,
    "runs": len(rows), "screen_ms_least": min(screen) / 1000,
    "screen_ms_median": sorted(screen)[len(screen) // 2] / 1000,
    "screen_ms_all": [s / 1000 for s in screen],
    # The text appeared between the last grab without it and the first with it.
    "grab_gap_ms_max": max(int(r[2]) for r in rows) / 1000,
    # The main window first there (mapped, perhaps not painted yet), in the run with the least time.
    "window_ms_of_least": int(min(rows, key=lambda r: int(r[0]))[3]) / 1000,
}
if marks:
    # The pixels are seen after the mark: the mark ends the paint in the program, the grab then
    # finds it on the server's screen (at most one grab interval plus the flush later).
    out["own_mark_ms_least"] = min(marks) / 1000
    out["screen_minus_mark_ms"] = [(s - m) / 1000 for s, m in zip(screen, marks)]
print(json.dumps(out))
EOF
done
