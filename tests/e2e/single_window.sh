#!/usr/bin/env bash
# `quillet a.c`, then `quillet b.py` from a shell in another folder: the second command hands
# b.py to the running window and ends with 0, one window stays and shows b.py's text;
# --new-window opens a process of its own that leaves the socket alone, and a hand-over raises
# and activates the first window over it (under a window manager, where there is one); after
# kill -9 the stale socket is replaced by the next start's own.
source "$(dirname "$0")/lib.sh"
start_x_with_wm single_window
proj="$e2e_tmp/proj"
mkdir -p "$proj/sub"
printf 'int main(void) { return 0; }\n' >"$proj/a.c"
printf 'print("from b")\n' >"$proj/sub/b.py"
printf 'third\n' >"$proj/c.txt"

one_window_named() {
  [ "$(window_count)" -eq 1 ] && [[ "$(xdotool getwindowname "$(windows)")" == "$1 — "* ]]
}
# Hands FILE (relative to DIR) over from a shell in DIR; the command must end by itself, with 0.
hand_over() {
  local dir=$1 file=$2 status=0
  (cd "$dir" && timeout 20 "$QUILLET_BIN" "$file") >"$e2e_tmp/second.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "quillet $file ended with $status: $(cat "$e2e_tmp/second.log")"
}
# The text of the window, through the clipboard.
window_text_is() {
  xdotool windowfocus --sync "$1"
  keys ctrl+a ctrl+c
  xclip -o -selection clipboard >"$e2e_tmp/selection" 2>/dev/null &&
    [ "$(cat "$e2e_tmp/selection")" = "$2" ]
}
check_text() {
  command -v xclip >/dev/null || return 0
  wait_for window_text_is "$1" "$2" || fail "the window holds '$(cat "$e2e_tmp/selection")', not '$2'"
}

start_quillet "$proj/a.c"
first=$window
socket_ready() { [ -S "$socket" ]; }
wait_for socket_ready || fail "no socket at $socket: $(cat "$e2e_tmp/quillet.log")"
[ "$(stat -c '%a %u' "$socket")" = "600 $(id -u)" ] || fail "socket is $(stat -c '%a %u' "$socket")"
[ "$(stat -c %a "$(dirname "$socket")")" = 700 ] || fail "the socket's folder is not private"

hand_over "$proj" sub/b.py
wait_for one_window_named b.py || fail "windows after the hand-over: $(for w in $(windows); do xdotool getwindowname "$w"; done)"
[ "$(xdotool getwindowpid "$(windows)")" = "$app_pid" ] || fail "the window is not the first process's"
kill -0 "$app_pid" 2>/dev/null || fail "the first process ended"
check_text "$(windows)" 'print("from b")'
shot "$shots/single_window.png"

# --new-window: a process and window of its own; later hand-overs still go to the first one.
"$QUILLET_BIN" --new-window "$proj/c.txt" >"$e2e_tmp/new.log" 2>&1 &
new_pid=$!
two_windows() { [ "$(window_count)" -eq 2 ]; }
wait_for two_windows || fail "--new-window opened no window: $(cat "$e2e_tmp/new.log")"
kill -0 "$new_pid" 2>/dev/null || fail "--new-window did not keep its own process"
other=$(windows | grep -vx "$first")
[ "$(xdotool getwindowpid "$other")" = "$new_pid" ] || fail "the new window is not the new process's"
if [ -n "$wm_pid" ]; then
  xdotool windowactivate --sync "$other"
fi
hand_over "$proj" a.c
first_shows_a() { [[ "$(xdotool getwindowname "$first")" == "a.c — "* ]]; }
wait_for first_shows_a || fail "a.c did not go to the first window: $(xdotool getwindowname "$first")"
[ "$(window_count)" -eq 2 ] || fail "$(window_count) windows after handing over beside --new-window"
if [ -n "$wm_pid" ]; then
  first_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$first" ]; }
  wait_for first_active || fail "the window handed a.c was not activated"
  shot "$shots/single_window_raised.png"
fi
kill "$new_pid"
wait "$new_pid" 2>/dev/null || true
new_pid=""

# A killed run leaves its socket; the next start finds nobody listening, serves in its place.
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""
[ -S "$socket" ] || fail "kill -9 left no socket to find stale"
no_window() { [ "$(window_count)" -eq 0 ]; }
wait_for no_window || fail "windows remain after kill -9"
start_quillet "$proj/c.txt"
hand_over "$proj/sub" b.py
wait_for one_window_named b.py || fail "the start after a stale socket did not take the hand-over"
[ "$(xdotool getwindowpid "$(windows)")" = "$app_pid" ] || fail "the window is not the new start's"
check_text "$(windows)" 'print("from b")'
echo "one window for the user's files, --new-window, stale socket: ok"
