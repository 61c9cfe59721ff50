// Finding the partner of the block keyword at the caret through the highlighter's fold nodes.
#include "editor/SynEditMarkupWordGroup.h"

#include "editor/SynEditMarkupSite.h"
#include "editor/SynEditPointClasses.h"
#include "highlight/SynEditHighlighter.h"
#include "highlight/SynEditHighlighterFoldBase.h"
#include "text/SynEditTextBuffer.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace quillet {

namespace {

// Lines whose nodes are read one by one before the search gives up; lines the block stays open
// across are passed by their stored levels alone and do not count.
constexpr int kMaxScannedLines = 5000;

bool Opens(const TSynFoldNodeInfo& n) {
    return n.Actions.Contains(sfaOpen) || n.Actions.Contains(sfaOneLineOpen);
}
bool Closes(const TSynFoldNodeInfo& n) {
    return n.Actions.Contains(sfaClose) || n.Actions.Contains(sfaOneLineClose);
}

std::vector<TSynFoldNodeInfo> NodesOf(TSynCustomFoldHighlighter& hl, int line) {
    std::vector<TSynFoldNodeInfo> out;
    const int count = hl.FoldNodeCount(line, {});
    for (int i = 0; i < count; ++i)
        out.push_back(hl.FoldNodeAt(line, i, {}));
    return out;
}

// Whether the block the node opens (or closes) stays open over all of `line`: then none of the
// line's nodes can be its partner. Known from the stored levels of level-counting group-0 blocks.
bool OpenAcross(TSynCustomFoldHighlighter& hl, const TSynFoldNodeInfo& n, int line) {
    const int inside = std::max(n.FoldLevelBefore, n.FoldLevelAfter);
    return n.Group == 0 && n.FoldLevelBefore != n.FoldLevelAfter &&
           hl.LineMinimumLevel(line) >= inside && hl.LineEndLevel(line) >= inside;
}

// Partners are found by nesting level, not by counting keywords: a highlighter may close a block
// without a keyword of its own (a declaration section ended by the `begin` that follows it), and
// such a block leaves an opening node with no closing one. The block an opening node starts
// lives above its NestLevelBefore; the first node after it that brings the nesting back to that
// level ends it.
// `scanTo(index)` brings the highlighter's ranges down to line `index` before they are read.
std::optional<TSynFoldNodeInfo> FindClose(TSynCustomFoldHighlighter& hl,
                                          const TSynFoldNodeInfo& open, int lineCount,
                                          const std::function<void(int index)>& scanTo) {
    constexpr int kScanAhead = 256;
    const int outside = open.NestLevelBefore;
    int scanned = 0;
    int ready = -1; // lines up to here are scanned
    for (int line = open.Line; line < lineCount && scanned < kMaxScannedLines; ++line) {
        if (line >= ready) {
            ready = line + kScanAhead;
            scanTo(ready);
        }
        if (line > open.Line && OpenAcross(hl, open, line)) continue;
        ++scanned;
        for (const TSynFoldNodeInfo& n : NodesOf(hl, line)) {
            if (line == open.Line && n.Index <= open.Index) continue;
            if (n.Group != open.Group) continue;
            if (Closes(n) && n.NestLevelAfter <= outside) {
                if (n.NestLevelAfter == outside) return n;
                return std::nullopt;
            }
            // Something opens beside the block: it ended without a keyword.
            if (Opens(n) && n.NestLevelBefore <= outside) return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<TSynFoldNodeInfo> FindOpen(TSynCustomFoldHighlighter& hl,
                                         const TSynFoldNodeInfo& close) {
    const int outside = close.NestLevelAfter;
    int scanned = 0;
    for (int line = close.Line; line >= 0 && scanned < kMaxScannedLines; --line) {
        // The line before a closed block's line still holds it open at its end.
        if (line < close.Line && line > 0 && OpenAcross(hl, close, line) &&
            hl.LineEndLevel(line - 1) >= close.FoldLevelBefore)
            continue;
        ++scanned;
        const std::vector<TSynFoldNodeInfo> nodes = NodesOf(hl, line);
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            const TSynFoldNodeInfo& n = *it;
            if (line == close.Line && n.Index >= close.Index) continue;
            if (n.Group != close.Group) continue;
            if (Opens(n) && n.NestLevelBefore <= outside) {
                if (n.NestLevelBefore == outside) return n;
                return std::nullopt;
            }
            // An earlier block at the same level ended here: ours opened after it, without a
            // keyword.
            if (Closes(n) && n.NestLevelAfter <= outside) return std::nullopt;
        }
    }
    return std::nullopt;
}

// One keyword may close two blocks that belong together (an `end` closing the handler part and
// the guarded part it follows). Framed from the outer block's keyword, the inner part's opening
// keyword is the third word, between the pair's two.
std::optional<TSynFoldNodeInfo> MiddleWord(TSynCustomFoldHighlighter& hl,
                                           const TSynFoldNodeInfo& open,
                                           const TSynFoldNodeInfo& close) {
    const std::vector<TSynFoldNodeInfo> nodes = NodesOf(hl, close.Line);
    for (const int index : {close.Index - 1, close.Index + 1}) {
        if (index < 0 || index >= int(nodes.size())) continue;
        const TSynFoldNodeInfo& n = nodes[std::size_t(index)];
        if (n.TokenFrom != close.TokenFrom || n.Group != close.Group || !Closes(n) ||
            !n.Actions.Contains(sfaMarkup))
            continue;
        std::optional<TSynFoldNodeInfo> other = FindOpen(hl, n);
        if (!other || (other->Line == open.Line && other->Index == open.Index)) continue;
        // Only a part inside the pair: from an inner part's keyword the outer block is not shown.
        const bool between = other->Line > open.Line ||
                             (other->Line == open.Line && other->TokenFrom > open.TokenFrom);
        if (between && other->TokenTo > other->TokenFrom) return other;
    }
    return std::nullopt;
}

} // namespace

TSynEditMarkupWordGroup::TSynEditMarkupWordGroup(TSynEditMarkupSite& site) : site_(site) {
    MarkupInfo().Clear();
    MarkupInfo().SetFrameColor(clRed);
}

void TSynEditMarkupWordGroup::CaretChanged() {
    Update(false);
}
void TSynEditMarkupWordGroup::TextChanged() {
    Update(true);
}

void TSynEditMarkupWordGroup::DecPaintLock() {
    TSynEditMarkup::DecPaintLock();
    if (!IsPaintLocked() && pending_) Update(true);
}

bool TSynEditMarkupWordGroup::CaretInsideWords() const {
    const TPoint caret = site_.Caret().CellPoint();
    for (const TWord& w : words_)
        if (w.lineNo == caret.y && caret.x >= w.startCellX && caret.x <= w.endCellX) return true;
    return false;
}

void TSynEditMarkupWordGroup::AddWord(const TSynFoldNodeInfo& node) {
    TSynEditStrings& lines = site_.TextView();
    const int lineNo = node.Line + 1;
    words_.push_back({lineNo, lines.BytePointToCellPoint({node.TokenFrom + 1, lineNo}).x,
                      lines.BytePointToCellPoint({node.TokenTo + 1, lineNo}).x});
}

void TSynEditMarkupWordGroup::Update(bool force) {
    if (IsPaintLocked()) {
        pending_ = true;
        return;
    }
    pending_ = false;
    if (!force && CaretInsideWords()) return;
    const std::vector<TWord> before = std::move(words_);
    words_.clear();
    auto* hl = dynamic_cast<TSynCustomFoldHighlighter*>(site_.MarkupHighlighter());
    const int lineCount = site_.TextView().Count();
    const TPoint caret = site_.Caret().BytePoint();
    if (Enabled() && hl && caret.y >= 1 && caret.y <= lineCount) {
        // The caret's line first; a search for a closing partner reads on to the end.
        site_.MarkupScanHighlightTo(caret.y);
        hl->SetActiveLines(&site_.TextBuffer());
        const int line = caret.y - 1;
        // All nodes, not only the framed kinds: the searches compare positions among all of them.
        for (const TSynFoldNodeInfo& node : NodesOf(*hl, line)) {
            if (!node.Actions.Contains(sfaMarkup) || node.TokenTo < caret.x - 1) continue;
            if (node.Actions.Contains(sfaInvalid) || caret.x - 1 < node.TokenFrom) break;
            std::optional<TSynFoldNodeInfo> partner;
            if (Opens(node))
                partner = FindClose(*hl, node, lineCount, [&](int index) {
                    site_.MarkupScanHighlightTo(index);
                    hl->SetActiveLines(&site_.TextBuffer());
                });
            else if (Closes(node))
                partner = FindOpen(*hl, node);
            // A block left open closes at the end of the text with no keyword to frame.
            // A partner must be a framed keyword itself (not a `forward`, not a section's end).
            if (partner && partner->Actions.Contains(sfaMarkup) &&
                !partner->Actions.Contains(sfaLastLineClose) &&
                partner->TokenTo > partner->TokenFrom) {
                const bool openFirst = Opens(node);
                const TSynFoldNodeInfo& open = openFirst ? node : *partner;
                const TSynFoldNodeInfo& close = openFirst ? *partner : node;
                AddWord(open);
                AddWord(close);
                if (auto middle = MiddleWord(*hl, open, close)) {
                    AddWord(*middle);
                    std::sort(words_.begin(), words_.end(), [](const TWord& a, const TWord& b) {
                        return a.lineNo != b.lineNo ? a.lineNo < b.lineNo
                                                    : a.startCellX < b.startCellX;
                    });
                }
            }
            break;
        }
    }
    if (words_ == before) return;
    for (const TWord& w : before)
        InvalidateSynLines(w.lineNo, w.lineNo);
    for (const TWord& w : words_)
        InvalidateSynLines(w.lineNo, w.lineNo);
}

const TSynSelectedColor* TSynEditMarkupWordGroup::GetMarkupAttributeAtRowCol(int lineNo,
                                                                             int cellX) {
    for (const TWord& w : words_) {
        if (w.lineNo != lineNo || cellX < w.startCellX || cellX >= w.endCellX) continue;
        MarkupInfo().SetFrameBoundsPhys(w.startCellX, w.endCellX - 1);
        return &MarkupInfo();
    }
    return nullptr;
}

int TSynEditMarkupWordGroup::GetNextMarkupColAfterRowCol(int lineNo, int cellX) {
    int next = -1;
    for (const TWord& w : words_) {
        if (w.lineNo != lineNo) continue;
        for (int x : {w.startCellX, w.endCellX})
            if (x > cellX && (next < 0 || x < next)) next = x;
    }
    return next;
}

} // namespace quillet
