// The control's highlighter scan (what painting needs before it paints, the rest in idle steps)
// and the idle steps that measure a large text's line widths after its first paint.
#include "editor/SynEdit.h"
#include "platform/scope_guard.h"

#include <algorithm>
#include <climits>

namespace quillet {

namespace {

// An idle step stops once it has taken this long, so keys and paints wait at most that.
constexpr std::int64_t kIdleScanStepMs = 4;
// Lines scanned between looks at the clock.
constexpr int kIdleScanChunkLines = 1024;
constexpr int kIdleMeasureChunkLines = 16384;

} // namespace

int TCustomSynEdit::LastShownLineIndex() const {
    // One row past the window: a half-shown last row paints too.
    const int lineNo = rowMap_->LineOfRow(std::max(VisibleRows(), 1) + 1);
    return lineNo < 1 ? LineCount() - 1 : lineNo - 1;
}

void TCustomSynEdit::ScanHighlightTo(int index) {
    if (!highlighter_) return;
    highlighter_->SetActiveLines(lines_);
    if (highlighter_->ScanPendingLinesUpTo(index)) StartIdleScan();
}

void TCustomSynEdit::ScanShownHighlight() {
    if (tabExpander_->MeasuringPending()) StartIdleScan();
    // A fold anywhere must hear at once of a change to the block it stands on.
    if (foldedView_ && !foldedView_->Tree().IsEmpty()) {
        ScanPendingHighlight();
        return;
    }
    ScanHighlightTo(LastShownLineIndex());
}

void TCustomSynEdit::StartIdleScan() {
    if (idleScanRunning_) return;
    idleScanRunning_ = true;
    host_.SetIdleHandler([this] {
        // A step that fails ends the idle work as one that is done: the host drops the handler.
        bool more = false;
        TScopeGuard ended{[&] {
            if (!more) idleScanRunning_ = false;
        }};
        more = IdleScanStep();
        return more;
    });
}

bool TCustomSynEdit::IdleScanStep() {
    const std::int64_t start = host_.NowMs();
    // The line widths first: the horizontal scroll bar shows an estimate until they are known.
    while (tabExpander_->MeasuringPending()) {
        if (!tabExpander_->MeasureStep(kIdleMeasureChunkLines)) {
            scroll_->RefreshScrollBars();
            break;
        }
        if (host_.NowMs() - start >= kIdleScanStepMs) return true;
    }
    if (!highlighter_) return false;
    highlighter_->SetActiveLines(lines_);
    for (;;) {
        const int from = highlighter_->ScannedLineCount();
        if (!highlighter_->ScanPendingLinesUpTo(from + kIdleScanChunkLines - 1)) return false;
        if (host_.NowMs() - start >= kIdleScanStepMs) return true;
    }
}

bool TCustomSynEdit::HighlightScanPending() const {
    if (!highlighter_) return false;
    // This control's store, whatever other text the highlighter scanned last.
    const auto* store = dynamic_cast<const TSynHighlighterRangeList*>(
        lines_->RangeStorage(highlighter_->RangeStoreKey()));
    return store && (store->RescanFirst() >= 0 || store->UnscannedFrom() >= 0);
}

} // namespace quillet
