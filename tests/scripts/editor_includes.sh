#!/usr/bin/env bash
# Only the control's own files include the control's header: every other unit of editor/ reaches
# the control through the narrow interface of what it needs.
set -euo pipefail
root=${1:?usage: editor_includes.sh SOURCE_FOLDER}
fail() { echo "FAIL: $*" >&2; exit 1; }

# Units still moving to sites of their own; each leaves this list when it no longer needs the header.
waiting=(
    SynEditFoldedView.cpp
    SynEditMarkup.cpp SynEditMarkupBracket.cpp SynEditMarkupCtrlMouse.cpp SynEditMarkupHighAll.cpp
    SynEditMarkupWordGroup.cpp
    SynEditMouseInput.cpp SynEditPaint.cpp
    SynGutter.cpp SynGutterBase.cpp SynGutterChanges.cpp SynGutterCodeFolding.cpp SynGutterLineNumber.cpp
    SynGutterMarks.cpp
)

bad=()
for file in "$root"/editor/*.h "$root"/editor/*.cpp; do
    name=$(basename "$file")
    case "$name" in
    SynEdit.h | SynEdit.cpp | SynEditControl*.cpp) continue ;;
    esac
    if grep -q '^#include "editor/SynEdit.h"' "$file"; then
        [[ " ${waiting[*]} " == *" $name "* ]] || bad+=("$name")
    elif [[ " ${waiting[*]} " == *" $name "* ]]; then
        echo "note: $name no longer includes editor/SynEdit.h; take it off the waiting list"
    fi
done
[ ${#bad[@]} -eq 0 ] || fail "these include the whole control: ${bad[*]}"
echo "editor includes: ok"
