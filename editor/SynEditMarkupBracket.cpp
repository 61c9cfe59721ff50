// Pairing goes through the control's bracket search, limited to the visible rows so a caret move
// costs no more than a screenful however long the text is.
#include "editor/SynEditMarkupBracket.h"

#include "editor/SynEditMarkupSite.h"
#include "editor/SynEditPointClasses.h"
#include "platform/host.h"
#include "text/SynEditTextBase.h"

#include <string_view>

namespace quillet {

namespace {

// Keeps the bracket or quote touching the caret and its partner as two cells for the painter to
// style. Caret, text, scroll, resize and enable notifications lead to Update, which works the pair
// out afresh and repaints its lines if it differs from the stored one. Under a paint lock Update
// just sets a flag, and the DecPaintLock that ends the lock runs the postponed lookup. The two
// painting queries read the stored cells and do no searching.
constexpr std::string_view kBracketChars = "()[]{}'\"";

bool Before(TPoint a, TPoint b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

} // namespace

TSynEditMarkupBracket::TSynEditMarkupBracket(TSynEditMarkupSite& site) : site_(site) {
    MarkupInfo().BeginUpdate();
    MarkupInfo().Clear();
    MarkupInfo().SetStyle(fsBold);
    MarkupInfo().EndUpdate();
}

void TSynEditMarkupBracket::SetHighlightStyle(TSynEditBracketHighlightStyle value) {
    if (value == style_) return;
    style_ = value;
    Update();
}

void TSynEditMarkupBracket::DecPaintLock() {
    TSynEditMarkup::DecPaintLock();
    // Tested after the base call, so with nested locks the postponed lookup waits for the release
    // that really ends the locking.
    if (!IsPaintLocked() && pending_) Update();
}

void TSynEditMarkupBracket::DoMarkupChanged() {
    if (start_.y >= 1) InvalidatePair(start_, end_);
}

bool TSynEditMarkupBracket::PairFrom(int x, int lineNo, TPoint& partnerCell) {
    // The caret counts bytes while the bracket search and the painter count cells; the two differ
    // after a tab or a multi-byte character.
    const TPoint cell = site_.TextView().BytePointToCellPoint({x, lineNo});
    partnerCell = site_.MarkupBracketPartner(cell);
    return partnerCell.y >= 1;
}

void TSynEditMarkupBracket::InvalidatePair(TPoint a, TPoint b) {
    InvalidateSynLines(a.y, a.y);
    if (b.y != a.y) InvalidateSynLines(b.y, b.y);
}

void TSynEditMarkupBracket::Update() {
    if (IsPaintLocked()) {
        pending_ = true;
        return;
    }
    pending_ = false;
    TPoint start{-1, -1};
    TPoint end{-1, -1};
    const TPoint caret = site_.Caret().BytePoint();
    if (Enabled() && site_.Host().HandleAllocated() &&
        site_.Options().Contains(eoBracketHighlight) && caret.y >= 1 &&
        caret.y <= site_.TextView().Count()) {
        const std::string_view line = site_.TextView().LineBytes(caret.y - 1);
        auto isBracket = [&](int x) {
            // Columns are 1-based and the caret may stand past the text. For "f(" with the caret
            // at 3, column 2 is the bracket at index 1, and column 3 is rejected before indexing.
            return x >= 1 && x <= int(line.size()) &&
                   kBracketChars.find(line[std::size_t(x - 1)]) != std::string_view::npos;
        };
        int from = -1;
        // A bracket left of the caret takes precedence; only when there is none is the right one
        // tried.
        if (style_ != sbhsRightOfCursor && isBracket(caret.x - 1))
            from = caret.x - 1;
        else if (style_ != sbhsLeftOfCursor && isBracket(caret.x))
            from = caret.x;
        TPoint partner;
        if (from > 0 && PairFrom(from, caret.y, partner)) {
            const TPoint own = site_.TextView().BytePointToCellPoint({from, caret.y});
            start = Before(partner, own) ? partner : own;
            end = Before(partner, own) ? own : partner;
        }
    }
    if (start == start_ && end == end_) return;
    // The old lines are invalidated before the fields are overwritten, or the former pair would
    // stay bold on screen.
    if (start_.y >= 1) InvalidatePair(start_, end_);
    start_ = start;
    end_ = end;
    if (start_.y >= 1) InvalidatePair(start_, end_);
}

const TSynSelectedColor* TSynEditMarkupBracket::GetMarkupAttributeAtRowCol(int lineNo, int cellX) {
    if (start_.y < 1) return nullptr;
    for (TPoint p : {start_, end_}) {
        if (p.y != lineNo || p.x != cellX) continue;
        MarkupInfo().SetFrameBoundsPhys(cellX, cellX);
        return &MarkupInfo();
    }
    return nullptr;
}

int TSynEditMarkupBracket::GetNextMarkupColAfterRowCol(int lineNo, int cellX) {
    if (start_.y < 1) return -1;
    int next = -1;
    for (TPoint p : {start_, end_}) {
        if (p.y != lineNo) continue;
        // A bracket at cell 5 gives two boundaries: 5, where the style starts, and 6, where it
        // stops.
        for (int x : {p.x, p.x + 1})
            if (x > cellX && (next < 0 || x < next)) next = x;
    }
    return next;
}

} // namespace quillet
