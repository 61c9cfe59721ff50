#!/usr/bin/env bash
# The caption and the status bar tell where the user is: the file and its folder in the X window
# name, "•" while typed text is unsaved and gone after Ctrl+S; the status bar changes as the
# caret moves and says "Saved"; the menus' block keys do what the editor's do, once; a second
# window opens stepped from the first. Screenshots are left in $E2E_SHOTS when it is set.
source "$(dirname "$0")/lib.sh"
command -v xprop >/dev/null || { echo "skipped: xprop not installed"; exit 77; }
need_screenshots
start_x
mkdir -p "$e2e_tmp/proj"
file="$e2e_tmp/proj/notes.py"
printf 'first line\nsecond line\n' >"$file"
start_quillet "$file"
first_window=$window
E2E_SHOT="$shots/window_title_fail.png"

window_name() { xprop -id "$window" _NET_WM_NAME 2>/dev/null | sed 's/^[^"]*"//; s/"$//'; }
name_is() { [ "$(window_name)" = "$1" ]; }

# The status bar: the bottom strip of the window, cut from a screenshot of it.
eval "$(xdotool getwindowgeometry --shell "$window")"
status_shot() {
  import -window root "$shots/$1.png"
  convert "$shots/$1.png" -crop "${WIDTH}x22+${X}+$((Y + HEIGHT - 22))" +repage "$shots/$1_status.png"
}
status_differs() { status_shot "$2"; ! cmp -s "$shots/$1_status.png" "$shots/$2_status.png"; }

wait_for name_is "notes.py — $e2e_tmp/proj — Quillet" || fail "caption after open: '$(window_name)'"
status_shot opened
type_text "Hi"
wait_for name_is "• notes.py — $e2e_tmp/proj — Quillet" || fail "caption after typing: '$(window_name)'"
wait_for status_differs opened typed || fail "the status bar did not follow the caret (see $shots/typed.png)"
keys ctrl+s
wait_for_file "$file" $'Hifirst line\nsecond line\n'
wait_for name_is "notes.py — $e2e_tmp/proj — Quillet" || fail "caption after saving: '$(window_name)'"
wait_for status_differs typed saved || fail "the status bar did not show the save (see $shots/saved.png)"
cp "$shots/saved.png" "$shots/window_title.png"

# Ctrl+Shift+I is both the menu entry's key and the editor's: the lines are indented once.
keys ctrl+a ctrl+shift+i ctrl+s
wait_for_file "$file" $'  Hifirst line\n  second line\n'

# A second window does not open on top of the first (without files a start only raises the
# running window: --new-window asks for one of its own).
"$QUILLET_BIN" --new-window >"$e2e_tmp/second.log" 2>&1 &
second_pid=$!
second_window() { xdotool search --onlyvisible --name '^Untitled — Quillet$' | head -1; }
wait_for second_window >/dev/null || fail "no second window: $(cat "$e2e_tmp/second.log")"
first_x=$X first_y=$Y
eval "$(xdotool getwindowgeometry --shell "$(second_window)")"
kill "$second_pid"
[ "$X" -gt "$first_x" ] && [ "$Y" -gt "$first_y" ] ||
  fail "the second window opened at $X,$Y, the first at $first_x,$first_y"
echo "caption and status bar follow open, typing and saving; one indent; cascade: ok ($shots/window_title.png)"
