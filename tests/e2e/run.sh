#!/usr/bin/env bash
# Presses Run in the real window: the changed text is saved first, then a terminal runs the path
# box's program in the program's directory with the file as one absolute argument, although the
# file was named relative to the editor's start and its name holds blanks, quotes and a byte that
# is not UTF-8.
source "$(dirname "$0")/lib.sh"
command -v xterm >/dev/null || command -v x-terminal-emulator >/dev/null ||
  { echo "skipped: no terminal program installed"; exit 77; }
start_x

mkdir "$e2e_tmp/work dir" "$e2e_tmp/bin"
# Blanks, both quotes and a byte that is not UTF-8 (a Latin-1 e acute).
name=$'it\'s a "run" caf\xe9.txt'
file="$e2e_tmp/work dir/$name"
printf 'hello\n' >"$file"
# The program writes where it ran and then each argument on a line of its own.
cat >"$e2e_tmp/bin/record" <<SCRIPT
#!/bin/sh
{ pwd; for a in "\$@"; do printf '%s\n' "\$a"; done; } >"$e2e_tmp/marker.tmp"
mv "$e2e_tmp/marker.tmp" "$e2e_tmp/marker"
SCRIPT
chmod +x "$e2e_tmp/bin/record"

cd "$e2e_tmp/work dir"
start_quillet "$name"
type_text "x"
# The path box and the Run button share a row 50 pixels from the window's top, whatever the
# menu bar's height: the tool bar below it is 48 pixels high.
xdotool mousemove --window "$window" 547 50 click 1
type_text "$e2e_tmp/bin/record"
xdotool mousemove --window "$window" 253 50 click 1

wait_for test -f "$e2e_tmp/marker" || fail "the program did not run: $(cat "$e2e_tmp/quillet.log")"
printf '%s\n%s\n' "$e2e_tmp/bin" "$file" >"$e2e_tmp/expected-marker"
cmp -s "$e2e_tmp/marker" "$e2e_tmp/expected-marker" ||
  fail "the program saw $(cat "$e2e_tmp/marker"), expected $(cat "$e2e_tmp/expected-marker")"
wait_for_file "$file" $'xhello\n'
echo "run: ok"
