#!/usr/bin/env bash
# Ctrl+V while the program that owns the clipboard is stopped: the paste waits out the toolkit's
# timeout for the first request once, asks nothing more and leaves the text as it was; when the
# owner runs again the same keys paste. Three unanswered requests would hold the window about
# three times as long, so the paste must be over well before two timeouts have passed.
source "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || { echo "skipped: xclip not installed"; exit 77; }

owner_pid=""
trap '[ -n "$owner_pid" ] && { kill -CONT "$owner_pid"; kill "$owner_pid"; } 2>/dev/null; e2e_cleanup' EXIT

timeout_s=5     # the toolkit's wait for an answer on X11
limit_s=9       # one wait plus room for a loaded machine; two would be 10

start_x
file="$e2e_tmp/paste.txt"
printf 'abc\n' >"$file"
start_quillet "$file"

printf 'XYZ' >"$e2e_tmp/offered"
xclip -selection clipboard -i -quiet "$e2e_tmp/offered" >/dev/null 2>&1 &
owner_pid=$!
clipboard_offered() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = XYZ ]; }
wait_for clipboard_offered || fail "xclip did not take the clipboard"
kill -STOP "$owner_pid"

# The keys after Ctrl+V wait in the queue until the paste gives up; the save shows when it has.
start=$EPOCHREALTIME
keys End ctrl+v z ctrl+s
saved() { cmp -s "$file" <(printf 'abcz\n'); }
deadline=$((SECONDS + 40))
until saved; do
  [ $SECONDS -lt $deadline ] || fail "no save after the paste: $(od -c "$file" | head -3)"
  sleep 0.05
done
elapsed_ms=$(( (${EPOCHREALTIME/./} - ${start/./}) / 1000 ))
[ "$elapsed_ms" -lt $((limit_s * 1000)) ] ||
  fail "the paste held the window ${elapsed_ms} ms: more than one ${timeout_s} s wait"
echo "paste from a stopped owner gives up after one wait: ok (${elapsed_ms} ms, text unchanged)"

kill -CONT "$owner_pid"
keys ctrl+v ctrl+s
wait_for_file "$file" $'abczXYZ\n'
echo "the same paste works once the owner runs: ok"
