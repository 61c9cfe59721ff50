# Terminal steps of the Run scenarios, sourced after lib.sh: find the terminal Run opened, read
# what it shows through its selection, close it with Enter. Needs the real xterm and xclip.
command -v xterm >/dev/null || { echo "skipped: xterm not installed"; exit 77; }
command -v xclip >/dev/null || { echo "skipped: xclip not installed"; exit 77; }

# Three clicks select everything the terminal holds, so its selection is what it shows. The
# terminal reads this file from its environment, which it has from the editor.
printf '*on3Clicks: all\n' >"$e2e_tmp/terminal.resources"
export XENVIRONMENT="$e2e_tmp/terminal.resources"

# Sets $term to a visible terminal window; fails while there is none.
find_terminal() {
  term=$(xdotool search --onlyvisible --classname '^xterm$' 2>/dev/null | head -1)
  [ -n "$term" ]
}

terminal_exists() { xwininfo -id "$term" >/dev/null 2>&1; }
terminal_gone() { ! terminal_exists; }

# What the terminal $term shows, as text.
terminal_text() {
  xdotool mousemove --window "$term" 30 30 click --repeat 3 --delay 40 1
  xclip -o -selection primary 2>/dev/null || true
}

# Succeeds once the terminal shows TEXT.
terminal_shows() { terminal_text | grep -qF -- "$1"; }

# Waits for the runner's closing line, presses Enter in the terminal and waits until it is gone.
close_terminal() {
  wait_for terminal_shows "press Enter to close" ||
    fail "the terminal does not show its closing line; it shows: $(terminal_text)"
  xdotool windowfocus --sync "$term"
  xdotool key --clearmodifiers Return
  wait_for terminal_gone || fail "Enter did not close the terminal"
}
