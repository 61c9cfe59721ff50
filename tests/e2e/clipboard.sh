#!/usr/bin/env bash
# Two Quillet windows share the X clipboard: a copy in one pastes into the other byte for byte
# (an invalid UTF-8 byte included), a column copy pastes as a column, the selection is offered as
# the primary selection, and text put by another program pastes as it was sent.
source "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || { echo "skipped: xclip not installed"; exit 77; }

second_pid=""
trap '[ -n "$second_pid" ] && kill "$second_pid" 2>/dev/null; e2e_cleanup' EXIT

start_x
first="$e2e_tmp/first.txt"
second="$e2e_tmp/second.txt"
printf 'alpha\377\n  beta\n' >"$first"
printf 'one\ntwo\n' >"$second"

start_quillet "$first"
first_window=$window
# A process of its own: without --new-window the file would go to the first window.
"$QUILLET_BIN" --new-window "$second" >"$e2e_tmp/second.log" 2>&1 &
second_pid=$!
other_window() { xdotool search --onlyvisible --name ' — Quillet$' | grep -vx "$first_window" | head -1; }
has_other_window() { test -n "$(other_window)"; }
wait_for has_other_window || fail "no second window: $(cat "$e2e_tmp/second.log")"
second_window=$(other_window)
focus() { xdotool windowfocus --sync "$1"; }

# Waits until an X selection holds exactly the given bytes.
selection_is() {
  xclip -o -selection "$1" >"$e2e_tmp/selection" 2>/dev/null && cmp -s "$e2e_tmp/selection" "$e2e_tmp/wanted"
}
expect_selection() {
  printf "$2" >"$e2e_tmp/wanted"
  wait_for selection_is "$1" || fail "$1 holds $(od -c "$e2e_tmp/selection" | head -3), expected $(od -c "$e2e_tmp/wanted" | head -3)"
}

# Normal copy of everything: both X selections hold the exact bytes.
focus "$first_window"
keys ctrl+a ctrl+c
expect_selection clipboard 'alpha\377\n  beta'
expect_selection primary 'alpha\377\n  beta'

focus "$second_window"
keys ctrl+End ctrl+v ctrl+s
wait_for_file "$second" $'one\ntwoalpha\377\n  beta\n'

# A column block of two cells on two lines (column mode: Ctrl+Shift+C) goes in as a column.
focus "$first_window"
keys ctrl+shift+c Up Home shift+Down shift+Right shift+Right ctrl+c
expect_selection clipboard 'al\n  '
focus "$second_window"
keys Up Up Home ctrl+v ctrl+s
wait_for_file "$second" $'alone\n  twoalpha\377\n  beta\n'

# Text from another program pastes as plain text.
printf 'x\ny' | xclip -selection clipboard -i
focus "$second_window"
keys ctrl+End ctrl+v ctrl+s
wait_for_file "$second" $'alone\n  twoalpha\377\n  betax\ny\n'
echo "clipboard between two windows and xclip: ok"
