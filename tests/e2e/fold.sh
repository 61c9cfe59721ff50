#!/usr/bin/env bash
# Opens a Pascal file whose procedure bodies hold string literals (olive; little else on screen
# is), folds every block with Alt+Shift+1: the literals leave the screen; unfolds with
# Alt+Shift+0: they come back; Alt+Shift+Insert on a procedure's body collapses it; a line
# typed above it and undone keeps it collapsed and leaves the file as it was after saving.
# Screenshots are left in $E2E_SHOTS when it is set.
source "$(dirname "$0")/lib.sh"
need_screenshots

start_x
file="$e2e_tmp/folds.pas"
{
  echo "program folds;"
  for p in 1 2 3 4 5; do
    echo "procedure P$p;"
    echo "begin"
    echo "  s := 'inside $p';"
    echo "  t := 'more $p';"
    echo "end;"
  done
  echo "begin"
  echo "end."
} >"$file"
original=$(cat "$file"; echo x)
original=${original%x}
start_quillet "$file"
# Every line of the file on screen, status bar and all, so a collapsed block brings no
# literal up from below.
xdotool windowsize --sync "$window" 716 640
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1

olive='#808000'
shot_count() {
  import -window root "$shots/$1.png"
  colour_pixels "$shots/$1.png" "$olive"
}
at_most() { [ "$(shot_count "$1")" -le "$2" ]; }
at_least() { [ "$(shot_count "$1")" -ge "$2" ]; }

import -window root "$shots/start.png"
before=$(colour_pixels "$shots/start.png" "$olive")
[ "$before" -gt 100 ] || fail "the literals are not drawn in olive (see $shots/start.png)"

keys alt+shift+1
# The tool bar's icons hold a little olive too.
wait_for at_most folded $((before / 4)) || fail "Alt+Shift+1 left the bodies on screen (see $shots/folded.png)"
keys alt+shift+0
base=$(colour_pixels "$shots/folded.png" "$olive")
literals=$((before - base)) # what the ten literals draw
wait_for at_least unfolded $((before - literals / 20)) || fail "Alt+Shift+0 did not show the bodies again (see $shots/unfolded.png)"

# Alt+Shift+Insert on the first procedure's body collapses its block: two of the ten literals
# leave the screen.
keys ctrl+Home
keys Down Down
keys alt+shift+Insert
one_block=$((before - literals / 8))
wait_for at_most gutter "$one_block" || fail "Alt+Shift+Insert did not collapse the block (see $shots/gutter.png)"

# Typing on the shown line above the collapsed block, then undoing it, keeps the block and the
# file's bytes.
keys ctrl+Home End Return
type_text "var s, t: string;"
keys ctrl+z ctrl+z ctrl+s
wait_for_file "$file" "$original"
at_most after_undo "$one_block" || fail "undo opened the collapsed block (see $shots/after_undo.png)"
echo "fold with the keys, unfold, type and undo above a collapsed block: ok"
