// The gutter's line numbers.
#include "editor/SynGutterLineNumber.h"

#include "editor/SynTextDrawer.h"
#include "text/SynEditTextBuffer.h"

#include <algorithm>
#include <array>

namespace quillet {

namespace {

// Draws right-aligned line numbers in a field that widens with the line count. Attach subscribes
// to the line store, the drawer's font and the caret line; a changed count goes through
// LineCountChanged, which sets digitsInUse_, and PreferredWidth turns that into pixels. Paint
// takes its cell text from RowText, which pads to the same digitsInUse_, so width and text agree.
// The callbacks capture this and are removed under it as owner when the part is destroyed or
// attached again.
int DecimalDigits(int n) {
    int digits = 1;
    // Zero and negative counts give one digit; 1000 is divided to 100, 10 and 1, which gives four.
    for (n = std::max(n, 0); n >= 10; n /= 10)
        ++digits;
    return digits;
}

} // namespace

TSynGutterLineNumber::TSynGutterLineNumber(std::string name)
    : TSynGutterPartBase(std::move(name)) {}

TSynGutterLineNumber::~TSynGutterLineNumber() {
    Detach();
}

// Does nothing before the first Attach. The destructor comes through here as well, so the gutter's
// site must still be alive when an attached part is destroyed.
void TSynGutterLineNumber::Detach() {
    if (!gutter_) return;
    TSynGutterSite& site = Site();
    site.GutterLineStore().Unsubscribe(TSynNotifyKind::LineCountChanged, this);
    site.GutterLineStore().Unsubscribe(TSynNotifyKind::StoreReplaced, this);
    site.GutterDrawer().UnRegisterOnFontChangeHandler(this);
    site.RemoveCaretLineHandler(this);
}

void TSynGutterLineNumber::Attach(TSynGutterBase& gutter) {
    // Must run before the base Attach, while Site() still leads to the old gutter, whose
    // subscriptions would otherwise stay behind.
    Detach();
    TSynGutterPartBase::Attach(gutter);
    TSynGutterSite& site = Site();
    site.GutterLineStore().Subscribe(
        TSynNotifyKind::LineCountChanged, this,
        TLineRangeHandler([this](TSynEditStrings*, int, int) { LineCountChanged(); }));
    site.GutterLineStore().Subscribe(TSynNotifyKind::StoreReplaced, this,
                                     TSimpleHandler([this](void*) { LineCountChanged(); }));
    site.GutterDrawer().RegisterOnFontChangeHandler(this, [this](TheTextDrawer&) { DoAutoSize(); });
    // Only-multiples mode shows the caret line's number: its row changes with the caret.
    site.AddCaretLineHandler(this, [this] {
        TSynGutterSite& s = Site();
        const int caretLine = s.GutterCaretLine();
        if (multiplesOf_ > 1 && visible_ && caretLine != lastCaretLine_) {
            if (lastCaretLine_ > 0) s.InvalidateGutterLines(lastCaretLine_, lastCaretLine_);
            s.InvalidateGutterLines(caretLine, caretLine);
        }
        // Kept up to date even when nothing is repainted, so that the right old line is known if
        // only-multiples mode is turned on later.
        lastCaretLine_ = caretLine;
    });
    LineCountChanged();
}

int TSynGutterLineNumber::PreferredWidth() const {
    const int cellWidth = gutter_ ? gutter_->Site().GutterDrawer().CharWidth() : 8;
    return std::max(cellWidth, 1) * digitsInUse_ + 1;
}

void TSynGutterLineNumber::LineCountChanged() {
    if (!gutter_ || !visible_ || !autoSize_) return;
    int count = Site().GutterLineCount();
    // The last number shown is one less than the count: 1000 lines from zero end at 999 and need
    // three digits, not four.
    if (zeroStart_ && count > 0) --count;
    const int digits = std::max(DecimalDigits(count), digitCount_);
    if (digits == digitsInUse_) return;
    digitsInUse_ = digits;
    DoAutoSize();
}

void TSynGutterLineNumber::SetDigitCount(int value) {
    value = std::clamp(value, 2, 12);
    if (digitCount_ == value) return;
    digitCount_ = value;
    if (autoSize_) {
        // LineCountChanged returns early while the part is hidden or unattached, so the minimum is
        // raised here first. Going from 5 to 3 digits with 200 lines keeps 5 here and drops to 3
        // in that call.
        digitsInUse_ = std::max(digitsInUse_, digitCount_);
        LineCountChanged();
    } else {
        digitsInUse_ = digitCount_;
    }
    DoAutoSize();
    Changed();
}

void TSynGutterLineNumber::SetShowOnlyLineNumbersMultiplesOf(int value) {
    // RowText divides by this value, so it must not be zero.
    value = std::max(value, 1);
    if (multiplesOf_ == value) return;
    multiplesOf_ = value;
    Changed();
}

void TSynGutterLineNumber::SetZeroStart(bool value) {
    if (zeroStart_ == value) return;
    zeroStart_ = value;
    LineCountChanged();
    Changed();
}

void TSynGutterLineNumber::SetLeadingZeros(bool value) {
    if (leadingZeros_ == value) return;
    leadingZeros_ = value;
    Changed();
}

std::string TSynGutterLineNumber::RowText(int lineNo, int caretLineNo, int lastLineNo) const {
    const std::size_t field = std::size_t(digitsInUse_);
    const bool real =
        lineNo % multiplesOf_ == 0 || lineNo == caretLineNo || lineNo == 1 || lineNo == lastLineNo;
    if (!real) return std::string(field - 1, ' ') + (lineNo % 5 == 0 ? "-" : ".");
    std::string number = std::to_string(zeroStart_ ? lineNo - 1 : lineNo);
    if (number.size() >= field) return number;
    return std::string(field - number.size(), leadingZeros_ ? '0' : ' ') + number;
}

void TSynGutterLineNumber::Paint(TCanvas& canvas, const TRect& rect, int firstRow, int lastRow) {
    if (!visible_) return;
    TSynGutterSite& site = Site();
    TheTextDrawer& drawer = site.GutterDrawer();
    const TColor background = BackgroundColor();
    const TColor foreground =
        markupInfo_.Foreground() != clNone ? markupInfo_.Foreground() : site.GutterFontColor();
    drawer.StartDrawing(&canvas);
    drawer.SetBackColor(background);
    drawer.SetForeColor(foreground);
    drawer.SetFrameColor(markupInfo_.FrameColor());
    drawer.SetStyle(markupInfo_.Style());
    const int lineHeight = site.LineHeight();
    const int caretLine = site.GutterCaretLine();
    const int lastLine = site.GutterLineCount();
    int y = firstRow * lineHeight;
    for (int row = firstRow; row <= lastRow; ++row, y += lineHeight) {
        const TSynWrapRow screenRow = site.GutterRows().ScreenRow(row);
        const int lineNo = screenRow.lineNo;
        if (lineNo < 1) break;
        if (screenRow.part > 0) {
            // A wrapped line's number is on its first row; the others get a small hook.
            canvas.FillRect({rect.left, y, rect.right, y + lineHeight}, background);
            TCanvasStateGuard restore(canvas);
            canvas.SetAntialiasing(false);
            canvas.SetPen(foreground, psSolid, 1);
            const int x = rect.right - 9;
            const int mid = y + lineHeight / 2;
            const std::array<TPoint, 3> hook{TPoint{x, y + lineHeight / 4}, TPoint{x, mid},
                                             TPoint{x + 5, mid}};
            canvas.Polyline(hook);
            continue;
        }
        const std::string text = RowText(lineNo, caretLine, lastLine);
        drawer.DrawCells(rect.left, y, etoOpaque | etoClipped,
                         {rect.left, y, rect.right, y + lineHeight}, text);
    }
    // y stops at the first row without a line, so this clears the strip below the text; numbered
    // rows have filled their own background through etoOpaque.
    if (y < rect.bottom)
        canvas.FillRect({rect.left, std::max(y, rect.top), rect.right, rect.bottom}, background);
    drawer.SetStyle(0);
    drawer.FinishDrawing();
}

} // namespace quillet
