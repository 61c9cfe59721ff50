#!/usr/bin/env bash
# In the real window: files without a table extension are recognised by their name or their
# first line. A "#!/bin/bash" script named "deploy", a Makefile and FOO.PY show coloured tokens;
# the same text without its "#!" line stays plain. Screenshots (recognition-*.png) are left in
# $E2E_SHOTS when it is set: look at them.
source "$(dirname "$0")/lib.sh"
need_screenshots
E2E_SHOT="$shots/failed.png"

start_x
body='if [ -n "$1" ]; then
  for name in one two three; do
    echo "building $name" # a comment
  done
fi
export PATH="/opt/bin:$PATH"
'
printf '#!/bin/bash -e\n%s' "$body" >"$e2e_tmp/deploy"
printf '# no interpreter line\n%s' "$body" >"$e2e_tmp/plain"
printf 'CC = cc\n\nall: main.o\n\t$(CC) -o app main.o # link\n\nclean:\n\trm -f app *.o\n' >"$e2e_tmp/Makefile"
printf 'import os\n\ndef main():\n    """Say it."""\n    return os.getcwd()  # here\n' >"$e2e_tmp/FOO.PY"

# Saturated pixels of the text area (the window without its menu, tool bar and status bar), in
# parts of 100000: coloured tokens.
saturated() {
  convert "$1" -alpha off -gravity North -chop 0x70 -gravity South -chop 0x40 -colorspace HSL -channel G -separate +channel -threshold 40% \
    -format '%[fx:round(mean*100000)]' info:
}
# Dark pixels of the text area, in parts of 100000: the text, once it is painted.
dark() {
  convert "$1" -alpha off -gravity North -chop 0x70 -gravity South -chop 0x40 -colorspace Gray -threshold 30% -negate -format '%[fx:round(mean*100000)]' info:
}
painted() { [ "$(dark "$1")" -gt "$2" ]; }
coloured() { [ "$(saturated "$1")" -gt "$2" ]; }
export -f saturated dark painted coloured

# Opens NAME and takes shots until "CHECK SHOT LIMIT" holds.
shoot_until() {
  local name=$1 check=$2 limit=$3 out="$shots/recognition-$1.png"
  start_quillet "$e2e_tmp/$name"
  wait_for bash -c "import -window '$window' '$out' 2>/dev/null && $check '$out' $limit" ||
    fail "$name: $check over $limit never held ($(saturated "$out") saturated, $(dark "$out") dark pixels)"
  kill "$app_pid" && wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

# An empty window, then the plain text painted: its colour is the floor.
start_quillet
wait_for bash -c "import -window '$window' '$shots/recognition-empty.png' 2>/dev/null"
kill "$app_pid" && wait "$app_pid" 2>/dev/null || true
app_pid=""
empty_dark=$(dark "$shots/recognition-empty.png")
shoot_until plain painted $((empty_dark + 40))
plain=$(saturated "$shots/recognition-plain.png")
for name in deploy Makefile FOO.PY; do
  shoot_until "$name" coloured $((plain + 20))
done
echo "recognised: deploy, Makefile and FOO.PY highlighted; plain text $plain saturated pixels"
