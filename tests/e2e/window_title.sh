#!/usr/bin/env bash
# The caption and the status bar tell where the user is: the file and its folder in the X window
# name, "•" while typed text is unsaved and gone after Ctrl+S; a screenshot shows the status bar.
source "$(dirname "$0")/lib.sh"
command -v xprop >/dev/null || { echo "skipped: xprop not installed"; exit 77; }
need_screenshots
start_x
mkdir -p "$e2e_tmp/proj"
file="$e2e_tmp/proj/notes.py"
printf 'first line\nsecond line\n' >"$file"
start_quillet "$file"
E2E_SHOT="$shots/window_title_fail.png"

window_name() { xprop -id "$window" _NET_WM_NAME WM_NAME 2>/dev/null | head -1 | sed 's/^[^"]*"//; s/"$//'; }
name_is() { [ "$(window_name)" = "$1" ]; }

wait_for name_is "notes.py — $e2e_tmp/proj — Quillet" || fail "caption after open: '$(window_name)'"
type_text "Hi"
wait_for name_is "• notes.py — $e2e_tmp/proj — Quillet" || fail "caption after typing: '$(window_name)'"
keys ctrl+s
wait_for_file "$file" $'Hifirst line\nsecond line\n'
wait_for name_is "notes.py — $e2e_tmp/proj — Quillet" || fail "caption after saving: '$(window_name)'"
shot "$shots/window_title.png"
echo "caption follows open, typing and saving: ok ($shots/window_title.png)"
