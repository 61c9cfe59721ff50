#!/usr/bin/env bash
# In the real window: a double click selects a whole word (typing replaces exactly that word),
# and dragging a selected word elsewhere moves it (the same characters, two lines changed).
# Each word of the file is unique and the lines are wider than the window, so any point of the
# text area lies on some word.
source "$(dirname "$0")/lib.sh"
start_x
file="$e2e_tmp/words.txt"
for ((i = 1; i <= 150; ++i)); do
  line=""
  for ((j = 1; j <= 30; ++j)); do line+="w${i}x${j} "; done
  echo "${line% }"
done >"$file"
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

# A double click selects the word under the mouse; typed text replaces it whole.
xdotool mousemove --window "$window" "$cx" "$cy" click --repeat 2 --delay 80 1
type_text "ZZ"
save_and_wait "$e2e_tmp/original.txt"
gone=$(comm -23 <(words "$e2e_tmp/original.txt") <(words "$file"))
came=$(comm -13 <(words "$e2e_tmp/original.txt") <(words "$file"))
[ "$(printf '%s\n' "$gone" | grep -c .)" = 1 ] && [ "$came" = "ZZ" ] ||
  fail "the double click did not select one whole word: gone [$gone], came [$came]"
echo "double click selects a word: ok ($gone)"

# Select another word, wait out the double-click interval, then drag it five rows down.
cp "$file" "$e2e_tmp/before_drag.txt"
x=$((cx - 150))
y=$((cy - 50))
xdotool mousemove --window "$window" "$x" "$y" click --repeat 2 --delay 80 1
sleep 0.8
xdotool mousemove --window "$window" "$x" "$y" mousedown 1
for step in 10 20 30 40 50 60 70 80 90 100; do
  xdotool mousemove --window "$window" "$x" $((y + step))
  sleep 0.02
done
xdotool mouseup 1
save_and_wait "$e2e_tmp/before_drag.txt"
[ "$(chars "$file")" = "$(chars "$e2e_tmp/before_drag.txt")" ] ||
  fail "dragging changed the characters of the text (a copy or a loss, not a move)"
changed=$(diff <(cat "$e2e_tmp/before_drag.txt") "$file" | grep -c '^<' || true)
[ "$changed" = 2 ] || fail "dragging changed $changed lines, expected the source and the drop line"
echo "dragging a selection moves it: ok"

# Selecting down past the bottom edge keeps scrolling on the timer: held there, the selection
# grows far beyond the rows on screen, and typing replaces all of it.
cp "$file" "$e2e_tmp/before_scroll.txt"
sleep 0.6
xdotool mousemove --window "$window" "$cx" "$cy" mousedown 1
for step in 10 20 40 80; do
  xdotool mousemove --window "$window" "$cx" $((cy + step))
  sleep 0.02
done
xdotool mousemove --window "$window" "$cx" $((HEIGHT + 40))
sleep 1.5
xdotool mouseup 1
type_text "Q"
save_and_wait "$e2e_tmp/before_scroll.txt"
before=$(wc -l <"$e2e_tmp/before_scroll.txt")
after=$(wc -l <"$file")
rows=$((HEIGHT / 13))
[ $((before - after)) -gt "$rows" ] ||
  fail "selecting past the bottom edge took $((before - after)) lines, not more than the $rows rows a window holds"
echo "dragging past the edge scrolls: ok ($((before - after)) lines selected)"
