// The gutter's fold column.
#include "editor/SynGutterCodeFolding.h"

#include "editor/SynEdit.h"
#include "highlight/SynEditHighlighterFoldBase.h"
#include "platform/errors.h"

#include <algorithm>
#include <array>

namespace quillet {

TSynGutterCodeFolding::TSynGutterCodeFolding(std::string name) : TSynGutterPartBase(std::move(name)) {
    markupInfo_.SetBackground(clNone);
    markupInfo_.SetForeground(clGray);
    markupInfo_.SetFrameColor(clNone);
    mouseActions_.AddAction(mcFoldContextMenu, false, mbRight, ccSingle, cdUp, 0, 0);
    mouseActions_.AddAction(mcFoldCollapse, false, mbMiddle, ccAny, cdDown, 0, ssShift, 0);
    mouseActions_.AddAction(mcFoldCollapse, false, mbMiddle, ccAny, cdDown, ssShift, ssShift, 1);
    mouseActions_.AddAction(mcNone, false, mbLeft, ccAny, cdDown, 0, 0);
    mouseActionsExpanded_.AddAction(mcFoldCollapse, false, mbLeft, ccAny, cdDown, 0, 0);
    mouseActionsCollapsed_.AddAction(mcFoldExpand, false, mbLeft, ccAny, cdDown, ssCtrl, ssCtrl, 0);
    mouseActionsCollapsed_.AddAction(mcFoldExpand, false, mbLeft, ccAny, cdDown, 0, ssCtrl, 1);
}

TSynCustomFoldHighlighter* TSynGutterCodeFolding::FoldHighlighter() const {
    auto* hl = dynamic_cast<TSynCustomFoldHighlighter*>(Edit().Highlighter());
    if (hl) hl->SetActiveLines(&Edit().TextBuffer());
    return hl;
}

TSynEditFoldLineCapabilities TSynGutterCodeFolding::LineCapabilities(int lineNo) const {
    TSynEditFoldLineCapabilities caps;
    TSynCustomFoldHighlighter* hl = FoldHighlighter();
    TCustomSynEdit& edit = Edit();
    if (!hl || lineNo < 1 || lineNo > edit.LineCount()) return caps;
    const int index = lineNo - 1;
    const bool insideAtStart = index > 0 && hl->NestedBlockCount(index - 1, 0) > 0;
    // A block still open at the line end reaches the next line; asking where it ends would
    // scan the whole block on every paint.
    if (hl->OpenedBlockCount(index, 0) > 0) {
        caps.Include(cfFoldStart);
        if (edit.IsFoldCollapsedAt(lineNo)) caps.Include(cfCollapsedFold);
    }
    if (insideAtStart && hl->ClosedBlockCount(index, 0) > 0) caps.Include(cfFoldEnd);
    if (insideAtStart) caps.Include(cfFoldBody);
    return caps;
}

TSynGutterFoldRowKind TSynGutterCodeFolding::RowKind(int lineNo) const {
    const TSynEditFoldLineCapabilities caps = LineCapabilities(lineNo);
    if (caps.Contains(cfCollapsedFold)) return cfrCollapsedFold;
    if (caps.Contains(cfCollapsedHide)) return cfrCollapsedHide;
    if (caps.Contains(cfFoldStart)) return cfrExpandedFold;
    if (caps.Contains(cfHideStart)) return cfrExpandedHide;
    if (caps.Contains(cfFoldEnd)) return cfrFoldEnd;
    if (caps.Contains(cfFoldBody)) return cfrFoldBody;
    return cfrNone;
}

void TSynGutterCodeFolding::DrawBox(TCanvas& canvas, TSynGutterFoldRowKind kind, const TRect& box) const {
    const bool collapsed = kind == cfrCollapsedFold || kind == cfrCollapsedHide;
    const TColor pen = collapsed && markupInfo_.FrameColor() != clNone ? markupInfo_.FrameColor() : markupInfo_.Foreground();
    canvas.SetAntialiasing(false);
    canvas.SetPen(pen, psSolid, 1);
    canvas.FrameRect(box);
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
        const std::array<TPoint, 3> triangle{TPoint{cx, cy + 2}, TPoint{cx - 2, cy}, TPoint{cx + 2, cy}};
        canvas.Polygon(triangle, pen);
        break;
    }
    default:
        break;
    }
    canvas.SetPen(markupInfo_.Foreground(), psSolid, 1);
    canvas.SetAntialiasing(true);
}

void TSynGutterCodeFolding::Paint(TCanvas& canvas, const TRect& rect, int firstRow, int lastRow) {
    if (!visible_) return;
    if (markupInfo_.Background() != clNone) canvas.FillRect(rect, markupInfo_.Background());
    TCustomSynEdit& edit = Edit();
    if (!FoldHighlighter()) return;
    const int lineHeight = edit.LineHeight();
    const int boxSize = std::max(std::min(width_, lineHeight - 2), 3);
    const int boxLeft = left_ + (width_ - boxSize) / 2;
    const int centerX = (boxLeft - 1 + boxLeft + boxSize) / 2;
    const int right = left_ + width_;
    canvas.SetPen(markupInfo_.Foreground(), psSolid, 1);
    // A fold ending just above leaves a gap before the next line down.
    int lineOffset = 0;
    const int above = edit.RowMap().LineOfRow(firstRow - 1);
    if (above >= 1) {
        const TSynEditFoldLineCapabilities caps = LineCapabilities(above);
        if (caps == TSynEditFoldLineCapabilities{cfFoldEnd} || caps == TSynEditFoldLineCapabilities{cfFoldEnd, cfFoldBody})
            lineOffset = 2;
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        const int lineNo = edit.RowMap().LineOfRow(row);
        if (lineNo < 1) break;
        const int top = row * lineHeight;
        const int bottom = top + lineHeight;
        const TSynGutterFoldRowKind kind = RowKind(lineNo);
        switch (kind) {
        case cfrFoldBody:
            canvas.Line({centerX, top + lineOffset}, {centerX, bottom});
            lineOffset = 0;
            break;
        case cfrFoldEnd: {
            const std::array<TPoint, 3> hook{TPoint{centerX, top + lineOffset}, TPoint{centerX, bottom - 1},
                                             TPoint{right, bottom - 1}};
            canvas.Polyline(hook);
            lineOffset = std::min(2, (top + bottom) / 2);
            break;
        }
        case cfrNone:
            lineOffset = 0;
            break;
        default: {
            const int boxTop = top + (lineHeight - boxSize) / 2;
            const TRect box{boxLeft, boxTop, boxLeft + boxSize, boxTop + boxSize};
            // Inside an outer fold the tree line reaches the box from above.
            if (LineCapabilities(lineNo).Contains(cfFoldBody) && boxTop > top + lineOffset)
                canvas.Line({centerX, top + lineOffset}, {centerX, boxTop});
            const bool collapsed = kind == cfrCollapsedFold || kind == cfrCollapsedHide;
            if (!collapsed && LineCapabilities(lineNo + 1).Contains(cfFoldBody))
                canvas.Line({centerX, box.bottom}, {centerX, bottom});
            else if (collapsed && LineCapabilities(lineNo).Contains(cfFoldBody))
                canvas.Line({centerX, box.bottom}, {centerX, bottom});
            DrawBox(canvas, kind, box);
            lineOffset = 0;
            break;
        }
        }
    }
}

const TSynEditMouseAction* TSynGutterCodeFolding::FindMouseAction(const TSynEditMouseActionInfo& info) {
    const TSynGutterFoldRowKind kind = RowKind(info.newCaretCell.y);
    const TSynEditMouseActions* first = nullptr;
    if (kind == cfrExpandedFold || kind == cfrExpandedHide) first = &mouseActionsExpanded_;
    if (kind == cfrCollapsedFold || kind == cfrCollapsedHide) first = &mouseActionsCollapsed_;
    if (first)
        if (const TSynEditMouseAction* found = first->ChooseAction(info)) return found;
    return TSynGutterPartBase::FindMouseAction(info);
}

bool TSynGutterCodeFolding::ExecuteMouseAction(const TSynEditMouseAction& action, const TSynEditMouseActionInfo& info) {
    TCustomSynEdit& edit = Edit();
    const int lineNo = info.newCaretCell.y;
    switch (action.command) {
    case mcFoldCollapse: {
        const TSynGutterFoldRowKind kind = RowKind(lineNo);
        if (kind == cfrExpandedFold || kind == cfrExpandedHide) edit.ToggleFoldAt(lineNo, false);
        return true;
    }
    case mcFoldExpand:
        if (edit.IsFoldCollapsedAt(lineNo)) edit.ToggleFoldAt(lineNo, true);
        return true;
    case mcFoldContextMenu:
        // The entries are built for the window to show; the host has no menu of entries yet.
        popupItems_ = FoldMenuItems(lineNo);
        return true;
    default:
        return false;
    }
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
    const auto starts = CharStarts(text);
    const std::size_t chars = starts.size() - 1;
    return text.substr(starts[chars - std::min(count, chars)]);
}

std::size_t CharCount(std::string_view text) { return CharStarts(text).size() - 1; }

} // namespace

std::string TSynGutterCodeFolding::FoldCaptionText(std::string_view line, int foldByte) {
    const std::size_t cut = std::min(std::size_t(std::max(foldByte, 0)), line.size());
    // A byte column inside a character starts at that character.
    const auto starts = CharStarts(line);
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

std::vector<TSynFoldMenuItem> TSynGutterCodeFolding::FoldMenuItems(int lineNo) const {
    std::vector<TSynFoldMenuItem> items;
    TSynCustomFoldHighlighter* hl = FoldHighlighter();
    TCustomSynEdit& edit = Edit();
    if (!hl || lineNo < 1 || lineNo > edit.LineCount()) return items;
    const int index = lineNo - 1;
    const TSynFoldActions filter{sfaOpen, sfaFold};
    const int nodeCount = hl->FoldNodeCount(index, filter);
    // Only folds that reach past their line.
    std::vector<TSynFoldNodeInfo> folds;
    for (int i = 0; i < nodeCount; ++i) folds.push_back(hl->FoldNodeAt(index, i, filter));
    const std::string line = edit.TextBuffer().Get(index);
    const int opened = hl->OpenedBlockCount(index, 0);
    if (nodeCount < 0 || opened <= 0) return items;
    // The nodes still open at the line end are the last `opened` ones.
    if (int(folds.size()) > opened) folds.erase(folds.begin(), folds.end() - opened);
    const int count = int(folds.size());
    const bool collapsed = edit.IsFoldCollapsedAt(lineNo);
    for (int i = count - 1; i >= 0; --i) {
        const TSynFoldNodeInfo& node = folds[std::size_t(i)];
        std::string name = line.substr(std::size_t(node.TokenFrom), std::size_t(node.TokenTo - node.TokenFrom));
        if (count > 1) name += Format(" (%d/%d):", i + 1, count);
        TSynFoldMenuItem item;
        item.foldIndex = i;
        item.caption = Format("%4d %s \t%s", lineNo, name.c_str(), FoldCaptionText(line, node.TokenFrom).c_str());
        item.imageIndex = collapsed && i == 0 ? 1 : 0;
        item.collapses = !(collapsed && i == 0);
        if (reversePopMenuOrder_) items.push_back(item);
        else items.insert(items.begin(), item);
    }
    return items;
}

} // namespace quillet
