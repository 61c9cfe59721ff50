#!/usr/bin/env bash
# The distribution's C language server in the real window: an undeclared name gets a wavy
# underline in the error colour, F12 on a call goes to the function's definition (typing there
# changes that line, as the saved file shows), and completion after "str" offers strlen once
# <string.h> is included. Skipped where clangd is not installed.
source "$(dirname "$0")/lib.sh"
command -v clangd >/dev/null || { echo "skipped: clangd not installed"; exit 77; }
need_screenshots
unset QUILLET_LANGUAGE_SERVERS # the default table: clangd for C
start_x
project="$e2e_tmp/project"
mkdir -p "$project/.git"
file="$project/main.c"
printf '%s\n' '#include <string.h>' 'int helper(int a) {' '    return a + 1;' '}' \
  'int main(void) {' '    int r = helper(2);' '    return r + undeclared_name;' '}' >"$file"
start_quillet "$file"

# The error colour of the underline (TSynEditMarkupDiagnostics' default for errors).
underline_shown() {
  shot "$shots/language_server.png"
  [ "$(colour_pixels "$shots/language_server.png" '#E01010')" -gt 15 ]
}
wait_for underline_shown || wait_for underline_shown || fail "no underline under the undeclared name"
echo "diagnostic: ok"

# F12 on "helper" in main goes to its definition on line 2; typed text lands there.
keys ctrl+Home Down Down Down Down Down Home
for _ in $(seq 12); do keys Right; done
keys F12
# The jump arrives from the server: type only once the caret left line 6 (the status bar's
# line field is not read here; a probe character shows where the caret is and is taken back).
caret_on_definition() {
  keys X ctrl+s
  local on2
  on2=$(sed -n 2p "$file")
  keys BackSpace
  [ "$on2" = "int X""helper(int a) {" ]
}
wait_for caret_on_definition || fail "F12 did not reach the definition: $(cat "$file")"
keys Alt+Left ctrl+s
wait_for_file "$file" "$(printf '%s\n' '#include <string.h>' 'int helper(int a) {' '    return a + 1;' '}' \
  'int main(void) {' '    int r = helper(2);' '    return r + undeclared_name;' '}')"$'\n'
echo "definition: ok"

# Completion: a new line in main, "str", the popup (a second visible window of the program).
keys ctrl+Home Down Down Down Down Down End Return
type_text "str"
popup_shown() { [ "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)" -gt 1 ]; }
wait_for popup_shown || wait_for popup_shown || fail "no completion popup after str"
shot "$shots/language_server_completion.png"
type_text "le"
keys Return ctrl+s
strlen_inserted() { grep -q '^ *strlen' "$file"; }
wait_for strlen_inserted || fail "strlen was not inserted: $(cat "$file")"
echo "completion: ok"
echo "language server: ok"
