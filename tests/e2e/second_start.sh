#!/usr/bin/env bash
# A second start while a window runs: `quillet` without files ends at once and brings the running
# window to the front (no second window restoring the same session); `quillet --new-window`
# opens an empty window of its own that leaves the session alone, so closing it after the first
# one does not wipe the session the first one kept.
source "$(dirname "$0")/lib.sh"
start_x_with_wm second_start
proj="$e2e_tmp/proj"
mkdir -p "$proj"
printf 'int a;\n' >"$proj/a.c"
printf 'b = 1\n' >"$proj/b.py"

window_list() { for w in $(windows); do xdotool getwindowname "$w"; done | tr '\n' '|'; }
# Starts quillet without files from a shell in the project; it must end by itself, with 0.
bare_start() {
  local status=0
  (cd "$proj" && timeout 20 "$QUILLET_BIN") >"$e2e_tmp/bare.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "quillet without files ended with $status: $(cat "$e2e_tmp/bare.log")"
}

start_quillet "$proj/a.c" "$proj/b.py"
first=$window
socket_ready() { [ -S "$socket" ]; }
wait_for socket_ready || fail "no socket at $socket: $(cat "$e2e_tmp/quillet.log")"
first_named() { [[ "$(xdotool getwindowname "$first")" == "$1 — "* ]]; }
keys ctrl+Tab
wait_for first_named b.py || fail "Ctrl+Tab did not switch: $(xdotool getwindowname "$first")"

bare_start
[ "$(window_count)" -eq 1 ] || fail "quillet without files opened another window: $(window_list)"
kill -0 "$app_pid" 2>/dev/null || fail "the first process ended"

# --new-window without files: an empty window, not a second copy of the session.
"$QUILLET_BIN" --new-window >"$e2e_tmp/new.log" 2>&1 &
new_pid=$!
two_windows() { [ "$(window_count)" -eq 2 ]; }
wait_for two_windows || fail "--new-window opened no window: $(cat "$e2e_tmp/new.log")"
other=$(windows | grep -vx "$first")
[ "$(xdotool getwindowname "$other")" = "Untitled — Quillet" ] ||
  fail "--new-window restored the running window's session: $(window_list)"
if [ -n "$wm_pid" ]; then
  # From the new window in front, a start without files brings the first one forward.
  xdotool windowactivate --sync "$other"
  bare_start
  first_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$first" ]; }
  wait_for first_active || fail "quillet without files did not bring the running window forward"
  [ "$(window_count)" -eq 2 ] || fail "windows after the start without files: $(window_list)"
fi
shot "$shots/second_start.png"

# The first window exits (it keeps its session), then the new one: the session stays the first's.
xdotool windowfocus --sync "$first"
keys ctrl+q
wait "$app_pid" 2>/dev/null || true
app_pid=""
xdotool windowfocus --sync "$other"
keys ctrl+q
wait "$new_pid" 2>/dev/null || true
new_pid=""
start_quillet
current_is() { [[ "$(xdotool getwindowname "$window")" == "$1 — "* ]]; }
wait_for current_is b.py || fail "the session did not come back: $(window_list)"
keys ctrl+Tab
wait_for current_is a.c || fail "the session lost a tab: $(window_list)"
echo "second start without files, --new-window and the session: ok"
