#!/usr/bin/env bash
# Two files named on the command line open as two tabs of one window: Ctrl+Tab switches, typing
# goes to the current tab and Ctrl+S saves only it; the document list switches by name; after
# Exit the next start brings both back.
source "$(dirname "$0")/lib.sh"
start_x
printf 'int a;\n' >"$e2e_tmp/a.c"
printf 'b = 1\n' >"$e2e_tmp/b.py"
cp "$e2e_tmp/a.c" "$e2e_tmp/a.orig"
current_is() { xdotool search --onlyvisible --name "^$1 — .* — Quillet\$" >/dev/null 2>&1; }
one_window() { [ "$(xdotool search --onlyvisible --name ' — Quillet$' 2>/dev/null | wc -l)" -eq 1 ]; }

start_quillet "$e2e_tmp/a.c" "$e2e_tmp/b.py"
wait_for current_is 'a\.c' || fail "the first file is not current"
one_window || fail "two files opened more than one window"
keys ctrl+Tab
wait_for current_is 'b\.py' || fail "Ctrl+Tab did not switch to the second tab"
type_text "X"
wait_for current_is '• b\.py' || fail "the typed key did not mark the second tab unsaved"
[ -n "${E2E_SHOTS:-}" ] && { mkdir -p "$E2E_SHOTS"; shot "$E2E_SHOTS/tabs.png"; }
keys ctrl+s
wait_for_file "$e2e_tmp/b.py" $'Xb = 1\n'
cmp -s "$e2e_tmp/a.c" "$e2e_tmp/a.orig" || fail "Ctrl+S wrote the other tab's file too"
keys ctrl+shift+Tab
wait_for current_is 'a\.c' || fail "Ctrl+Shift+Tab did not switch back"
keys alt+Next
wait_for current_is 'b\.py' || fail "Alt+PageDown did not switch"
keys alt+Prior
wait_for current_is 'a\.c' || fail "Alt+PageUp did not switch"
type_text "Y"
keys ctrl+s
wait_for_file "$e2e_tmp/a.c" $'Yint a;\n'
[ "$(cat "$e2e_tmp/b.py")" = "Xb = 1" ] || fail "the second file changed with the first"

# The document list: type part of a name, Enter switches; Escape leaves the tab as it was.
list_shown() { xdotool search --onlyvisible --name '^Documents$' >/dev/null 2>&1; }
list_gone() { ! list_shown; }
keys ctrl+shift+o
wait_for list_shown || fail "Ctrl+Shift+O showed no document list"
type_text "b.p"
keys Return
wait_for list_gone || fail "Enter left the document list open"
wait_for current_is 'b\.py' || fail "the document list did not switch"
keys ctrl+shift+o
wait_for list_shown || fail "the document list did not come back"
keys Escape
wait_for list_gone || fail "Escape left the document list open"
keys ctrl+Tab
wait_for current_is 'a\.c' || fail "the keyboard did not come back after the list"

# Exit with nothing unsaved; the next start without names has both tabs again, a.c current.
keys ctrl+q
wait "$app_pid" 2>/dev/null || true
app_pid=""
start_quillet
wait_for current_is 'a\.c' || fail "the session did not come back: $(cat "$e2e_tmp/quillet.log")"
keys ctrl+Tab
wait_for current_is 'b\.py' || fail "the session lost the second tab"
# Ctrl+W closes the current tab (nothing unsaved: no question); the other one is left.
keys ctrl+w
wait_for current_is 'a\.c' || fail "Ctrl+W did not close the tab"
echo "tabs: ok"
