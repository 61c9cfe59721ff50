#!/usr/bin/env bash
# Run on files whose names are shell commands, with the real terminal: Debian's
# x-terminal-emulator, and xterm itself where no x-terminal-emulator is on the search path. With
# the path box empty (the language's interpreter or the file itself runs) and with a program in
# it, the file reaches what runs as one verbatim argument and no command in its name runs: no
# marker file appears.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/terminal.bash"
start_x

work="$e2e_tmp/work"
bin="$e2e_tmp/bin"
mkdir "$work" "$bin"
# The program for the runs with a program: it writes its arguments, each ended by a NUL byte.
cat >"$bin/record" <<SCRIPT
#!/bin/sh
printf '%s\\0' "\$@" >"$e2e_tmp/seen.tmp"
mv "$e2e_tmp/seen.tmp" "$e2e_tmp/seen"
SCRIPT
chmod +x "$bin/record"
# Search path without x-terminal-emulator: the editor falls back to xterm. It also serves
# start_quillet, which runs with it.
plain="$e2e_tmp/plain-path"
mkdir "$plain"
for tool in xterm sh mv touch cat record timeout head xdotool; do ln -s "$(command -v "$tool" || echo "$bin/$tool")" "$plain/$tool"; done

names=(
  'x;touch PWN;.sh'
  'x$(touch PWN).sh'
  'x`touch PWN`.sh'
  "x';touch PWN;'.sh"
  'x";touch PWN;".sh'
  $'x\ntouch PWN\n.sh'
  'x|touch PWN.sh'
  'x&&touch PWN&&.sh'
  'x&touch PWN&.sh'
  'x>PWN.sh'
  '-x.sh'
  '--help'
  '-e'
  $'a b\t$(touch PWN) "q" \'s.sh'
)

markers() { find "$e2e_tmp" -name 'PWN*' | head -5; }
seen_or_marker() { [ -f "$e2e_tmp/seen" ] || [ -n "$(markers)" ]; }

# One run: F5 or the Run button (HOW) pressed in the window; the file, as an absolute name, must be the one argument
# that reaches what runs, and no marker may appear.
run_once() {
  local what=$1 expected=$2 how=$3
  rm -f "$e2e_tmp/seen"
  xdotool windowfocus --sync "$window"
  if [ "$how" = F5 ]; then keys F5; else xdotool mousemove --window "$window" 253 50 click 1; fi
  wait_for seen_or_marker || fail "$what: nothing ran: $(cat "$e2e_tmp/quillet.log")"
  [ -z "$(markers)" ] && find_terminal && close_terminal
  [ -z "$(markers)" ] || fail "$what: a command in the file name ran: $(markers)"
  printf '%s\0' "$expected" | cmp -s - "$e2e_tmp/seen" ||
    fail "$what: the program saw $(od -c "$e2e_tmp/seen" | head -3), expected $(printf '%q' "$expected")"
}

cd "$work"
for path in "$bin:$PATH" "$plain"; do
  for name in "${names[@]}"; do
    # Each file, run as a script, writes the name it was started by.
    printf '#!/bin/sh\nprintf "%%s\\0" "$0" >"%s/seen.tmp"\nmv "%s/seen.tmp" "%s/seen"\n' \
      "$e2e_tmp" "$e2e_tmp" "$e2e_tmp" >"$work/$name"
    [[ "$name" == *.sh ]] || chmod +x "$work/$name"

    PATH=$path start_quillet -- "$name"
    # F5 while the text has the keyboard.
    run_once "$(printf '%q' "$name") with the path box empty (PATH=$path)" "$work/$name" F5
    xdotool windowfocus --sync "$window"
    # The path box shares the Run button's row.
    xdotool mousemove --window "$window" 547 50 click 1
    type_text "record"
    run_once "$(printf '%q' "$name") run by a program (PATH=$path)" "$work/$name" button
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    rm -f "$work/$name"
  done
done
echo "run hostile names: ok"
