#!/usr/bin/env bash
# Opens a C file whose function bodies are full of operators (red; little else on screen is),
# folds every block with Alt+Shift+1: the bodies leave the screen; Alt+Shift+0 brings them back.
# Screenshots are left in $E2E_SHOTS when it is set.
source "$(dirname "$0")/lib.sh"
need_screenshots

start_x
file="$e2e_tmp/folds.c"
{
  echo "#include <stdio.h>"
  for f in 1 2 3 4; do
    echo "int f$f(int a, int b) {"
    echo "  a = (a + b) * (a - b) / [b];"
    echo "  b = {a % b} & (a | b) ^ ~b;"
    echo "  return !a;"
    echo "}"
  done
} >"$file"
start_quillet "$file"
xdotool windowsize --sync "$window" 716 640
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1

red='#FF0000'
shot_count() {
  import -window root "$shots/$1.png"
  colour_pixels "$shots/$1.png" "$red"
}
at_most() { [ "$(shot_count "$1")" -le "$2" ]; }
at_least() { [ "$(shot_count "$1")" -ge "$2" ]; }

import -window root "$shots/start.png"
before=$(colour_pixels "$shots/start.png" "$red")
[ "$before" -gt 200 ] || fail "the operators are not drawn in red (see $shots/start.png)"

keys alt+shift+1
# The headers' braces and parentheses stay; the bodies' operators go.
wait_for at_most folded $((before / 2)) || fail "Alt+Shift+1 left the bodies on screen (see $shots/folded.png)"
keys alt+shift+0
wait_for at_least unfolded $((before * 19 / 20)) || fail "Alt+Shift+0 did not show the bodies again (see $shots/unfolded.png)"
