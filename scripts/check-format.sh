#!/usr/bin/env bash
# Fails when a C++ source file differs from what clang-format makes of it with the checked-in
# .clang-format; with --fix it formats them instead. Golden samples are text to highlight, not code.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' ':!:tests/highlight/data/*')
if [ "${1:-}" = --fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 16 clang-format -i
else
  printf '%s\0' "${files[@]}" | xargs -0 -n 16 clang-format --dry-run -Werror
  echo "format: ${#files[@]} files as .clang-format has them"
fi
