// The gutter's fold column: tree lines and buttons from the folded view's row capabilities, the
// clicks that fold and unfold, and the fold menu.
#pragma once

#include "editor/SynEditFoldedView.h"
#include "editor/SynGutterBase.h"
#include "platform/set.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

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

// What the column shows in one screen row.
struct TSynGutterFoldRow {
    int lineNo = -1; // the text line in the row; -1 below the text
    TSynGutterFoldRowKind kind = cfrNone;
    // The button belongs to the line above: the hide of a line that also folds, or lines hidden
    // at the very start of the text.
    bool buttonOfLineAbove = false;
    TSynEditFoldLineCapabilities caps;
    TFoldNodeClassifications classes;
};

// What choosing a fold menu entry does.
enum TSynFoldMenuAction : std::uint8_t { fmaExpand, fmaCollapse, fmaHide };

// One entry of the fold menu.
struct TSynFoldMenuItem {
    std::string caption; // "-" for a separator
    int imageIndex = -1; // 0 minus box, 1 plus box, 2 dot box, 3 triangle
    int lineNo = 0;      // the fold's keyword line
    int foldIndex = -1;  // which foldable node of that line
    TSynFoldMenuAction action = fmaExpand;
    bool collapses = false; // the entry collapses (as fold or hidden)
};

class TSynGutterCodeFolding : public TSynGutterPartBase {
public:
    explicit TSynGutterCodeFolding(std::string name = "SynGutterCodeFolding1");
    [[nodiscard]] int PreferredWidth() const override { return 10; }
    void Paint(TCanvas& canvas, const TRect& rect, int firstRow, int lastRow) override;
    [[nodiscard]] const TSynEditMouseAction*
    FindMouseAction(const TSynEditMouseActionInfo& info) override;
    bool ExecuteMouseAction(const TSynEditMouseAction& action,
                            const TSynEditMouseActionInfo& info) override;

    [[nodiscard]] TSynEditMouseActions& MouseActionsExpanded() { return mouseActionsExpanded_; }
    [[nodiscard]] TSynEditMouseActions& MouseActionsCollapsed() { return mouseActionsCollapsed_; }
    [[nodiscard]] bool ReversePopMenuOrder() const { return reversePopMenuOrder_; }
    void SetReversePopMenuOrder(bool value) { reversePopMenuOrder_ = value; }

    // The folded view's capabilities of a text line (1-based).
    [[nodiscard]] TSynEditFoldLineCapabilities LineCapabilities(int lineNo) const;
    // What a screen row shows (rows may lie outside the window).
    [[nodiscard]] TSynGutterFoldRow Row(int row) const;
    // The kind of the row a visible text line is shown in.
    [[nodiscard]] TSynGutterFoldRowKind RowKind(int lineNo) const;

    // The fold menu for a line: one entry per block open at it, innermost first unless
    // ReversePopMenuOrder is off; blocks of different keyword lines are separated.
    [[nodiscard]] std::vector<TSynFoldMenuItem> FoldMenuItems(int lineNo) const;
    // The entries of the last menu the fold-menu action showed.
    [[nodiscard]] const std::vector<TSynFoldMenuItem>& PopupItems() const { return popupItems_; }
    // Does what the entry says: expands, collapses or hides its block.
    void RunFoldMenuItem(const TSynFoldMenuItem& item);
    // The text a menu entry shows of a line: what stands before the fold's column (cut to
    // its first 15 and last 10 characters when longer than 30), then the rest, 60 characters
    // at most; cut on character boundaries.
    [[nodiscard]] static std::string FoldCaptionText(std::string_view line, int foldByte);
    // A button's box and its sign (the triangle of a hide points up or down) with the current
    // pen colour; the frame in frameStyle.
    static void DrawButton(TCanvas& canvas, TSynGutterFoldRowKind kind, const TRect& box,
                           bool pointsUp, TColor pen, TPenStyle frameStyle);

private:
    // Collapses the block a button or a middle click stands for.
    void Collapse(const TSynGutterFoldRow& row, bool allOfLine);
    void Expand(const TSynGutterFoldRow& row, bool allOfLine);
    void ShowFoldMenu(int lineNo, TPoint clientPoint);

    TSynEditMouseActions mouseActionsExpanded_;
    TSynEditMouseActions mouseActionsCollapsed_;
    bool reversePopMenuOrder_ = true;
    std::vector<TSynFoldMenuItem> popupItems_;
    // Expires with the part, so that a menu choice arriving later finds it gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace quillet
