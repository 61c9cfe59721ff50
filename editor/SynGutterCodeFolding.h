// The gutter's fold column: tree lines and buttons from the highlighter's fold blocks, the
// clicks that fold and unfold, and the fold menu's entries.
#pragma once

#include "editor/SynEditFoldedView.h"
#include "editor/SynGutterBase.h"
#include "platform/set.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class TSynCustomFoldHighlighter;

// How a row of the column is drawn.
enum TSynGutterFoldRowKind : std::uint8_t {
    cfrNone,
    cfrFoldBody,
    cfrFoldEnd,
    cfrExpandedFold,
    cfrExpandedHide,
    cfrCollapsedFold,
    cfrCollapsedHide,
};

// One entry of the fold menu.
struct TSynFoldMenuItem {
    std::string caption; // "-" for a separator
    int imageIndex = -1; // 0 minus box, 1 plus box, 2 dot box, 3 triangle
    int foldIndex = -1;  // which fold of the line it acts on
    bool collapses = false;
};

class TSynGutterCodeFolding : public TSynGutterPartBase {
public:
    explicit TSynGutterCodeFolding(std::string name = "SynGutterCodeFolding1");
    [[nodiscard]] int PreferredWidth() const override { return 10; }
    void Paint(TCanvas& canvas, const TRect& rect, int firstRow, int lastRow) override;
    [[nodiscard]] const TSynEditMouseAction* FindMouseAction(const TSynEditMouseActionInfo& info) override;
    bool ExecuteMouseAction(const TSynEditMouseAction& action, const TSynEditMouseActionInfo& info) override;

    [[nodiscard]] TSynEditMouseActions& MouseActionsExpanded() { return mouseActionsExpanded_; }
    [[nodiscard]] TSynEditMouseActions& MouseActionsCollapsed() { return mouseActionsCollapsed_; }
    [[nodiscard]] bool ReversePopMenuOrder() const { return reversePopMenuOrder_; }
    void SetReversePopMenuOrder(bool value) { reversePopMenuOrder_ = value; }

    // The fold tree's view of a text line (1-based); empty without a folding highlighter.
    [[nodiscard]] TSynEditFoldLineCapabilities LineCapabilities(int lineNo) const;
    [[nodiscard]] TSynGutterFoldRowKind RowKind(int lineNo) const;
    // The fold menu for a line: one entry per fold open at it, innermost last unless reversed.
    [[nodiscard]] std::vector<TSynFoldMenuItem> FoldMenuItems(int lineNo) const;
    // The entries of the last menu the fold-menu action built.
    [[nodiscard]] const std::vector<TSynFoldMenuItem>& PopupItems() const { return popupItems_; }
    // The text a menu entry shows of a line: what stands before the fold's column (cut to
    // its first 15 and last 10 characters when longer than 30), then the rest, 60 characters
    // at most; cut on character boundaries.
    [[nodiscard]] static std::string FoldCaptionText(std::string_view line, int foldByte);

private:
    [[nodiscard]] TSynCustomFoldHighlighter* FoldHighlighter() const;
    void DrawBox(TCanvas& canvas, TSynGutterFoldRowKind kind, const TRect& box) const;

    TSynEditMouseActions mouseActionsExpanded_;
    TSynEditMouseActions mouseActionsCollapsed_;
    bool reversePopMenuOrder_ = true;
    std::vector<TSynFoldMenuItem> popupItems_;
};

} // namespace quillet
