#!/usr/bin/env bash
# Presses F5 in the real window: the changed text is saved first, then a terminal runs the path
# box's program in the program's directory with the file as one absolute argument, although the
# file was named relative to the editor's start and its name holds blanks, quotes, "$(...)" and a
# byte that is not UTF-8. The program prints and ends; its output and exit status stay on the
# terminal's screen until Enter closes it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/terminal.bash"
need_screenshots
start_x

mkdir "$e2e_tmp/work dir" "$e2e_tmp/bin"
# Blanks, both quotes, a command substitution and a byte that is not UTF-8 (a Latin-1 e acute).
name=$'it\'s a "run" $(touch PWN) caf\xe9.txt'
file="$e2e_tmp/work dir/$name"
printf 'hello\n' >"$file"
# The program writes where it ran and then each argument, ended by a NUL byte, prints a line and
# ends with status 3.
cat >"$e2e_tmp/bin/record" <<SCRIPT
#!/bin/sh
{ pwd; printf '%s\\0' "\$@"; } >"$e2e_tmp/marker.tmp"
mv "$e2e_tmp/marker.tmp" "$e2e_tmp/marker"
echo "printed by the program"
exit 3
SCRIPT
chmod +x "$e2e_tmp/bin/record"

cd "$e2e_tmp/work dir"
start_quillet "$name"
type_text "x"
# The path box shares a row with the Run button, 50 pixels from the window's top, whatever the
# menu bar's height: the tool bar below it is 48 pixels high.
xdotool mousemove --window "$window" 547 50 click 1
type_text "$e2e_tmp/bin/record"
keys F5

wait_for test -f "$e2e_tmp/marker" || fail "the program did not run: $(cat "$e2e_tmp/quillet.log")"
{ printf '%s\n' "$e2e_tmp/bin"; printf '%s\0' "$file"; } >"$e2e_tmp/expected-marker"
cmp -s "$e2e_tmp/marker" "$e2e_tmp/expected-marker" ||
  fail "the program saw $(od -c "$e2e_tmp/marker" | head), expected $(od -c "$e2e_tmp/expected-marker" | head)"
[ -z "$(find "$e2e_tmp" -name 'PWN*')" ] || fail "a command in the file name ran"
wait_for_file "$file" $'xhello\n'

# The program has ended; its output and status are on the screen, and still are 2 s later.
find_terminal || fail "no terminal window"
wait_for terminal_shows "[exit code 3]" || fail "the terminal shows $(terminal_text)"
sleep 2
terminal_exists || fail "the terminal closed by itself"
screen=$(terminal_text)
grep -qxF "printed by the program" <<<"$screen" || fail "the program's output is gone: $screen"
grep -qxF "[exit code 3] — press Enter to close" <<<"$screen" || fail "no closing line: $screen"
shot "$shots/run-terminal.png"
close_terminal
echo "run: ok"
