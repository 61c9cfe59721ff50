#!/usr/bin/env bash
# Alt+Down and Alt+Up beside a collapsed function in the real window move the line over the whole
# folded block, and the block stays collapsed; each save holds the expected bytes.
source "$(dirname "$0")/lib.sh"
start_x
file="$e2e_tmp/moves.c"
printf 'int x;\nint f(void) {\n  return 1;\n}\nint y;\n' >"$file"
start_quillet "$file"
# Alt+Shift+1 folds every block; the caret goes back to the first line.
keys alt+shift+1 ctrl+Home alt+Down ctrl+s
wait_for_file "$file" $'int f(void) {\n  return 1;\n}\nint x;\nint y;\n'
keys alt+Down ctrl+s
wait_for_file "$file" $'int f(void) {\n  return 1;\n}\nint y;\nint x;\n'
# Up twice: over "int y;", then over the folded function, which is still collapsed.
keys alt+Up alt+Up ctrl+s
wait_for_file "$file" $'int x;\nint f(void) {\n  return 1;\n}\nint y;\n'
[ -n "${E2E_SHOTS:-}" ] && mkdir -p "$E2E_SHOTS" && shot "$E2E_SHOTS/move_over_folds.png"
echo "moving lines over collapsed folds in the window: ok"
