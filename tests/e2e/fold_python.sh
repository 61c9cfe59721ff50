#!/usr/bin/env bash
# Opens a Python file whose function bodies hold string literals (olive in the window's Python
# colours; little else on screen is), folds every block with Alt+Shift+1: the literals leave the
# screen; Alt+Shift+0 brings them back. Screenshots are left in $E2E_SHOTS when it is set.
source "$(dirname "$0")/lib.sh"
need_screenshots

start_x
file="$e2e_tmp/folds.py"
{
  echo "import os"
  for p in 1 2 3 4 5; do
    echo ""
    echo "def f$p():"
    echo "    s = 'inside $p'"
    echo "    if s:"
    echo "        t = 'more $p'"
  done
  echo ""
  echo "x = 1"
} >"$file"
start_quillet "$file"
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
wait_for at_most folded $((before / 4)) || fail "Alt+Shift+1 left the bodies on screen (see $shots/folded.png)"
keys alt+shift+0
base=$(colour_pixels "$shots/folded.png" "$olive")
literals=$((before - base))
wait_for at_least unfolded $((before - literals / 20)) || fail "Alt+Shift+0 did not show the bodies again (see $shots/unfolded.png)"
echo "python blocks fold with the keys and unfold: ok"
