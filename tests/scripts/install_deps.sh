#!/usr/bin/env bash
# scripts/install-deps.sh with stand-ins for dpkg-query, apt-get, fuser and sudo: it says that it
# waits for the package lock, gives apt a lock timeout on update and install, tries update again
# while the package lists are locked (and only then), and asks for every package of its list.
set -euo pipefail
root=${1:?usage: install_deps.sh SOURCE_FOLDER}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$tmp/bin"
stand_in() { printf '#!/bin/sh\n%s\n' "$2" >"$tmp/bin/$1"; chmod +x "$tmp/bin/$1"; }
stand_in dpkg-query 'exit 1'   # nothing is installed
stand_in sudo 'exec "$@"'
stand_in fuser 'exit 1'        # nobody holds a lock file open
# apt-get logs its arguments; update fails with the lists lock the first LOCKED_UPDATES times, or
# with another error when OTHER_ERROR is set.
stand_in apt-get '
echo "$*" >>"$CALLS"
case " $* " in
  *" update "*)
    [ -z "${OTHER_ERROR:-}" ] || { echo "E: The repository is not signed." >&2; exit 100; }
    done=$(grep -c " update " "$CALLS")
    if [ "$done" -le "$LOCKED_UPDATES" ]; then
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
      exit 100
    fi ;;
esac'

# Runs install-deps; prints its exit status.
run() {
  : >"$tmp/calls"
  local status=0
  env PATH="$tmp/bin:$PATH" CALLS="$tmp/calls" INSTALL_DEPS_RETRY_PAUSE=0 "$@" \
    bash "$root/scripts/install-deps.sh" >"$tmp/out" 2>&1 || status=$?
  echo "$status"
}

# The lists locked twice, then free: waits, tries again, installs.
[ "$(run LOCKED_UPDATES=2)" = 0 ] || fail "install-deps failed: $(cat "$tmp/out")"
grep -q "^install-deps: waiting for the package lock" "$tmp/out" ||
  fail "install-deps did not say that it waits for the lock: $(cat "$tmp/out")"
[ "$(grep -c ' update ' "$tmp/calls")" = 3 ] || fail "update was not tried again: $(cat "$tmp/calls")"
[ "$(grep -c ' install ' "$tmp/calls")" = 1 ] || fail "install ran $(grep -c ' install ' "$tmp/calls") times"
while read -r call; do
  [[ " $call " == *" -o DPkg::Lock::Timeout="[0-9]* ]] || fail "apt-get $call waits for no lock"
done <"$tmp/calls"
for package in libuchardet-dev libeditorconfig-dev openbox x11-utils wmctrl; do
  grep ' install ' "$tmp/calls" | grep -qw -- "$package" || fail "$package is not installed"
done

# Locked past the deadline: fails without installing.
[ "$(run LOCKED_UPDATES=1000 INSTALL_DEPS_LOCK_WAIT=0)" != 0 ] || fail "a lock held past the deadline succeeded"
! grep -q ' install ' "$tmp/calls" || fail "installed although the lists stayed locked"

# Any other failure of update is not waited out.
[ "$(run LOCKED_UPDATES=0 OTHER_ERROR=1)" != 0 ] || fail "a failed update succeeded"
[ "$(grep -c ' update ' "$tmp/calls")" = 1 ] || fail "update was tried again after a failure that is no lock"
echo "install-deps: ok"
