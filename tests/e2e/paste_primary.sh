#!/usr/bin/env bash
# The middle button pastes the primary selection at the click: our own selection (offered lazily,
# produced on the first request) as well as one another program holds. Each long line of x's is
# wider than the window, so the click lands inside one of them wherever it falls.
source "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || { echo "skipped: xclip not installed"; exit 77; }
start_x
file="$e2e_tmp/primary.txt"
line=$(printf 'x%.0s' {1..300})
{
  echo "hello"
  for ((i = 0; i < 60; ++i)); do echo "$line"; done
} >"$file"
cp "$file" "$e2e_tmp/original.txt"
start_quillet "$file"
eval "$(xdotool getwindowgeometry --shell "$window")"

# Saves and waits until the file differs from the copy given.
save_and_wait() {
  keys ctrl+s
  wait_for bash -c "! cmp -s '$file' '$1'" || fail "$2"
}
# Exactly one line of x's changed, into x's, then WORD, then x's: the WORD lies inside the line
# and nothing else moved.
expect_inserted() {
  local word=$1 before=$2
  local changed
  changed=$(diff "$before" "$file" | grep '^>' | cut -c3- || true)
  [ "$(printf '%s\n' "$changed" | grep -c .)" = 1 ] || fail "expected one changed line, got [$changed]"
  [[ $changed =~ ^x+${word}x+$ ]] || fail "the line became [$changed]"
  [ "${changed//$word/}" = "$line" ] || fail "the line lost or gained x's: [$changed]"
  [ "$(head -1 "$file")" = hello ] || fail "the selected line changed: $(head -1 "$file")"
}

# Our own selection: "hello" selected with Shift+End, then a middle click in the lines below.
# Nobody may ask for the primary selection before the click (that would produce it early): the
# X server hands the keys and the click over in order, so no wait stands between them.
keys ctrl+Home shift+End
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 2
save_and_wait "$e2e_tmp/original.txt" "the middle click pasted nothing from our own selection"
expect_inserted hello "$e2e_tmp/original.txt"
primary_is_hello() { [ "$(xclip -o -selection primary 2>/dev/null)" = hello ]; }
wait_for primary_is_hello || fail "the primary selection does not hold hello"
echo "middle click pastes our own selection: ok"

# Another program's primary selection pastes the same way.
cp "$file" "$e2e_tmp/before_other.txt"
printf 'OTHER' | xclip -selection primary -i 2>/dev/null
primary_is_other() { [ "$(xclip -o -selection primary 2>/dev/null)" = OTHER ]; }
wait_for primary_is_other || fail "xclip did not take the primary selection"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2 + 40)) click 2
save_and_wait "$e2e_tmp/before_other.txt" "the middle click pasted nothing from another program"
changed=$(diff "$e2e_tmp/before_other.txt" "$file" | grep '^>' | cut -c3- || true)
[[ $changed =~ ^x+OTHERx+$ ]] && [ "${changed//OTHER/}" = "$line" ] || fail "the line became [$changed]"
echo "middle click pastes another program's selection: ok"
