#!/usr/bin/env bash
# Zoom chords in the real window type nothing and are kept; Ctrl+comma opens the Preferences
# window; the next start finds the zoom and the file in Open Recent's list.
source "$(dirname "$0")/lib.sh"
start_x
file="$e2e_tmp/notes.txt"
printf 'x\n' >"$file"
conf="$XDG_CONFIG_HOME/quillet/quillet.conf"
start_quillet "$file"
keys ctrl+equal ctrl+plus ctrl+KP_Add ctrl+minus ctrl+0 ctrl+equal
type_text "y"
keys ctrl+s
wait_for_file "$file" $'yx\n'
wait_for grep -q '^zoom=1$' "$conf" || fail "the zoom was not kept: $(cat "$conf" 2>&1)"
keys ctrl+comma
wait_for xdotool search --onlyvisible --name '^Preferences$' >/dev/null || fail "no Preferences window"
keys Escape
wait_for bash -c "! xdotool search --onlyvisible --name '^Preferences\$' >/dev/null" || fail "Escape left Preferences open"
# The focus may take a moment to come back from the closed window: Ctrl+Q until Quillet is gone.
# Save keeps the text marked modified, so Return answers OK to the question about unsaved work.
quit_quillet() {
  xdotool windowfocus --sync "$window" 2>/dev/null && keys ctrl+q 2>/dev/null && keys Return 2>/dev/null
  local state
  state=$(ps -o stat= -p "$app_pid" || true)
  [ -z "$state" ] || [[ $state == Z* ]]
}
wait_for quit_quillet || fail "Quillet did not end"
wait "$app_pid" || fail "Quillet ended with status $?"
app_pid=""
grep -q "^files=1:$file\$" "$conf" || fail "the file is not among the recent ones: $(cat "$conf")"
grep -q '^geometry=' "$conf" || fail "the window's geometry was not kept"
echo "zoom, Preferences, recent file: ok"
