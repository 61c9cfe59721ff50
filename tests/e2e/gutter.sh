#!/usr/bin/env bash
# In the real window: a click on the first fold button collapses the procedure (the caret steps
# over its hidden lines) and a second click opens it again; bookmarks set with Ctrl+Shift+digit
# and jumped to with Ctrl+digit (typed text lands on the bookmarked lines). The fold button is
# found on screen: the first grey box in the fold column, left of the text.
# Screenshots are left in $E2E_SHOTS when it is set.
source "$(dirname "$0")/lib.sh"
need_screenshots
E2E_SHOT="$shots/failed.png"

start_x
file="$e2e_tmp/demo.pas"
{
  echo "program Demo;"
  echo "procedure First;"
  echo "begin"
  echo "  a := 1;"
  echo "  b := 2;"
  echo "end;"
  echo ""
  echo "begin"
  for ((i = 9; i < 30; ++i)); do echo "  v$i := $i;"; done
  echo "end."
} >"$file"
cp "$file" "$e2e_tmp/original.pas"
start_quillet "$file"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1

# Expected content: the original with TEXT put before line N, for each (N, TEXT) pair given.
expect() {
  awk -v edits="$*" 'BEGIN { n = split(edits, e, " "); for (i = 1; i < n; i += 2) put[e[i]] = e[i + 1] }
    { if (NR in put) printf "%s", put[NR]; print }' "$e2e_tmp/original.pas"
}
save_and_expect() {
  keys ctrl+s
  wait_for_file "$file" "$(expect "$@")
"
}

# The fold column: grey pixels in the strip left of the text, below the tool bar (the menu bar
# and the tool bar take less than 60 pixels); with line 1 on top, as the file opens, the first
# box among them is the procedure's button (the separator, also grey, lies left of the strip).
strip_top=60
box=""
found_fold_button() {
  import -window root "$shots/open.png"
  box=$(convert "$shots/open.png" -crop "10x$((HEIGHT - strip_top))+$((X + 48))+$((Y + strip_top))" +repage \
    -alpha off -fill black +opaque '#808080' -fill white -opaque '#808080' -format '%@' info: 2>/dev/null)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -gt 0 ]
}
wait_for found_fold_button || fail "no fold button found ($box, see $shots/open.png)"
[[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]
bx=$((48 + BASH_REMATCH[3] + 2))
by=$((strip_top + BASH_REMATCH[4] + 4))
xdotool mousemove --window "$window" "$bx" "$by" click 1
# Folded: two lines down from line 1 is line 7, the blank line after the procedure.
keys ctrl+Home
keys Down Down
type_text "F"
save_and_expect 7 F
shot "$shots/folded.png"
echo "fold button collapses: ok"

xdotool mousemove --window "$window" "$bx" "$by" click 1
keys ctrl+Home
keys Down Down
type_text "U"
save_and_expect 7 F 3 U
shot "$shots/unfolded.png"
echo "fold button expands: ok"

# Bookmarks 1 and 2 on lines 9 and 14, set from the keyboard; the caret leaves and comes back.
keys ctrl+Home
keys --repeat 8 Down
keys ctrl+shift+1
keys --repeat 5 Down
keys ctrl+shift+2
keys ctrl+Home
keys ctrl+1
type_text "A"
keys ctrl+End
keys ctrl+2
type_text "B"
save_and_expect 7 F 3 U 9 A 14 B
shot "$shots/bookmarks.png"
echo "bookmarks by key: ok"
