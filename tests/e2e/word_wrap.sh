#!/usr/bin/env bash
# A file with a line of 2,000 characters, View > Word Wrap on (Alt+Z): End twice (the row's end,
# then the line's), type X, save: X ends the long line; the screenshot shows the line wrapped.
source "$(dirname "$0")/lib.sh"
need_screenshots
start_x
file="$e2e_tmp/long.txt"
long=""
for i in $(seq 1 250); do long+=$(printf 'w%06d ' "$i"); done # 250 words of 8 = 2,000
[ ${#long} -eq 2000 ] || fail "the long line has ${#long} characters"
printf '%s\nshort line\n' "$long" >"$file"
start_quillet "$file"
keys alt+z
keys End End
type_text "X"
keys ctrl+s
wait_for_file "$file" "${long}X"$'\nshort line\n'
E2E_SHOT="$shots/word_wrap.png"
shot "$E2E_SHOT"
echo "word wrap: End, type, save: ok ($E2E_SHOT)"
