#!/usr/bin/env bash
# Line operations from the keyboard in the real window: Alt+Down moves the caret line, Ctrl+D
# duplicates it, Ctrl+J joins, Ctrl+U upper-cases the selection; the saved file holds the result.
source "$(dirname "$0")/lib.sh"
start_x
file="$e2e_tmp/lines.c"
printf 'int a;\nint b;\nint c;\nint d;\n' >"$file"
start_quillet "$file"
keys alt+Down alt+Down ctrl+d ctrl+j Home shift+End ctrl+u
[ -n "${E2E_SHOT:-}" ] && shot "$E2E_SHOT"
keys ctrl+s
wait_for_file "$file" $'int b;\nint c;\nint a;\nINT A; INT D;\n'
echo "line operations from the keyboard: ok"
