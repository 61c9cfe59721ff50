// The fold column on a Pascal sample (tree lines, boxes, one collapsed block) and gutter clicks
// through the control: fold buttons, the gutter-click handler, the fold menu's captions.
#include "editor/SynEdit.h"
#include "editor/SynGutterCodeFolding.h"
#include "highlight/SynHighlighterPas.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace {

constexpr int kRow = 16;
constexpr int kFoldLeft = 47; // marks 24, numbers 17, changes 4, separator 2
constexpr int kFoldX = kFoldLeft + 5;

// A control whose folds are a set of collapsed lines, as the folded view will keep them.
class TFoldingEdit final : public TCustomSynEdit {
public:
    using TCustomSynEdit::TCustomSynEdit;
    std::set<int> collapsed;
    std::vector<std::pair<int, bool>> toggles; // (line, expandOnly)
    bool IsFoldCollapsedAt(int lineNo) override { return collapsed.count(lineNo) > 0; }
    void ToggleFoldAt(int lineNo, bool expandOnly) override {
        toggles.emplace_back(lineNo, expandOnly);
        if (collapsed.count(lineNo)) collapsed.erase(lineNo);
        else if (!expandOnly) collapsed.insert(lineNo);
    }
};

const char* const kPascal =
    "program Demo;\n"          // 1
    "procedure A;\n"           // 2
    "begin\n"                  // 3
    "  if x then\n"            // 4
    "  begin\n"                // 5
    "    y := 1;\n"            // 6
    "  end;\n"                 // 7
    "end;\n"                   // 8
    "begin\n"                  // 9
    "end.\n";                  // 10

struct Folded {
    TFakeHost host;
    TFoldingEdit edit{host};
    TSynPasSyn pas;
    TRecordingCanvas canvas;
    TSynGutterCodeFolding& fold = *edit.Gutter().PartOf<TSynGutterCodeFolding>();

    Folded() {
        host.SetClientSize(640, 20 * kRow);
        edit.Resize();
        edit.SetText(kPascal);
        edit.SetHighlighter(&pas);
        edit.ScanPendingHighlight();
    }
    void PaintFold() {
        canvas.Clear();
        edit.Paint(canvas, {kFoldLeft, 0, kFoldLeft + 10, 20 * kRow});
    }
    [[nodiscard]] std::vector<TSynGutterFoldRowKind> Kinds() const {
        std::vector<TSynGutterFoldRowKind> kinds;
        for (int line = 1; line <= edit.LineCount(); ++line) kinds.push_back(fold.RowKind(line));
        return kinds;
    }
    // Boxes drawn, by row.
    [[nodiscard]] std::vector<int> BoxRows() const {
        std::vector<int> rows;
        for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::FrameRect)) rows.push_back(call.rect.top / kRow);
        return rows;
    }
    // Vertical strokes inside a box row: a "+" has one, a "-" none.
    [[nodiscard]] int VerticalStrokesIn(int row) const {
        int n = 0;
        for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::Line))
            if (call.points[0].x == call.points[1].x && call.points[0].y > row * kRow &&
                call.points[1].y < (row + 1) * kRow - 1)
                ++n;
        return n;
    }
    void Click(int x, int line, TMouseButton button = mbLeft, TShiftState shift = 0) {
        edit.MouseDown(button, shift, x, (line - 1) * kRow + 4);
    }
};

TEST(GutterFold, TreeOfAPascalSampleWithOneCollapsedBlock) {
    Folded f;
    EXPECT_EQ(f.Kinds(), (std::vector<TSynGutterFoldRowKind>{cfrNone, cfrExpandedFold, cfrExpandedFold, cfrFoldBody,
                                                              cfrExpandedFold, cfrFoldBody, cfrFoldEnd, cfrFoldEnd,
                                                              cfrExpandedFold, cfrFoldEnd}))
        << "the procedure and its begin each fold";
    f.PaintFold();
    EXPECT_EQ(f.BoxRows(), (std::vector<int>{1, 2, 4, 8}));
    EXPECT_EQ(f.VerticalStrokesIn(4), 0);
    // Collapsing the inner block shows a "+" there.
    f.edit.collapsed.insert(5);
    EXPECT_EQ(f.fold.RowKind(5), cfrCollapsedFold);
    f.PaintFold();
    EXPECT_EQ(f.BoxRows(), (std::vector<int>{1, 2, 4, 8}));
    EXPECT_EQ(f.VerticalStrokesIn(4), 1);
    // End hooks run to the part's right edge.
    bool hook = false;
    for (const TCanvasCall& call : f.canvas.CallsOf(TCanvasOp::Polyline))
        if (call.points.back() == (TPoint{kFoldLeft + 10, 7 * kRow - 1})) hook = true;
    EXPECT_TRUE(hook);
}

TEST(GutterFold, ClicksOnButtonsFoldAndUnfold) {
    Folded f;
    f.Click(kFoldX, 5); // expanded: collapse
    EXPECT_EQ(f.edit.collapsed, (std::set<int>{5}));
    f.Click(kFoldX, 5); // collapsed, no Ctrl: expand only
    EXPECT_TRUE(f.edit.collapsed.empty());
    EXPECT_EQ(f.edit.toggles, (std::vector<std::pair<int, bool>>{{5, false}, {5, true}}));
    // A click beside a button (a body row) does nothing and does not move the caret.
    f.edit.SetCaretXY({1, 1});
    f.Click(kFoldX, 6);
    EXPECT_EQ(f.edit.toggles.size(), 2u);
    EXPECT_EQ(f.edit.CaretXY(), (TPoint{1, 1}));
    // Middle button collapses too.
    f.Click(kFoldX, 2, mbMiddle);
    EXPECT_EQ(f.edit.collapsed, (std::set<int>{2}));
}

TEST(GutterFold, AClickCollapsesThroughTheFoldedView) {
    TFakeHost host;
    TSynEdit edit{host};
    TSynPasSyn pas;
    host.SetClientSize(640, 20 * kRow);
    edit.Resize();
    edit.SetText(kPascal);
    edit.SetHighlighter(&pas);
    edit.ScanPendingHighlight();
    edit.MouseDown(mbLeft, 0, kFoldX, 4 * kRow + 4);
    edit.MouseUp(mbLeft, 0, kFoldX, 4 * kRow + 4);
    EXPECT_TRUE(edit.IsFoldCollapsedAt(5));
    EXPECT_EQ(edit.RowMap().LineOfRow(5), 8); // lines 6 and 7 are hidden
    edit.MouseDown(mbLeft, 0, kFoldX, 4 * kRow + 4);
    EXPECT_FALSE(edit.IsFoldCollapsedAt(5));
    EXPECT_EQ(edit.RowMap().LineOfRow(5), 6);
}

TEST(GutterFold, GutterClickReachesTheHandlerWithLineAndMark) {
    Folded f;
    f.edit.SetBookMark(4, 1, 3);
    std::vector<std::pair<int, int>> clicks; // (line, bookmark or -1)
    f.edit.OnGutterClick = [&](TSynGutterBase&, int, int, int lineNo, TSynEditMark* mark) {
        clicks.emplace_back(lineNo, mark ? mark->BookmarkNumber() : -1);
    };
    f.Click(30, 3); // line numbers
    f.Click(5, 6);  // marks
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{3, 4}, {6, -1}}));
    // The text area is not the gutter.
    f.Click(100, 2);
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(f.edit.CaretY(), 2);
}

TEST(GutterFold, FoldMenuCaptionsCutOnCharacterBoundaries) {
    struct Case {
        std::string line;
        int foldByte;
        std::string caption;
    };
    const std::string longHead = "abcdefghijklmnopqrstuvwxyz0123456789"; // 36 characters
    const std::string umlauts = "\xC3\xA4\xC3\xB6\xC3\xBC";               // three two-byte characters
    const std::vector<Case> cases = {
        {"  begin", 2, "  begin"},
        {longHead + "begin", 36, "abcdefghijklmno...0123456789begin"},
        {std::string(70, 'x'), 0, std::string(60, 'x')},
        {umlauts + std::string(30, 'y') + "begin" + umlauts, 36,
         umlauts + "yyyyyyyyyyyy...yyyyyyyyyybegin" + umlauts},
    };
    for (const Case& c : cases) EXPECT_EQ(TSynGutterCodeFolding::FoldCaptionText(c.line, c.foldByte), c.caption) << c.line;
    // A cut inside a character never splits it.
    const std::string wide = std::string(59, 'z') + umlauts;
    EXPECT_EQ(TSynGutterCodeFolding::FoldCaptionText(wide, 0), std::string(59, 'z') + "\xC3\xA4");

    Folded f;
    const std::vector<TSynFoldMenuItem> items = f.fold.FoldMenuItems(5);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].caption, "   5 begin \t  begin");
    EXPECT_EQ(items[0].imageIndex, 0);
    f.edit.collapsed.insert(5);
    EXPECT_EQ(f.fold.FoldMenuItems(5)[0].imageIndex, 1);
    EXPECT_TRUE(f.fold.FoldMenuItems(6).empty());
    // The right button's release over the column builds the menu.
    f.edit.collapsed.clear();
    f.edit.MouseDown(mbRight, 0, kFoldX, 4 * kRow + 4);
    f.edit.MouseUp(mbRight, 0, kFoldX, 4 * kRow + 4);
    ASSERT_EQ(f.fold.PopupItems().size(), 1u);
    EXPECT_EQ(f.fold.PopupItems()[0].caption, "   5 begin \t  begin");
}

} // namespace
