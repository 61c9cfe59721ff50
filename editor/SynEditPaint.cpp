// Painting of the text area: the row loop, token expansion and cutting, runs and the space past
// each line.
#include "editor/SynEditPaint.h"

#include "editor/SynEditRowMap.h"

#include "editor/SynEditFoldedView.h"
#include "editor/SynTextDrawer.h"
#include "highlight/SynEditHighlighter.h"
#include "platform/log.h"
#include "platform/utf8.h"

#include <algorithm>
#include <limits>

namespace quillet {

namespace {

// Two bytes in UTF-8 but one code point. ExpandTokenCells stores one cell count per code point, so
// either mark takes one entry of one cell, like the blank it replaces.
constexpr std::string_view kTabMark = "\xC2\xBB";   // shown in a tab's last cell
constexpr std::string_view kSpaceMark = "\xC2\xB7"; // shown for a space

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// True for empty text as well, since all_of over no characters holds.
bool IsOnlyBlanks(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsBlank);
}

// Shown blanks and tabs: a third of the way from the background to the text, so that they are
// seen without drawing the eye. System colours have no channels to mix; they keep a grey.
TColor FaintColor(TColor text, TColor background) {
    // A negative value or one above 0xFFFFFF is not a plain 24-bit colour, so its bytes cannot be
    // mixed.
    if (text < 0 || background < 0 || text > 0xFFFFFF || background > 0xFFFFFF) return clSilver;
    TColor mixed = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // Each byte is mixed on its own. Black text on white gives 255 + (0 - 255) / 3 = 170 per
        // channel, a light grey close to the background.
        const int t = (text >> shift) & 0xFF, b = (background >> shift) & 0xFF;
        mixed |= TColor((b + (t - b) / 3) & 0xFF) << shift;
    }
    return mixed;
}

// Byte length of the code point starting at index of an already expanded (valid) text.
std::size_t CodePointLength(std::string_view text, std::size_t index) {
    return std::size_t(Utf8TrustedCharLength(text, index));
}

} // namespace

TSynTextAreaPainter::TSynTextAreaPainter(TSynEditPaintSite& site) : site_(site) {
    baseColors_.SetMergeFinalStyle(true);
    workColors_.SetMergeFinalStyle(true);
}

namespace {

// Far into a long line the x of column one lies beyond what an int holds: positions are taken
// relative to the first visible column and kept within the int range.
int ClampedX(std::int64_t x) {
    // Half the int range leaves room for callers to add a width or one more pixel to the result
    // without overflow.
    return int(std::clamp<std::int64_t>(x, std::numeric_limits<int>::min() / 2,
                                        std::numeric_limits<int>::max() / 2));
}

} // namespace

int TSynTextAreaPainter::ColumnOneX() const {
    return ColumnToX(1);
}

// Reads the scroll position and measures from the site at each call, so it also answers between
// paints. With the text at x 40, left column 1 and cells 8 wide, column 3 gives 40 + 2 * 8 = 56.
// The product is formed in 64 bits before it is clamped.
int TSynTextAreaPainter::ColumnToX(int cellX) const {
    return ClampedX(site_.TextAreaLeft(true) +
                    (std::int64_t(cellX) - site_.PaintLeftColumn()) * site_.CharWidth());
}

// The same sum as ColumnToX, but from the values DrawTextArea stored. PaintRow replaces
// leftColumn_ for each wrapped row, so during painting the two can give different answers and the
// row code must use this one.
int TSynTextAreaPainter::PaintColumnToX(int cellX) const {
    return ClampedX(textLeftWithGap_ + (std::int64_t(cellX) - leftColumn_) * cellWidth_);
}

// Turns the clip rectangle into a range of rows and columns, lets the gutters paint their strips,
// then hands the rest to DrawTextArea. Under a paint lock it draws no text: it remembers the area
// and fills it with flat colour, and PaintLockEnded asks for the real painting later.
void TSynTextAreaPainter::Paint(TCanvas& canvas, const TRect& clip) {
    if (site_.PaintLockCount() > 0) {
        DebugLog("Warning: SynEdit.Paint called during PaintLock");
        // A negative top means that no area is waiting yet. Later clips widen the stored one to
        // the smallest rectangle that holds them all.
        if (pendingInvalidate_.top < 0) {
            pendingInvalidate_ = clip;
        } else {
            pendingInvalidate_.left = std::min(pendingInvalidate_.left, clip.left);
            pendingInvalidate_.top = std::min(pendingInvalidate_.top, clip.top);
            pendingInvalidate_.right = std::max(pendingInvalidate_.right, clip.right);
            pendingInvalidate_.bottom = std::max(pendingInvalidate_.bottom, clip.bottom);
        }
        canvas.FillRect(clip, site_.PaintBackground());
        // The gutter's strip keeps its colour.
        if (clip.left <= site_.TextAreaLeft(false) && site_.PaintLeftGutterVisible())
            canvas.FillRect({clip.left, clip.top, site_.TextAreaLeft(false) + 1, clip.bottom},
                            site_.PaintLeftGutterColor());
        return;
    }
    // The measures are divisors below, so a width or height of zero is raised to one.
    const int charWidth = std::max(site_.CharWidth(), 1);
    const int lineHeight = std::max(site_.LineHeight(), 1);
    const int textLeft = site_.TextAreaLeft(true);
    const int areaLeft = site_.TextAreaLeft(false);
    const int areaRight = site_.Host().ClientWidth();

    // Whole columns hidden left of the clip are skipped. With the text at x 40, cells 8 wide and
    // left column 1, a clip starting at 65 gives 1 + 25 / 8 = 4, the column that covers 64 to 71.
    int firstCellX = site_.PaintLeftColumn();
    if (clip.left > textLeft) firstCellX += (clip.left - textLeft) / charWidth;
    // Rounded up so that a partly visible column at the right is included. With the same measures
    // a clip ending at 100 gives 1 + 67 / 8 = 9, one past column 8, which covers 96 to 103.
    const int lastCellX = site_.PaintLeftColumn() +
                          (std::min(clip.right, areaRight) - textLeft + charWidth - 1) / charWidth;
    const TSynEditRowMap& rows = site_.PaintRows();
    const int firstRow = std::max(clip.top / lineHeight, 0);
    // The last screen row that holds text, or -1 with no lines. When wrapping is on, the wrapped
    // view's own last row replaces this value, because a line may then take several rows.
    int lastTextRow = rows.Count() > 0 ? rows.RowOfLine(rows.LineOfViewPos(rows.Count())) : -1;
    if (const TSynEditWrappedView* wrap = rows.Wrap())
        lastTextRow = rows.Count() > 0 ? rows.ScreenRowOf(wrap->LastRow()) : -1;
    // The clip's bottom is exclusive, hence the minus one: with rows 20 high a bottom of 40 ends
    // in row 1, not row 2. The result may be less than firstRow when the clip lies below the text;
    // then only empty space is painted.
    const int lastRow = std::min((clip.bottom - 1) / lineHeight, lastTextRow);

    // The gutters paint their strips of the clip.
    site_.PaintGutterArea(canvas, clip, firstRow, lastRow);
    if (clip.right > areaLeft) {
        const TRect area{std::max(clip.left, areaLeft), clip.top, std::min(clip.right, areaRight),
                         clip.bottom};
        DrawTextArea(canvas, area, firstRow, lastRow, firstCellX, lastCellX);
    }
}

// Asks the host to repaint the area gathered by Paint calls made under the lock, if there was one.
void TSynTextAreaPainter::PaintLockEnded() {
    if (pendingInvalidate_.top >= 0 && pendingInvalidate_.top < pendingInvalidate_.bottom)
        site_.Host().InvalidateRect(pendingInvalidate_);
    // Top -1 marks the area as empty again, which is what Paint tests before it stores or widens a
    // clip.
    pendingInvalidate_ = {-1, -1, -2, -2};
}

// Sets up the state that the row methods share, paints the rows from top to bottom, then fills
// what lies below the last one. PaintRow and its helpers read these members instead of asking the
// site again, so they can run only from within this method.
void TSynTextAreaPainter::DrawTextArea(TCanvas& canvas, const TRect& clip, int firstRow,
                                       int lastRow, int firstCellX, int lastCellX) {
    const int areaLeft = site_.TextAreaLeft(false);
    if (clip.right < areaLeft || site_.Host().ClientWidth() < clip.left) return;

    canvas_ = &canvas;
    drawer_ = &site_.PaintDrawer();
    markups_ = &site_.PaintMarkups();
    view_ = &site_.TextView();
    textLeftWithGap_ = site_.TextAreaLeft(true);
    leftColumn_ = site_.PaintLeftColumn();
    cellWidth_ = site_.CharWidth();
    clip_ = clip;
    // The clip's own columns are kept apart, because PaintRow overwrites firstCellX_ and
    // lastCellX_ for each wrapped row and has to start again from the unshifted values.
    firstCellX_ = clipFirstCellX_ = firstCellX;
    lastCellX_ = clipLastCellX_ = lastCellX;
    charWidth_ = std::max(site_.CharWidth(), 1);
    lineHeight_ = std::max(site_.LineHeight(), 1);
    editorBackground_ = site_.PaintBackground();
    fontColor_ = site_.PaintFontColor();
    fontStyle_ = site_.PaintFont().styles;
    showSpecialChars_ = site_.Options().Contains(eoShowSpecialChars);
    specialCharsColor_ = FaintColor(fontColor_, editorBackground_);
    hideMargin_ = site_.Options().Contains(eoHideRightMargin);
    run_ = {};
    // Forgets which line the stored tokens and short-line widths belong to, so that nothing
    // measured or scanned in an earlier paint is taken for the present text.
    wrapTokensLine_ = widthsLine_ = -1;
    highlighter_ = site_.PaintHighlighter();
    if (highlighter_) highlighter_->SetActiveLines(view_);

    // Without a right edge the margin is put at the clip's right end. The later comparisons then
    // treat the whole row as left of it, and no line is drawn.
    if (site_.PaintRightEdge() < 1) {
        marginX_ = clip.right;
        marginDrawn_ = false;
    } else {
        // The line stands at the left side of the column after the edge: an edge of 80 puts it
        // where column 81 begins. Whether it is drawn is settled before the clamp, or a margin far
        // to the right would show at the clip's end.
        marginX_ = PaintColumnToX(site_.PaintRightEdge() + 1);
        marginDrawn_ = clip.left <= marginX_ && marginX_ <= clip.right;
        marginX_ = std::min(marginX_, clip.right);
    }
    // Frames, margin and dividers are one-pixel lines in their exact colour.
    TCanvasStateGuard restore(canvas);
    canvas.SetAntialiasing(false);
    canvas.SetPen(site_.PaintRightEdgeColor(), psSolid, 1);

    // The row background starts at outerLeft_ and so covers the gap beside the gutter, while text
    // starts no further left than textLeft_.
    outerLeft_ = clip.left;
    textLeft_ = std::max(clip.left, site_.TextAreaLeft(true));

    TSynEditMarkupManager& markups = *markups_;
    if (lastRow >= firstRow) {
        TheTextDrawer& drawer = *drawer_;
        drawer.SetStyle(fontStyle_);
        TheDrawingGuard drawing(drawer, &canvas);
        // PaintRow takes its top from here and moves it on by one row height, so rows must be
        // painted in order without skipping one.
        nextRowTop_ = firstRow * lineHeight_;
        for (int row = firstRow; row <= lastRow; ++row)
            PaintRow(row);
    }

    // With no text at all lastRow is -1 and this is 0, so the fill below covers the whole clip.
    const int belowY = (lastRow + 1) * lineHeight_;
    if (belowY < clip.bottom) {
        canvas.FillRect({outerLeft_, std::max(belowY, clip.top), clip.right, clip.bottom},
                        editorBackground_);
        if (marginDrawn_ && !hideMargin_)
            DrawMarginLine(std::max(belowY, clip.top), clip.bottom + 1);
    }
    markups.EndMarkup();
    // The canvas belongs to the caller and is used only while this method runs.
    canvas_ = nullptr;
}

// Sets the pen itself, so the line does not depend on what was drawn just before it.
void TSynTextAreaPainter::DrawMarginLine(int top, int bottom) {
    canvas_->SetPen(site_.PaintRightEdgeColor(), psSolid, 1);
    canvas_->Line({marginX_, top}, {marginX_, bottom});
}

// Paints one screen row. It finds the bytes whose cells can show, fills the background, draws the
// divider, sends the tokens through SplitTokenAtMarkup, which gathers them into runs, and flushes
// the last run along with the space after the text. The fold marker comes last, since that fill
// would cover it.
void TSynTextAreaPainter::PaintRow(int row) {
    TheTextDrawer& drawer = *drawer_;
    TSynEditMarkupManager& markups = *markups_;
    TSynEditStrings& view = *view_;
    const TSynEditRowMap& rows = site_.PaintRows();
    const TSynWrapRow wrapRow = rows.ScreenRow(row);
    const int lineIndex = wrapRow.lineNo - 1;
    if (rows.Wrapping()) {
        // The row shows its part of the line's cells, moved to the left edge (and the indent).
        leftColumn_ = int(wrapRow.startCell) + 1 - wrapRow.indent;
        // startCell counts the cells before this row, so its first column is one more. With
        // startCell 80 and indent 2, leftColumn_ is 79 and column 81 is drawn two cells in from
        // the left edge.
        firstCellX_ = std::max(int(wrapRow.startCell) + 1, clipFirstCellX_ - 1 + leftColumn_);
        lastCellX_ = clipLastCellX_ - 1 + leftColumn_;
        // A row that the line goes on from stops at its own last cell; otherwise the characters of
        // the next row would also appear here.
        if (!wrapRow.last) lastCellX_ = std::min(lastCellX_, int(wrapRow.endCell));
    }
    // Read before the highlighter starts on the row: the capabilities may need its fold nodes.
    const TSynEditFoldLineCapabilities foldCaps =
        site_.PaintFolds().RowCapabilities(wrapRow.lineRow);
    lineNo_ = lineIndex + 1;
    lineBytes_ =
        lineIndex >= 0 && lineIndex < view.Count() ? view.LineBytes(lineIndex) : std::string_view();
    lineWidths_ = &LineWidthsFor(lineIndex, lineBytes_);
    std::int64_t cellsBefore = 0;
    // Found by where a character ends, not where it starts, so a wide character cut by the left
    // edge is still included.
    firstVisibleByte_ = lineWidths_->FirstEndingAfter(std::int64_t(firstCellX_) - 1, cellsBefore);
    // The first character that starts right of the last column. The lower bound keeps the range
    // from turning around when a wrapped row ends before the clip's first column.
    pastVisibleByte_ = lineWidths_->FirstStartingAt(
        std::max<std::int64_t>(lastCellX_, firstCellX_ - 1), cellsBefore);
    markups.PrepareMarkupForRow(lineNo_);

    rowRect_ = {textLeft_, nextRowTop_, clip_.right, nextRowTop_ + lineHeight_};
    nextRowTop_ = rowRect_.bottom;
    // The part of the row still to be painted. Its left edge moves right as runs are drawn, and
    // its bottom rises by a pixel when a divider takes the last line of the row.
    tokenRect_ = rowRect_;
    run_.text.clear();
    run_.cells.clear();
    // FlushRun starts the space after the text at lastCellX + 1, so a row without any visible text
    // is filled from the first column on.
    run_.lastCellX = firstCellX_ - 1;
    currentCellX_ = 1;
    currentByte_ = 0;
    drawer.SetBackColor(editorBackground_);
    canvas_->FillRect({outerLeft_, rowRect_.top, rowRect_.right, rowRect_.bottom},
                      editorBackground_);
    // Set by ExpandTokenCells once a character takes more than one cell. From then on the row's
    // runs and fold marker are drawn with forced cell positions.
    rowHasWide_ = false;

    if (highlighter_) {
        const TSynDividerDrawConfigSetting divider = highlighter_->DividerSetting(lineIndex);
        const int dividerLeft = site_.TextAreaLeft(false) - 1;
        if (divider.Color != clNone && dividerLeft < marginX_) {
            const TColor color =
                divider.Color == clDefault ? site_.PaintRightEdgeColor() : divider.Color;
            drawer.DrawSolidLine(dividerLeft, rowRect_.bottom - 1, marginX_, rowRect_.bottom - 1,
                                 color);
            // Runs left of the margin now end one pixel higher and do not paint over the divider
            // drawn above.
            tokenRect_.bottom -= 1;
        }
        // A line that fits in one row takes the direct path below, which needs no stored tokens.
        if (rows.Wrapping() && !(wrapRow.part == 0 && wrapRow.last)) {
            // A line of several rows is scanned once for all of them.
            if (wrapTokensLine_ != lineIndex) ScanWrappedTokens(lineIndex, row);
            for (const TWrapToken& token : wrapTokens_) {
                if (token.start + token.length <= firstVisibleByte_) continue;
                if (token.start >= pastVisibleByte_) break;
                SplitTokenAtMarkup(token.attribute, lineBytes_.substr(token.start, token.length),
                                   token.start);
            }
            // The loop may stop early or skip every token, so the position is moved to the end of
            // this row's bytes. The column of the fold marker is computed from it.
            currentByte_ = std::max(currentByte_, std::min(pastVisibleByte_, lineBytes_.size()));
        } else {
            highlighter_->StartAtLine(lineIndex);
            // Tokens past the last visible character would only be measured; they are not scanned.
            while (!highlighter_->AtLineEnd() && currentByte_ < pastVisibleByte_) {
                const std::string_view token = highlighter_->TokenSpan();
                if (currentByte_ + token.size() > lineBytes_.size())
                    break; // the line changed under us
                SplitTokenAtMarkup(highlighter_->TokenAttribute(), token, currentByte_);
                highlighter_->NextToken();
            }
        }
    } else if (!lineBytes_.empty()) {
        // Without a highlighter the whole line is one token, and the missing attribute makes
        // BaseColorsFor use the control's own font and background.
        SplitTokenAtMarkup(nullptr, lineBytes_, 0);
    }
    // The first column after the text (or after its last visible character, when it goes on
    // past the last column): where the fold marker goes.
    currentCellX_ = 1 + lineWidths_->CellsBefore(std::min(currentByte_, pastVisibleByte_));
    FlushRun(true);
    if (wrapRow.last && (foldCaps.Contains(cfCollapsedFold) || foldCaps.Contains(cfCollapsedHide)))
        DrawFoldMarker();
    markups.FinishMarkupForRow(lineNo_);
}

// "..." three cells after the text of a line whose fold is collapsed. Sides the folded-code
// colours give no frame are drawn without one, whatever the last run had.
void TSynTextAreaPainter::DrawFoldMarker() {
    static constexpr std::string_view kFoldMarkerText = "...";
    static constexpr std::uint8_t kMarkerCells[] = {1, 1, 1};
    TheTextDrawer& drawer = *drawer_;
    // With ten cells of text currentCellX_ is 11, so the marker takes columns 14 to 16 and leaves
    // 11 to 13 empty.
    if (currentCellX_ + 3 > lastCellX_) return; // the marker lies right of what is painted
    const int firstCellX = int(currentCellX_) + 3;
    TColor foreground = fontColor_, background = editorBackground_, frameColor = fontColor_;
    TSynLineStyle frameStyle = TSynLineStyle::slsSolid;
    TFontStyles style = 0;
    // Markup over the marker's first column is applied before the folded-code colours, which
    // therefore have the last word.
    if (const TSynSelectedColor* markup = markups_->GetMarkupAttributeAtRowCol(lineNo_, firstCellX))
        markup->ModifyColors(foreground, background, frameColor, frameStyle, style);
    const TSynSelectedColor& folded = site_.PaintFoldedCodeColor();
    folded.ModifyColors(foreground, background, frameColor, frameStyle, style);
    SeparateEqualColors(foreground, background);
    drawer.SetForeColor(foreground);
    drawer.SetBackColor(background);
    drawer.SetStyle(style);
    for (int side = sfdLeft; side <= sfdBottom; ++side) {
        drawer.SetFrameColor(TSynFrameSide(side), clNone);
        drawer.SetFrameStyle(TSynFrameSide(side), folded.FrameStyle());
    }
    if (folded.FrameColor() != clNone) {
        switch (folded.FrameEdges()) {
        case TSynFrameEdges::sfeAround:
            drawer.SetFrameColor(folded.FrameColor());
            break;
        case TSynFrameEdges::sfeBottom:
            drawer.SetFrameColor(sfdBottom, folded.FrameColor());
            break;
        case TSynFrameEdges::sfeLeft:
            drawer.SetFrameColor(sfdLeft, folded.FrameColor());
            break;
        }
    }
    TRect box{PaintColumnToX(firstCellX), rowRect_.top, PaintColumnToX(firstCellX + 3),
              rowRect_.bottom};
    // The box is cut to the visible area, but the text is still placed from the marker's uncut
    // position, so a marker scrolled partly out keeps its dots in place. When the right end is cut
    // off, the right frame side is dropped, as it would stand at the wrong column.
    box.left = std::max(box.left, textLeft_);
    if (box.right > rowRect_.right) {
        box.right = rowRect_.right;
        drawer.SetFrameColor(sfdRight, clNone);
    }
    if (box.IsEmpty() || box.left >= box.right) return;
    if (rowHasWide_) drawer.SetForceCellPositions(true);
    drawer.DrawCells(PaintColumnToX(firstCellX), box.top, etoClipped, box, kFoldMarkerText,
                     kMarkerCells, rowRect_.bottom);
}

// Scans the tokens of a wrapped line once, for the row being painted and the ones after it. The
// rows are followed first to find the byte where scanning may stop: the end of the line if its
// last row is reached, else the end of the last row seen. Scanning starts at byte 0, because
// StartAtLine begins at the line's start.
void TSynTextAreaPainter::ScanWrappedTokens(int lineIndex, int row) {
    const TSynEditRowMap& rows = site_.PaintRows();
    std::size_t end = 0;
    for (int r = row;; ++r) {
        const TSynWrapRow next = rows.ScreenRow(r);
        if (next.lineNo != lineIndex + 1) break;
        end = next.endByte;
        if (next.last) {
            end = lineBytes_.size();
            break;
        }
    }
    wrapTokens_.clear();
    wrapTokensLine_ = lineIndex;
    highlighter_->StartAtLine(lineIndex);
    std::size_t at = 0;
    while (!highlighter_->AtLineEnd() && at < end) {
        const std::string_view token = highlighter_->TokenSpan();
        if (at + token.size() > lineBytes_.size()) break; // the line changed under us
        wrapTokens_.push_back({highlighter_->TokenAttribute(), at, token.size()});
        at += token.size();
        highlighter_->NextToken();
    }
}

// Returns the measured widths of a line from one of two stores. Short lines are measured again in
// each paint and shared by the rows of one line. Longer ones keep their measure across paints
// until the line, its text stamp or its view stamp differs. The reference holds only until the
// next call measures another line.
TSynLineStretchWidths& TSynTextAreaPainter::LineWidthsFor(int lineIndex, std::string_view bytes) {
    const TSynEditStrings& view = *view_;
    if (bytes.size() <= TSynLineStretchWidths::kCheckpointBytes) {
        // The rows of one wrapped line share its measure within a paint.
        if (widthsLine_ == lineIndex && rowWidths_.IsOn(&view, lineIndex, bytes)) return rowWidths_;
        widthsLine_ = lineIndex;
        rowWidths_.Reset(&view, lineIndex, bytes);
        return rowWidths_;
    }
    if (!longLineWidths_.IsOn(&view, lineIndex, bytes) || longLineTextStamp_ != view.TextStamp() ||
        longLineViewStamp_ != view.ViewStamp()) {
        longLineWidths_.Reset(&view, lineIndex, bytes);
        longLineTextStamp_ = view.TextStamp();
        longLineViewStamp_ = view.ViewStamp();
    }
    return longLineWidths_;
}

// Turns a token into drawable text in expanded_, with one entry in expandedCells_ per code point,
// and returns its width in cells. widths has one value per byte: a character's first byte carries
// its cells, and each following 0 belongs to the same character.
int TSynTextAreaPainter::ExpandTokenCells(std::string_view token, const std::int16_t* widths) {
    expanded_.clear();
    expandedCells_.clear();
    const std::size_t n = token.size();
    int width = 0;
    std::size_t i = 0;
    while (i < n) {
        // Printable ASCII one cell each, copied as a block.
        std::size_t plain = i;
        // Spaces, tabs and control characters leave this fast path, because they may need a mark
        // or a replacement.
        while (plain < n && widths[plain] == 1 && static_cast<unsigned char>(token[plain]) > ' ' &&
               static_cast<unsigned char>(token[plain]) < 0x7F)
            ++plain;
        if (plain > i) {
            expanded_.append(token.substr(i, plain - i));
            expandedCells_.insert(expandedCells_.end(), plain - i, std::uint8_t(1));
            width += int(plain - i);
            i = plain;
            continue;
        }
        // A three-byte character two cells wide has widths 2, 0, 0 and becomes one entry of 2. A
        // negative width counts as no cells but still starts a character of its own, since only an
        // exact 0 extends the one before.
        const int cells = std::max<int>(widths[i], 0);
        std::size_t length = 1;
        while (i + length < n && widths[i + length] == 0)
            ++length;
        const auto lead = static_cast<unsigned char>(token[i]);
        if (lead == '\t') {
            // A tab becomes separate one-cell blanks, so it can be cut at any column. Four cells
            // give four spaces, or three spaces and the mark when special characters are shown.
            for (int k = 0; k < cells; ++k) {
                expanded_ += showSpecialChars_ && k == cells - 1 ? kTabMark : std::string_view(" ");
                expandedCells_.push_back(1);
            }
        } else {
            char32_t codePoint = 0;
            const int decoded = DecodeUtf8(token.substr(i, length), 0, codePoint);
            const bool valid = decoded == int(length) && (lead < 0x80 || length > 1);
            // Bytes that do not decode as exactly one character show as a question mark but keep
            // their measured cells, so the columns after them do not shift. This also keeps
            // expanded_ valid UTF-8, which CodePointLength relies on.
            if (!valid) {
                expanded_ += '?';
            } else if (lead == ' ' && showSpecialChars_) {
                expanded_ += kSpaceMark;
            } else {
                expanded_.append(token.substr(i, length));
            }
            expandedCells_.push_back(std::uint8_t(std::min(cells, 255)));
            if (cells > 1) rowHasWide_ = true;
        }
        width += cells;
        i += length;
    }
    return width;
}

// Starts from the control's colours and lets the attribute override them. A colour of clNone keeps
// the control's, whereas the frame and the font style are taken over whole, even when they are
// empty.
void TSynTextAreaPainter::BaseColorsFor(const TSynHighlighterAttributes* attribute,
                                        TColor& foreground, TColor& background, TColor& frameColor,
                                        TSynLineStyle& frameStyle, TSynFrameEdges& frameEdges,
                                        TFontStyles& style) const {
    foreground = fontColor_;
    background = editorBackground_;
    frameColor = clNone;
    frameStyle = TSynLineStyle::slsSolid;
    frameEdges = TSynFrameEdges::sfeAround;
    style = fontStyle_;
    if (!attribute) return;
    if (attribute->Foreground() != clNone) foreground = attribute->Foreground();
    if (attribute->Background() != clNone) background = attribute->Background();
    frameColor = attribute->FrameColor();
    frameStyle = attribute->FrameStyle();
    frameEdges = attribute->FrameEdges();
    style = attribute->Style();
}

// Text in the colour of its background would vanish. On the editor's own background it gets the
// inverse, so white becomes black; on any other background it takes the editor's background
// colour.
void TSynTextAreaPainter::SeparateEqualColors(TColor& foreground, TColor background) const {
    if (foreground != background) return;
    foreground =
        background == editorBackground_ ? TColor(~background & 0xFFFFFF) : editorBackground_;
}

// Takes a token from its bytes to coloured pieces. It is cut to the visible bytes, split into
// blanks and text if marks are shown, expanded, cut to the visible columns, and divided where the
// markup changes. Each piece goes to AppendRun with its final colours.
void TSynTextAreaPainter::SplitTokenAtMarkup(const TSynHighlighterAttributes* attribute,
                                             std::string_view token, std::size_t tokenByte) {
    // Only the token's characters whose cells can show are measured and expanded.
    const std::size_t tokenEnd = tokenByte + token.size();
    // Set before any early return, since PaintRow's loop counts its place in the line by it, even
    // for tokens that do not show.
    currentByte_ = tokenEnd;
    const std::size_t from = std::max(tokenByte, firstVisibleByte_);
    const std::size_t to = std::min(tokenEnd, pastVisibleByte_);
    if (from >= to) return;
    if (showSpecialChars_) {
        // Shown blanks are painted apart from the text of their token, in their own faint colour.
        const std::string_view shown = token.substr(from - tokenByte, to - from);
        // Each part passed on is either all blanks or free of them, so the call below does not
        // split again.
        if (!IsOnlyBlanks(shown) && std::any_of(shown.begin(), shown.end(), IsBlank)) {
            std::size_t i = 0;
            while (i < shown.size()) {
                const bool blank = IsBlank(shown[i]);
                std::size_t j = i;
                while (j < shown.size() && IsBlank(shown[j]) == blank)
                    ++j;
                SplitTokenAtMarkup(attribute, shown.substr(i, j - i), from + i);
                i = j;
            }
            // The inner calls left this at the end of the last visible part; the caller needs the
            // end of the whole token.
            currentByte_ = tokenEnd;
            return;
        }
    }
    const std::int64_t startCell = 1 + lineWidths_->CellsBefore(from);
    // Compared as a 64-bit value before narrowing: a start beyond the last column may not fit an
    // int.
    if (startCell > lastCellX_) return;
    const int startCellX = int(startCell);
    tokenCells_.resize(to - from);
    for (std::size_t i = from; i < to; ++i)
        tokenCells_[i - from] = lineWidths_->WidthAt(i);
    token = token.substr(from - tokenByte, to - from);
    const int width = ExpandTokenCells(token, tokenCells_.data());
    if (startCellX + width <= firstCellX_ || width <= 0) return;

    // Keep the code points whose cells are visible; one cut in half at the left edge becomes
    // blanks.
    std::string_view visible = expanded_;
    std::span<const std::uint8_t> visibleCells = expandedCells_;
    int visibleWidth = width;
    if (startCellX < firstCellX_ || startCellX + width - 1 > lastCellX_) {
        visible_.clear();
        visibleCells_.clear();
        visibleWidth = 0;
        int cellX = startCellX;
        std::size_t byte = 0;
        for (const std::uint8_t cells : expandedCells_) {
            const std::size_t length = CodePointLength(expanded_, byte);
            // Marks of zero cells after the last visible character are still taken, because they
            // combine with it.
            if (cellX > lastCellX_ && cells > 0) break;
            if (cellX + cells <= firstCellX_) {
                // entirely left of the first column
            } else if (cellX < firstCellX_) {
                // A two-cell character on columns 4 and 5 with first column 5 leaves one blank for
                // column 5, in the character's own background.
                for (int k = firstCellX_; k < cellX + cells; ++k) {
                    visible_ += ' ';
                    visibleCells_.push_back(1);
                    ++visibleWidth;
                }
            } else {
                visible_.append(expanded_, byte, length);
                visibleCells_.push_back(cells);
                visibleWidth += cells;
            }
            cellX += cells;
            byte += length;
        }
        visible = visible_;
        visibleCells = visibleCells_;
    }
    if (visibleCells.empty() || visibleWidth <= 0) return;
    const int visibleFirst = std::max(startCellX, firstCellX_);
    const int visibleLast = visibleFirst + visibleWidth - 1;

    TColor foreground, background, frameColor;
    TSynLineStyle frameStyle;
    TSynFrameEdges frameEdges;
    TFontStyles style;
    BaseColorsFor(attribute, foreground, background, frameColor, frameStyle, frameEdges, style);
    // token now holds just the visible part, and the split above has kept blanks apart from text,
    // so the faint colour does not reach any letters.
    if (showSpecialChars_ && IsOnlyBlanks(token)) foreground = specialCharsColor_;
    baseColors_.Clear();
    baseColors_.SetForeground(foreground);
    baseColors_.SetBackground(background);
    baseColors_.SetFrameColor(frameColor);
    baseColors_.SetFrameStyle(frameStyle);
    baseColors_.SetFrameEdges(frameEdges);
    baseColors_.SetStyle(style);
    // The bounds are those of the whole visible token. The pieces below are resolved against them
    // with their own columns, so a frame goes around the token and not around each piece.
    baseColors_.SetFrameBoundsPhys(visibleFirst, visibleLast);

    TSynEditMarkupManager& markups = *markups_;
    std::size_t index = 0;
    std::size_t pieceByte = 0;
    int pieceStart = visibleFirst;
    int remaining = visibleWidth;
    while (index < visibleCells.size()) {
        // A result below 1 means no further change, and the piece takes all that remains. For
        // columns 5 to 14 with a change at 8, the pieces are 5 to 7 and 8 to 14.
        const int next = markups.GetNextMarkupColAfterRowCol(lineNo_, pieceStart);
        int pieceLength = next >= 1 ? next - pieceStart : remaining;
        pieceLength = std::min(pieceLength, remaining);
        if (pieceLength < 1) {
            DebugLog("ERROR: Got invalid SubCharLen " + std::to_string(pieceLength) + " len " +
                     std::to_string(visible.size() - pieceByte) + " PhysPos " +
                     std::to_string(pieceStart) + " Line " + std::to_string(lineNo_));
            // One cell at a time still moves the loop forward when a markup layer answers with a
            // column that is not past pieceStart.
            pieceLength = 1;
        }
        // Whole code points covering pieceLength cells, with the marks that combine with the last.
        const std::size_t firstIndex = index;
        const std::size_t firstByte = pieceByte;
        int pieceCells = 0;
        if (pieceLength == remaining) {
            pieceCells = remaining;
            index = visibleCells.size();
            pieceByte = visible.size();
        }
        // A wide character is not split between pieces: if the markup changes in its middle, it
        // stays whole in the earlier piece, which then grows by a cell, and the next piece starts
        // after it.
        while (index < visibleCells.size() &&
               (pieceCells < pieceLength || visibleCells[index] == 0)) {
            pieceCells += visibleCells[index];
            pieceByte += CodePointLength(visible, pieceByte);
            ++index;
        }
        if (pieceCells < 1) pieceCells = 1;
        const int pieceLast = pieceStart + pieceCells - 1;

        // Copied afresh for each piece, so that markup merged into one does not carry over to the
        // next.
        workColors_.Assign(baseColors_);
        workColors_.ResolveFrameSides(pieceStart, pieceLast);
        markups.MergeMarkupAttributeAtRowCol(lineNo_, pieceStart, pieceLast, workColors_);
        TColor pieceForeground = workColors_.Foreground();
        // Done after the merge, because the markup may be what made the two colours equal.
        SeparateEqualColors(pieceForeground, workColors_.Background());
        workColors_.SetForeground(pieceForeground);
        AppendRun(visible.substr(firstByte, pieceByte - firstByte),
                  visibleCells.subspan(firstIndex, index - firstIndex), workColors_, pieceStart,
                  pieceLast);
        pieceStart += pieceCells;
        remaining -= pieceCells;
    }
}

// Joins neighbouring pieces that look alike into one run, so they are drawn in a single call. A
// piece that does not fit flushes the waiting run and starts a new one; the row's last run is left
// for PaintRow to flush.
void TSynTextAreaPainter::AppendRun(std::string_view text, std::span<const std::uint8_t> cells,
                                    const TSynSelectedColor& colors, int firstCellX,
                                    int lastCellX) {
    if (!run_.Empty()) {
        auto sideEqual = [&](TSynFrameSide side) {
            return run_.sideColor[side] == colors.FrameSideColor(side) &&
                   run_.sideStyle[side] == colors.FrameSideStyle(side);
        };
        constexpr TFontStyles kShapeBits = fsBold | fsItalic;
        const bool sameLook =
            run_.foreground == colors.Foreground() && run_.style == colors.Style();
        // Blanks show neither text colour nor bold and italic, so they may join a run that differs
        // in these. An underline or strike-out does show on a blank: both sides must agree on it,
        // and then on its colour too. Marked blanks are visible and get no such leave.
        const bool invisibleDifference =
            (TFontStyles(run_.style ^ colors.Style()) & ~kShapeBits) == 0 &&
            ((run_.style & (fsUnderline | fsStrikeOut)) == 0 ||
             run_.foreground == colors.Foreground()) &&
            !showSpecialChars_ && IsOnlyBlanks(text);
        // A run has one left and one right frame side. Pieces with a side where they meet must
        // stay apart, or that line would be lost.
        const bool joins =
            sideEqual(sfdTop) && sideEqual(sfdBottom) && run_.sideColor[sfdRight] == clNone &&
            colors.FrameSideColor(sfdLeft) == clNone && run_.background == colors.Background() &&
            (sameLook || invisibleDifference);
        if (joins) {
            if (run_.text.capacity() < run_.text.size() + text.size())
                run_.text.reserve(run_.text.size() + text.size() + 32);
            run_.text.append(text);
            run_.cells.insert(run_.cells.end(), cells.begin(), cells.end());
            run_.lastCellX = lastCellX;
            // The run now ends with this piece, so its right frame side is the piece's.
            run_.sideColor[sfdRight] = colors.FrameSideColor(sfdRight);
            run_.sideStyle[sfdRight] = colors.FrameSideStyle(sfdRight);
            return;
        }
        FlushRun(false);
    }
    run_.text.assign(text);
    run_.cells.assign(cells.begin(), cells.end());
    run_.firstCellX = firstCellX;
    run_.lastCellX = lastCellX;
    run_.foreground = colors.Foreground();
    run_.background = colors.Background();
    run_.style = colors.Style();
    for (int s = sfdLeft; s <= sfdBottom; ++s) {
        run_.sideColor[s] = colors.FrameSideColor(TSynFrameSide(s));
        run_.sideStyle[s] = colors.FrameSideStyle(TSynFrameSide(s));
    }
}

// Draws the run's text within tokenRect_, which FlushRun has set to the run's width. A run that
// the margin does not cross is drawn opaque in one step.
void TSynTextAreaPainter::DrawRunText() {
    TheTextDrawer& drawer = *drawer_;
    if (tokenRect_.IsEmpty()) return;
    const int x = PaintColumnToX(run_.firstCellX);
    if (rowHasWide_) drawer.SetForceCellPositions(true);
    if (!marginDrawn_ || hideMargin_ || marginX_ < tokenRect_.left ||
        marginX_ >= tokenRect_.right) {
        TRect rect = tokenRect_;
        // Right of the margin no divider shows, so the run covers the whole row there.
        if (marginX_ + 1 < rect.right) rect.bottom = rowRect_.bottom;
        drawer.DrawCells(x, rect.top, etoOpaque | etoClipped, rect, run_.text, run_.cells,
                         rowRect_.bottom);
        return;
    }
    // Where the margin crosses the run, the order matters: background first, then the line, then
    // the text without an opaque fill, which would wipe the line out. Left of the margin the fill
    // leaves the divider's pixel free; right of it the full row height is covered.
    canvas_->FillRect({tokenRect_.left, tokenRect_.top, marginX_, tokenRect_.bottom},
                      run_.background);
    canvas_->FillRect({marginX_, tokenRect_.top, tokenRect_.right, rowRect_.bottom},
                      run_.background);
    DrawMarginLine(tokenRect_.top, rowRect_.bottom + 1);
    drawer.DrawCells(x, tokenRect_.top, etoClipped, tokenRect_, run_.text, run_.cells,
                     rowRect_.bottom);
}

// Draws the waiting run, if there is one, and moves the row's unpainted part past it. With
// atLineEnd it also fills the rest of the row, so PaintRow calls it so once, after the last token.
void TSynTextAreaPainter::FlushRun(bool atLineEnd) {
    TheTextDrawer& drawer = *drawer_;
    if (!run_.Empty()) {
        drawer.SetForeColor(run_.foreground);
        drawer.SetBackColor(run_.background);
        drawer.SetStyle(run_.style);
        for (int s = sfdLeft; s <= sfdBottom; ++s) {
            drawer.SetFrameColor(TSynFrameSide(s), run_.sideColor[s]);
            drawer.SetFrameStyle(TSynFrameSide(s), run_.sideStyle[s]);
        }
        tokenRect_.right = PaintColumnToX(run_.lastCellX + 1);
        // The run goes on past the visible area, so its right frame side does not belong at the
        // cut.
        if (tokenRect_.right > rowRect_.right) {
            tokenRect_.right = rowRect_.right;
            drawer.SetFrameColor(sfdRight, clNone);
        }
        DrawRunText();
        tokenRect_.left = tokenRect_.right;
        run_.text.clear();
        run_.cells.clear();
    }
    if (!atLineEnd || tokenRect_.left >= rowRect_.right) return;

    // The space past the text, in the line-end colours and whatever markup lies over it.
    TSynEditMarkupManager& markups = *markups_;
    const TSynHighlighterAttributes* endAttribute =
        highlighter_ ? highlighter_->LineEndAttribute() : nullptr;
    const int startLeft = tokenRect_.left;
    int cellX = std::min(lastCellX_, run_.lastCellX + 1);
    int rightX = tokenRect_.left;
    // Each pass fills one stretch of equal markup, up to the next change or the row's end. A next
    // of -1 sets rightX to the row's right edge, which ends the loop before that value is used as
    // a column.
    do {
        const TSynSelectedColor* markup = markups.GetMarkupAttributeAtRowCol(lineNo_, cellX);
        int next = markups.GetNextMarkupColAfterRowCol(lineNo_, cellX);
        if (next <= cellX) next = -1; // a layer that does not move on would never end the row
        TColor foreground, background, frameColor;
        TSynLineStyle frameStyle;
        TSynFrameEdges frameEdges;
        TFontStyles style;
        BaseColorsFor(endAttribute, foreground, background, frameColor, frameStyle, frameEdges,
                      style);
        if (markup) markup->ModifyColors(foreground, background, frameColor, frameStyle, style);
        drawer.SetBackColor(background);
        rightX = next < 1 ? rowRect_.right : std::min(PaintColumnToX(next), rowRect_.right);
        // A stretch that crosses the margin is filled in two parts. With a stretch from 100 to 300
        // and the margin at 200, 100 to 200 keeps the shorter height above the divider, and 200 to
        // 300 gets the full row height.
        if (marginX_ < rightX && tokenRect_.left < marginX_) {
            canvas_->FillRect({tokenRect_.left, tokenRect_.top, marginX_, tokenRect_.bottom},
                              background);
            tokenRect_.left = marginX_;
            tokenRect_.bottom = rowRect_.bottom;
        }
        if (rightX > tokenRect_.left)
            canvas_->FillRect({tokenRect_.left, tokenRect_.top, rightX, tokenRect_.bottom},
                              background);
        tokenRect_.left = std::max(tokenRect_.left, rightX);
        cellX = next;
    } while (rightX < rowRect_.right);
    // The fills above may have covered the margin, so it is drawn again. If it lies left of where
    // they started, DrawRunText has already dealt with it.
    if (marginDrawn_ && !hideMargin_ && marginX_ >= startLeft)
        DrawMarginLine(rowRect_.top, rowRect_.bottom + 1);
}

} // namespace quillet
