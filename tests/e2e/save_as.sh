#!/usr/bin/env bash
# Ctrl+Shift+S opens Save As in the current file's folder with its name filled in; saving over
# the existing file asks first, and No writes nothing; another name saves there.
source "$(dirname "$0")/lib.sh"
start_x
file="$e2e_tmp/q.txt"
printf 'abc\n' >"$file"
start_quillet "$file"
type_text "x"

# The visible windows titled TITLE other than those named in the rest of the arguments.
windows_named() {
  local title=$1; shift
  xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | grep -vxF -e 0 "${@/#/-e}" || true
}
# Each try of a wait asks again.
some_window_named() { [ -n "$(windows_named "$@")" ]; }
no_window_named() { [ -z "$(windows_named "$@")" ]; }
keys ctrl+shift+s
wait_for some_window_named 'Save As' || fail "Ctrl+Shift+S opened no dialog"
dialog=$(windows_named 'Save As' | head -1)
[ -n "${E2E_SHOTS:-}" ] && { mkdir -p "$E2E_SHOTS"; shot "$E2E_SHOTS/save-as.png"; }
xdotool windowfocus --sync "$dialog"
keys Return # the filled-in name: the file that exists
wait_for some_window_named 'Save As' "$dialog" || fail "no question before replacing the file"
question=$(windows_named 'Save As' "$dialog" | head -1)
[ -n "${E2E_SHOTS:-}" ] && shot "$E2E_SHOTS/save-as-replace.png"
xdotool windowfocus --sync "$question"
keys Escape
wait_for no_window_named 'Save As' "$dialog" || fail "the question stayed open"
[ "$(cat "$file")" = abc ] || fail "the file was replaced although the answer was No"

xdotool windowfocus --sync "$dialog"
keys ctrl+a
type_text "$e2e_tmp/new.txt"
keys Return
wait_for_file "$e2e_tmp/new.txt" $'xabc\n'
[ "$(cat "$file")" = abc ] || fail "the old file changed"
echo "save as: ok"
