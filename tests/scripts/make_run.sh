#!/usr/bin/env bash
# `make run` builds the program alone; `make test` builds everything before it tests.
set -euo pipefail
root=${1:?usage: make_run.sh SOURCE_FOLDER}
fail() { echo "FAIL: $*" >&2; exit 1; }
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
# -n prints the commands without running them.
builds_of() { make -n -C "$root" "$1" BUILD="$build" JOBS=2 | grep "cmake --build $build" || true; }

run=$(builds_of run)
[ "$(printf '%s\n' "$run" | grep -c .)" = 1 ] || fail "make run builds $(printf '%s\n' "$run" | grep -c .) times: $run"
[[ "$run" == *"--target quillet"* ]] || fail "make run builds more than the program: $run"
make -n -C "$root" run BUILD="$build" | grep -q "^./$build/app/quillet\|$build/app/quillet" || fail "make run starts no program"

test=$(builds_of test)
[ -n "$test" ] && [[ "$test" != *"--target"* ]] || fail "make test does not build everything: $test"
echo "make run: ok"
