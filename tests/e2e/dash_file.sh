#!/usr/bin/env bash
# A file whose name begins with a dash, named after "--", opens and saves; a second file argument
# is ignored.
source "$(dirname "$0")/lib.sh"
start_x
cd "$e2e_tmp"
printf 'text\n' >"-reverse"
printf 'other\n' >"second.txt"
start_quillet -- -reverse second.txt
type_text "a"
keys ctrl+s
wait_for_file "$e2e_tmp/-reverse" $'atext\n'
cmp -s second.txt <(printf 'other\n') || fail "the second file changed"
echo "dash file: ok"
