#!/usr/bin/env bash
# In the real window: the red frame around the keyword pair at the caret is drawn in pure red,
# one pixel wide, and moving the caret leaves nothing of it behind. In a Pascal program the caret
# goes to the main `begin` (framed with `end.`), back to `program` (framed with both), and with
# Ctrl+Home and three Downs to `begin` again. The frames' sides are runs of pure red with no pink
# beside them, and the window then equals itself after a forced full repaint (widened and narrowed again), except for
# the blinking caret.
# Screenshots are left in $E2E_SHOTS when it is set.
source "$(dirname "$0")/lib.sh"
need_screenshots
E2E_SHOT="$shots/failed.png"

start_x
file="$e2e_tmp/frame.pas"
cat >"$file" <<'EOF'
program Demo;
var
  x: Integer;
begin
  x := 1;
  if x > 0 then
  begin
    x := 2;
  end;
end.
EOF
start_quillet "$file"
eval "$(xdotool getwindowgeometry --shell "$window")"

window_shot() { import -window "$window" "$shots/$1.png"; }
# Rows of the image holding a run of at least 30 pure red pixels (a framed word's top or bottom
# side; the red of symbols makes shorter runs), as "y y ...".
frame_rows() {
  convert "$1" -alpha off -depth 8 txt:- | awk -F'[,: ]+' '
    BEGIN { added = -1 }
    NR > 1 {
      x = $1; y = $2; red = index($0, "#FF0000 ") > 0
      if (y != lasty) { run = 0; lasty = y }
      if (red && x == lastx + 1 && run > 0) run++; else run = red ? 1 : 0
      lastx = x
      if (run == 30 && y != added) { rows = rows " " y; added = y }
    }
    END { print rows }'
}
# Pixels of a part-strength red (what a smoothed one-pixel red line leaves on white) in the rows
# just above and below every frame side and in the side's own row, beside its run of red.
pink_pixels() {
  convert "$1" -alpha off -depth 8 txt:- | awk -F'[,: ]+' '
    NR > 1 {
      x = $1; y = $2; c = substr($0, index($0, "#") + 1, 6); px[x, y] = c
      if (y != lasty) { run = 0; lasty = y }
      if (c == "FF0000" && x == lastx + 1 && run > 0) run++; else run = c == "FF0000" ? 1 : 0
      lastx = x
      if (run >= 30) { from[y] = x - run + 1; to[y] = x }
    }
    END {
      for (y in from)
        for (dy = -1; dy <= 1; dy++)
          for (x = from[y] - 2; x <= to[y] + 2; x++) {
            c = px[x, y + dy]
            g = substr(c, 3, 2); b = substr(c, 5, 2)
            if (substr(c, 1, 2) == "FF" && g == b && g != "00" && g != "FF") n++
          }
      print n + 0
    }'
}
rows_are() { window_shot "$1"; [ "$(frame_rows "$shots/$1.png")" = "$2" ]; }

# The file opens with the caret on line 1; three Downs put it on `begin`, framed with `end.`
# (too short for a 30-pixel run): two rows of red.
begin_rows=""
two_rows() { window_shot begin; begin_rows=$(frame_rows "$shots/begin.png"); [ "$(wc -w <<<"$begin_rows")" -eq 2 ]; }
keys Down Down Down
wait_for two_rows || fail "no pure red frame around begin (a smoothed one is pink; rows: $begin_rows, see $shots/begin.png)"
# Back on `program`: it is framed too, above.
program_rows=""
four_rows() { window_shot program; program_rows=$(frame_rows "$shots/program.png"); [ "$(wc -w <<<"$program_rows")" -eq 4 ]; }
keys ctrl+Home
wait_for four_rows || fail "no frame around program and begin ($program_rows, see $shots/program.png)"
[ "$(pink_pixels "$shots/program.png")" -eq 0 ] || fail "pink beside the frame (see $shots/program.png)"
echo "frames in pure red: ok"

keys ctrl+Home Down Down Down
wait_for rows_are moved " ${begin_rows# }" ||
  fail "the frame did not move to begin alone ($(frame_rows "$shots/moved.png"), see $shots/moved.png)"
[ "$(pink_pixels "$shots/moved.png")" -eq 0 ] || fail "pink pixels after the move (see $shots/moved.png)"

# A full repaint: the window widened (everything is painted anew) and narrowed back.
wide=$((WIDTH + 40))
xdotool windowsize "$window" "$wide" "$HEIGHT"
is_width() { eval "$(xdotool getwindowgeometry --shell "$window")"; [ "$WIDTH" -eq "$1" ]; }
wait_for is_width "$wide" || fail "the window did not widen"
xdotool windowsize "$window" $((wide - 40)) "$HEIGHT"
wait_for is_width $((wide - 40)) || fail "the window did not narrow back"
# Differences may only be the caret: a box at most 3 pixels wide and one row high.
same_but_caret() {
  window_shot repainted
  local box
  # The status bar is left out: its caret position follows the caret a moment later.
  local text_area="${WIDTH}x$((HEIGHT - 40))+0+0"
  box=$(convert "$shots/moved.png" "$shots/repainted.png" -crop "$text_area" +repage -alpha off \
    -compose difference -composite -threshold 0 -format '%@' info: 2>/dev/null)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+ ]] || return 1
  [ "${BASH_REMATCH[1]}" -le 3 ] && [ "${BASH_REMATCH[2]}" -le 24 ]
}
wait_for same_but_caret ||
  fail "the moved frame left pixels behind: the window differs after a full repaint (see $shots/moved.png, $shots/repainted.png)"
echo "no fragment of the frame survives its move: ok"
