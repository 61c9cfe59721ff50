#!/usr/bin/env bash
# Ctrl+V while the program that owns the clipboard is stopped: the window goes on (keys typed
# after it arrive at once), the paste gives up after one wait of the toolkit's timeout, leaves
# the text as it was and says so; an owner that answers late gets its text pasted at the caret.
source "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || { echo "skipped: xclip not installed"; exit 77; }

owner_pid=""
trap '[ -n "$owner_pid" ] && { kill -CONT "$owner_pid"; kill "$owner_pid"; } 2>/dev/null; e2e_cleanup' EXIT

timeout_ms=5000 # the toolkit's wait for an answer on X11
# Bounds with room for a loaded machine: keys after Ctrl+V well within one wait, the give-up
# before a second one (three requests each waiting would take three).
responsive_ms=4000
give_up_ms=9000

ms_since() { echo $(( (${EPOCHREALTIME/./} - ${1/./}) / 1000 )); }
# Waits up to 40 s (longer than wait_for: a paste may wait for the owner meanwhile).
wait_long() {
  local deadline=$((SECONDS + 40))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}
file_is() { cmp -s "$file" <(printf '%s\n' "$1"); }

start_x
file="$e2e_tmp/paste.txt"
printf 'abc\n' >"$file"
export QUILLET_DEBUG_LOG="$e2e_tmp/debug.log"
start_quillet "$file"

printf 'XYZ' >"$e2e_tmp/offered"
xclip -selection clipboard -i -quiet "$e2e_tmp/offered" >/dev/null 2>&1 &
owner_pid=$!
clipboard_offered() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = XYZ ]; }
wait_for clipboard_offered || fail "xclip did not take the clipboard"
kill -STOP "$owner_pid"

start=$EPOCHREALTIME
keys End ctrl+v z ctrl+s
wait_long file_is abcz || fail "no save after the paste: $(od -c "$file" | head -3)"
elapsed=$(ms_since "$start")
[ "$elapsed" -lt "$responsive_ms" ] || fail "the window was held ${elapsed} ms by a paste from a stopped owner"
echo "keys after a paste from a stopped owner arrive at once: ok (${elapsed} ms)"

gave_up() { grep -q "did not answer" "$QUILLET_DEBUG_LOG" 2>/dev/null; }
wait_long gave_up || fail "the paste never gave up"
elapsed=$(ms_since "$start")
[ "$elapsed" -lt "$give_up_ms" ] || fail "the paste gave up after ${elapsed} ms: more than one ${timeout_ms} ms wait"
keys w ctrl+s
wait_for_file "$file" $'abczw\n'
echo "the paste gives up after one wait and leaves the text: ok (${elapsed} ms)"

# Asked while stopped, answering once it runs again: the text lands at the caret of that moment.
keys ctrl+v v ctrl+s
wait_for_file "$file" $'abczwv\n'
kill -CONT "$owner_pid"
pasted() { keys ctrl+s; file_is abczwvXYZ; }
wait_long pasted || fail "the late answer was not pasted: $(od -c "$file" | head -3)"
echo "a late answer is pasted at the caret: ok"
