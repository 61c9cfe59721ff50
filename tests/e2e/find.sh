#!/usr/bin/env bash
# Ctrl+F, type, Enter, Escape, type: the typed text replaces the match found. Then Ctrl+R, a
# search text, Tab, a replacement and Alt+A (Replace All), Escape, Ctrl+S: the saved file holds
# every replacement. A screenshot of the open bar is left in $E2E_SHOTS when it is set.
source "$(dirname "$0")/lib.sh"
shots=${E2E_SHOTS:-$e2e_tmp}
mkdir -p "$shots"
start_x
file="$e2e_tmp/words.txt"
printf 'alpha\nbeta gamma\nbeta\n' >"$file"
start_quillet "$file"

keys ctrl+f
type_text "gamma"
keys Return
shot "$shots/find-bar.png"
keys Escape
type_text "X"
keys ctrl+s
wait_for_file "$file" $'alpha\nbeta X\nbeta\n'

keys ctrl+r
type_text "beta"
keys Tab
type_text "B"
keys alt+a
shot "$shots/replace-bar.png"
keys Escape ctrl+s
wait_for_file "$file" $'alpha\nB X\nB\n'
echo "find, type over the match, replace all, save: ok"
