#!/usr/bin/env bash
# A name on the command line that does not exist yet opens an empty text that the first Ctrl+S
# creates; two names open one window with two tabs.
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
# One window with a tab for each, the first name's current.
first_shown() { xdotool search --onlyvisible --name '^a\.txt — .* — Quillet$' >/dev/null 2>&1; }
wait_for first_shown || fail "the first name is not the current tab: $(cat "$e2e_tmp/quillet.log")"
[ "$(xdotool search --onlyvisible --name ' — Quillet$' 2>/dev/null | wc -l)" -eq 1 ] ||
  fail "two names opened more than one window"
echo "new name and two names: ok"
