#!/usr/bin/env bash
# Start-up timing under a virtual X server: the time from starting `quillet FILE` until the first
# paint of the text area has drawn the file, against reading and splitting the same file
# (quillet-bench baseline) plus the time the empty window takes to the same point.
# Usage: scripts/first-paint.sh FILE [RUNS]   (RUNS, default 3: each figure is the least of them,
# every run in its own process). Prints one JSON line on stdout.
# QUILLET_BIN and QUILLET_BENCH override the programs (default: build/app/quillet and
# build/bench/quillet_bench/quillet-bench).
set -euo pipefail

file=${1:?usage: first-paint.sh FILE [RUNS]}
runs=${2:-3}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${QUILLET_BIN:-$root/build/app/quillet}
bench=${QUILLET_BENCH:-$root/build/bench/quillet_bench/quillet-bench}
deadline_s=120
[ -x "$bin" ] || { echo "first-paint: $bin not built" >&2; exit 2; }
[ -x "$bench" ] || { echo "first-paint: $bench not built" >&2; exit 2; }
[ -f "$file" ] || { echo "first-paint: $file is not a file" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "first-paint: Xvfb is not installed" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and tells its number once it accepts clients.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$work/displayfd" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 20 display <"$work/displayfd" ||
  { echo "first-paint: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
unset QT_QPA_PLATFORMTHEME
export QUILLET_FIRST_PAINT=1

now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }

# Microseconds from the start of `quillet ARGS...` to the end of its first paint; the program's
# resident size (kB) at that moment goes into $work/rss_kb.
one_start() {
  local log="$work/app.log" start painted=""
  : >"$log"
  start=$(now_us)
  "$bin" "$@" 2>"$log" &
  app_pid=$!
  local until=$((SECONDS + deadline_s))
  while [ $SECONDS -lt $until ]; do
    painted=$(sed -n 's/^quillet: first paint \([0-9]*\)$/\1/p' "$log")
    if [ -n "$painted" ]; then
      sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$app_pid/status" >"$work/rss_kb" 2>/dev/null || true
      break
    fi
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.005
  done
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  if [ -z "$painted" ]; then
    echo "first-paint: no first paint from $bin $* within ${deadline_s} s" >&2
    exit 1
  fi
  echo $((painted - start))
}

least() { sort -n | head -1; }

# The floor first: it also leaves the file in the page cache for the runs after it.
floor=$(for _ in $(seq "$runs"); do
  "$bench" baseline "$file" | python3 -c \
    'import json,sys; d=json.loads(sys.stdin.read()); print(round((d["read_ms"]+d["memchr_lines_ms"])*1000))'
done | least)
one_start >/dev/null # the program's own files into the page cache
empty=$(for _ in $(seq "$runs"); do one_start; done | least)
loaded=$(for _ in $(seq "$runs"); do one_start "$file"; done | least)
rss_kb=$(cat "$work/rss_kb" 2>/dev/null || echo 0)
bytes=$(stat -c %s "$file")

python3 - "$file" "$bytes" "$runs" "$floor" "$empty" "$loaded" "${rss_kb:-0}" <<'EOF'
import json, sys
path, size, runs, floor, empty, loaded, rss_kb = sys.argv[1], *map(int, sys.argv[2:])
bound = 3 * floor + empty
print(json.dumps({
    "mode": "first_paint", "file": path, "bytes": size, "runs": runs,
    "first_paint_ms": loaded / 1000, "empty_start_ms": empty / 1000,
    "read_split_ms": floor / 1000, "bound_ms": bound / 1000,
    "first_paint_vs_bound": round(loaded / bound, 3) if bound else None,
    # Of the last run with the file: resident size when its first paint ended.
    "rss_kb_at_first_paint": rss_kb,
    "rss_bytes_per_byte": round(rss_kb * 1024 / size, 3) if size else None,
}))
EOF
