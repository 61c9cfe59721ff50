#!/usr/bin/env bash
# Several carets in the real window: Ctrl+Alt+Down adds two carets below, typing and End act at
# all three, Escape leaves one; a zero-width column block made with Shift+Alt+Down is typed into
# on every line; the saved file holds the result.
source "$(dirname "$0")/lib.sh"
start_x
file="$e2e_tmp/carets.c"
printf 'int a;\nint b;\nint c;\n' >"$file"
start_quillet "$file"
keys ctrl+alt+Down ctrl+alt+Down
type_text "// "
keys End
type_text "!"
[ -n "${E2E_SHOT:-}" ] && shot "$E2E_SHOT"
keys Escape
type_text "?"
keys ctrl+Home shift+alt+Down shift+alt+Down
type_text "#"
keys ctrl+s
wait_for_file "$file" $'#// int a;!?\n#// int b;!\n#// int c;!\n'
echo "several carets and column typing in the window: ok"
