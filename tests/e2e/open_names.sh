#!/usr/bin/env bash
# A name on the command line that does not exist yet opens an empty text that the first Ctrl+S
# creates; two names open two windows.
source "$(dirname "$0")/lib.sh"
start_x
file="$e2e_tmp/new.txt"
start_quillet "$file"
[ ! -e "$file" ] || fail "the file was created before a save"
type_text "fresh"
keys ctrl+s
wait_for_file "$file" $'fresh\n'
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""

printf 'one\n' >"$e2e_tmp/a.txt"
printf 'two\n' >"$e2e_tmp/b.txt"
"$QUILLET_BIN" "$e2e_tmp/a.txt" "$e2e_tmp/b.txt" >"$e2e_tmp/quillet.log" 2>&1 &
app_pid=$!
two_windows() { [ "$(xdotool search --onlyvisible --name ' — Quillet$' 2>/dev/null | wc -l)" -eq 2 ]; }
wait_for two_windows || fail "two names did not open two windows: $(cat "$e2e_tmp/quillet.log")"
echo "new name and two names: ok"
