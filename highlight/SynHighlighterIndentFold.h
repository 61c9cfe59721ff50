// Where a block opened by an indentation header ends, for the languages that fold by indentation
// (Python, YAML): the stored levels give the extent, the language says which trailing lines
// still belong to it.
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "text/SynEditTextBase.h"

#include <algorithm>
#include <string>

namespace quillet {

// Lines the foldIndex-th block opened on `line` spans below it, -1 when there is no such block.
// Each such block's type is its header's indentation plus one. The block runs over the lines
// whose lowest level stays inside it, less the blank and comment lines at its end, which belong
// to what follows: from the last line up, a line stays when `keeps(text, rangeBefore,
// headerIndent)` says so (a code line, one that a string or brackets run on into, a comment
// indented deeper than the header); rangeBefore is the stored range of the line above, or none.
template <typename Keeps>
int IndentBlockSpanLines(TSynCustomFoldHighlighter& hl, int line, int foldIndex, Keeps keeps) {
    const TSynEditStrings* lines = hl.ActiveLines();
    if (!lines || line < 0 || line >= lines->Count()) return -1;
    const TSynCustomHighlighterRange* range = hl.StoredRange(line);
    if (!range || foldIndex < 0 || foldIndex >= hl.OpenedBlockCount(line, 0)) return -1;
    // A line opens one block at most: the innermost open at its end.
    const int headerIndent = range->TopBlock() ? int(range->TopBlock()->BlockType()) - 1 : 0;
    const int count = lines->Count();
    const int target = std::min(hl.LineMinimumLevel(line) + foldIndex + 1, hl.LineEndLevel(line));
    int last = line + 1;
    while (last < count && hl.LineMinimumLevel(last) >= target)
        ++last;
    --last;
    while (last > line) {
        const std::string text = lines->Get(last);
        if (keeps(text, hl.StoredRange(last - 1), headerIndent)) break;
        --last;
    }
    return last - line;
}

} // namespace quillet
