#!/usr/bin/env bash
# Opens a file named on the command line, types at the start of the text and saves with Ctrl+S:
# the keys land in the editor and the file on disk holds exactly the edited bytes.
source "$(dirname "$0")/lib.sh"
start_x
file="$e2e_tmp/notes.txt"
printf 'first line\nsecond line\n' >"$file"
start_quillet "$file"
type_text "Hello"
keys Return ctrl+s
wait_for_file "$file" $'Hello\nfirst line\nsecond line\n'
echo "open, type, save: ok"
