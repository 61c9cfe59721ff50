#!/usr/bin/env bash
# Opens a Latin-1 file with CR LF line ends, types a word on its second line and saves with
# Ctrl+S: only that line's bytes change, still Latin-1 and CR LF; the status bar shows
# "ISO-8859-1", "no BOM" and "CR LF" (read through QUILLET_STATUS_FILE; screenshots are left in
# $E2E_SHOTS when that is set). The line-ending field's menu then converts the text to LF.
source "$(dirname "$0")/lib.sh"
start_x
file="$e2e_tmp/latin.txt"
printf 'Le caf\xe9 de la gare est tr\xe8s anim\xe9.\r\nNa\xefve fa\xe7ade, d\xe9j\xe0 vu \xe0 No\xebl.\r\nFin.\r\n' >"$file"
export QUILLET_STATUS_FILE="$e2e_tmp/status"
start_quillet "$file"
status_is() { [ "$(cat "$QUILLET_STATUS_FILE" 2>/dev/null)" = "$1" ]; }
wait_for status_is $'ISO-8859-1\tno BOM\tCR LF' ||
  fail "status bar shows '$(cat "$QUILLET_STATUS_FILE" 2>/dev/null)'"
if [ -n "${E2E_SHOTS:-}" ]; then mkdir -p "$E2E_SHOTS"; shot "$E2E_SHOTS/file_format.png"; fi

keys ctrl+Home Down
type_text "Une "
keys ctrl+s
wait_for_file "$file" $'Le caf\xe9 de la gare est tr\xe8s anim\xe9.\r\nUne Na\xefve fa\xe7ade, d\xe9j\xe0 vu \xe0 No\xebl.\r\nFin.\r\n'
status_is $'ISO-8859-1\tno BOM\tCR LF' || fail "after saving the status bar shows '$(cat "$QUILLET_STATUS_FILE")'"

# A click on the line-ending field offers the conversions; the first is LF.
eval "$(xdotool getwindowgeometry --shell "$window")"
visible_windows() { xdotool search --onlyvisible --classname quillet 2>/dev/null | wc -l; }
windows_before=$(visible_windows)
xdotool mousemove --window "$window" $((WIDTH - 30)) $((HEIGHT - 12)) click 1
menu_open() { [ "$(visible_windows)" -gt "$windows_before" ]; }
wait_for menu_open || fail "no menu opened on the line-ending field"
if [ -n "${E2E_SHOTS:-}" ]; then shot "$E2E_SHOTS/file_format_menu.png"; fi
keys Down Return
wait_for status_is $'ISO-8859-1\tno BOM\tLF' || fail "converting shows '$(cat "$QUILLET_STATUS_FILE")'"
keys ctrl+s
wait_for_file "$file" $'Le caf\xe9 de la gare est tr\xe8s anim\xe9.\nUne Na\xefve fa\xe7ade, d\xe9j\xe0 vu \xe0 No\xebl.\nFin.\n'
echo "latin-1 with CR LF: only the edited line changed"
