#!/usr/bin/env bash
# Find in Files on a small project: Ctrl+Shift+F, a pattern, Enter; Down and Enter open the first
# result with its match selected, typing replaces it, Ctrl+S saves; F4 opens the next result in
# another file. The saved files changed on the right lines only; the ignored folder, the .git
# folder and the binary file gave no result. A screenshot of the panel is left in $E2E_SHOTS.
source "$(dirname "$0")/lib.sh"
shots=${E2E_SHOTS:-$e2e_tmp}
mkdir -p "$shots"
start_x
root="$e2e_tmp/project"
mkdir -p "$root/.git" "$root/sub" "$root/build"
printf 'ref: refs/heads/main needle\n' >"$root/.git/HEAD"
printf 'build/\n' >"$root/.gitignore"
printf 'needle in the build\n' >"$root/build/out.txt"
printf 'needle\0binary\n' >"$root/blob.bin"
printf 'alpha\nthe needle here\nomega\n' >"$root/a.txt"
printf 'one\r\ntwo\r\nthree needle\r\n' >"$root/sub/b.txt"
printf 'nothing to see\n' >"$root/start.txt"
export QUILLET_DEBUG_LOG="$e2e_tmp/debug.log"
start_quillet "$root/start.txt"

search_done() { grep -q 'find in files done: 2 matches in 2 files' "$QUILLET_DEBUG_LOG" 2>/dev/null; }
caption_is() { xdotool getwindowname "$window" | grep -q "^$1 "; }

keys ctrl+shift+f
type_text "needle"
keys Return
wait_for search_done || fail "the search did not end with 2 matches: $(cat "$QUILLET_DEBUG_LOG")"
shot "$shots/find-in-files.png"
keys Down Return
wait_for caption_is a.txt || fail "a.txt did not open: $(xdotool getwindowname "$window")"
type_text "pin"
keys ctrl+s
wait_for_file "$root/a.txt" $'alpha\nthe pin here\nomega\n'
keys F4
wait_for caption_is b.txt || fail "F4 did not open b.txt: $(xdotool getwindowname "$window")"
type_text "X"
keys ctrl+s
wait_for_file "$root/sub/b.txt" $'one\r\ntwo\r\nthree X\r\n'
shot "$shots/find-in-files-after.png"
cmp -s "$root/build/out.txt" <(printf 'needle in the build\n') || fail "the ignored file changed"
echo "find in files, open a result, type, save, next result: ok"
