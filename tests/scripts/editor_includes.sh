#!/usr/bin/env bash
# Only the control's own files include the control's header: every other unit of editor/ reaches
# the control through the narrow interface of what it needs.
set -euo pipefail
root=${1:?usage: editor_includes.sh SOURCE_FOLDER}
fail() { echo "FAIL: $*" >&2; exit 1; }

bad=()
for file in "$root"/editor/*.h "$root"/editor/*.cpp; do
    name=$(basename "$file")
    case "$name" in
    SynEdit.h | SynEdit.cpp | SynEditControl*.cpp) continue ;;
    esac
    if grep -q '^#include "editor/SynEdit.h"' "$file"; then bad+=("$name"); fi
done
[ ${#bad[@]} -eq 0 ] || fail "these include the whole control: ${bad[*]}"
echo "editor includes: ok"
