#!/usr/bin/env bash
# The everyday edits of a programmer in one C file in the real window, with auto-close and smart
# indent turned on: Ctrl+/ on three selected lines, Alt+Down twice, Ctrl+D, then "{" and Enter
# after a function's head; the saved bytes hold each step.
source "$(dirname "$0")/lib.sh"
start_x
file="$e2e_tmp/edits.c"
printf 'int a;\nint b;\nint c;\nint d;\nvoid f(void)\n' >"$file"
mkdir -p "$XDG_CONFIG_HOME/quillet"
printf '[editor]\nautoClose=true\nsmartIndent=true\n' >"$XDG_CONFIG_HOME/quillet/quillet.conf"
start_quillet "$file"
# Three lines selected (the selection ends in column 1 of the fourth), commented, moved down
# past the two lines below them, and duplicated below themselves.
keys ctrl+Home shift+Down shift+Down shift+Down ctrl+slash alt+Down alt+Down ctrl+d
# "{" after the function's head brings "}", Enter puts the body on an indented line between.
keys ctrl+Home Down End
type_text ' {'
keys Return
type_text 'g();'
# $E2E_SHOTS, when set, keeps a picture of the edited text.
[ -n "${E2E_SHOTS:-}" ] && mkdir -p "$E2E_SHOTS" && shot "$E2E_SHOTS/comment_move_duplicate.png"
keys ctrl+s
wait_for_file "$file" $'int d;\nvoid f(void) {\n  g();\n}\n// int a;\n// int b;\n// int c;\n// int a;\n// int b;\n// int c;\n'
# Undoing every step gives the file's first bytes back.
for _ in 1 2 3 4 5 6 7 8; do keys ctrl+z; done
keys ctrl+s
wait_for_file "$file" $'int a;\nint b;\nint c;\nint d;\nvoid f(void)\n'
echo "comment, move, duplicate and typing aids in the window: ok"
