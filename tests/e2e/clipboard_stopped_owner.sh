#!/usr/bin/env bash
# Ctrl+V or a middle click while the program that owns the clipboard or the primary selection is
# stopped: the window goes on (keys typed after it are handled while the paste waits), the paste
# gives up after one wait of the toolkit's timeout, leaves the text as it was and says so; an
# owner that answers late gets its text pasted, at the caret of that moment for Ctrl+V, at the
# place clicked for the middle button.
#
# Every step waits on what the window shows or logs, never on a save made while a paste waits:
# a save syncs the disk, which on a loaded machine can outlast the owner's whole wait.
source "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || { echo "skipped: xclip not installed"; exit 77; }

owners=()
# Owners that lost their selection have ended already.
trap 'for p in ${owners[@]+"${owners[@]}"}; do { kill -CONT "$p" && kill "$p"; } 2>/dev/null || true; done; e2e_cleanup' EXIT

timeout_ms=5000 # the toolkit's wait for an answer on X11
give_up_ms=9000 # one wait with room for a loaded machine; a second would end after 10000

ms_since() { echo $(( (${EPOCHREALTIME/./} - ${1/./}) / 1000 )); }
# Waits up to 40 s (longer than wait_for: a paste may wait for the owner meanwhile).
wait_long() {
  local deadline=$((SECONDS + 40))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

start_x
# A short first line for the keys, then lines of x's wider than the window: a middle click in the
# middle of the window lands inside one of them.
file="$e2e_tmp/paste.txt"
line=$(printf 'x%.0s' {1..300})
{
  echo abc
  for ((i = 0; i < 40; ++i)); do echo "$line"; done
} >"$file"
tail -n +2 "$file" >"$e2e_tmp/x_lines"
export QUILLET_DEBUG_LOG="$e2e_tmp/debug.log"
start_quillet "$file"
eval "$(xdotool getwindowgeometry --shell "$window")"

log_count() { local n; n=$(grep -c "$1" "$QUILLET_DEBUG_LOG" 2>/dev/null) || true; echo "${n:-0}"; }
gave_ups() { log_count "did not answer"; }
# The first line is $1 and the lines of x's are as they were.
file_is() { cmp -s "$file" <(printf '%s\n' "$1"; cat "$e2e_tmp/x_lines"); }
file_dump() { head -c 200 "$file" | od -c | head -4; }
# The caption marks typed text that is not saved yet.
unsaved() { [[ $(xdotool getwindowname "$window") == "• "* ]]; }
saved() { ! unsaved; }
save() { keys ctrl+s; wait_for saved || fail "the save did not clear the caption's mark"; }

# Starts xclip as the owner of selection $1 offering $2 and waits until it serves it.
owner_pid=""
start_owner() {
  local selection=$1 text=$2
  printf '%s' "$text" >"$e2e_tmp/offered_$selection"
  xclip -selection "$selection" -i -quiet "$e2e_tmp/offered_$selection" >/dev/null 2>&1 &
  owner_pid=$!
  owners+=("$owner_pid")
  offered() { [ "$(xclip -o -selection "$selection" 2>/dev/null)" = "$text" ]; }
  wait_for offered || fail "xclip did not take the $selection selection"
}
start_stopped_owner() { start_owner "$@"; kill -STOP "$owner_pid"; }

# Asks for a paste (step $1: it returns once the paste waits), lets the owner run and waits until
# $2 holds. Where the machine was slower than the owner's wait, the paste gave up before the
# owner ran: that try tells nothing, so the owner is stopped again and the step made again.
late_answer() {
  local step=$1 shows=$2 try before
  for try in 1 2 3; do
    before=$(gave_ups)
    "$step"
    kill -CONT "$owner_pid"
    settled() { "$shows" || [ "$(gave_ups)" -gt "$before" ]; }
    wait_long settled || fail "the late answer was not pasted: $(file_dump)"
    "$shows" && return 0
    echo "the paste gave up before the owner ran (a slow machine): once more"
    kill -STOP "$owner_pid"
  done
  fail "the paste gave up before the owner ran, three times"
}

# After a paste asked at $1 (EPOCHREALTIME) while the owner is stopped, with keys typed after it:
# the keys are handled while it waits for the owner, then it gives up once and says so. $2 names
# the paste, $3 the log line of its wait; $4 and $5 are the counts of waits and give-ups before.
keys_go_on_then_gives_up() {
  local start=$1 what=$2 waiting=$3 waits_before=$4 gave_before=$5 elapsed
  waits_more() { [ "$(log_count "$waiting")" -gt "$waits_before" ]; }
  wait_for waits_more || fail "the $what did not wait for the owner"
  wait_for unsaved || fail "the keys typed after the $what were not handled"
  [ "$(gave_ups)" = "$gave_before" ] || fail "the keys after the $what waited until it gave up"
  echo "keys after a $what from a stopped owner are handled while it waits: ok ($(ms_since "$start") ms)"
  gave_up_more() { [ "$(gave_ups)" -gt "$gave_before" ]; }
  wait_long gave_up_more || fail "the $what never gave up"
  elapsed=$(ms_since "$start")
  [ "$elapsed" -lt "$give_up_ms" ] || fail "the $what gave up after ${elapsed} ms: more than one ${timeout_ms} ms wait"
  echo "the $what gives up after one wait: ok (${elapsed} ms)"
}

# ---- Ctrl+V, the clipboard's owner stopped
start_stopped_owner clipboard XYZ
start=$EPOCHREALTIME
keys End ctrl+v z
keys_go_on_then_gives_up "$start" "Ctrl+V" "waiting for the clipboard's owner" 0 0
save
file_is abcz || fail "the text changed: $(file_dump)"
echo "Ctrl+V without an answer leaves the text: ok"

# Asked while stopped, answering once it runs again: the text lands at the caret of that moment,
# after the key typed meanwhile.
ask_ctrl_v() {
  local waits; waits=$(log_count "waiting for the clipboard's owner")
  save
  keys ctrl+v v
  waits_more() { [ "$(log_count "waiting for the clipboard's owner")" -gt "$waits" ]; }
  wait_for waits_more || fail "Ctrl+V did not wait for the owner"
  wait_for unsaved || fail "the key after Ctrl+V was not handled"
}
ctrl_v_pasted() { keys ctrl+s; [[ $(head -1 "$file") =~ ^abczv+XYZ$ ]] && [ "$(tail -n +2 "$file")" = "$(cat "$e2e_tmp/x_lines")" ]; }
late_answer ask_ctrl_v ctrl_v_pasted
echo "a late answer to Ctrl+V is pasted at the caret: ok"
first=$(head -1 "$file")

# ---- the two are asked apart: while Ctrl+V waits for the stopped clipboard owner, a middle click
# pastes a running program's primary selection at once.
clipboard_owner=$owner_pid
start_owner primary RUN
kill -STOP "$clipboard_owner"
save
waits=$(log_count "waiting for the clipboard's owner")
gave=$(gave_ups)
keys ctrl+v
ctrl_v_waits() { [ "$(log_count "waiting for the clipboard's owner")" -gt "$waits" ]; }
wait_for ctrl_v_waits || fail "Ctrl+V did not wait for the owner"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2 - 40)) click 2
run_pasted() {
  keys ctrl+s
  [ "$(head -1 "$file")" = "$first" ] || return 1
  local changed
  changed=$(diff "$e2e_tmp/x_lines" <(tail -n +2 "$file") | grep '^>' | cut -c3- || true)
  [ "$(printf '%s\n' "$changed" | grep -c .)" = 1 ] && [[ $changed =~ ^x+RUNx+$ ]]
}
wait_for run_pasted || fail "the middle click did not paste from the running owner: $(file_dump)"
[ "$(gave_ups)" = "$gave" ] || fail "the middle click waited for the clipboard's stopped owner"
echo "a middle click pastes at once while Ctrl+V waits for another owner: ok"
gave_up_again() { [ "$(gave_ups)" -gt "$gave" ]; }
wait_long gave_up_again || fail "the waiting Ctrl+V never gave up"
tail -n +2 "$file" >"$e2e_tmp/x_lines" # the lines as they are now
keys ctrl+Home End                       # and the caret back at the end of the first line

# ---- the middle button, the primary selection's owner stopped
start_stopped_owner primary PRI
save
waits=$(log_count "waiting for the primary selection's owner")
gave=$(gave_ups)
start=$EPOCHREALTIME
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 2
keys q # at the caret, still at the end of the first line
keys_go_on_then_gives_up "$start" "middle click" "waiting for the primary selection's owner" "$waits" "$gave"
save
file_is "${first}q" || fail "the text changed: $(file_dump)"
echo "a middle click without an answer leaves the text: ok"
[ -n "${E2E_SHOTS:-}" ] && shot "$E2E_SHOTS/middle_click_no_answer.png"

# Answering late: the text lands where the click was, not at the caret, which a key typed
# meanwhile shows on the first line.
ask_middle_click() {
  local waits; waits=$(log_count "waiting for the primary selection's owner")
  save
  xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2 + 40)) click 2
  keys r
  waits_more() { [ "$(log_count "waiting for the primary selection's owner")" -gt "$waits" ]; }
  wait_for waits_more || fail "the middle click did not wait for the owner"
  wait_for unsaved || fail "the key after the middle click was not handled"
}
middle_click_pasted() {
  keys ctrl+s
  [[ $(head -1 "$file") =~ ^${first}qr+$ ]] || return 1
  local changed
  changed=$(diff <(cat "$e2e_tmp/x_lines") <(tail -n +2 "$file") | grep '^>' | cut -c3- || true)
  [ "$(printf '%s\n' "$changed" | grep -c .)" = 1 ] && [[ $changed =~ ^x+PRIx+$ ]] &&
    [ "${changed//PRI/}" = "$line" ]
}
late_answer ask_middle_click middle_click_pasted
echo "a late answer to a middle click is pasted where it clicked: ok"
