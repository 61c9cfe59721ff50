// The control's gutters: default parts and mouse lists.
#include "editor/SynGutter.h"

#include "editor/SynGutterChanges.h"
#include "editor/SynGutterCodeFolding.h"
#include "editor/SynGutterLineNumber.h"
#include "editor/SynGutterMarks.h"
#include "editor/SynGutterSeparator.h"

namespace quillet {

// Builds the control's gutters: the left one gets its parts in their left-to-right screen order,
// and both sides get the same two mouse actions. Parts are added under a change lock, so their
// resize requests are merged.
TSynGutter::TSynGutter(TSynGutterSite& site, TSynGutterSide side) : TSynGutterBase(site, side) {
    TSynGutterChangeGuard lock(*this);
    if (side == gsLeft && parts_.empty()) {
        AddPart(std::make_unique<TSynGutterMarks>());
        AddPart(std::make_unique<TSynGutterLineNumber>());
        AddPart(std::make_unique<TSynGutterChanges>());
        AddPart(std::make_unique<TSynGutterSeparator>());
        AddPart(std::make_unique<TSynGutterCodeFolding>());
    }
    LoadDefaultMouseActions();
    DoAutoSize();
}

void TSynGutter::LoadDefaultMouseActions() {
    // Emptied first, so that a later call restores the defaults instead of adding them twice.
    mouseActions_.Clear();
    mouseActions_.AddAction(mcGutterClick, false, mbLeft, ccAny, cdDown, 0, 0);
    mouseActions_.AddAction(mcContextMenu, false, mbRight, ccSingle, cdUp, 0, 0);
}

} // namespace quillet
