#!/usr/bin/env bash
# Opens a 10,000-line C++ file, presses Ctrl+End: the last line is on screen; types 60 line
# breaks and a keyword: the caret's line is on screen and the old last line has gone off the top.
# Lines are told apart by their highlighting colour: every line is plain black text except the
# last (a directive, green) and the typed one (a keyword, blue). Screenshots are left in
# $E2E_SHOTS when it is set.
source "$(dirname "$0")/lib.sh"
need_screenshots

start_x
file="$e2e_tmp/big.cpp"
for ((i = 1; i < 10000; ++i)); do echo "plain text line"; done >"$file"
echo "#include last" >>"$file"
start_quillet "$file"
# The editor takes the keys once clicked (the middle of the window is text).
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1

green='#008000'
blue='#0000FF'
# True once a new screenshot NAME holds more than LIMIT pixels of COLOUR.
more_than() {
  import -window root "$shots/$1.png"
  [ "$(colour_pixels "$shots/$1.png" "$2")" -gt "$3" ]
}

# The top of the file; the tool bar's icons may hold some of either colour.
import -window root "$shots/start.png"
green_before=$(colour_pixels "$shots/start.png" "$green")
blue_before=$(colour_pixels "$shots/start.png" "$blue")

keys ctrl+End
wait_for more_than ctrl_end "$green" $((green_before + 20)) ||
  fail "after Ctrl+End the last line is not on screen (see $shots/ctrl_end.png)"

xdotool key --clearmodifiers --delay 2 --repeat 60 Return
type_text "return"
wait_for more_than typed "$blue" $((blue_before + 20)) ||
  fail "the typed line is not on screen (see $shots/typed.png)"
[ "$(colour_pixels "$shots/typed.png" "$green")" -le "$green_before" ] ||
  fail "the old last line is still on screen after 60 more lines (see $shots/typed.png)"
echo "Ctrl+End and typing at the bottom keep the caret in view: ok"
