#!/usr/bin/env bash
# A file over the journal's copy limit: its journal holds the typing but not the text, and Recover
# after kill -9 rebuilds it from the file; when the file changed meanwhile, the offer says the
# changes cannot be rebuilt, and Recover changes neither the file nor the journal.
source "$(dirname "$0")/lib.sh"
command -v python3 >/dev/null || { echo "skipped: python3 not installed"; exit 77; }
start_x
here=$(cd "$(dirname "$0")" && pwd)
journals="$XDG_STATE_HOME/quillet/recovery"
export QUILLET_DEBUG_LOG="$e2e_tmp/debug.log"

file="$e2e_tmp/large.txt"
expected="$e2e_tmp/expected.txt"
python3 - "$file" "$expected" <<'PY'
import sys
text = b"".join(b"line %06d of a text too large to copy on a keystroke, padded out to a hundred bytes....\n" % i
               for i in range(100000))
open(sys.argv[1], "wb").write(text)
open(sys.argv[2], "wb").write(b"Hi" + text)
PY

journal_of() { ls "$journals"/"$1"-*.journal 2>/dev/null | tail -1; }
# The journal of PID replays (onto the file) to the bytes of EXPECTED.
journal_replays() {
  local journal
  journal=$(journal_of "$1")
  [ -n "$journal" ] && python3 "$here/journal_text.py" "$journal" >"$e2e_tmp/replayed" 2>/dev/null &&
    cmp -s "$2" "$e2e_tmp/replayed"
}
crash() {
  kill -9 "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

start_quillet "$file"
type_text "Hi"
wait_for journal_replays "$app_pid" "$expected" || fail "the journal does not replay to the typing on the file"
size=$(stat -c %s "$(journal_of "$app_pid")")
[ "$size" -lt 4096 ] || fail "the journal holds $size bytes: the text was copied"
crash

: >"$QUILLET_DEBUG_LOG"
start_quillet
wait_for grep -q 'recovery offered: Recovered unsaved changes of large.txt' "$QUILLET_DEBUG_LOG" ||
  fail "no offer for large.txt: $(cat "$QUILLET_DEBUG_LOG")"
keys alt+r
# The button's mnemonic clicks it a moment later: the text is in once this run's journal has it.
wait_for journal_replays "$app_pid" "$expected" || fail "the text was not recovered"
keys ctrl+s
wait_for cmp -s "$file" "$expected" || fail "Recover and Save did not give the typed text"
crash

# Typing again, then another program changes the file before the next start.
start_quillet "$file"
type_text "Lost"
printf 'Lost' | cat - "$file" >"$e2e_tmp/lost.txt"
wait_for journal_replays "$app_pid" "$e2e_tmp/lost.txt" || fail "the journal does not hold the second typing"
crash
journal=$(ls "$journals"/*.journal | tail -1)
cp "$journal" "$e2e_tmp/journal-before"
printf 'changed by another program\n' >>"$file"
cp "$file" "$e2e_tmp/changed"

: >"$QUILLET_DEBUG_LOG"
start_quillet
wait_for grep -q 'recovery offered: .*large.txt changed on disk since; its unsaved changes cannot be rebuilt' "$QUILLET_DEBUG_LOG" ||
  fail "the offer does not say the file changed: $(cat "$QUILLET_DEBUG_LOG")"
keys alt+r
wait_for grep -q 'not recovered: large.txt changed on disk since' "$QUILLET_DEBUG_LOG" || fail "Recover did not refuse"
[ -n "${E2E_SHOTS:-}" ] && { mkdir -p "$E2E_SHOTS"; shot "$E2E_SHOTS/recovery-large-changed.png"; }
cmp -s "$file" "$e2e_tmp/changed" || fail "the changed file was written"
cmp -s "$journal" "$e2e_tmp/journal-before" || fail "the journal was touched"
echo "recovery of a large file: ok"
