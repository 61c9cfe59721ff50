#!/usr/bin/env bash
# Under a virtual X server: opens a 10,000-line C++ file, presses Ctrl+End and checks that the
# last line is on screen, then types 60 line breaks and a keyword and checks that the caret's
# line is on screen. Lines are told apart by their highlighting colour: every line is plain
# black text except the last (a directive, green) and the typed one (a keyword, blue).
# Usage: scroll_scenario.sh QUILLET_BINARY [OUT_DIR]   (screenshots are left in OUT_DIR)
set -euo pipefail

bin=${1:?usage: scroll_scenario.sh QUILLET_BINARY [OUT_DIR]}
out=${2:-$(mktemp -d)}
mkdir -p "$out"
work=$(mktemp -d)

xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

file=$work/big.cpp
for ((i = 1; i < 10000; ++i)); do echo "plain text line"; done >"$file"
echo "#include last" >>"$file"

# Xvfb writes its display number to the descriptor once it accepts clients.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$work/displayfd" 2>"$work/xvfb.log" &
xvfb_pid=$!
read -r -t 30 display <"$work/displayfd" || { echo "scroll_scenario: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb

"$bin" "$file" 2>"$work/quillet.log" &
app_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quillet$' | head -n 1) || {
  echo "scroll_scenario: no Quillet window appeared" >&2
  exit 1
}
# Without a window manager nothing gives the window the keyboard: take it, then click into the
# editor (the middle of the window) so the editor holds the focus.
xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1

shot() { import -window root "$1"; }
# Pixels of this colour in a screenshot; the fuzz takes in the cores of smoothed glyphs, not black.
count() {
  convert "$1" -alpha off -fuzz 10% -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:round(mean*w*h)]' info:
}

green='#008000' # a directive: the file's last line
blue='#0000FF'  # a keyword: the typed line

# Polls screenshots until `count COLOUR` satisfies the test, or fails after 20 seconds.
wait_for() {
  local name=$1 colour=$2 op=$3 value=$4 n deadline=$((SECONDS + 20))
  while :; do
    shot "$out/$name.png"
    n=$(count "$out/$name.png" "$colour")
    if [ "$n" "$op" "$value" ]; then return 0; fi
    if ((SECONDS >= deadline)); then
      echo "scroll_scenario: $name: $n pixels of $colour, wanted $op $value (see $out/$name.png)" >&2
      return 1
    fi
    sleep 0.1
  done
}

# The window shows the top of the file; the icons may hold some of either colour.
shot "$out/start.png"
green_before=$(count "$out/start.png" "$green")
blue_before=$(count "$out/start.png" "$blue")

xdotool key --window "$window" ctrl+End
wait_for ctrl_end "$green" -gt $((green_before + 20))

xdotool key --window "$window" --delay 2 --repeat 60 Return
xdotool type --window "$window" --delay 20 "return"
wait_for typed "$blue" -gt $((blue_before + 20))
# Sixty lines on, the directive has gone off the top: the view followed the caret.
[ "$(count "$out/typed.png" "$green")" -le "$green_before" ] || {
  echo "scroll_scenario: the last line of the file is still on screen after typing (see $out/typed.png)" >&2
  exit 1
}
echo "scroll_scenario: passed; screenshots in $out"
