#!/usr/bin/env bash
# Toggle Comment in the real window: Ctrl+/ on three selected lines of a C file comments them at
# their smallest indentation, a second Ctrl+/ takes the comments off; each save holds exactly the
# expected bytes.
source "$(dirname "$0")/lib.sh"
start_x
file="$e2e_tmp/main.c"
printf 'int main(void) {\n    int a = 1;\n\n    return a;\n}\n' >"$file"
start_quillet "$file"
keys ctrl+Home shift+Down shift+Down shift+Down shift+Down ctrl+slash ctrl+s
wait_for_file "$file" $'// int main(void) {\n//     int a = 1;\n\n//     return a;\n}\n'
[ -n "${TOGGLE_COMMENT_SHOT:-}" ] && shot "$TOGGLE_COMMENT_SHOT"
keys ctrl+slash ctrl+s
wait_for_file "$file" $'int main(void) {\n    int a = 1;\n\n    return a;\n}\n'
echo "toggle comment: ok"
