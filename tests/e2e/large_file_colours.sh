#!/usr/bin/env bash
# Opens a 40 MB C file whose third line opens a comment that never closes: the first screen shows
# the operators of the two lines above it in red and the rest as comment, and Ctrl+End, which
# comes while the rest of the file is still being highlighted in idle time, shows the last
# screen as comment too, with no red operator from a line highlighted out of its context.
# Screenshots are left in $E2E_SHOTS when it is set.
source "$(dirname "$0")/lib.sh"
need_screenshots

start_x
file="$e2e_tmp/large.c"
{
  echo "int a = (1 + 2) * [3];"
  echo "int b = {4 % 5} & ~6;"
  echo "/* opened here, never closed"
  awk 'BEGIN { for (i = 0; i < 800000; i++) print "x = (a + b) * (a - b) / [b]; c = {a % b} & ~b;" }'
} >"$file"
start_quillet "$file"
xdotool windowsize --sync "$window" 716 640

red='#FF0000'
red_in() {
  import -window root "$shots/$1.png"
  colour_pixels "$shots/$1.png" "$red"
}
some_red() { [ "$(red_in first)" -gt 20 ]; }
no_red_at_end() { [ "$(red_in end)" -eq 0 ]; }

wait_for some_red || fail "the first lines' operators are not red (see $shots/first.png)"
keys ctrl+End
wait_for no_red_at_end || fail "the last screen shows operators outside the comment (see $shots/end.png)"
