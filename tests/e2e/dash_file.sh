#!/usr/bin/env bash
# File names that look like options of Qt's open as files, with or without "--" before them, and
# save; a second file argument is ignored. Qt would take "-platform offscreen" and show no window
# at all, "-style" and "-reverse" would open nothing.
source "$(dirname "$0")/lib.sh"
start_x
cd "$e2e_tmp"
printf 'other\n' >"second.txt"

stop_quillet() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

# NAME ARGUMENTS...: starts Quillet with ARGUMENTS, types into the file NAME and saves it.
opens_and_saves() {
  local name=$1
  shift
  printf 'text\n' >"./$name"
  start_quillet "$@"
  type_text "a"
  keys ctrl+s
  wait_for_file "$e2e_tmp/$name" $'atext\n'
  stop_quillet
  echo "dash file $name ($*): ok"
}

opens_and_saves -reverse -- -reverse second.txt
opens_and_saves -reverse -reverse second.txt
opens_and_saves -style -style second.txt
opens_and_saves -platform -platform offscreen
cmp -s second.txt <(printf 'other\n') || fail "the second file changed"
[ ! -e offscreen ] || fail "a file named by the second argument was written"
