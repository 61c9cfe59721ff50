// The fold column on a Pascal sample (tree lines, boxes, one collapsed block) and gutter clicks
// through the control: fold buttons, the gutter-click handler, the fold menu's captions.
#include "editor/SynEdit.h"
#include "editor/SynGutterCodeFolding.h"
#include "highlight/SynHighlighterPas.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace {

constexpr int kRow = 16;
constexpr int kFoldLeft = 47; // marks 24, numbers 17, changes 4, separator 2
// Five pixels into the ten-pixel fold column, x 52 in a strip that runs from 47 to 57, so a press
// here lands on a button rather than a neighbouring part.
constexpr int kFoldX = kFoldLeft + 5;

const char* const kPascal = "program Demo;\n" // 1
                            "procedure A;\n"  // 2
                            "begin\n"         // 3
                            "  if x then\n"   // 4
                            "  begin\n"       // 5
                            "    y := 1;\n"   // 6
                            "  end;\n"        // 7
                            "end;\n"          // 8
                            "begin\n"         // 9
                            "end.\n";         // 10

// A window of 20 rows showing a Pascal text, highlighted.
void ShowPascal(TFakeHost& host, TSynEdit& edit, TSynPasSyn& pas, const char* text) {
    // Twenty rows hold the longest sample, 13 lines, without scrolling, so the tests can turn a
    // row into a y by multiplying alone.
    host.SetClientSize(640, 20 * kRow);
    edit.Resize();
    edit.SetText(text);
    edit.SetHighlighter(&pas);
    // Callers query folds and paint as soon as this returns, so the pending highlight scan has to
    // be run here.
    edit.ScanPendingHighlight();
}

struct Folded {
    TFakeHost host;
    TSynEdit edit{host};
    TSynPasSyn pas;
    TRecordingCanvas canvas;
    TSynGutterCodeFolding& fold = *edit.Gutter().PartOf<TSynGutterCodeFolding>();

    Folded() { ShowPascal(host, edit, pas, kPascal); }
    void PaintFold() {
        canvas.Clear();
        edit.Paint(canvas, {kFoldLeft, 0, kFoldLeft + 10, 20 * kRow});
    }
    [[nodiscard]] std::vector<TSynGutterFoldRowKind> Kinds() const {
        std::vector<TSynGutterFoldRowKind> kinds;
        for (int line = 1; line <= edit.LineCount(); ++line)
            kinds.push_back(fold.RowKind(line));
        return kinds;
    }
    // Boxes drawn, by row.
    [[nodiscard]] std::vector<int> BoxRows() const {
        std::vector<int> rows;
        for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::FrameRect))
            rows.push_back(call.rect.top / kRow);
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
        edit.MouseUp(button, shift, x, (line - 1) * kRow + 4);
    }
    // Keyword lines of the collapsed folds.
    [[nodiscard]] std::set<int> Collapsed() {
        std::set<int> lines;
        for (const TSynFoldRecord& r :
             edit.FoldedView().Tree().FoldsWithKeywordIn(1, edit.LineCount()))
            lines.insert(r.KeywordLine());
        return lines;
    }
    void Collapse(int lineNo) { edit.FoldedView().FoldAtTextIndex(lineNo - 1); }
};

TEST(GutterFold, TreeOfAPascalSampleWithOneCollapsedBlock) {
    Folded f;
    EXPECT_EQ(f.Kinds(),
              (std::vector<TSynGutterFoldRowKind>{
                  cfrNone, cfrExpandedFold, cfrExpandedFold, cfrFoldBody, cfrExpandedFold,
                  cfrFoldBody, cfrFoldEnd, cfrFoldEnd, cfrExpandedFold, cfrFoldEnd}))
        << "the procedure and its begin each fold";
    f.PaintFold();
    EXPECT_EQ(f.BoxRows(), (std::vector<int>{1, 2, 4, 8}));
    EXPECT_EQ(f.VerticalStrokesIn(4), 0);
    // Collapsing the inner block shows a "+" there.
    f.Collapse(5);
    EXPECT_EQ(f.fold.RowKind(5), cfrCollapsedFold);
    f.PaintFold();
    EXPECT_EQ(f.BoxRows(), (std::vector<int>{1, 2, 4, 6})) << "lines 6 and 7 are hidden";
    EXPECT_EQ(f.VerticalStrokesIn(4), 1);
    // End hooks run to the part's right edge (line 8's, in row 5).
    bool hook = false;
    for (const TCanvasCall& call : f.canvas.CallsOf(TCanvasOp::Polyline))
        if (call.points.back() == (TPoint{kFoldLeft + 10, 6 * kRow - 1})) hook = true;
    EXPECT_TRUE(hook);
}

TEST(GutterFold, ClicksOnButtonsFoldAndUnfold) {
    Folded f;
    f.Click(kFoldX, 5); // expanded: collapse
    EXPECT_EQ(f.Collapsed(), (std::set<int>{5}));
    f.Click(kFoldX, 5); // collapsed, no Ctrl: expand
    EXPECT_TRUE(f.Collapsed().empty());
    // A click beside a button (a body row) does nothing and does not move the caret.
    f.edit.SetCaretXY({1, 1});
    f.Click(kFoldX, 6);
    EXPECT_TRUE(f.Collapsed().empty());
    EXPECT_EQ(f.edit.CaretXY(), (TPoint{1, 1}));
    // Middle button collapses too.
    f.Click(kFoldX, 2, mbMiddle);
    EXPECT_EQ(f.Collapsed(), (std::set<int>{2}));
}

TEST(GutterFold, AClickCollapsesThroughTheFoldedView) {
    TFakeHost host;
    TSynEdit edit{host};
    TSynPasSyn pas;
    ShowPascal(host, edit, pas, kPascal);
    edit.MouseDown(mbLeft, 0, kFoldX, 4 * kRow + 4);
    edit.MouseUp(mbLeft, 0, kFoldX, 4 * kRow + 4);
    EXPECT_TRUE(edit.IsFoldCollapsedAt(5));
    EXPECT_EQ(edit.RowMap().LineOfRow(5), 8); // lines 6 and 7 are hidden
    // Only a press is sent this time, and the checks follow before any release, so the button must
    // act on mouse down.
    edit.MouseDown(mbLeft, 0, kFoldX, 4 * kRow + 4);
    EXPECT_FALSE(edit.IsFoldCollapsedAt(5));
    EXPECT_EQ(edit.RowMap().LineOfRow(5), 6);
}

TEST(GutterFold, GutterClickReachesTheHandlerWithLineAndMark) {
    Folded f;
    f.edit.SetBookMark(4, 1, 3);
    std::vector<std::pair<int, int>> clicks; // (line, bookmark or -1)
    // The mark pointer is null on a line without one, so the lambda has to test it before asking
    // for the number.
    f.edit.OnGutterClick = [&](TSynGutterBase&, int, int, int lineNo, TSynEditMark* mark) {
        clicks.emplace_back(lineNo, mark ? mark->BookmarkNumber() : -1);
    };
    f.Click(30, 3); // line numbers
    f.Click(5, 6);  // marks
    // One entry per click although each click is a press and a release, so the handler must fire
    // once for the pair.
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
    const std::string umlauts = "\xC3\xA4\xC3\xB6\xC3\xBC"; // three two-byte characters
    const std::vector<Case> cases = {
        {"  begin", 2, "  begin"},
        {longHead + "begin", 36, "abcdefghijklmno...0123456789begin"},
        {std::string(70, 'x'), 0, std::string(60, 'x')},
        {umlauts + std::string(30, 'y') + "begin" + umlauts, 36,
         umlauts + "yyyyyyyyyyyy...yyyyyyyyyybegin" + umlauts},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSynGutterCodeFolding::FoldCaptionText(c.line, c.foldByte), c.caption) << c.line;
    // A cut inside a character never splits it.
    const std::string wide = std::string(59, 'z') + umlauts;
    EXPECT_EQ(TSynGutterCodeFolding::FoldCaptionText(wide, 0), std::string(59, 'z') + "\xC3\xA4");

    Folded f;
    const std::vector<TSynFoldMenuItem> items = f.fold.FoldMenuItems(5);
    ASSERT_EQ(items.size(), 5u) << "line 5's begin, then the begin and the procedure around it";
    EXPECT_EQ(items[0].caption, "   5 begin \t  begin");
    EXPECT_EQ(items[0].imageIndex, 0);
    f.Collapse(5);
    EXPECT_EQ(f.fold.FoldMenuItems(5)[0].imageIndex, 1);
    f.edit.FoldedView().UnfoldAll();
    // The right button's release over the column builds the menu.
    f.edit.MouseDown(mbRight, 0, kFoldX, 4 * kRow + 4);
    f.edit.MouseUp(mbRight, 0, kFoldX, 4 * kRow + 4);
    ASSERT_EQ(f.fold.PopupItems().size(), 5u);
    EXPECT_EQ(f.fold.PopupItems()[0].caption, "   5 begin \t  begin");
}

// A Pascal sample with a comment run that can fold or hide.
const char* const kPascalWithComment = "program Demo;\n" // 1
                                       "// first\n"      // 2
                                       "// second\n"     // 3
                                       "// third\n"      // 4
                                       "procedure A;\n"  // 5
                                       "begin\n"         // 6
                                       "  if x then\n"   // 7
                                       "  begin\n"       // 8
                                       "    y := 1;\n"   // 9
                                       "  end;\n"        // 10
                                       "end;\n"          // 11
                                       "begin\n"         // 12
                                       "end.\n";         // 13

struct Pictured {
    TFakeHost host;
    TSynEdit edit{host};
    TSynPasSyn pas;
    TRecordingCanvas canvas;
    TSynGutterCodeFolding& fold = *edit.Gutter().PartOf<TSynGutterCodeFolding>();

    explicit Pictured(const char* text) {
        // Runs of // comments fold and hide.
        pas.BlockConfig(cfbtSlashComment)->SetEnabled(true);
        ShowPascal(host, edit, pas, text);
    }
    // The first foldable node of a line that can hide, hidden.
    void Hide(int lineNo) {
        TSynEditFoldProvider& provider = edit.FoldedView().Provider();
        for (int k = 0; k < provider.FoldOpenCount(lineNo - 1); ++k)
            if (provider.FoldOpenInfo(lineNo - 1, k).canHide) {
                edit.FoldedView().FoldAtTextIndex(lineNo - 1, k, 1, false, 0);
                return;
            }
        ADD_FAILURE() << "line " << lineNo << " cannot hide";
    }
    // What the column drew in each row, in drawing order: "|" a tree line, "L" an end hook, then
    // the button: "-" "+" "." boxes, "^" "v" triangles (a button at the row top is marked "'").
    [[nodiscard]] std::vector<std::string> Picture() {
        canvas.Clear();
        edit.Paint(canvas, {kFoldLeft, 0, kFoldLeft + 10, 20 * kRow});
        std::vector<std::string> rows(std::size_t(edit.FoldedView().Count()));
        auto rowOf = [&](int y) { return std::size_t(y / kRow); };
        std::vector<int> boxTop(rows.size(), -1);
        for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::FrameRect)) {
            const std::size_t r = rowOf(call.rect.top);
            if (r < rows.size()) boxTop[r] = call.rect.top;
        }
        for (const TCanvasCall& call : canvas.Calls()) {
            if (call.op == TCanvasOp::Polyline) {
                const std::size_t r = rowOf(call.points.back().y);
                if (r < rows.size()) rows[r] += "L";
            } else if (call.op == TCanvasOp::Polygon) {
                const std::size_t r = rowOf(call.points[1].y);
                if (r < rows.size()) rows[r] += call.points[0].y < call.points[1].y ? "^" : "v";
            } else if (call.op == TCanvasOp::Line) {
                const TPoint a = call.points[0], b = call.points[1];
                const std::size_t r = rowOf(a.y);
                if (r >= rows.size()) continue;
                const bool insideBox = boxTop[r] >= 0 && a.y > boxTop[r] && b.y < boxTop[r] + 10;
                if (a.x == b.x && !insideBox)
                    rows[r] += "|";
                else if (a.y == b.y && b.x - a.x == 1)
                    rows[r] += ".";
                else if (a.y == b.y)
                    rows[r] += "-";
                else if (a.x == b.x)
                    rows[r] += "+";
            }
        }
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (boxTop[r] == int(r) * kRow) rows[r] = "'" + rows[r];
        // "-+" is how a plus box draws: one stroke across, one down.
        for (std::string& row : rows)
            if (auto at = row.find("-+"); at != std::string::npos) row.replace(at, 2, "+");
        return rows;
    }
};

TEST(GutterFold, RowsFromTheFoldedViewWithCollapsedAndHiddenBlocks) {
    struct Case {
        const char* what;
        std::function<void(Pictured&)> setUp;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"all open: the comment run folds on its line and hides one row down",
         [](Pictured&) {},
         {"", "|-", "'|.", "L", "|-", "|-", "|", "|-", "|", "L", "L", "|-", "L"}},
        {"inner begin collapsed, comment run hidden",
         [](Pictured& p) {
             p.edit.FoldedView().FoldAtTextIndex(7);
             p.Hide(2);
         },
         {"v", "|-", "|-", "|", "|+", "L", "|-", "L"}},
        {"comment run folded",
         [](Pictured& p) { p.edit.FoldedView().FoldAtTextIndex(1); },
         {"", "+", "|-", "|-", "|", "|-", "|", "L", "L", "|-", "L"}},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps folds from one case out of the next.
        Pictured p(kPascalWithComment);
        c.setUp(p);
        EXPECT_EQ(p.Picture(), c.rows) << c.what;
    }
}

TEST(GutterFold, LinesHiddenAtTheStartShowTheirButtonOnTheFirstRow) {
    Pictured p("// one\n// two\nprogram Demo;\nbegin\nend.\n");
    p.Hide(1);
    ASSERT_EQ(p.edit.RowMap().LineOfRow(0), 3);
    const TSynGutterFoldRow row = p.fold.Row(0);
    EXPECT_EQ(row.kind, cfrCollapsedHide);
    EXPECT_TRUE(row.buttonOfLineAbove);
    EXPECT_EQ(p.Picture(), (std::vector<std::string>{"'^", "|-", "L"}));
    // A click on it shows the lines again.
    p.edit.MouseDown(mbLeft, 0, kFoldX, 4);
    EXPECT_EQ(p.edit.RowMap().LineOfRow(0), 1);
}

TEST(GutterFold, HideButtonOneRowDownHidesTheBlockAndTheTriangleShowsItAgain) {
    Pictured p(kPascalWithComment);
    ASSERT_EQ(p.fold.RowKind(3), cfrExpandedHide);
    p.edit.MouseDown(mbLeft, 0, kFoldX, 2 * kRow + 4); // the dot box in line 3's row
    EXPECT_EQ(p.edit.RowMap().LineOfRow(1), 5) << "lines 2 to 4 are hidden";
    EXPECT_EQ(p.fold.RowKind(1), cfrCollapsedHide);
    p.edit.MouseDown(mbLeft, 0, kFoldX, 4); // the triangle in line 1's row
    EXPECT_EQ(p.edit.RowMap().LineOfRow(1), 2);
    EXPECT_EQ(p.edit.FoldedView().HiddenLineCount(), 0);
}

TEST(GutterFold, FoldMenuShownThroughTheHostActsOnTheChosenBlock) {
    Pictured p(kPascalWithComment);
    // The right button's release over line 9's row.
    p.edit.MouseDown(mbRight, 0, kFoldX, 8 * kRow + 4);
    p.edit.MouseUp(mbRight, 0, kFoldX, 8 * kRow + 4);
    ASSERT_EQ(p.host.EntryMenuCount(), 1);
    EXPECT_EQ(p.host.EntryMenuPoint(), (TPoint{kFoldX, 8 * kRow + 4}));
    std::vector<std::string> captions;
    for (const TControlHost::TMenuEntry& e : p.host.EntryMenu())
        captions.push_back(e.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"   8 begin \t  begin", "-", "   6 begin \tbegin",
                                                  "-", "   5 procedure \tprocedure A;"}))
        << "innermost first, separated by keyword line";
    EXPECT_TRUE(p.host.EntryMenuPoint() == (TPoint{kFoldX, 8 * kRow + 4}));
    // Entries carry the box icons; separators none.
    TRecordingCanvas icon;
    ASSERT_TRUE(p.host.EntryMenu()[0].drawIcon);
    EXPECT_FALSE(p.host.EntryMenu()[1].drawIcon);
    p.host.EntryMenu()[0].drawIcon(icon, {0, 0, 16, 16});
    EXPECT_EQ(icon.CountOf(TCanvasOp::FrameRect), 1u);
    EXPECT_EQ(icon.CountOf(TCanvasOp::Line), 1u) << "a minus box";

    ASSERT_TRUE(p.host.ChooseEntry(2)); // line 6's begin
    EXPECT_TRUE(p.edit.IsFoldCollapsedAt(6));
    EXPECT_EQ(p.edit.RowMap().LineOfRow(6), 12);

    // On the collapsed line its entry expands it again.
    p.edit.MouseDown(mbRight, 0, kFoldX, 5 * kRow + 4);
    p.edit.MouseUp(mbRight, 0, kFoldX, 5 * kRow + 4);
    ASSERT_FALSE(p.host.EntryMenu().empty());
    EXPECT_EQ(p.fold.PopupItems()[0].imageIndex, 1);
    EXPECT_EQ(p.fold.PopupItems()[0].action, fmaExpand);
    ASSERT_TRUE(p.host.ChooseEntry(0));
    EXPECT_FALSE(p.edit.IsFoldCollapsedAt(6));
    EXPECT_EQ(p.edit.FoldedView().HiddenLineCount(), 0);
}

TEST(GutterFold, FoldMenuOfALineThatFoldsAndHidesOffersBoth) {
    Pictured p(kPascalWithComment);
    const std::vector<TSynFoldMenuItem> items = p.fold.FoldMenuItems(2);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].caption, "   2 // \t// first");
    EXPECT_EQ(items[0].imageIndex, 0);
    // The hide entry shares the line and keyword but has no text after them; image 2 sets it apart
    // from the fold entry's 0.
    EXPECT_EQ(items[1].caption, "   2 // ");
    EXPECT_EQ(items[1].imageIndex, 2);
    // Run directly, without a menu being shown, which keeps the host's menu count at zero for the
    // check at the end.
    p.fold.RunFoldMenuItem(items[1]);
    EXPECT_EQ(p.edit.RowMap().LineOfRow(1), 5);
    EXPECT_EQ(p.fold.FoldMenuItems(1).size(), 0u);
    // A line outside any block has no menu, and none is shown.
    p.edit.MouseDown(mbRight, 0, kFoldX, 4);
    p.edit.MouseUp(mbRight, 0, kFoldX, 4);
    EXPECT_EQ(p.host.EntryMenuCount(), 0);
}

TEST(GutterFold, AMenuChoiceAfterTheControlIsGoneDoesNothing) {
    TFakeHost host;
    TSynPasSyn pas;
    {
        // The inner scope destroys the control while the host, which holds the menu entries, lives
        // on.
        TSynEdit edit{host};
        ShowPascal(host, edit, pas, kPascalWithComment);
        edit.MouseDown(mbRight, 0, kFoldX, 8 * kRow + 4);
        edit.MouseUp(mbRight, 0, kFoldX, 8 * kRow + 4);
        ASSERT_EQ(host.EntryMenuCount(), 1);
    }
    // The entry can still be chosen, so its action must cope with the control's absence rather
    // than reach into it.
    EXPECT_TRUE(host.ChooseEntry(0));
}

TEST(GutterFold, ASelectionOverSeveralLinesHidesThroughADashedButton) {
    Pictured p("program Demo;\nvar\n  a: Integer;\n  b: Integer;\nbegin\nend.\n");
    p.edit.SetCaretAndSelection({3, 4}, {1, 2}, {3, 4});
    ASSERT_EQ(p.fold.RowKind(2), cfrExpandedHide);
    EXPECT_EQ(p.Picture()[1], "|.") << "a dot box with the tree line going down";
    std::vector<TPenStyle> frames;
    // Reads the calls left by Picture above, limited to row 1. The dashed frame is what tells a
    // selection's button from that of a block in the text.
    for (const TCanvasCall& call : p.canvas.CallsOf(TCanvasOp::FrameRect))
        if (call.rect.top / kRow == 1) frames.push_back(call.penStyle);
    EXPECT_EQ(frames, (std::vector<TPenStyle>{psDash}));
    p.edit.MouseDown(mbLeft, 0, kFoldX, kRow + 4);
    EXPECT_EQ(p.edit.FoldedView().HiddenLineCount(), 3) << "lines 2 to 4";
    EXPECT_EQ(p.fold.RowKind(1), cfrCollapsedHide);
}

} // namespace
