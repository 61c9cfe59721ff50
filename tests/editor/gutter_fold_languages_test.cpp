// The fold column on a C file: boxes on the lines that open braces, conditional sections and
// comments of several lines, a click collapsing one, and fold all by level there and in other
// languages of one fold group.
#include "editor/SynEdit.h"
#include "editor/SynGutterCodeFolding.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterJScript.h"
#include "highlight/SynHighlighterXML.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace {

// Row height in pixels. Clicks multiply by it and BoxRows divides by it, so it must match the line
// height the editor gets from the fake host.
constexpr int kRow = 16;
// The left edge is the sum of the parts before the fold column: 24 + 17 + 4 + 2 = 47. Changing one
// of those widths moves the column and breaks both painting and clicks here.
constexpr int kFoldLeft = 47; // marks 24, numbers 17, changes 4, separator 2
constexpr int kFoldX = kFoldLeft + 5;

const char* const kC = "/* Two lines\n"     // 1  comment
                       "   of comment */\n" // 2
                       "#ifdef DEBUG\n"     // 3  conditional
                       "int trace = 1;\n"   // 4
                       "#endif\n"           // 5
                       "int f(int a) {\n"   // 6  brace
                       "  if (a) {\n"       // 7  brace
                       "    a = 0;\n"       // 8
                       "  }\n"              // 9
                       "  return a;\n"      // 10
                       "}\n";               // 11

// Member order matters: host must exist before edit, which is built from it, and edit before fold,
// which refers to a part of its gutter.
struct CFile {
    TFakeHost host;
    TSynEdit edit{host};
    TSynCppSyn cpp;
    TRecordingCanvas canvas;
    TSynGutterCodeFolding& fold = *edit.Gutter().PartOf<TSynGutterCodeFolding>();

    CFile() {
        host.SetClientSize(640, 20 * kRow);
        edit.Resize();
        edit.SetText(kC);
        edit.SetHighlighter(&cpp);
        edit.ScanPendingHighlight();
    }
    // Members are destroyed in reverse order, so cpp goes before edit. Detaching here keeps the
    // editor from pointing at a dead highlighter.
    ~CFile() { edit.SetHighlighter(nullptr); }
    [[nodiscard]] std::vector<TSynGutterFoldRowKind> Kinds() const {
        std::vector<TSynGutterFoldRowKind> kinds;
        for (int line = 1; line <= edit.LineCount(); ++line)
            kinds.push_back(fold.RowKind(line));
        return kinds;
    }
    // Returns zero-based screen rows, not line numbers, found from the frames drawn while painting
    // only the ten-pixel fold strip. A frame whose top is 100 gives 100 / 16 = row 6. Clearing
    // first drops the calls of earlier paints.
    [[nodiscard]] std::vector<int> BoxRows() {
        canvas.Clear();
        edit.Paint(canvas, {kFoldLeft, 0, kFoldLeft + 10, 20 * kRow});
        std::vector<int> rows;
        for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::FrameRect))
            rows.push_back(call.rect.top / kRow);
        return rows;
    }
};

TEST(GutterFoldLanguages, ACFileShowsFoldButtonsOnItsBlocks) {
    CFile f;
    EXPECT_EQ(f.Kinds(), (std::vector<TSynGutterFoldRowKind>{
                             cfrExpandedFold, cfrFoldEnd, cfrExpandedFold, cfrFoldBody, cfrFoldEnd,
                             cfrExpandedFold, cfrExpandedFold, cfrFoldBody, cfrFoldEnd, cfrFoldBody,
                             cfrFoldEnd}));
    EXPECT_EQ(f.BoxRows(), (std::vector<int>{0, 2, 5, 6}));
    // A click on the if's button hides its body and its closing brace.
    f.edit.MouseDown(mbLeft, 0, kFoldX, 6 * kRow + 4);
    f.edit.MouseUp(mbLeft, 0, kFoldX, 6 * kRow + 4);
    EXPECT_TRUE(f.edit.IsFoldCollapsedAt(7));
    EXPECT_EQ(f.fold.RowKind(7), cfrCollapsedFold);
    EXPECT_EQ(f.edit.RowMap().LineOfRow(7), 10); // lines 8 and 9 are hidden
    EXPECT_EQ(f.BoxRows(), (std::vector<int>{0, 2, 5, 6}));
}

TEST(GutterFoldLanguages, FoldAllByLevelFoldsTheOutermostCBlocks) {
    CFile f;
    f.edit.FoldedView().FoldAll(0, true);
    std::set<int> collapsed;
    for (const TSynFoldRecord& r :
         f.edit.FoldedView().Tree().FoldsWithKeywordIn(1, f.edit.LineCount()))
        collapsed.insert(r.KeywordLine());
    EXPECT_EQ(collapsed, (std::set<int>{1, 3, 6}));
    // Level 1 (Alt+Shift+2) folds only the blocks nested inside another.
    f.edit.FoldedView().UnfoldAll();
    f.edit.FoldedView().FoldAll(1, false);
    // The set is reused, so without this the lines from level 0 would remain in it.
    collapsed.clear();
    for (const TSynFoldRecord& r :
         f.edit.FoldedView().Tree().FoldsWithKeywordIn(1, f.edit.LineCount()))
        collapsed.insert(r.KeywordLine());
    EXPECT_EQ(collapsed, (std::set<int>{7}));
}

// Languages with one fold group count every block as a level (Pascal counts its code group).
TEST(GutterFoldLanguages, FoldAllByLevelWorksInOneGroupLanguages) {
    struct Case {
        const char* name;
        std::unique_ptr<TSynCustomHighlighter> highlighter;
        const char* text;
        std::set<int> level0, level1;
    };
    Case cases[] = {
        {"JavaScript",
         std::make_unique<TSynJScriptSyn>(),
         "function a() {\n  if (x) {\n    y();\n  }\n}\nfunction b() {\n  z();\n}\n",
         {1, 6},
         {2}},
        {"XML", std::make_unique<TSynXMLSyn>(), "<a>\n  <b>\n    <c/>\n  </b>\n</a>\n", {1}, {2}},
    };
    // Taken by reference because the unique_ptr member makes Case impossible to copy.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeHost host;
        TSynEdit edit{host};
        host.SetClientSize(640, 20 * kRow);
        edit.Resize();
        edit.SetText(c.text);
        edit.SetHighlighter(c.highlighter.get());
        for (const auto& [level, expected] : {std::pair{0, c.level0}, std::pair{1, c.level1}}) {
            // Each pass starts fully unfolded, so folds left by level 0 can't show up in the level
            // 1 result.
            edit.FoldedView().UnfoldAll();
            edit.FoldedView().FoldAll(level, level == 0);
            std::set<int> collapsed;
            for (const TSynFoldRecord& r :
                 edit.FoldedView().Tree().FoldsWithKeywordIn(1, edit.LineCount()))
                collapsed.insert(r.KeywordLine());
            EXPECT_EQ(collapsed, expected) << "level " << level;
        }
        edit.SetHighlighter(nullptr);
    }
}

} // namespace
