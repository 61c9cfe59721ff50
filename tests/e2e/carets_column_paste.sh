#!/usr/bin/env bash
# Ctrl+V of three copied lines into a zero-width column block of three lines in the real window
# pastes one line on each line of the block, as one undo step; the saved file holds the result.
source "$(dirname "$0")/lib.sh"
start_x
file="$e2e_tmp/column_paste.txt"
printf 'x\ny\nz\nA\nBB\nC\n' >"$file"
start_quillet "$file"
keys ctrl+Home shift+Down shift+Down shift+End ctrl+c
keys ctrl+Home Down Down Down End shift+alt+Down shift+alt+Down
keys ctrl+v
[ -n "${E2E_SHOT:-}" ] && shot "$E2E_SHOT"
keys ctrl+s
wait_for_file "$file" $'x\ny\nz\nAx\nByB\nCz\n'
keys ctrl+z ctrl+s
wait_for_file "$file" $'x\ny\nz\nA\nBB\nC\n'
echo "a copied block of lines pasted into a column block, a line each: ok"
