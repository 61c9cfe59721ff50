#!/usr/bin/env bash
# Types into a named file and, in a second run, into a text never saved; each run is killed with
# SIGKILL once its journal holds the typing. A third run offers both in its bar: Recover gives the
# named file's text exactly (saved with Ctrl+S) and then the never-saved text.
source "$(dirname "$0")/lib.sh"
command -v python3 >/dev/null || { echo "skipped: python3 not installed"; exit 77; }
start_x
here=$(cd "$(dirname "$0")" && pwd)
journals="$XDG_STATE_HOME/quillet/recovery"
export QUILLET_DEBUG_LOG="$e2e_tmp/debug.log"

# Whether the journal of process PID replays to exactly the bytes of EXPECTED.
journal_holds() {
  local pid=$1 expected=$2 journal
  journal=$(ls "$journals"/"$pid"-*.journal 2>/dev/null | tail -1)
  [ -n "$journal" ] || return 1
  python3 "$here/journal_text.py" "$journal" >"$e2e_tmp/replayed" 2>/dev/null || return 1
  printf '%s' "$expected" | cmp -s - "$e2e_tmp/replayed"
}
crash() {
  kill -9 "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

file="$e2e_tmp/named.txt"
printf 'alpha\nbeta\n' >"$file"
start_quillet "$file"
type_text "Hello"
keys Return
type_text "world"
named=$'Hello\nworldalpha\nbeta\n'
wait_for journal_holds "$app_pid" "$named" || fail "the journal does not hold the typing: $(od -c "$e2e_tmp/replayed" | head)"
crash

start_quillet
type_text "fresh text"
wait_for journal_holds "$app_pid" $'fresh text\n' || fail "the new text's journal does not hold the typing"
crash
[ "$(cat "$file")" = $'alpha\nbeta' ] || fail "the file changed without a save"

: >"$QUILLET_DEBUG_LOG"
start_quillet
wait_for grep -q 'recovery offered: Recovered unsaved changes of Untitled' "$QUILLET_DEBUG_LOG" ||
  fail "no offer for the never-saved text: $(cat "$QUILLET_DEBUG_LOG")"
grep -Eq 'recovery offered: Recovered unsaved changes of named.txt \(saved [0-9]{2}:[0-9]{2}, 12 edits later\)' "$QUILLET_DEBUG_LOG" ||
  fail "no offer for named.txt: $(cat "$QUILLET_DEBUG_LOG")"
[ -n "${E2E_SHOTS:-}" ] && { mkdir -p "$E2E_SHOTS"; shot "$E2E_SHOTS/recovery-bar.png"; }

keys alt+r
# The button's mnemonic clicks it a moment later: the text is in once this run's journal has it.
wait_for journal_holds "$app_pid" "$named" || fail "the named file's text was not recovered"
[ -n "${E2E_SHOTS:-}" ] && shot "$E2E_SHOTS/recovery-named.png"
keys ctrl+s
wait_for_file "$file" "$named"
keys alt+r
wait_for journal_holds "$app_pid" $'fresh text\n' || fail "the never-saved text was not recovered"
[ -n "${E2E_SHOTS:-}" ] && shot "$E2E_SHOTS/recovery-after.png"
echo "recovery after kill -9: ok"
