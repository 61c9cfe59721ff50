#!/usr/bin/env bash
# In the real window: a double click selects a whole word (typing replaces exactly that word),
# dragging a selected word elsewhere moves it (the same characters, two lines changed), and
# selecting past the bottom edge scrolls on the timer until the end of the text.
# Each word of the file is unique and the lines are wider than the window. Where the words lie on
# screen is measured from screenshots (the dark bands the glyphs make), not assumed. The last line
# is a preprocessor directive, the one line drawn in green, so a screenshot tells whether it is on
# screen. Screenshots are left in $E2E_SHOTS when it is set.
source "$(dirname "$0")/lib.sh"
need_screenshots
E2E_SHOT="$shots/mouse-failed.png"
start_x
file="$e2e_tmp/words.cpp"
for ((i = 1; i < 150; ++i)); do
  line=""
  for ((j = 1; j <= 30; ++j)); do line+="w${i}x${j} "; done
  echo "${line% }"
done >"$file"
line="#define"
for ((j = 1; j <= 30; ++j)); do line+=" w150x${j}"; done
echo "$line" >>"$file"
cp "$file" "$e2e_tmp/original.txt"
start_quillet "$file"
eval "$(xdotool getwindowgeometry --shell "$window")"
cx=$((WIDTH / 2))
cy=$((HEIGHT / 2))

words() { tr ' ' '\n' <"$1" | grep -v '^$' | sort; }
chars() { grep -o . "$1" | sort | tr -d '\n'; }
# Saves and waits until the file differs from the copy given.
save_and_wait() {
  keys ctrl+s
  wait_for bash -c "! cmp -s '$file' '$1'" || fail "the file was not saved after the mouse action"
}

# dark_runs SHOT AXIS WIDTHxHEIGHT+LEFT+TOP: the runs of rows (AXIS y) or columns (AXIS x) of that
# part of the screenshot that hold a dark pixel, one "first last" line each in window coordinates;
# light gaps of up to 3 pixels (between the letters of a word) do not end a run.
dark_runs() {
  local shot=$1 axis=$2 area=$3 left top width height
  IFS='x+' read -r width height left top <<<"$area"
  local scale="1x${height}!" offset=$top
  [ "$axis" = x ] && scale="${width}x1!" && offset=$left
  convert "$shot" -crop "$area" +repage -colorspace Gray -threshold 60% -negate -scale "$scale" \
    -depth 8 txt:- | awk -v offset="$offset" -v axis="$axis" '
      BEGIN { start = -1 }
      NR > 1 && !/#000000/ {
        split($1, at, /[,:]/)
        i = (axis == "x" ? at[1] : at[2]) + offset
        if (start >= 0 && i - last > 4) { print start, last; start = -1 }
        if (start < 0) start = i
        last = i
      }
      END { if (start >= 0) print start, last }'
}

# word_near X Y: "left right top bottom" of the word on screen nearest to the point X, Y: the
# text row nearest to Y, then the word of that row nearest to X (the text area starts right of
# the 57-pixel gutter, whose line numbers are left out).
word_near() {
  local x=$1 y=$2
  import -window "$window" "$shots/words.png"
  local row top bottom
  row=$(dark_runs "$shots/words.png" y "$((WIDTH - 80))x$((HEIGHT))+60+0" |
    awk -v y="$y" '{ d = ($1 + $2) / 2 - y; d = d < 0 ? -d : d; if (best == "" || d < best) { best = d; r = $0 } } END { print r }')
  read -r top bottom <<<"$row"
  [ -n "$top" ] || fail "no text row found near y $y (see $shots/words.png)"
  dark_runs "$shots/words.png" x "$((WIDTH - 80))x$((bottom - top + 1))+60+$top" |
    awk -v x="$x" -v top="$top" -v bottom="$bottom" '
      { c = ($1 + $2) / 2 - x; c = c < 0 ? -c : c; if (best == "" || c < best) { best = c; w = $0 } }
      END { print w, top, bottom }'
}

# green_pixels NAME: the pixels of the directive's green in a new screenshot NAME.
green='#008000'
green_pixels() {
  import -window "$window" "$shots/$1.png"
  colour_pixels "$shots/$1.png" "$green"
}
green_above() { [ "$(green_pixels "$1")" -gt "$2" ]; }
green_at_most() { [ "$(green_pixels "$1")" -le "$2" ]; }

# The last line is off screen while the view is at the top: Ctrl+End brings its green in, Ctrl+Home
# takes it out again (the tool bar's icons hold some green of their own).
top_green=$(green_pixels top)
keys ctrl+End
wait_for green_above end $((top_green + 20)) || fail "Ctrl+End did not show the last line (see $shots/end.png)"
keys ctrl+Home
wait_for green_at_most home "$top_green" || fail "Ctrl+Home did not go back to the top (see $shots/home.png)"

# A double click selects the word under the mouse; typed text replaces it whole.
read -r left right top bottom <<<"$(word_near "$cx" "$cy")"
xdotool mousemove --window "$window" $(((left + right) / 2)) $(((top + bottom) / 2)) click --repeat 2 --delay 80 1
type_text "ZZ"
save_and_wait "$e2e_tmp/original.txt"
gone=$(comm -23 <(words "$e2e_tmp/original.txt") <(words "$file"))
came=$(comm -13 <(words "$e2e_tmp/original.txt") <(words "$file"))
[ "$(printf '%s\n' "$gone" | grep -c .)" = 1 ] && [ "$came" = "ZZ" ] ||
  fail "the double click did not select one whole word: gone [$gone], came [$came]"
echo "double click selects a word: ok ($gone)"

# Select another word by a double click on its first letter, then press three quarters along it
# (well inside the selection, away from its ends) and drag it five rows down. The press is further
# from the double click than the double-click distance (a few pixels), so it starts a new click
# however soon it follows: no wait is needed.
cp "$file" "$e2e_tmp/before_drag.txt"
read -r left right top bottom <<<"$(word_near $((cx - 150)) $((cy - 50)))"
[ $((right - left)) -ge 20 ] || fail "the word at $left..$right is too narrow to press twice (see $shots/words.png)"
y=$(((top + bottom) / 2))
xdotool mousemove --window "$window" $((left + 2)) "$y" click --repeat 2 --delay 80 1
x=$((right - (right - left) / 4))
xdotool mousemove --window "$window" "$x" "$y" mousedown 1
for step in 10 20 30 40 50 60 70 80 90 100; do
  xdotool mousemove --window "$window" "$x" $((y + step))
done
xdotool mouseup 1
save_and_wait "$e2e_tmp/before_drag.txt"
[ "$(chars "$file")" = "$(chars "$e2e_tmp/before_drag.txt")" ] ||
  fail "dragging changed the characters of the text (a copy or a loss, not a move)"
changed=$(diff <(cat "$e2e_tmp/before_drag.txt") "$file" | grep -c '^<' || true)
[ "$changed" = 2 ] || fail "dragging changed $changed lines, expected the source and the drop line"
echo "dragging a selection moves it: ok"

# Selecting down past the bottom edge keeps scrolling on the timer (each tick by one line for each
# row height the pointer is beyond the edge): held there until the last line comes on screen, the
# selection reaches into the last line, which was off screen when it began, and typing replaces
# all of it.
cp "$file" "$e2e_tmp/before_scroll.txt"
start_green=$(green_pixels before_scroll)
xdotool mousemove --window "$window" "$cx" "$cy" mousedown 1
for step in 10 20 40 80; do
  xdotool mousemove --window "$window" "$cx" $((cy + step))
done
xdotool mousemove --window "$window" "$cx" $((HEIGHT + 160))
wait_for green_above scrolled $((start_green + 20)) ||
  fail "selecting past the bottom edge did not scroll to the last line (see $shots/scrolled.png)"
xdotool mouseup 1
type_text "Q"
save_and_wait "$e2e_tmp/before_scroll.txt"
press_line=$(wc -l <"$file")
old_last=$(tail -n 1 "$e2e_tmp/before_scroll.txt")
new_last=$(tail -n 1 "$file")
head_part=${new_last%%Q*}
tail_part=${new_last#*Q}
[ -n "$tail_part" ] && [[ "$old_last" == *"$tail_part" ]] &&
  [[ "$(sed -n "${press_line}p" "$e2e_tmp/before_scroll.txt")" == "$head_part"* ]] &&
  cmp -s <(head -n $((press_line - 1)) "$file") <(head -n $((press_line - 1)) "$e2e_tmp/before_scroll.txt") ||
  fail "the selection did not run from line $press_line into the last line: now [${new_last:0:80}...]"
echo "dragging past the edge scrolls: ok (lines $press_line to $(wc -l <"$e2e_tmp/before_scroll.txt") selected)"
