# Shared steps of the end-to-end scenarios: a private virtual X server, the real Quillet window,
# keys typed with xdotool, and waits with deadlines instead of fixed sleeps.
# A scenario sources this file with QUILLET_BIN set (ctest passes the built program).
set -euo pipefail

e2e_tmp=$(mktemp -d)
export XDG_CONFIG_HOME="$e2e_tmp/config" # never the user's settings; each scenario starts from none
xvfb_pid=""
app_pid=""
e2e_cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$e2e_tmp"
}
trap e2e_cleanup EXIT
# Recovery journals of the runs here stay private to the scenario.
export XDG_STATE_HOME="$e2e_tmp/state"
# No language server starts unless a scenario asks for one (it unsets this or names its own).
export QUILLET_LANGUAGE_SERVERS="${QUILLET_LANGUAGE_SERVERS-[]}"

fail() { echo "FAIL: $*" >&2; [ -n "${E2E_SHOT:-}" ] && shot "$E2E_SHOT"; exit 1; }

# Skips (ctest counts exit 77 as skipped) where the virtual X server or xdotool is missing.
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool not installed"; exit 77; }
done
[ -x "${QUILLET_BIN:-}" ] || { echo "QUILLET_BIN does not name the program" >&2; exit 1; }

# Starts Xvfb on a free display it picks itself and waits until it accepts clients. The window
# opens at 60 % of the screen, which leaves room for the thirty lines the scenarios show.
start_x() {
  mkfifo "$e2e_tmp/displayfd"
  Xvfb -displayfd 3 -noreset -screen 0 1600x1000x24 -nolisten tcp 3>"$e2e_tmp/displayfd" \
    >"$e2e_tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local display=""
  read -r -t 20 display <"$e2e_tmp/displayfd" || fail "Xvfb did not start: $(cat "$e2e_tmp/xvfb.log")"
  export DISPLAY=":$display"
  export QT_QPA_PLATFORM=xcb
  # A runtime folder of the scenario's own: the list of open windows there (their cascade) is
  # not shared with scenarios running at the same time.
  export XDG_RUNTIME_DIR="$e2e_tmp/runtime"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORMTHEME
}

# Starts Quillet with the given arguments, waits for its window and gives it the keyboard focus
# (there is no window manager to do that).
start_quillet() {
  "$QUILLET_BIN" "$@" >"$e2e_tmp/quillet.log" 2>&1 &
  app_pid=$!
  # Every caption of the main window ends in " — Quillet" ("Untitled — Quillet", "notes.txt — ~ — Quillet").
  window=$(timeout 20 xdotool search --sync --onlyvisible --name ' — Quillet$' | head -1) ||
    fail "no Quillet window appeared: $(cat "$e2e_tmp/quillet.log")"
  xdotool windowfocus --sync "$window"
}

keys() { xdotool key --clearmodifiers --delay 20 "$@"; }
type_text() { xdotool type --clearmodifiers --delay 20 "$1"; }

# Waits up to 10 s until the command succeeds.
wait_for() {
  local deadline=$((SECONDS + 10))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

# Waits until FILE holds exactly the bytes of EXPECTED (a string).
wait_for_file() {
  local file=$1 expected=$2
  printf '%s' "$expected" >"$e2e_tmp/expected"
  wait_for cmp -s "$file" "$e2e_tmp/expected" ||
    fail "$file holds $(od -c "$file" | head -5), expected $(od -c "$e2e_tmp/expected" | head -5)"
}

# For scenarios that read the screen: skips without ImageMagick and sets up $shots, where the
# screenshots go ($E2E_SHOTS when set, so they outlive the run).
need_screenshots() {
  command -v convert >/dev/null && command -v import >/dev/null || { echo "skipped: ImageMagick not installed"; exit 77; }
  shots=${E2E_SHOTS:-$e2e_tmp}
  mkdir -p "$shots"
}

# Pixels of COLOUR in the image FILE; the fuzz takes in the cores of smoothed glyphs.
colour_pixels() {
  convert "$1" -alpha off -fuzz 10% -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:round(mean*w*h)]' info:
}

shot() { command -v import >/dev/null && import -window root "$1" 2>/dev/null || true; }

# For the scenarios of more than one Quillet process: starts the X server and, where openbox is
# installed, a window manager on it (its pid in wm_pid, empty without one); a second process the
# scenario keeps in new_pid is ended with it. Sets E2E_SHOT to "NAME_failed.png" under E2E_SHOTS
# and `socket` to the running window's single-instance socket.
start_x_with_wm() {
  local name=$1
  start_x
  wm_pid=""
  new_pid=""
  trap '[ -n "$new_pid" ] && kill "$new_pid" 2>/dev/null; [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null; e2e_cleanup' EXIT
  if command -v openbox >/dev/null; then
    openbox >"$e2e_tmp/openbox.log" 2>&1 &
    wm_pid=$!
    wait_for wm_ready || fail "openbox did not start: $(cat "$e2e_tmp/openbox.log")"
  fi
  shots=${E2E_SHOTS:-$e2e_tmp}
  mkdir -p "$shots"
  E2E_SHOT="$shots/${name}_failed.png"
  socket="$XDG_RUNTIME_DIR/quillet/instance-${DISPLAY//:/_}"
}
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# The visible Quillet main windows, one id a line, and how many there are.
windows() { xdotool search --onlyvisible --name ' — Quillet$' 2>/dev/null || true; }
window_count() { windows | wc -l; }
