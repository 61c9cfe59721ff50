// The gutter the control uses: the left one creates its five default parts; both own their mouse
// lists.
#pragma once

#include "editor/SynGutterBase.h"
#include "editor/SynGutterChanges.h"
#include "editor/SynGutterCodeFolding.h"
#include "editor/SynGutterLineNumber.h"
#include "editor/SynGutterMarks.h"
#include "editor/SynGutterSeparator.h"

namespace quillet {

class TSynGutter : public TSynGutterBase {
public:
    // The left gutter of a new control starts with marks, line numbers, change bars, a
    // separator and the fold column; the right one starts empty.
    TSynGutter(TSynGutterSite& site, TSynGutterSide side);
    // Left button anywhere: the gutter click; right button released: the context menu.
    void LoadDefaultMouseActions();
};

} // namespace quillet
