// The extra carets' selections on each painted row.
#include "editor/SynEditMarkupCarets.h"

#include "editor/SynEditCaretSet.h"
#include "text/SynEditLogicalPhysical.h"
#include "text/SynEditTextBase.h"

#include <algorithm>

namespace quillet {

// Turns the extra carets' selections into cell spans for one row at a time and hands out the
// selection's colours inside them. PrepareMarkupForRow has to run first for a row, because both
// queries ignore their line argument and read the spans it left.
TSynEditMarkupCaretSelections::TSynEditMarkupCaretSelections(const TSynEditCaretSet& carets,
                                                             const TSynSelectedColor& colors)
    : carets_(carets), colors_(colors) {}

void TSynEditMarkupCaretSelections::PrepareMarkupForRow(int lineNo) {
    spans_.clear();
    if (carets_.Empty() || !Lines()) return;
    // Taken afresh per row, so a change to the selection's colours shows at the next paint without
    // a notification.
    MarkupInfo().Assign(colors_);
    const TSynLogicalPhysicalConvertor& convertor = Lines()->LogicalPhysicalConvertor();
    for (const TSynCaretPlace& place : carets_.Places()) {
        if (!place.HasSelection()) continue;
        // A selection made backwards has its anchor after the caret, so the ends are put in text
        // order first.
        const bool forward = place.anchor.y < place.caret.y ||
                             (place.anchor.y == place.caret.y && place.anchor.x < place.caret.x);
        const TPoint first = forward ? place.anchor : place.caret;
        const TPoint last = forward ? place.caret : place.anchor;
        if (lineNo < first.y || lineNo > last.y) continue;
        TSpan span{1, -1};
        if (lineNo == first.y) span.startCellX = convertor.ByteToCell(lineNo - 1, first.x);
        if (lineNo == last.y) span.endCellX = convertor.ByteToCell(lineNo - 1, last.x);
        spans_.push_back(span);
    }
    std::sort(spans_.begin(), spans_.end(),
              [](const TSpan& a, const TSpan& b) { return a.startCellX < b.startCellX; });
}

const TSynSelectedColor* TSynEditMarkupCaretSelections::GetMarkupAttributeAtRowCol(int, int cellX) {
    for (const TSpan& span : spans_)
        if (span.startCellX <= cellX && (cellX < span.endCellX || span.endCellX < 0))
            return &MarkupInfo();
    return nullptr;
}

int TSynEditMarkupCaretSelections::GetNextMarkupColAfterRowCol(int, int cellX) {
    int next = -1;
    auto consider = [&](int at) {
        if (at > cellX && (next < 0 || at < next)) next = at;
    };
    for (const TSpan& span : spans_) {
        consider(span.startCellX);
        if (span.endCellX > 0) consider(span.endCellX);
    }
    return next;
}

} // namespace quillet
