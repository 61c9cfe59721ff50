// The colour record's merge rules, the markup manager's combined queries and the selection layer.
#include "editor/SynEditMarkup.h"

#include "editor/SynEditMarkupSite.h"
#include "editor/SynEditPointClasses.h"
#include "platform/host.h"

#include <algorithm>

namespace quillet {

// ---- colour record

TSynSelectedColor::TSynSelectedColor() {
    sideStyle_.fill(TSynLineStyle::slsSolid);
}

// Does nothing when the value is equal, so assigning the same colour twice causes no repaint. The
// field is written before Changed runs, so the handler reads the new value.
template <typename T> void TSynSelectedColor::Change(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
}

// Inside a BeginUpdate/EndUpdate pair the change is only remembered. The pending flag is cleared
// before the handler runs, so a handler that opens and closes its own update does not fire again
// on a stale flag.
void TSynSelectedColor::Changed() {
    if (updateCount_ > 0) {
        changePending_ = true;
        return;
    }
    changePending_ = false;
    if (onChange_) onChange_(*this);
}

// Pairs may nest: only the outermost call reports, once, and only if a value differed. A call
// without a matching BeginUpdate is ignored and cannot drive the count below zero.
void TSynSelectedColor::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0 && changePending_) Changed();
}

void TSynSelectedColor::SetBackground(TColor value) {
    Change(background_, value);
}
void TSynSelectedColor::SetForeground(TColor value) {
    Change(foreground_, value);
}
void TSynSelectedColor::SetFrameColor(TColor value) {
    Change(frameColor_, value);
}
void TSynSelectedColor::SetFrameStyle(TSynLineStyle value) {
    Change(frameStyle_, value);
}
void TSynSelectedColor::SetFrameEdges(TSynFrameEdges value) {
    Change(frameEdges_, value);
}
void TSynSelectedColor::SetStyle(TFontStyles value) {
    Change(style_, value);
}
void TSynSelectedColor::SetStyleMask(TFontStyles value) {
    Change(styleMask_, value);
}

// The bounds and resolved sides are copied without a report, so a source that differs only in
// those does not fire the handler. The update pair holds the report back until they are copied
// too.
void TSynSelectedColor::Assign(const TSynSelectedColor& source) {
    BeginUpdate();
    SetBackground(source.background_);
    SetForeground(source.foreground_);
    SetFrameColor(source.frameColor_);
    SetFrameStyle(source.frameStyle_);
    SetFrameEdges(source.frameEdges_);
    SetStyle(source.style_);
    SetStyleMask(source.styleMask_);
    startX_ = source.startX_;
    endX_ = source.endX_;
    sideColor_ = source.sideColor_;
    sideStyle_ = source.sideStyle_;
    EndUpdate();
}

// Not the same as a new record, which starts with the highlight colours: after this every colour
// is clNone and every style bit means keep, so merging it over another record changes nothing.
void TSynSelectedColor::Clear() {
    BeginUpdate();
    SetBackground(clNone);
    SetForeground(clNone);
    SetFrameColor(clNone);
    SetFrameEdges(TSynFrameEdges::sfeAround);
    SetFrameStyle(TSynLineStyle::slsSolid);
    SetStyle(0);
    SetStyleMask(0);
    sideColor_.fill(clNone);
    sideStyle_.fill(TSynLineStyle::slsSolid);
    startX_ = -1;
    endX_ = -1;
    EndUpdate();
}

bool TSynSelectedColor::IsEnabled() const {
    return background_ != clNone || foreground_ != clNone || frameColor_ != clNone || style_ != 0 ||
           styleMask_ != 0;
}

// Raises no change report on purpose: layers call this while a row is painted, and a report could
// ask for another repaint from within painting.
void TSynSelectedColor::SetFrameBoundsPhys(int startX, int endX) {
    startX_ = startX;
    endX_ = endX;
}

// Left and right show only when the drawn cells touch that end of the frame, so a frame painted in
// several pieces gets no inner verticals. With bounds 3..7 drawn as 3..5 and 6..7, the first piece
// gets the left side and the second the right, while both get top and bottom. An unbounded end of
// -1 matches a last cell of -1.
void TSynSelectedColor::ResolveFrameSides(int firstCellX, int lastCellX) {
    sideColor_.fill(clNone);
    sideStyle_.fill(TSynLineStyle::slsSolid);
    if (frameColor_ == clNone) return;
    const bool around = frameEdges_ == TSynFrameEdges::sfeAround;
    auto set = [this](TSynFrameSide side) {
        sideColor_[side] = frameColor_;
        sideStyle_[side] = frameStyle_;
    };
    if ((around || frameEdges_ == TSynFrameEdges::sfeLeft) && startX_ == firstCellX) set(sfdLeft);
    if (around && endX_ == lastCellX) set(sfdRight);
    if (around || frameEdges_ == TSynFrameEdges::sfeBottom) set(sfdBottom);
    if (around) set(sfdTop);
}

void TSynSelectedColor::ModifyColors(TColor& foreground, TColor& background, TColor& frameColor,
                                     TSynLineStyle& frameStyle, TFontStyles& style) const {
    if (foreground_ != clNone) foreground = foreground_;
    if (background_ != clNone) background = background_;
    if (frameColor_ != clNone) {
        frameColor = frameColor_;
        frameStyle = frameStyle_;
    }
    // Splits the bits by meaning, then applies invert, on and off in turn. With style_ 011 and
    // styleMask_ 101, bit 0 is on, bit 1 inverts and bit 2 is off, so an incoming 110 becomes 100,
    // then 101, then 001.
    const TFontStyles invertBits = style_ & ~styleMask_;
    const TFontStyles onBits = style_ & styleMask_;
    const TFontStyles offBits = ~style_ & styleMask_;
    style = TFontStyles(((style ^ invertBits) | onBits) & ~offBits);
}

void TSynSelectedColor::Merge(const TSynSelectedColor& other, int firstCellX, int lastCellX) {
    BeginUpdate();
    if (other.background_ != clNone) SetBackground(other.background_);
    if (other.foreground_ != clNone) SetForeground(other.foreground_);

    if (other.frameColor_ != clNone) {
        if (frameColor_ == clNone) {
            SetFrameColor(other.frameColor_);
            SetFrameStyle(other.frameStyle_);
            SetFrameEdges(other.frameEdges_);
            startX_ = other.startX_;
            endX_ = other.endX_;
            ResolveFrameSides(firstCellX, lastCellX);
        } else {
            auto take = [this, &other](TSynFrameSide side) {
                sideColor_[side] = other.frameColor_;
                sideStyle_[side] = other.frameStyle_;
            };
            switch (other.frameEdges_) {
            case TSynFrameEdges::sfeBottom:
                take(sfdBottom);
                break;
            case TSynFrameEdges::sfeLeft:
                if (other.startX_ == firstCellX) take(sfdLeft);
                break;
            case TSynFrameEdges::sfeAround: {
                TSynSelectedColor resolved;
                resolved.Assign(other);
                resolved.ResolveFrameSides(firstCellX, lastCellX);
                for (int s = sfdLeft; s <= sfdBottom; ++s) {
                    if (sideColor_[s] != clNone) continue;
                    sideColor_[s] = resolved.sideColor_[s];
                    sideStyle_[s] = resolved.sideStyle_[s];
                }
                SetFrameColor(other.frameColor_);
                SetFrameStyle(other.frameStyle_);
                SetFrameEdges(other.frameEdges_);
                startX_ = other.startX_;
                endX_ = other.endX_;
                break;
            }
            }
        }
    }

    const TFontStyles invertBits = other.style_ & ~other.styleMask_;
    if (mergeFinalStyle_) {
        TColor fg = clNone, bg = clNone, frame = clNone;
        TSynLineStyle frameStyle = TSynLineStyle::slsSolid;
        TFontStyles style = style_;
        other.ModifyColors(fg, bg, frame, frameStyle, style);
        SetStyle(style);
    } else {
        // Own keep/invert/off/on turn into invert/keep/on/off under the other's invert.
        TFontStyles style = TFontStyles(style_ ^ invertBits);
        style = TFontStyles((style & ~other.styleMask_) | (other.style_ & other.styleMask_));
        SetStyle(style);
        SetStyleMask(TFontStyles(styleMask_ | other.styleMask_));
    }
    EndUpdate();
}

// ---- markup base

TSynEditMarkup::TSynEditMarkup() {
    // Capturing this is sound because layers can be neither copied nor moved. The handler calls a
    // virtual method, so a derived constructor that edits MarkupInfo in its body already reaches
    // its own override.
    markupInfo_.SetOnChange([this](TSynSelectedColor&) { DoMarkupChanged(); });
}

// The new value is stored before the hook runs, so an override can read TopLine() for the new
// position and compare it with the previous one it is given.
void TSynEditMarkup::SetTopLine(int lineNo) {
    if (lineNo == topLine_) return;
    const int previous = topLine_;
    topLine_ = lineNo;
    TopLineChanged(previous);
}

void TSynEditMarkup::SetLinesInWindow(int count) {
    if (count == linesInWindow_) return;
    const int previous = linesInWindow_;
    linesInWindow_ = count;
    LinesInWindowChanged(previous);
}

void TSynEditMarkup::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    DoEnabledChanged();
}

// Asks for the colours at the first cell only, so the range must not cross a column where this
// layer changes. Callers get such ranges from GetNextMarkupColAfterRowCol.
void TSynEditMarkup::MergeMarkupAttributeAtRowCol(int lineNo, int firstCellX, int lastCellX,
                                                  TSynSelectedColor& target) {
    if (const TSynSelectedColor* attribute = GetMarkupAttributeAtRowCol(lineNo, firstCellX))
        target.Merge(*attribute, firstCellX, lastCellX);
}

// ---- manager

TSynEditMarkupManager::TSynEditMarkupManager() {
    MarkupInfo().Clear();
}

// The layer catches up on the current view before it joins the list. The returned pointer stays
// valid while the list grows, as the vector moves only the owning pointers, and ends with the
// layer's removal or the manager's destruction.
TSynEditMarkup* TSynEditMarkupManager::AddMarkUp(std::unique_ptr<TSynEditMarkup> markup) {
    markup->SetLines(Lines());
    markup->SetTopLine(TopLine());
    markup->SetLinesInWindow(LinesInWindow());
    markup->SetInvalidateLinesMethod(InvalidateLinesMethod());
    markups_.push_back(std::move(markup));
    return markups_.back().get();
}

std::unique_ptr<TSynEditMarkup> TSynEditMarkupManager::RemoveMarkUp(TSynEditMarkup* markup) {
    const auto it = std::find_if(markups_.begin(), markups_.end(),
                                 [markup](const auto& m) { return m.get() == markup; });
    if (it == markups_.end()) return nullptr;
    std::unique_ptr<TSynEditMarkup> removed = std::move(*it);
    markups_.erase(it);
    return removed;
}

void TSynEditMarkupManager::SetLines(TSynEditStrings* lines) {
    TSynEditMarkup::SetLines(lines);
    for (const auto& m : markups_)
        m->SetLines(lines);
}

void TSynEditMarkupManager::SetTopLine(int lineNo) {
    TSynEditMarkup::SetTopLine(lineNo);
    for (const auto& m : markups_)
        m->SetTopLine(lineNo);
}

void TSynEditMarkupManager::SetLinesInWindow(int count) {
    TSynEditMarkup::SetLinesInWindow(count);
    for (const auto& m : markups_)
        m->SetLinesInWindow(count);
}

void TSynEditMarkupManager::CaretChanged() {
    for (const auto& m : markups_)
        m->CaretChanged();
}

void TSynEditMarkupManager::TextChanged() {
    for (const auto& m : markups_)
        m->TextChanged();
}

void TSynEditMarkupManager::SetInvalidateLinesMethod(TInvalidateLines method) {
    TSynEditMarkup::SetInvalidateLinesMethod(method);
    for (const auto& m : markups_)
        m->SetInvalidateLinesMethod(method);
}

void TSynEditMarkupManager::IncPaintLock() {
    TSynEditMarkup::IncPaintLock();
    for (const auto& m : markups_)
        m->IncPaintLock();
}

void TSynEditMarkupManager::DecPaintLock() {
    TSynEditMarkup::DecPaintLock();
    for (const auto& m : markups_)
        m->DecPaintLock();
}

// An inactive layer is skipped and keeps whatever it had worked out for an earlier row.
void TSynEditMarkupManager::PrepareMarkupForRow(int lineNo) {
    for (const auto& m : markups_)
        if (m->IsActive()) m->PrepareMarkupForRow(lineNo);
}

void TSynEditMarkupManager::FinishMarkupForRow(int lineNo) {
    for (const auto& m : markups_)
        if (m->IsActive()) m->FinishMarkupForRow(lineNo);
}

void TSynEditMarkupManager::EndMarkup() {
    for (const auto& m : markups_)
        if (m->IsActive()) m->EndMarkup();
}

int TSynEditMarkupManager::GetNextMarkupColAfterRowCol(int lineNo, int cellX) {
    int next = -1;
    for (std::size_t i = 0; i < markups_.size(); ++i) {
        TSynEditMarkup& m = *markups_[i];
        if (i != 0 && !m.IsActive()) continue;
        const int col = m.GetNextMarkupColAfterRowCol(lineNo, cellX);
        // Results below 1 mean no further change and must not win the minimum: 12, -1 and 7 give
        // 7.
        if (col > 0 && (next < 1 || col < next)) next = col;
    }
    return next;
}

// The list order decides which layer wins, since each one is merged over the result of those
// before it.
void TSynEditMarkupManager::MergeMarkupAttributeAtRowCol(int lineNo, int firstCellX, int lastCellX,
                                                         TSynSelectedColor& target) {
    for (const auto& m : markups_)
        if (m->IsActive()) m->MergeMarkupAttributeAtRowCol(lineNo, firstCellX, lastCellX, target);
}

// Builds the answer in the manager's own record, so the pointer is never null but its content
// lasts only until the next call. A next change at 8 for cell 3 merges cells 3..7; with no further
// change the last cell is -1.
const TSynSelectedColor* TSynEditMarkupManager::GetMarkupAttributeAtRowCol(int lineNo, int cellX) {
    TSynSelectedColor& info = MarkupInfo();
    info.Clear();
    const int next = GetNextMarkupColAfterRowCol(lineNo, cellX);
    MergeMarkupAttributeAtRowCol(lineNo, cellX, next < 1 ? -1 : next - 1, info);
    return &info;
}

// ---- selection

TSynEditMarkupSelection::TSynEditMarkupSelection(TSynEditMarkupSite& site) : site_(site) {
    MarkupInfo().Assign(selectionColor_);
    selectionColor_.SetOnChange([this](TSynSelectedColor&) { ColorChanged(); });
    incrementColor_.SetOnChange([this](TSynSelectedColor&) { ColorChanged(); });
}

void TSynEditMarkupSelection::SetUseIncrementalColor(bool value) {
    if (value == useIncremental_) return;
    useIncremental_ = value;
    ColorChanged();
}

// MarkupInfo is a working copy of the colour set in use, so edits made directly to it are lost
// here. The selection's extent is not consulted; the request covers all lines.
void TSynEditMarkupSelection::ColorChanged() {
    MarkupInfo().Assign(useIncremental_ ? incrementColor_ : selectionColor_);
    InvalidateSynLines(-1, -1);
}

void TSynEditMarkupSelection::PrepareMarkupForRow(int lineNo) {
    marked_ = false;
    startCellX_ = -1;
    endCellX_ = -1;
    if (site_.MarkupHidesSelection() && !site_.Host().Focused()) return;
    if (!source_) return;
    const std::optional<TSynSelectionBounds> bounds = source_();
    if (!bounds || bounds->firstCell == bounds->lastCell) return;
    const TPoint first = bounds->firstCell;
    const TPoint last = bounds->lastCell;
    if (lineNo < first.y || lineNo > last.y) return;
    marked_ = true;
    startCellX_ = 1;
    endCellX_ = -1;
    switch (bounds->mode) {
    case smColumn:
        startCellX_ = std::min(first.x, last.x);
        endCellX_ = std::max(first.x, last.x);
        break;
    case smLine:
        break;
    default:
        if (lineNo == first.y) startCellX_ = first.x;
        if (lineNo == last.y) endCellX_ = last.x;
        break;
    }
    MarkupInfo().SetFrameBoundsPhys(startCellX_, endCellX_ < 0 ? -1 : endCellX_ - 1);
}

const TSynSelectedColor* TSynEditMarkupSelection::GetMarkupAttributeAtRowCol(int, int cellX) {
    if (!marked_) return nullptr;
    if (startCellX_ <= cellX && (cellX < endCellX_ || endCellX_ < 0)) return &MarkupInfo();
    return nullptr;
}

int TSynEditMarkupSelection::GetNextMarkupColAfterRowCol(int, int cellX) {
    if (!marked_) return -1;
    if (cellX < startCellX_) return startCellX_;
    // An open end returns -1 here, which callers read as no further change. With cells 5 up to 9,
    // asking at 2 gives 5, at 5 gives 9 and at 9 gives -1.
    if (cellX < endCellX_ || endCellX_ < 0) return endCellX_;
    return -1;
}

} // namespace quillet
