#!/usr/bin/env bash
# Another program changes the open file: with unsaved edits the bar offers Reload, which shows
# the new text; Ctrl+S over a changed file asks first, and Escape writes nothing; a name swapped
# for a symbolic link to another file between open and save is not written through unasked.
source "$(dirname "$0")/lib.sh"
command -v python3 >/dev/null || { echo "skipped: python3 not installed"; exit 77; }
start_x
here=$(cd "$(dirname "$0")" && pwd)
journals="$XDG_STATE_HOME/quillet/recovery"
export QUILLET_DEBUG_LOG="$e2e_tmp/debug.log"

journal_holds() {
  local journal
  journal=$(ls -t "$journals"/"$app_pid"-*.journal 2>/dev/null | head -1)
  [ -n "$journal" ] || return 1
  python3 "$here/journal_text.py" "$journal" >"$e2e_tmp/replayed" 2>/dev/null || return 1
  printf '%s' "$1" | cmp -s - "$e2e_tmp/replayed"
}
# The question box: a second visible window of the program; it gets the keyboard.
question_window() {
  xdotool search --onlyvisible --name '^Quillet$' 2>/dev/null | grep -vx "$window" | head -1
}
question_open() { [ -n "$(question_window)" ]; }
question_closed() { [ -z "$(question_window)" ]; }
answer_question() {
  local box
  wait_for question_open || fail "no question before the save"
  box=$(question_window)
  [ -n "${E2E_SHOTS:-}" ] && shot "$E2E_SHOTS/file-changed-question.png"
  xdotool windowfocus --sync "$box"
  keys "$1"
  wait_for question_closed || fail "the question stayed open"
}

file="$e2e_tmp/watched.txt"
printf 'one\n' >"$file"
start_quillet "$file"
type_text "E"
wait_for journal_holds $'Eone\n' || fail "the edit did not arrive"
echo x >>"$file"
wait_for grep -q 'file changed on disk: watched.txt' "$QUILLET_DEBUG_LOG" || fail "no bar for the changed file"
[ -n "${E2E_SHOTS:-}" ] && { mkdir -p "$E2E_SHOTS"; shot "$E2E_SHOTS/file-changed-bar.png"; }
keys alt+l
# The button's mnemonic clicks it a moment later; then the next key lands in the new text,
# where the caret stayed.
wait_for grep -q "reloaded: $file" "$QUILLET_DEBUG_LOG" || fail "Reload did nothing"
type_text "Z"
wait_for journal_holds $'oZne\nx\n' || fail "Reload did not show the new text: $(od -c "$e2e_tmp/replayed" | head)"

# Unsaved edits and another change: Ctrl+S asks, Escape writes nothing.
echo y >>"$file"
# A function, so that each try counts again.
bars_shown() { [ "$(grep -c 'file changed on disk: watched.txt' "$QUILLET_DEBUG_LOG")" -ge "$1" ]; }
wait_for bars_shown 2 || fail "no bar for the second change"
keys ctrl+s
answer_question Escape
[ "$(cat "$file")" = $'one\nx\ny' ] || fail "the save wrote over the changed file unasked: $(cat "$file")"

# The name swapped for a link to another file between open and save.
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""
other="$e2e_tmp/other.txt"
victim="$e2e_tmp/victim.txt"
printf 'draft\n' >"$other"
printf 'precious\n' >"$victim"
start_quillet "$other"
type_text "Q"
wait_for journal_holds $'Qdraft\n' || fail "the edit did not arrive"
rm "$other"
ln -s "$victim" "$other"
keys ctrl+s
answer_question Escape
[ "$(cat "$victim")" = precious ] || fail "the save wrote through the swapped link"
[ -L "$other" ] || fail "the link was replaced"
echo "file changed on disk: ok"
