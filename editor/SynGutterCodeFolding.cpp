// The gutter's fold column.
#include "editor/SynGutterCodeFolding.h"

#include "platform/errors.h"
#include "text/SynEditTextBuffer.h"

#include <algorithm>
#include <array>

namespace quillet {

// Turns the folded view's capabilities into buttons and tree lines, and clicks and menu choices
// into fold, hide and unfold calls on that view. Row() classifies a row and is shared by painting,
// action lookup and execution, so a click acts on the same button that was drawn. Lines count from
// 1 in clicks and menu items but from 0 in the view's text indexes, hence the conversions
// throughout. The context menu is built from the folds open at a line, and its choice arrives
// later through a callback that first checks that the part still exists.
TSynGutterCodeFolding::TSynGutterCodeFolding(std::string name)
    : TSynGutterPartBase(std::move(name)) {
    markupInfo_.SetBackground(clNone);
    markupInfo_.SetForeground(clGray);
    // Without a frame colour, collapsed buttons are drawn in the foreground like the others.
    markupInfo_.SetFrameColor(clNone);
    mouseActions_.AddAction(mcFoldContextMenu, false, mbRight, ccSingle, cdUp, 0, 0);
    mouseActions_.AddAction(mcFoldCollapse, false, mbMiddle, ccAny, cdDown, 0, ssShift, 0);
    // Option 1 makes ExecuteMouseAction collapse the whole line's folds; the entry above, with
    // option 0, takes a single fold.
    mouseActions_.AddAction(mcFoldCollapse, false, mbMiddle, ccAny, cdDown, ssShift, ssShift, 1);
    mouseActions_.AddAction(mcNone, false, mbLeft, ccAny, cdDown, 0, 0);
    // These two lists are tried before the part's own list on rows that show a button, so they
    // take precedence over the mcNone entry for a left press.
    mouseActionsExpanded_.AddAction(mcFoldCollapse, false, mbLeft, ccAny, cdDown, 0, 0);
    mouseActionsCollapsed_.AddAction(mcFoldExpand, false, mbLeft, ccAny, cdDown, ssCtrl, ssCtrl, 0);
    mouseActionsCollapsed_.AddAction(mcFoldExpand, false, mbLeft, ccAny, cdDown, 0, ssCtrl, 1);
}

// Takes a line number counted from 1; a number outside the text gives an empty set.
TSynEditFoldLineCapabilities TSynGutterCodeFolding::LineCapabilities(int lineNo) const {
    TSynGutterSite& site = Site();
    if (lineNo < 1 || lineNo > site.GutterLineCount()) return {};
    return site.GutterFolds().LineCapabilities(lineNo - 1);
}

// The row counts lines in the folded view, not wrapped screen rows. Past the text the result keeps
// its default kind and a line number below 1, which callers test.
TSynGutterFoldRow TSynGutterCodeFolding::Row(int row) const {
    TSynGutterFoldRow out;
    TSynGutterSite& site = Site();
    TSynEditFoldedView& view = site.GutterFolds();
    out.lineNo = site.GutterRows().LineOfRow(row);
    if (out.lineNo < 1) return out;
    out.caps = view.RowCapabilities(row);
    out.classes = view.RowClassifications(row);
    const TSynEditFoldLineCapabilities& caps = out.caps;
    // The first match wins, so collapsed states come before starts, and starts before ends. A line
    // that ends one fold and starts another therefore gets the button, not the end hook.
    if (caps.Contains(cfCollapsedFold))
        out.kind = cfrCollapsedFold;
    else if (caps.Contains(cfCollapsedHide))
        out.kind = cfrCollapsedHide;
    else if (caps.Contains(cfFoldStart))
        out.kind = cfrExpandedFold;
    else if (caps.Contains(cfHideStart))
        out.kind = cfrExpandedHide;
    else if (caps.Contains(cfFoldEnd))
        out.kind = cfrFoldEnd;
    else if (caps.Contains(cfFoldBody))
        out.kind = cfrFoldBody;
    // A line that both folds and hides shows its fold button; the hide button goes one row down.
    if (out.kind == cfrFoldBody || out.kind == cfrFoldEnd) {
        const TSynEditFoldLineCapabilities above = view.RowCapabilities(row - 1);
        // Both starts must still be open: once the line above is collapsed either way, its single
        // button already stands for that state and nothing moves down.
        if (above.Contains(cfFoldStart) && above.Contains(cfHideStart) &&
            !above.Contains(cfCollapsedFold) && !above.Contains(cfCollapsedHide)) {
            out.kind = cfrExpandedHide;
            // Line number and capabilities stay those of this row, while kind and classes now
            // describe the line above. Collapse relies on this flag to step back one line.
            out.buttonOfLineAbove = true;
            out.classes = view.RowClassifications(row - 1);
        }
    }
    // Lines hidden at the very start of the text have no line above to carry their button.
    if (row == 0 && out.lineNo > 1 && view.ViewPosOfTextIndex(out.lineNo - 1) == 1 &&
        view.LineCapabilities(-1).Contains(cfCollapsedHide)) {
        out.kind = cfrCollapsedHide;
        out.buttonOfLineAbove = true;
    }
    return out;
}

TSynGutterFoldRowKind TSynGutterCodeFolding::RowKind(int lineNo) const {
    return Row(Site().GutterRows().RowOfLine(lineNo)).kind;
}

// The box's right and bottom lie just outside it, hence the minus one when centring: left 0 and
// right 9 cover pixels 0 to 8 and give cx 4.
void TSynGutterCodeFolding::DrawButton(TCanvas& canvas, TSynGutterFoldRowKind kind,
                                       const TRect& box, bool pointsUp, TColor pen,
                                       TPenStyle frameStyle) {
    canvas.SetPen(pen, frameStyle, 1);
    canvas.FrameRect(box);
    // The frame style may be dotted or dashed, but the sign inside is a few pixels long and needs
    // a solid pen to stay readable.
    canvas.SetPen(pen, psSolid, 1);
    const int cx = (box.left - 1 + box.right) / 2;
    const int cy = (box.top - 1 + box.bottom) / 2;
    switch (kind) {
    case cfrExpandedFold:
        canvas.Line({cx - 2, cy}, {cx + 3, cy});
        break;
    case cfrExpandedHide:
        canvas.Line({cx, cy}, {cx + 1, cy});
        break;
    case cfrCollapsedFold:
        canvas.Line({cx - 2, cy}, {cx + 3, cy});
        canvas.Line({cx, cy - 2}, {cx, cy + 3});
        break;
    case cfrCollapsedHide: {
        // The tip points to where the hidden lines are: up for lines hidden above the row, down
        // for lines hidden below it.
        const int tip = pointsUp ? cy - 2 : cy + 2;
        const std::array<TPoint, 3> triangle{TPoint{cx, tip}, TPoint{cx - 2, cy},
                                             TPoint{cx + 2, cy}};
        canvas.Polygon(triangle, pen);
        break;
    }
    default:
        break;
    }
}

// Walks the rows from top to bottom, carrying lineOffset from one row to the next, so the order of
// the loop matters.
void TSynGutterCodeFolding::Paint(TCanvas& canvas, const TRect& rect, int firstRow, int lastRow) {
    if (!visible_) return;
    if (markupInfo_.Background() != clNone) canvas.FillRect(rect, markupInfo_.Background());
    TSynGutterSite& site = Site();
    TSynEditFoldedView& view = site.GutterFolds();
    const int lineHeight = site.LineHeight();
    // Leaves a pixel above and below within the row, but never shrinks under 3. Width 12 with line
    // height 10 gives a box of 8, placed 2 pixels in from the left.
    const int boxSize = std::max(std::min(width_, lineHeight - 2), 3);
    const int boxLeft = left_ + (width_ - boxSize) / 2;
    // The same formula as cx in DrawButton, so the tree line meets the middle of the button. In
    // the example above both give left + 5.
    const int centerX = (boxLeft - 1 + boxLeft + boxSize) / 2;
    const int right = left_ + width_;
    const TColor foreground = markupInfo_.Foreground();
    TCanvasStateGuard restore(canvas);
    canvas.SetPen(foreground, psSolid, 1);
    // A fold ending just above leaves a gap before the tree line goes on.
    int lineOffset = 0;
    const TSynEditRowMap& rows = Site().GutterRows();
    const TSynEditFoldLineCapabilities above =
        view.RowCapabilities(rows.ScreenRow(firstRow).lineRow - 1);
    // Stands in for the offset the loop would have carried from the row above when painting starts
    // in mid-tree. The sets are compared whole, so a line above with any further capability leaves
    // no gap.
    if (above == TSynEditFoldLineCapabilities{cfFoldEnd} ||
        above == TSynEditFoldLineCapabilities{cfFoldEnd, cfFoldBody})
        lineOffset = 2;
    // Draws a corner: down to the row's last pixel line, then out to the part's right edge.
    auto endHook = [&](int from, int bottom) {
        const std::array<TPoint, 3> hook{TPoint{centerX, from}, TPoint{centerX, bottom - 1},
                                         TPoint{right, bottom - 1}};
        canvas.Polyline(hook);
    };
    for (int row = firstRow; row <= lastRow; ++row) {
        // A wrapped line's button is on its first row; its other rows carry the tree line on.
        const TSynWrapRow screenRow = rows.ScreenRow(row);
        // Fold data is looked up by line row and y positions by screen row. If the first line
        // wraps onto screen rows 0 and 1, both have line row 0, and screen row 2 has line row 1.
        const int lineRow = screenRow.lineRow;
        const TSynGutterFoldRow info = Row(lineRow);
        if (info.lineNo < 1) break;
        const int top = row * lineHeight;
        const int bottom = top + lineHeight;
        if (screenRow.part > 0) {
            // An end row draws nothing here, as its hook was already closed on the line's first
            // row. Below an open button the line goes on if the next line is a fold body.
            const bool bodyGoesOn =
                info.kind == cfrFoldBody ||
                ((info.kind == cfrExpandedFold || info.kind == cfrExpandedHide) &&
                 view.RowCapabilities(lineRow + 1).Contains(cfFoldBody));
            if (bodyGoesOn) canvas.Line({centerX, top}, {centerX, bottom});
            continue;
        }
        switch (info.kind) {
        case cfrFoldBody:
            canvas.Line({centerX, top + lineOffset}, {centerX, bottom});
            lineOffset = 0;
            break;
        case cfrFoldEnd:
            endHook(top + lineOffset, bottom);
            lineOffset = std::min(2, (top + bottom) / 2);
            break;
        case cfrNone:
            lineOffset = 0;
            break;
        default: {
            // A button moved down from the line above sits at the top of the row, close to its own
            // line. Others are centred: line height 16 and box 12 start 2 pixels down.
            const int boxTop = info.buttonOfLineAbove ? top : top + (lineHeight - boxSize) / 2;
            const TRect box{boxLeft, boxTop, boxLeft + boxSize, boxTop + boxSize};
            lineOffset = 0;
            // The borrowed button covers a row that is itself a fold end, so the hook starts under
            // the box instead of at the top of the row.
            if (info.buttonOfLineAbove && info.caps.Contains(cfFoldEnd)) {
                endHook(box.bottom, bottom);
                lineOffset = std::min(2, (top + bottom) / 2);
            } else if (view.RowCapabilities(lineRow + 1).Contains(cfFoldBody)) {
                canvas.Line({centerX, box.bottom}, {centerX, bottom});
            }
            const bool collapsed = info.kind == cfrCollapsedFold || info.kind == cfrCollapsedHide;
            const TColor pen = collapsed && markupInfo_.FrameColor() != clNone
                                   ? markupInfo_.FrameColor()
                                   : foreground;
            TPenStyle frameStyle = psSolid;
            // The highlighter class is tested first, so a fold with both classes gets the dotted
            // frame.
            if (info.classes.Contains(fncHighlighterEx))
                frameStyle = psDot;
            else if (info.classes.Contains(fncBlockSelection))
                frameStyle = psDash;
            {
                TCanvasStateGuard button(canvas);
                canvas.SetAntialiasing(false);
                DrawButton(canvas, info.kind, box, info.buttonOfLineAbove, pen, frameStyle);
            }
            // DrawButton leaves its own pen behind, and the tree lines of the following rows count
            // on the foreground pen.
            canvas.SetPen(foreground, psSolid, 1);
            break;
        }
        }
    }
}

const TSynEditMouseAction*
TSynGutterCodeFolding::FindMouseAction(const TSynEditMouseActionInfo& info) {
    // The kind is worked out afresh from the clicked line, so the list chosen follows the current
    // fold state.
    const TSynGutterFoldRowKind kind = RowKind(info.newCaretCell.y);
    const TSynEditMouseActions* first = nullptr;
    if (kind == cfrExpandedFold || kind == cfrExpandedHide) first = &mouseActionsExpanded_;
    if (kind == cfrCollapsedFold || kind == cfrCollapsedHide) first = &mouseActionsCollapsed_;
    if (first)
        if (const TSynEditMouseAction* found = first->ChooseAction(info)) return found;
    // Reached on rows without a button, and also when the button's list has no match, as with a
    // middle click on an expanded fold.
    return TSynGutterPartBase::FindMouseAction(info);
}

namespace {

// The last foldable node of a line that can fold (or hide), or -1.
int LastNodeThat(TSynEditFoldedView& view, int index, bool hide) {
    // Searches from the last node back, so with three nodes of which the last cannot fold, the
    // result is 1. Nodes with a negative line count are passed over.
    TSynEditFoldProvider& provider = view.Provider();
    for (int k = provider.FoldOpenCount(index) - 1; k >= 0; --k) {
        const TSynFoldNodeDesc desc = provider.FoldOpenInfo(index, k);
        if (desc.lineCount >= 0 && (hide ? desc.canHide : desc.canFold)) return k;
    }
    return -1;
}

} // namespace

void TSynGutterCodeFolding::Collapse(const TSynGutterFoldRow& row, bool allOfLine) {
    TSynEditFoldedView& view = Site().GutterFolds();
    const int index = row.lineNo - 1;
    switch (row.kind) {
    case cfrExpandedHide: {
        const int hideIndex = row.buttonOfLineAbove ? index - 1 : index;
        const int k = LastNodeThat(view, hideIndex, true);
        // The last argument is the number of lines left visible: 0 hides the start line as well,
        // while the fold calls below pass 1 to keep it.
        if (k >= 0) view.FoldAtTextIndex(hideIndex, k, 1, false, 0);
        break;
    }
    case cfrExpandedFold:
        if (allOfLine) {
            view.FoldAtTextIndex(index, 0, 0, true, 1);
        } else if (const int k = LastNodeThat(view, index, false); k >= 0) {
            view.FoldAtTextIndex(index, k, 1, false, 1);
        }
        break;
    // Already collapsed, so a collapse command leaves the row as it is.
    case cfrCollapsedFold:
    case cfrCollapsedHide:
        break;
    default: {
        // Off a button: the innermost block around the line.
        const std::vector<TSynFoldOpenInfo> open = view.OpenFolds(index);
        // Goes from the innermost block outwards and stops at the first that can fold; blocks that
        // cannot are skipped in favour of the one around them.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (!it->canFold) continue;
            view.FoldAtTextIndex(it->startIndex, it->foldIndex, 1, false, 1);
            break;
        }
        break;
    }
    }
}

// Rows that are not collapsed are left alone, so a click that arrives after the state has changed
// does nothing.
void TSynGutterCodeFolding::Expand(const TSynGutterFoldRow& row, bool allOfLine) {
    TSynEditFoldedView& view = Site().GutterFolds();
    const int index = row.lineNo - 1;
    if (row.kind == cfrCollapsedFold) {
        if (allOfLine)
            view.UnFoldAtTextIndex(index);
        else
            view.UnFoldAtTextIndex(index, -1, 1, true);
    } else if (row.kind == cfrCollapsedHide) {
        // Takes a line number, not an index: 0 stands for the lines hidden before the first
        // visible one, otherwise index + 1 gives the row's own line back.
        view.UnFoldHidingLine(row.buttonOfLineAbove ? 0 : index + 1);
    }
}

// Returns true for a known fold command even if there was nothing to fold, as the click counts as
// handled. The row is looked up again here rather than passed on from FindMouseAction.
bool TSynGutterCodeFolding::ExecuteMouseAction(const TSynEditMouseAction& action,
                                               const TSynEditMouseActionInfo& info) {
    const int lineNo = info.newCaretCell.y;
    switch (action.command) {
    case mcFoldCollapse:
        Collapse(Row(Site().GutterRows().RowOfLine(lineNo)), action.option == 1);
        return true;
    case mcFoldExpand:
        // Ctrl+click (option 0) opens every fold of the line, a plain click the last one.
        Expand(Row(Site().GutterRows().RowOfLine(lineNo)), action.option == 0);
        return true;
    case mcFoldContextMenu:
        ShowFoldMenu(lineNo, {info.mouseX, info.mouseY});
        return true;
    default:
        return false;
    }
}

void TSynGutterCodeFolding::ShowFoldMenu(int lineNo, TPoint clientPoint) {
    // Entries are built one for one and in the same order as the items, since the menu reports the
    // choice as an index.
    popupItems_ = FoldMenuItems(lineNo);
    if (popupItems_.empty()) return;
    std::vector<TControlHost::TMenuEntry> entries;
    entries.reserve(popupItems_.size());
    for (const TSynFoldMenuItem& item : popupItems_) {
        TControlHost::TMenuEntry entry;
        entry.caption = item.caption;
        if (item.imageIndex >= 0) {
            // The order must match the image numbers set in FoldMenuItems: 0 and 1 are an open and
            // a collapsed fold, 2 and 3 an open and a collapsed hide.
            static constexpr TSynGutterFoldRowKind kImageKinds[] = {
                cfrExpandedFold, cfrCollapsedFold, cfrExpandedHide, cfrCollapsedHide};
            const TSynGutterFoldRowKind kind = kImageKinds[std::clamp(item.imageIndex, 0, 3)];
            // Captures just the kind, so drawing an icon needs nothing from the part.
            entry.drawIcon = [kind](TCanvas& canvas, const TRect& area) {
                // Leaves a margin of 3 on each side: a 16 by 16 area gives a button of 10.
                const int size = std::min(area.right - area.left, area.bottom - area.top) - 6;
                const int left = area.left + 3, top = area.top + 3;
                DrawButton(canvas, kind, {left, top, left + size, top + size}, false, clBlack,
                           psSolid);
            };
        }
        entries.push_back(std::move(entry));
    }
    // The callback may run after the part is destroyed. It holds a weak reference and tests it
    // before touching this.
    std::weak_ptr<int> alive = alive_;
    // The callback gets its own copy, because opening another menu refills popupItems_.
    std::vector<TSynFoldMenuItem> items = popupItems_;
    Site().Host().PopupEntries(clientPoint, std::move(entries), [this, alive, items](int index) {
        if (alive.expired() || index < 0 || index >= int(items.size())) return;
        RunFoldMenuItem(items[std::size_t(index)]);
    });
}

void TSynGutterCodeFolding::RunFoldMenuItem(const TSynFoldMenuItem& item) {
    TSynGutterSite& site = Site();
    // The text may have become shorter while the menu was open, so the line is checked again.
    // Separators carry no action.
    if (item.caption == "-" || item.lineNo < 1 || item.lineNo > site.GutterLineCount()) return;
    // The lambda captures references to the caller's item, so it has to run before this call
    // returns.
    site.RunUnderPaintLock([&site, &item] {
        TSynEditFoldedView& view = site.GutterFolds();
        const int index = item.lineNo - 1;
        switch (item.action) {
        case fmaExpand:
            view.UnFoldAtTextIndex(index, item.foldIndex, 1, false);
            break;
        case fmaCollapse:
            view.FoldAtTextIndex(index, item.foldIndex, 1, false, 1);
            break;
        case fmaHide:
            view.FoldAtTextIndex(index, item.foldIndex, 1, false, 0);
            break;
        }
    });
}

namespace {

// Byte offsets of each code point's start, plus the end.
std::vector<std::size_t> CharStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    std::size_t i = 0;
    while (i < text.size()) {
        starts.push_back(i);
        char32_t cp = 0;
        const int n = DecodeUtf8(text, i, cp);
        // Moves on at least one byte, so text that does not decode cannot stall the loop.
        i += std::size_t(std::max(n, 1));
    }
    starts.push_back(text.size());
    return starts;
}

// The first `count` characters.
std::string_view HeadChars(std::string_view text, std::size_t count) {
    const auto starts = CharStarts(text);
    return text.substr(0, starts[std::min(count, starts.size() - 1)]);
}

// The last `count` characters.
std::string_view TailChars(std::string_view text, std::size_t count) {
    // Counts back from the end offset; asking for more characters than there are gives the whole
    // text. The result is a view into the text passed in.
    const auto starts = CharStarts(text);
    const std::size_t chars = starts.size() - 1;
    return text.substr(starts[chars - std::min(count, chars)]);
}

std::size_t CharCount(std::string_view text) {
    return CharStarts(text).size() - 1;
}

} // namespace

// Shortens long text before the fold so that the fold's own text still shows. With 100 ASCII
// characters and a fold at byte 40, the caption is 15 characters, three dots, the 10 before the
// fold and 32 from the fold on, 60 in all.
std::string TSynGutterCodeFolding::FoldCaptionText(std::string_view line, int foldByte) {
    const std::size_t cut = std::min(std::size_t(std::max(foldByte, 0)), line.size());
    // A byte column inside a character starts at that character.
    const auto starts = CharStarts(line);
    // The first offset is 0 and cut is at least 0, so there is always an entry to step back to.
    // With starts 0, 1, 3 and cut 2, the result is 1.
    const std::size_t at = *std::prev(std::upper_bound(starts.begin(), starts.end(), cut));
    std::string_view before = line.substr(0, at);
    std::string caption;
    if (CharCount(before) > 30) {
        caption.append(HeadChars(before, 15));
        caption.append("...");
        caption.append(TailChars(before, 10));
    } else {
        caption.append(before);
    }
    const std::size_t used = CharCount(caption);
    if (used < 60) caption.append(HeadChars(line.substr(at), 60 - used));
    return std::string(HeadChars(caption, 60));
}

// Builds the entries from the innermost fold outwards. A line number outside the text gives an
// empty list, and then no menu is shown.
std::vector<TSynFoldMenuItem> TSynGutterCodeFolding::FoldMenuItems(int lineNo) const {
    std::vector<TSynFoldMenuItem> items;
    TSynGutterSite& site = Site();
    if (lineNo < 1 || lineNo > site.GutterLineCount()) return items;
    TSynEditFoldedView& view = site.GutterFolds();
    const std::vector<TSynFoldOpenInfo> folds = view.OpenFolds(lineNo - 1);
    auto add = [&](TSynFoldMenuItem item) {
        // Appending keeps the innermost fold on top; inserting at the front turns the order round
        // and puts the outermost there.
        if (reversePopMenuOrder_)
            items.push_back(std::move(item));
        else
            items.insert(items.begin(), std::move(item));
    };
    for (std::size_t i = folds.size(); i-- > 0;) {
        const TSynFoldOpenInfo& fold = folds[i];
        if (i + 1 < folds.size() && folds[i + 1].startIndex != fold.startIndex) {
            TSynFoldMenuItem separator;
            separator.caption = "-";
            add(separator);
        }
        const int foldLineNo = fold.startIndex + 1;
        std::string name = fold.keyword;
        // For the second of three nodes on a line this adds "(2/3):" after the keyword.
        if (fold.nodeCount > 1) name += Format(" (%d/%d):", fold.foldIndex + 1, fold.nodeCount);
        const std::string text = FoldCaptionText(site.GutterLineStore().LineBytes(fold.startIndex),
                                                 std::max(fold.column - 1, 0));
        const std::string caption = Format("%4d %s \t%s", foldLineNo, name.c_str(), text.c_str());
        TSynFoldMenuItem item;
        item.lineNo = foldLineNo;
        item.foldIndex = fold.foldIndex;
        int collapsedAs = -1; // visible lines of the collapsed fold, -1 when open
        // Matches by fold index, since several folds can start on one line and each may be open or
        // collapsed.
        for (const TSynFoldRecord& r : view.Tree().FoldsWithKeywordIn(foldLineNo, foldLineNo))
            if (r.foldIndex == fold.foldIndex) collapsedAs = r.visibleLines;
        if (collapsedAs >= 0) {
            item.caption = caption;
            // No visible line means the fold was hidden, so it gets the triangle; otherwise it
            // gets the plus sign. Either way the single entry offered is to expand.
            item.imageIndex = collapsedAs == 0 ? 3 : 1;
            item.action = fmaExpand;
            add(item);
            continue;
        }
        if (fold.canFold) {
            item.caption = caption;
            item.imageIndex = 0;
            item.action = fmaCollapse;
            item.collapses = true;
            add(item);
        }
        if (fold.canHide) {
            // A fold that can do both gets two entries, and the second leaves out the line's text
            // that the first already shows.
            item.caption = fold.canFold ? Format("%4d %s ", foldLineNo, name.c_str()) : caption;
            item.imageIndex = 2;
            item.action = fmaHide;
            item.collapses = true;
            add(item);
        }
    }
    return items;
}

} // namespace quillet
