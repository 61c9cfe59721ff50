#!/usr/bin/env bash
# With auto-close and smart indent turned on in the settings, typing a C function in the real
# window closes its brackets, indents its body and dedents its closing brace; the saved bytes
# show it.
source "$(dirname "$0")/lib.sh"
start_x
file="$e2e_tmp/f.c"
printf '\n' >"$file"
mkdir -p "$XDG_CONFIG_HOME/quillet"
printf '[editor]\nautoClose=true\nsmartIndent=true\n' >"$XDG_CONFIG_HOME/quillet/quillet.conf"
start_quillet "$file"
# "(" brings ")", which the typed ")" steps over; "{" Enter leaves "}" on its own line, which
# this text replaces; "x = \"(\";" has no pair inside its string.
type_text 'int f(void) {'
keys Delete Return
type_text 'x = "('
keys Delete
type_text '";'
keys Return
type_text '}'
# $E2E_SHOTS, when set, keeps a picture of the typed text.
[ -n "${E2E_SHOTS:-}" ] && mkdir -p "$E2E_SHOTS" && shot "$E2E_SHOTS/typing_aids.png"
keys ctrl+s
wait_for_file "$file" $'int f(void) {\n  x = "(";\n}\n' ||
  fail "saved: $(od -c "$file" | head)"
echo "auto-close and smart indent in the window: ok"
