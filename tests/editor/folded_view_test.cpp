// Code folding: the fold tree against a brute-force list of hidden lines, the folded view on
// Pascal text (nesting, edits, caret, fold all) and on the brace languages (random folds and
// edits), the collapsed-fold marker, fold descriptions.
#include "editor/SynEdit.h"
#include "editor/SynEditFindSession.h"
#include "editor/SynEditFoldTree.h"
#include "editor/SynEditFoldedView.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterCss.h"
#include "highlight/SynHighlighterJava.h"
#include "highlight/SynHighlighterPHP.h"
#include "highlight/SynHighlighterPas.h"
#include "highlight/SynHighlighterPerl.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"
#include "text/SynEditUndo.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace fold_test {

// Lines hidden by every stored fold's own range, counted the slow way.
std::set<int> HiddenByList(const TSynTextFoldAVLTree& tree) {
    // A set, because nested folds overlap: records hiding 5..14 and 8..9 add up to ten lines, not
    // twelve.
    std::set<int> hidden;
    for (const TSynFoldRecord& r : tree.AllFolds())
        for (int l = r.firstHidden; l < r.firstHidden + r.lineCount; ++l)
            hidden.insert(l);
    return hidden;
}

// The tree's logarithmic answers equal a walk over the brute-force list, for every line.
void ExpectMappingExact(const TSynTextFoldAVLTree& tree, int lineCount) {
    ASSERT_EQ(tree.CheckConsistency(), "");
    const std::set<int> hidden = HiddenByList(tree);
    int viewPos = 0;
    int visible = 0;
    for (int line = 1; line <= lineCount; ++line) {
        const bool isHidden = hidden.count(line) > 0;
        ASSERT_EQ(tree.IsHidden(line), isHidden) << "line " << line;
        if (!isHidden) {
            ++viewPos;
            ++visible;
            ASSERT_EQ(tree.ViewPosOfLine(line), viewPos) << "line " << line;
            ASSERT_EQ(tree.LineOfViewPos(viewPos), line) << "view position " << viewPos;
        } else if (viewPos > 0) {
            ASSERT_EQ(tree.ViewPosOfLine(line), viewPos) << "hidden line " << line;
        }
    }
    // A fold may reach past the last line, and the tree counts its whole range. With 300 lines and
    // a fold hiding 295..304 the tree says 10 while 6 lie in the text, and 300 - 6 = 294 lines are
    // shown.
    int hiddenInText = 0;
    for (int l : hidden)
        hiddenInText += l >= 1 && l <= lineCount;
    ASSERT_EQ(tree.HiddenLineCount(), int(hidden.size()));
    ASSERT_EQ(lineCount - hiddenInText, visible);
}

TSynFoldRecord Fold(int firstHidden, int count, int foldIndex = 0, int visibleLines = 1,
                    int column = 1) {
    TSynFoldRecord r;
    r.firstHidden = firstHidden;
    r.lineCount = count;
    r.foldIndex = foldIndex;
    r.visibleLines = visibleLines;
    r.foldColumn = column;
    r.foldColumnLen = 5;
    return r;
}

// Nested Pascal procedures with begin/end blocks; every block folds.
std::string PascalSample(int procedures, std::mt19937& rng) {
    // The generator comes in by reference and is left advanced. A caller that passes it on to the
    // random steps thus has one seed fixing both the text and what is done to it.
    std::string text = "program p;\n";
    for (int p = 0; p < procedures; ++p) {
        text += "procedure P" + std::to_string(p) + ";\n";
        text += "begin\n";
        const int blocks = int(rng() % 3);
        for (int b = 0; b < blocks; ++b) {
            text += "  if a then begin\n";
            // Counting down to 0 inclusive gives one to three statements, so the block has at
            // least one body line.
            for (int i = int(rng() % 3); i >= 0; --i)
                text += "    x := " + std::to_string(i) + ";\n";
            if (rng() % 2) text += "    while b do begin\n      y := 1;\n    end;\n";
            text += "  end;\n";
        }
        text += "  z := 0;\n";
        text += "end;\n";
    }
    text += "begin\nend.\n";
    return text;
}

// Nested C functions with if blocks, conditional sections and comments of several lines.
std::string CSample(int functions, std::mt19937& rng) {
    std::string text = "#include <stdio.h>\n";
    for (int f = 0; f < functions; ++f) {
        if (rng() % 3 == 0) text += "/* about\n   f" + std::to_string(f) + " */\n";
        if (rng() % 3 == 0) text += "#ifdef DEBUG\nint trace = 1;\n#endif\n";
        text += "int f" + std::to_string(f) + "(int a) {\n";
        for (int b = int(rng() % 3); b > 0; --b) {
            text += "  if (a) {\n";
            for (int i = int(rng() % 3); i >= 0; --i)
                text += "    a += " + std::to_string(i) + ";\n";
            if (rng() % 2) text += "    while (a) {\n      a--;\n    }\n";
            text += "  }\n";
        }
        text += "  return a;\n}\n";
    }
    return text;
}

// A Java class of methods with nested blocks and comments.
std::string JavaSample(int methods, std::mt19937& rng) {
    std::string text = "public class A {\n";
    for (int m = 0; m < methods; ++m) {
        if (rng() % 2) text += "  /**\n   * m" + std::to_string(m) + "\n   */\n";
        text += "  void m" + std::to_string(m) + "() {\n";
        // The closing brace inside the string literal must not end the block; a count of bare
        // braces would close it a line early.
        for (int b = int(rng() % 3); b > 0; --b)
            text += "    if (a) {\n      a = \"}\";\n    }\n";
        text += "  }\n";
    }
    return text + "}\n";
}

// Style rules, some inside media blocks, with comments.
std::string CssSample(int rules, std::mt19937& rng) {
    std::string text;
    for (int r = 0; r < rules; ++r) {
        if (rng() % 3 == 0) text += "/* rule\n   " + std::to_string(r) + " */\n";
        // Drawn once and kept, as the opening and the closing line of the media block have to
        // agree.
        const bool media = rng() % 3 == 0;
        if (media) text += "@media print {\n";
        text += "p.c" + std::to_string(r) + " {\n  color: red;\n  margin: 0;\n}\n";
        if (media) text += "}\n";
    }
    return text;
}

// PHP functions or Perl subs with nested blocks; PHP's with comments of several lines.
std::string ScriptSample(bool php, int functions, std::mt19937& rng) {
    std::string text = php ? "<?php\n" : "use strict;\n";
    for (int f = 0; f < functions; ++f) {
        if (php && rng() % 3 == 0) text += "/* about\n   f" + std::to_string(f) + " */\n";
        text += (php ? "function f" : "sub f") + std::to_string(f) + (php ? "($a) {\n" : " {\n");
        for (int b = int(rng() % 3); b > 0; --b)
            text += "  if ($a) {\n    $a = \"}\";\n  }\n";
        text += "  return $a;\n}\n";
    }
    return text;
}

// The text is highlighted by `pas` unless the caller passes a highlighter, which stays the
// caller's and has to live as long as it is attached. `pas` is declared after `edit` and so
// destroyed before it, which is why the destructor detaches the highlighter first.
struct Editor {
    TFakeHost host;
    TSynEdit edit{host};
    TSynFreePascalSyn pas;

    // Highlighted by `highlighter`, by the Pascal one without.
    explicit Editor(std::string_view text, TSynCustomHighlighter* highlighter = nullptr) {
        host.SetClientSize(640, 480);
        edit.Resize();
        edit.SetText(text);
        edit.SetHighlighter(highlighter ? highlighter : &pas);
    }
    ~Editor() { edit.SetHighlighter(nullptr); }
    TSynEditFoldedView& View() { return edit.FoldedView(); }
    // 0-based index of the first line containing `needle`.
    int IndexOf(std::string_view needle, int from = 0) {
        for (int i = from; i < edit.LineCount(); ++i)
            if (edit.TextView().Get(i).find(needle) != std::string::npos) return i;
        return -1;
    }
};

// Every stored fold still stands on a foldable block of the text at its column and of its size.
void ExpectFoldsMatchText(Editor& e) {
    // The blocks are asked from the provider at the moment of the call, so the stored column and
    // size are held against the current text and not against what was true when the fold was made.
    TSynEditFoldProvider& provider = e.View().Provider();
    for (const TSynFoldRecord& r : e.View().Tree().AllFolds()) {
        const int index = r.KeywordLine() - 1;
        ASSERT_GE(index, 0);
        ASSERT_LT(r.foldIndex, provider.FoldOpenCount(index)) << "line " << index;
        const TSynFoldNodeDesc d = provider.FoldOpenInfo(index, r.foldIndex);
        EXPECT_EQ(d.column, r.foldColumn) << "line " << index;
        // A begin block with three lines below its keyword gives 3 + 1 - 1 = 3 for a fold and 3 +
        // 1 - 0 = 4 for a hide, which takes the keyword line in.
        EXPECT_EQ(d.lineCount + 1 - r.visibleLines, r.lineCount) << "line " << index;
    }
}

} // namespace fold_test

using namespace fold_test;

// Runs the tree alone, with no text behind it. Of ten operations four insert a fold, one removes a
// fold by its key, one opens what hides a line, two insert lines, one deletes lines and one shifts
// columns; after each step the whole mapping is compared again with the plain list.
TEST(FoldTree, RandomFoldsUnfoldsAndEditsKeepTheMappingExact) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        TSynTextFoldAVLTree tree;
        // The tree is given no text length, so the test keeps its own and updates it along with
        // each insertion and deletion of lines.
        int lineCount = 300;
        for (int step = 0; step < 400; ++step) {
            const int op = int(rng() % 10);
            const int line = 1 + int(rng() % unsigned(lineCount));
            SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op) + " line " +
                         std::to_string(line));
            if (op < 4) {
                tree.Insert(Fold(line, 1 + int(rng() % 20), int(rng() % 3),
                                 int(rng() % 4 == 0 ? 0 : 1), 1 + int(rng() % 8)));
            } else if (op == 4) {
                const auto folds = tree.AllFolds();
                if (!folds.empty()) {
                    // The reference points into the local copy of the list, so it stays valid
                    // while the tree drops the record. First hidden line and fold index together
                    // name a fold.
                    const TSynFoldRecord& r = folds[rng() % folds.size()];
                    EXPECT_TRUE(tree.RemoveFold(r.firstHidden, r.foldIndex));
                }
            } else if (op == 5) {
                tree.RemoveFoldsHiding(line);
                EXPECT_FALSE(tree.IsHidden(line));
            } else if (op == 6 || op == 7) {
                const int count = 1 + int(rng() % 5);
                // `line` is the number the first new line gets, and the last argument is the byte
                // at which the line above was broken.
                tree.LinesInserted(line, count, 1 + int(rng() % 10));
                lineCount += count;
            } else if (op == 8 && lineCount > 40) {
                const int count = 1 + int(rng() % 6);
                tree.LinesDeleted(line, std::min(count, lineCount - line + 1));
                lineCount -= std::min(count, lineCount - line + 1);
            } else {
                tree.ColumnsChanged(line, 1 + int(rng() % 6), int(rng() % 7) - 3);
            }
            ExpectMappingExact(tree, lineCount);
            if (HasFatalFailure()) return;
        }
        tree.Clear();
        EXPECT_EQ(tree.HiddenLineCount(), 0);
    }
}

TEST(FoldTree, NestingRulesTable) {
    struct Case {
        const char* name;
        std::vector<TSynFoldRecord> folds;       // inserted in order
        std::vector<std::pair<int, int>> expect; // (first hidden, depth) in line order
        int hidden;
    };
    const Case cases[] = {
        {"disjoint folds stay side by side", {Fold(5, 3), Fold(10, 2)}, {{5, 0}, {10, 0}}, 5},
        {"a fold inside another's range nests", {Fold(5, 10), Fold(8, 2)}, {{5, 0}, {8, 1}}, 10},
        {"an outer fold takes the inner one in", {Fold(8, 2), Fold(5, 10)}, {{5, 0}, {8, 1}}, 10},
        {"same line, smaller index outside", {Fold(5, 10, 0), Fold(5, 3, 1)}, {{5, 0}, {5, 1}}, 10},
        {"same line, larger index inserted first",
         {Fold(5, 3, 1), Fold(5, 10, 0)},
         {{5, 0}, {5, 1}},
         10},
        {"a nested fold reaching out takes the next one in",
         {Fold(5, 5), Fold(12, 3), Fold(8, 5)},
         {{5, 0}, {8, 1}, {12, 2}},
         10},
        {"the same fold twice is dropped", {Fold(5, 3, 0), Fold(5, 3, 0)}, {{5, 0}}, 3},
        {"a hide and the fold of the line below are neighbours",
         {Fold(5, 1, 0, 0), Fold(7, 2)},
         {{5, 0}, {7, 0}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSynTextFoldAVLTree tree;
        for (const TSynFoldRecord& f : c.folds)
            tree.Insert(f);
        std::vector<std::pair<int, int>> got;
        for (const TSynFoldRecord& r : tree.AllFolds())
            got.push_back({r.firstHidden, r.depth});
        EXPECT_EQ(got, c.expect);
        EXPECT_EQ(tree.HiddenLineCount(), c.hidden);
        EXPECT_EQ(tree.CheckConsistency(), "");
    }

    // Unfolding the outer fold leaves the inner one collapsed; a line the nested fold added
    // beyond the outer's own range opens only the nested one.
    TSynTextFoldAVLTree tree;
    tree.Insert(Fold(5, 5));
    tree.Insert(Fold(8, 6)); // reaches line 13, beyond the outer's own 5..9
    EXPECT_EQ(tree.HiddenLineCount(), 9);
    EXPECT_EQ(tree.RemoveFoldsHiding(12), 8);
    EXPECT_EQ(tree.HiddenLineCount(), 5);
    tree.Insert(Fold(8, 6));
    EXPECT_TRUE(tree.RemoveFold(5, 0));
    ASSERT_EQ(tree.AllFolds().size(), 1u);
    EXPECT_EQ(tree.AllFolds()[0].firstHidden, 8);
    EXPECT_EQ(tree.AllFolds()[0].depth, 0);
}

// A break at or before the keyword's byte carries the keyword to the new line, so the fold keeps
// its size and moves: 5..9 becomes 6..10. A break after it leaves the keyword where it is and
// drops the rest of the line into the block as a new first line, so 5..9 becomes 5..10. A fold
// without a keyword column behaves as if its keyword stood at the first byte.
TEST(FoldTree, SplitsBeforeOrAfterTheKeywordDecideWhetherAFoldMoves) {
    struct Case {
        const char* name;
        int visibleLines;
        int splitLine; // the line broken
        int splitByte;
        int expectFirstHidden;
        int expectCount;
        int column = 3; // 0: a fold whose highlighter gives no keyword column
    };
    // A fold whose keyword sits at byte 3 of line 4, hiding lines 5..9 (a hide: 4..9).
    const Case cases[] = {
        {"split after the keyword: new line inside the fold", 1, 4, 8, 5, 6},
        {"split at the keyword: the fold moves down", 1, 4, 3, 6, 5},
        {"split before the keyword: the fold moves down", 1, 4, 1, 6, 5},
        {"split above the keyword line", 1, 2, 5, 6, 5},
        {"split inside the hidden lines", 1, 6, 1, 5, 6},
        {"split below the fold", 1, 9, 100, 5, 5},
        {"hide, split after its keyword", 0, 4, 8, 4, 7},
        {"hide, split before its keyword", 0, 4, 2, 5, 6},
        {"no keyword column, split at the first byte: the fold moves down", 1, 4, 1, 6, 5, 0},
        {"no keyword column, split after the first byte: it stays", 1, 4, 2, 5, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSynTextFoldAVLTree tree;
        tree.Insert(
            Fold(c.visibleLines ? 5 : 4, c.visibleLines ? 5 : 6, 0, c.visibleLines, c.column));
        tree.LinesInserted(c.splitLine + 1, 1, c.splitByte);
        const auto folds = tree.AllFolds();
        ASSERT_EQ(folds.size(), 1u);
        EXPECT_EQ(folds[0].firstHidden, c.expectFirstHidden);
        EXPECT_EQ(folds[0].lineCount, c.expectCount);
    }
}

TEST(FoldedView, CollapsingABlockHidesItsBodyAndTheCaretOpensIt) {
    Editor e("program p;\n"   // 0
             "procedure A;\n" // 1
             "begin\n"        // 2
             "  x := 1;\n"    // 3
             "  y := 2;\n"    // 4
             "end;\n"         // 5
             "begin\n"        // 6
             "end.\n");       // 7
    TSynEditFoldedView& view = e.View();
    const int lines = e.edit.LineCount();
    ASSERT_TRUE(view.LineCapabilities(2).Contains(cfFoldStart));

    view.FoldAtTextIndex(2);
    EXPECT_TRUE(view.LineCapabilities(2).Contains(cfCollapsedFold));
    EXPECT_FALSE(view.IsFoldedAtTextIndex(2));
    EXPECT_TRUE(view.IsFoldedAtTextIndex(3));
    EXPECT_EQ(view.Count(), lines - 3);
    EXPECT_EQ(view.TextIndexOfViewPos(4), 6); // row after "begin" shows the line after the block
    EXPECT_EQ(e.edit.RowMap().LineOfRow(3), 7);
    // What the gutter reads for the rows on screen.
    EXPECT_TRUE(view.RowCapabilities(2).Contains(cfCollapsedFold));
    EXPECT_FALSE(view.RowCapabilities(3).Contains(cfCollapsedFold));
    EXPECT_EQ(view.TextIndexOfRow(3), 6);
    // These queries go by the text, so they answer for index 4 though that line is hidden.
    ASSERT_EQ(view.OpenFoldCount(4), 2); // the procedure and its begin, outermost first
    EXPECT_EQ(view.OpenFoldInfo(4, 0).startIndex, 1);
    EXPECT_EQ(view.OpenFoldInfo(4, 1).startIndex, 2);
    EXPECT_EQ(view.OpenFoldInfo(4, 1).keyword, "begin");

    // Hiding the same block hides its keyword line too; the line above shows the button.
    view.UnfoldAll();
    EXPECT_EQ(view.Count(), lines);
    view.FoldAtTextIndex(2, -1, 1, false, 0);
    EXPECT_TRUE(view.IsFoldedAtTextIndex(2));
    EXPECT_TRUE(view.LineCapabilities(1).Contains(cfCollapsedHide));
    EXPECT_EQ(view.Count(), lines - 4);

    // Three lines typed above keep it collapsed, moved down.
    view.UnfoldAll();
    view.FoldAtTextIndex(2);
    // Column 11 is just past the ten bytes of the first line, so the three breaks add lines below
    // it. The keyword goes from index 2 to 5 and the first hidden line from 3 to 6.
    e.edit.SetLogicalCaretXY({11, 1});
    for (int i = 0; i < 3; ++i)
        e.edit.RunCommand(ecLineBreak);
    EXPECT_TRUE(view.IsFoldedAtTextIndex(6));
    EXPECT_TRUE(view.LineCapabilities(5).Contains(cfCollapsedFold));
    EXPECT_EQ(view.Count(), lines + 3 - 3);

    // Moving the caret into a hidden line opens the fold.
    e.edit.SetLogicalCaretXY({1, 7});
    EXPECT_FALSE(view.IsFoldedAtTextIndex(6));
    EXPECT_EQ(view.Count(), lines + 3);
}

TEST(FoldedView, EditsOnTheKeywordLineKeepOrDropTheFold) {
    const char* text = "program p;\n"
                       "begin\n"
                       "  if a then begin\n" // 2
                       "    x := 1;\n"
                       "  end;\n"
                       "end.\n";
    struct Case {
        const char* name;
        TPoint caret; // byte column, line
        std::vector<TSynEditorCommand> commands;
        const char* typed;
        bool staysCollapsed;
        int expectColumn; // of the fold keyword afterwards
    };
    const Case cases[] = {
        {"typing before the keyword shifts its column", {3, 3}, {}, "zz", true, 15},
        {"typing after the keyword", {18, 3}, {}, " ", true, 13},
        {"typing in the keyword's line end", {18, 3}, {}, ";", true, 13},
        {"breaking the line before the keyword moves the fold down",
         {3, 3},
         {ecLineBreak},
         "",
         true,
         11},
        {"deleting the keyword removes the fold",
         {18, 3},
         {ecDeleteLastChar, ecDeleteLastChar},
         "",
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(text);
        // With auto indent the line made by the break could get blanks in front, and the keyword
        // would then not stand at byte 11.
        e.edit.SetOptions(e.edit.Options() - TSynEditorOptions{eoAutoIndent});
        e.View().FoldAtTextIndex(2);
        ASSERT_EQ(e.View().Tree().AllFolds().size(), 1u);
        e.edit.SetLogicalCaretXY(c.caret);
        for (TSynEditorCommand command : c.commands)
            e.edit.RunCommand(command);
        // Typed byte by byte, so the fold has to survive each state in between and not just the
        // finished text.
        for (const char* p = c.typed; *p; ++p)
            e.edit.RunCommand(ecChar, std::string(1, *p));
        const auto folds = e.View().Tree().AllFolds();
        ASSERT_EQ(folds.size(), c.staysCollapsed ? 1u : 0u) << e.edit.Text();
        if (c.staysCollapsed) {
            EXPECT_EQ(folds[0].foldColumn, c.expectColumn);
            ExpectFoldsMatchText(e);
        }
        // Holds whether the fold was kept or dropped: each line of the text is either shown or
        // counted as hidden.
        EXPECT_EQ(e.View().Count() + e.View().HiddenLineCount(), e.edit.LineCount());
    }
}

TEST(FoldedView, FoldAllByLevel) {
    std::mt19937 rng(7);
    Editor e(PascalSample(6, rng));
    TSynEditFoldedView& view = e.View();
    const int lines = e.edit.LineCount();
    struct Case {
        int level;
        bool ignoreNested;
    };
    for (const Case c : {Case{0, true}, Case{0, false}, Case{1, false}, Case{2, false}}) {
        // The trace number packs both settings: 1 is level 0 with nested blocks ignored, 20 is
        // level 2 without.
        SCOPED_TRACE(c.level * 10 + c.ignoreNested);
        view.FoldAll(c.level, c.ignoreNested);
        ExpectFoldsMatchText(e);
        ASSERT_EQ(view.Tree().CheckConsistency(), "");
        for (const TSynFoldRecord& r : view.Tree().AllFolds()) {
            // Only blocks nested deeper than the level fold, and with ignoreNested none inside
            // another.
            EXPECT_GT(e.pas.NestedBlockCount(r.KeywordLine() - 1, 1), c.level);
            if (c.ignoreNested) {
                EXPECT_EQ(r.depth, 0);
            }
        }
        // Without this an empty tree would pass the loop above with nothing checked.
        EXPECT_FALSE(view.Tree().IsEmpty());
        view.UnfoldAll();
        EXPECT_EQ(view.Count(), lines);
    }
    // With level 0 every outermost block (the procedures and the main block) is collapsed.
    view.FoldAll(0, true);
    for (int i = 0; i < lines; ++i)
        if (e.edit.TextView().Get(i).rfind("procedure", 0) == 0) {
            EXPECT_TRUE(view.IsCollapsedAt(i)) << i;
        }
}

// Random folds, unfolds and edits (typed ones, and unseen ones made of `pieces` anywhere, hidden
// lines too): the rows stay exact and every fold stays on a block of its size. With `undo`, runs
// of lines come and go as undo steps around the folds too, steps are undone and redone, and
// undoing everything at the end gives back the bytes.
void RandomFoldsAndEdits(Editor& e, std::mt19937& rng, unsigned seed,
                         const std::vector<const char*>& pieces, bool undo = false) {
    e.edit.SetOptions(e.edit.Options() - TSynEditorOptions{eoAutoIndent});
    TSynEditFoldedView& view = e.View();
    // The extra edits draw from generators of their own, so they take no numbers from `rng`, which
    // picks the main operation of each step.
    std::mt19937 unseen(seed + 100);
    std::mt19937 undoing(seed + 200);
    const std::string original = e.edit.Text();
    // An ASSERT inside the lambda ends the lambda and not the enclosing function, so each call is
    // followed by a look at HasFatalFailure.
    auto check = [&](const std::string& what) {
        SCOPED_TRACE(what);
        ExpectMappingExact(view.Tree(), e.edit.LineCount());
        if (::testing::Test::HasFatalFailure()) return;
        ExpectFoldsMatchText(e);
        ASSERT_EQ(view.CheckRowCache(), "");
    };
    for (int step = 0; step < 120; ++step) {
        if (undo && undoing() % 3 == 0) {
            TSynEditStrings& text = e.edit.TextView();
            const int lineNo = 1 + int(undoing() % unsigned(e.edit.LineCount()));
            const unsigned kind = undoing() % 5;
            // Kind 1 needs more than two lines; with two or fewer it drops through the chain to
            // the last branch and redoes instead, so this step does not empty the text.
            if (kind == 0) {
                TSynUndoBlock block(e.edit.TextBuffer().Undos());
                text.InsertLineRun(lineNo, 1 + int(undoing() % 3),
                                   pieces[undoing() % pieces.size()]);
            } else if (kind == 1 && e.edit.LineCount() > 2) {
                TSynUndoBlock block(e.edit.TextBuffer().Undos());
                text.DeleteLineRun(lineNo, 1);
            } else if (kind == 2) {
                // The guard lives to the closing brace, so the break and the insertion form one
                // undo step. Breaking at byte 1 pushes the whole line down and leaves an empty one
                // at `lineNo` for the piece, which moves a fold on that line down too.
                TSynUndoBlock block(e.edit.TextBuffer().Undos());
                text.BreakLine(1, lineNo);
                text.InsertText(1, lineNo, pieces[undoing() % pieces.size()]);
            } else if (kind == 3) {
                e.edit.RunCommand(ecUndo);
            } else {
                e.edit.RunCommand(ecRedo);
            }
            check("undo step " + std::to_string(step) + " kind " + std::to_string(kind) +
                  " at line " + std::to_string(lineNo));
            if (::testing::Test::HasFatalFailure()) return;
        }
        // About one step in four edits the text directly, past the commands and the caret, so a
        // line can change while a fold hides it.
        if (unseen() % 4 == 0) {
            const int lineNo = 1 + int(unseen() % unsigned(e.edit.LineCount()));
            const int length = int(e.edit.TextView().Get(lineNo - 1).size());
            const int byteX = 1 + int(unseen() % unsigned(length + 1));
            // On an empty line `length` is 0 and `byteX` 1, which leaves insertion as the sole
            // choice; elsewhere the deletion is cut so that it ends with the line.
            if (unseen() % 2 || byteX > length)
                e.edit.TextView().InsertText(byteX, lineNo, pieces[unseen() % pieces.size()]);
            else
                e.edit.TextView().DeleteText(byteX, lineNo,
                                             std::min(length - byteX + 1, 1 + int(unseen() % 4)));
            SCOPED_TRACE("unseen edit at line " + std::to_string(lineNo));
            ExpectMappingExact(view.Tree(), e.edit.LineCount());
            if (::testing::Test::HasFatalFailure()) return;
            ExpectFoldsMatchText(e);
            ASSERT_EQ(view.CheckRowCache(), "");
        }
        const int lines = e.edit.LineCount();
        const int index = int(rng() % unsigned(lines));
        const unsigned op = rng() % 8;
        SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op) + " index " +
                     std::to_string(index));
        // A fold step makes no promise about the line the caret rests on, so the check at the end
        // of the step applies just to steps that place the caret.
        bool caretMoved = false;
        switch (op) {
        case 0:
        case 1:
            view.FoldAtTextIndex(index, -1, 1, false, 1);
            break;
        case 2:
            view.FoldAtTextIndex(index, 0, 0, true, rng() % 2 ? 1 : 0);
            break;
        case 3:
            view.UnFoldAtTextIndex(index);
            break;
        case 4:
            // Breaking, typing and joining start on a shown line. The default step takes hidden
            // lines too, and there setting the caret has to open the fold.
            if (!view.IsFoldedAtTextIndex(index)) {
                e.edit.SetLogicalCaretXY({1 + int(rng() % 6), index + 1});
                e.edit.RunCommand(ecLineBreak);
                caretMoved = true;
            }
            break;
        case 5:
            if (!view.IsFoldedAtTextIndex(index)) {
                e.edit.SetLogicalCaretXY({1 + int(rng() % 6), index + 1});
                e.edit.RunCommand(ecChar, "q");
                caretMoved = true;
            }
            break;
        case 6:
            if (!view.IsFoldedAtTextIndex(index) && index > 0) {
                e.edit.SetLogicalCaretXY({1, index + 1});
                e.edit.RunCommand(ecDeleteLastChar); // joins with the line above
                caretMoved = true;
            }
            break;
        default:
            e.edit.SetLogicalCaretXY({1, index + 1});
            caretMoved = true;
            break;
        }
        ExpectMappingExact(view.Tree(), e.edit.LineCount());
        if (::testing::Test::HasFatalFailure()) return;
        ExpectFoldsMatchText(e);
        EXPECT_EQ(view.Count(), e.edit.RowMap().Count());
        // The rows kept from rebuild to rebuild equal a fresh computation.
        ASSERT_EQ(view.CheckRowCache(), "");
        if (caretMoved) {
            EXPECT_FALSE(view.IsFoldedAtTextIndex(e.edit.CaretY() - 1))
                << "a moved caret shows its line";
        }
    }
    if (undo) {
        // The cap ends the loop should undoing not empty the list, so a failure shows as a wrong
        // text and not as a test that hangs.
        for (int n = 0; e.edit.TextBuffer().Undos().HasGroups() && n < 1000; ++n) {
            e.edit.RunCommand(ecUndo);
            check("undoing all, step " + std::to_string(n));
            if (::testing::Test::HasFatalFailure()) return;
        }
        EXPECT_EQ(e.edit.Text(), original);
    }
    view.UnfoldAll();
    EXPECT_EQ(view.Count(), e.edit.LineCount());
    for (int row = 0; row < e.edit.LineCount(); ++row)
        EXPECT_EQ(e.edit.RowMap().LineOfViewPos(row + 1), row + 1);
}

TEST(FoldedView, RandomFoldsAndEditsOnPascalKeepRowsExact) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        Editor e(PascalSample(12, rng));
        // The pieces open and close blocks out of balance on purpose: one extra begin shifts the
        // ends of the blocks around it, so stored sizes have to be corrected or the folds opened.
        RandomFoldsAndEdits(e, rng, seed, {"begin ", "end; ", "x", "if a then begin "});
        if (HasFatalFailure()) return;
    }
}

// The same with lines coming and going as undo steps around collapsed folds, undone and redone.
TEST(FoldedView, RandomFoldsEditsAndUndoOnPascalAndCKeepRowsExact) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        Editor pascal(PascalSample(12, rng));
        RandomFoldsAndEdits(pascal, rng, seed, {"begin ", "end; ", "x", "if a then begin "}, true);
        if (HasFatalFailure()) return;
        // Declared before the editor that points to it and so destroyed after it.
        TSynCppSyn cpp;
        Editor c(CSample(12, rng), &cpp);
        RandomFoldsAndEdits(c, rng, seed, {"{ ", "} ", "x", "/* ", "*/ ", "int z;"}, true);
        c.edit.SetHighlighter(nullptr);
        if (HasFatalFailure()) return;
    }
}

// The same oracle on the brace-folding languages.
TEST(FoldedView, RandomFoldsAndEditsOnBraceLanguagesKeepRowsExact) {
    struct Language {
        const char* name;
        std::function<std::unique_ptr<TSynCustomHighlighter>()> make;
        std::function<std::string(std::mt19937&)> sample;
        // Fragments inserted at random places, braces behind a quote or comment sign among them.
        // An opened string or comment can take the braces after it out of the block structure.
        std::vector<const char*> pieces;
    };
    const Language languages[] = {
        {"C",
         [] { return std::make_unique<TSynCppSyn>(); },
         [](std::mt19937& rng) { return CSample(12, rng); },
         {"{ ", "} ", "x", "/* ", "*/ ", "#if A", "#endif", "#else", "\"{"}},
        {"Java",
         [] { return std::make_unique<TSynJavaSyn>(); },
         [](std::mt19937& rng) { return JavaSample(12, rng); },
         {"{ ", "} ", "x", "/* ", "*/ ", "\"{", "// {"}},
        {"CSS",
         [] { return std::make_unique<TSynCssSyn>(); },
         [](std::mt19937& rng) { return CssSample(12, rng); },
         {"{ ", "} ", "x", "/* ", "*/ ", "'{"}},
        {"PHP",
         [] { return std::make_unique<TSynPHPSyn>(); },
         [](std::mt19937& rng) { return ScriptSample(true, 12, rng); },
         {"{ ", "} ", "x", "/* ", "*/ ", "\"{$a} "}},
        {"Perl",
         [] { return std::make_unique<TSynPerlSyn>(); },
         [](std::mt19937& rng) { return ScriptSample(false, 12, rng); },
         {"{ ", "} ", "x", "# {", "\"}"}},
    };
    for (const Language& language : languages)
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(language.name) + " seed " + std::to_string(seed));
            std::mt19937 rng(seed);
            auto highlighter = language.make();
            Editor e(language.sample(rng), highlighter.get());
            // Shows that the highlighter finds blocks in the sample at all; otherwise the random
            // run could pass without folding anything.
            e.View().FoldAll(0, false);
            ASSERT_FALSE(e.View().Tree().IsEmpty()) << "the sample folds";
            e.View().UnfoldAll();
            RandomFoldsAndEdits(e, rng, seed, language.pieces);
            e.edit.SetHighlighter(nullptr);
            if (HasFatalFailure()) return;
        }
}

// Changes the caret does not see (text edited below a keyword line inside a collapsed block,
// another highlighter): each fold afterwards stands on its block with the block's size, or is
// open; the rows stay exact.
TEST(FoldedView, FoldsFollowTheirBlocksOrOpen) {
    const char* text = "program p;\n"        // 1
                       "procedure A;\n"      // 2
                       "begin\n"             // 3  collapsed (holds the inner one)
                       "  if a then begin\n" // 4  collapsed
                       "    x := 1;\n"       // 5
                       "  end;\n"            // 6
                       "end;\n"              // 7
                       "procedure B;\n"      // 8
                       "begin\n"             // 9  collapsed
                       "  y := 2;\n"         // 10
                       "end;\n"              // 11
                       "begin\n"             // 12
                       "end.\n";             // 13
    TSynCppSyn cpp;
    TSynFreePascalSyn otherPas;
    struct Case {
        const char* name;
        std::function<void(Editor&)> change;
        std::vector<int> collapsed; // keyword lines still collapsed
    };
    const Case cases[] = {
        {"nothing changed", [](Editor&) {}, {3, 4, 9}},
        // The inner block now ends one line later: it grows by that line, the outer one shrinks.
        {"the inner end removed",
         [](Editor& e) { e.edit.TextView().DeleteText(3, 6, 3); },
         {3, 4, 9}},
        // An open comment: every block from there on reaches the end of the text or is gone.
        {"a comment opened inside", [](Editor& e) { e.edit.TextView().InsertText(5, 5, "{"); }, {}},
        // The outer block keeps its keyword and now ends one line earlier.
        {"the inner keyword removed",
         [](Editor& e) { e.edit.TextView().DeleteText(13, 4, 5); },
         {3, 9}},
        {"a line added inside",
         [](Editor& e) { e.edit.TextView().InsertText(1, 5, "    z := 0;\n"); },
         {3, 4, 9}},
        {"no highlighter", [](Editor& e) { e.edit.SetHighlighter(nullptr); }, {}},
        {"a highlighter without blocks", [&cpp](Editor& e) { e.edit.SetHighlighter(&cpp); }, {}},
        {"another highlighter with the same blocks",
         [&otherPas](Editor& e) { e.edit.SetHighlighter(&otherPas); },
         {3, 4, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(text);
        for (int index : {3, 2, 8})
            e.View().FoldAtTextIndex(index);
        ASSERT_EQ(e.View().Tree().AllFolds().size(), 3u);
        ASSERT_EQ(e.View().CheckRowCache(), "");
        c.change(e);
        std::vector<int> collapsed;
        for (const TSynFoldRecord& r : e.View().Tree().AllFolds())
            collapsed.push_back(r.KeywordLine());
        EXPECT_EQ(collapsed, c.collapsed) << e.edit.Text();
        ExpectMappingExact(e.View().Tree(), e.edit.LineCount());
        if (e.edit.Highlighter()) ExpectFoldsMatchText(e);
        EXPECT_EQ(e.View().CheckRowCache(), "");
        e.edit.SetHighlighter(nullptr);
    }
}

// Every way of putting the caret somewhere ends on a shown line: either the place lies outside
// the collapsed blocks, or the block it lies in opens. What is typed then lands on that line.
TEST(FoldedView, EveryCaretMoveEndsOnAShownLine) {
    const char* text = "program p;\n"   // 1
                       "procedure A;\n" // 2
                       "begin\n"        // 3
                       "  x := 1;\n"    // 4
                       "end;\n"         // 5
                       "begin\n"        // 6: the main block, collapsed
                       "  y := 2;\n"    // 7
                       "  z := 3;\n"    // 8
                       "end.\n";        // 9, the last line
    struct Case {
        const char* name;
        std::function<void(Editor&)> move;
        int caretLine;   // where the caret ends
        bool mainFolded; // the main block is still collapsed afterwards
        int visibleLines = 1;
    };
    const Case cases[] = {
        {"Ctrl+End goes to the last shown line",
         [](Editor& e) { e.edit.RunCommand(ecEditorBottom); }, 6, true},
        {"Shift+Ctrl+End from the folded line's start",
         [](Editor& e) {
             e.edit.SetLogicalCaretXY({1, 6});
             e.edit.RunCommand(ecSelEditorBottom);
         },
         6, true},
        {"Page Down stops at the last shown line", [](Editor& e) { e.edit.RunCommand(ecPageDown); },
         6, true},
        {"Down from the folded line stays",
         [](Editor& e) {
             e.edit.SetLogicalCaretXY({1, 6});
             e.edit.RunCommand(ecDown);
         },
         6, true},
        {"Right past the folded line's end",
         [](Editor& e) {
             e.edit.SetOptions(e.edit.Options() - TSynEditorOptions{eoScrollPastEol});
             e.edit.SetLogicalCaretXY({6, 6});
             e.edit.RunCommand(ecRight);
         },
         6, true},
        // No shown line below the block: the word inside it is shown.
        {"Ctrl+Right from the folded line's end",
         [](Editor& e) {
             e.edit.SetLogicalCaretXY({6, 6});
             e.edit.RunCommand(ecWordRight);
         },
         7, false},
        {"Ctrl+Right over a collapsed block",
         [](Editor& e) {
             e.View().UnfoldAll();
             e.View().FoldAtTextIndex(2);
             e.View().FoldAtTextIndex(5);
             e.edit.SetLogicalCaretXY({6, 3});
             e.edit.RunCommand(ecWordRight);
         },
         6, true},
        {"Ctrl+Left from below a collapsed block",
         [](Editor& e) {
             e.View().UnfoldAll();
             e.View().FoldAtTextIndex(2); // the procedure's body, lines 4 and 5
             e.View().FoldAtTextIndex(5);
             e.edit.SetLogicalCaretXY({1, 6});
             e.edit.RunCommand(ecWordLeft);
         },
         3, true},
        {"go to a hidden line opens its block",
         [](Editor& e) {
             GoToLineColumn(e.edit, {3, 8});
         },
         8, false},
        {"go to the last line",
         [](Editor& e) {
             GoToLineColumn(e.edit, {1, 9});
         },
         9, false},
        {"the go-to command",
         [](Editor& e) {
             const TPoint to{2, 7};
             e.edit.RunCommand(ecGotoXY, "", const_cast<TPoint*>(&to));
         },
         7, false},
        {"a search hit inside the block",
         [](Editor& e) {
             TSynEditFindSession find(e.edit);
             find.SetPattern("z :=");
             EXPECT_EQ(find.FindNext(false), TSynFindResult::Found);
         },
         8, false},
        {"a bookmark inside the block", [](Editor& e) { e.edit.GotoBookMark(3); }, 8, false},
        {"undo of an edit inside the block", [](Editor& e) { e.edit.Undo(); }, 7, false},
        {"a click below the text",
         [](Editor& e) {
             e.edit.MouseDown(mbLeft, 0, 200, 400);
             e.edit.MouseUp(mbLeft, 0, 200, 400);
         },
         6, true},
        // The block hidden with its keyword line: the line above shows the button.
        {"Ctrl+End above a hidden block", [](Editor& e) { e.edit.RunCommand(ecEditorBottom); }, 5,
         true, 0},
        {"go to the hidden keyword line",
         [](Editor& e) {
             GoToLineColumn(e.edit, {1, 6});
         },
         6, false, 0},
        {"Down onto the hidden block",
         [](Editor& e) {
             e.edit.SetLogicalCaretXY({1, 5});
             e.edit.RunCommand(ecDown);
         },
         5, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(text);
        e.edit.SetOptions(e.edit.Options() - TSynEditorOptions{eoAutoIndent});
        e.edit.SetBookMark(3, 1, 8);
        e.edit.SetLogicalCaretXY({3, 7});
        e.edit.RunCommand(ecChar, "w"); // something to undo inside the block
        e.edit.SetLogicalCaretXY({1, 1});
        e.View().FoldAtTextIndex(5, -1, 1, false, c.visibleLines);
        ASSERT_TRUE(e.View().IsFoldedAtTextIndex(8));
        c.move(e);
        const int lineNo = e.edit.CaretY();
        EXPECT_EQ(lineNo, c.caretLine);
        EXPECT_FALSE(e.View().IsFoldedAtTextIndex(lineNo - 1));
        EXPECT_EQ(e.View().IsFoldedAtTextIndex(8), c.mainFolded);
        EXPECT_EQ(e.View().CheckRowCache(), "");
        // The caret's row on screen shows the caret's line.
        const int row = e.edit.RowMap().RowOfLine(lineNo);
        ASSERT_GE(row, 0);
        EXPECT_EQ(e.View().TextIndexOfRow(row), lineNo - 1);
        // Typing lands on that line, in sight.
        const std::string before = e.edit.TextView().Get(lineNo - 1);
        // A capital Q occurs nowhere in the sample, so finding it on this line shows where the
        // typing went.
        e.edit.RunCommand(ecChar, "Q");
        EXPECT_EQ(e.edit.CaretY(), lineNo);
        EXPECT_NE(e.edit.TextView().Get(lineNo - 1).find('Q'), std::string::npos) << before;
        EXPECT_FALSE(e.View().IsFoldedAtTextIndex(lineNo - 1));
        EXPECT_EQ(e.View().CheckRowCache(), "");
    }
}

TEST(FoldedView, FoldCommandsFromTheKeyTable) {
    Editor e("program p;\n"
             "procedure A;\n"
             "begin\n"
             "  if a then begin\n"
             "    x := 1;\n"
             "  end;\n"
             "end;\n"
             "begin\n"
             "end.\n");
    const int lines = e.edit.LineCount();
    e.edit.RunCommand(EcFoldLevel1);
    EXPECT_LT(e.View().Count(), lines);
    // EcFoldLevel0 opens everything, unlike FoldAll with level 0, which folds from the outermost
    // blocks on.
    e.edit.RunCommand(EcFoldLevel0);
    EXPECT_EQ(e.View().Count(), lines);
    // A caret resting inside a block does not open it again when everything folds.
    e.edit.SetLogicalCaretXY({5, 5});
    e.edit.RunCommand(EcFoldLevel1);
    EXPECT_TRUE(e.View().IsFoldedAtTextIndex(4));
    e.edit.RunCommand(EcFoldLevel0);

    e.edit.SetLogicalCaretXY({5, 5}); // inside the inner block
    e.edit.RunCommand(EcFoldCurrent);
    EXPECT_TRUE(e.View().IsCollapsedAt(3));
    EXPECT_EQ(e.edit.LogicalCaretXY(), (TPoint{1, 4}));
    e.edit.RunCommand(EcUnFoldCurrent);
    EXPECT_EQ(e.View().Count(), lines);
}

TEST(FoldedView, CollapsedFoldMarkerUsesItsColoursAndNoInheritedFrame) {
    struct Case {
        const char* name;
        TColor frame;
        TSynFrameEdges edges;
        int expectFrameLines;
    };
    const Case cases[] = {
        {"no frame colour: no frame lines at all", clNone, TSynFrameEdges::sfeAround, 0},
        {"a frame around", clRed, TSynFrameEdges::sfeAround, 4},
        {"a bottom line only", clRed, TSynFrameEdges::sfeBottom, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e("program p;\nbegin\n  x := 1;\nend.\n");
        e.edit.SetRightEdge(0);
        // A framed layer over the text before the marker must not leak its frame into it.
        e.edit.FoldedCodeColor().SetForeground(clMaroon);
        e.edit.FoldedCodeColor().SetFrameColor(c.frame);
        e.edit.FoldedCodeColor().SetFrameEdges(c.edges);
        e.edit.SetLogicalCaretXY({1, 2}); // on "begin": the word-group frame is drawn there
        e.View().FoldAtTextIndex(1);
        TRecordingCanvas canvas;
        e.edit.Paint(canvas, {0, 0, 640, 480});
        const std::vector<TCanvasCall> texts = canvas.CallsOf(TCanvasOp::TextOut);
        const TCanvasCall* marker = nullptr;
        for (const TCanvasCall& call : texts)
            if (call.text == "...") marker = &call;
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->color, clMaroon);
        // Rows are 16 pixels high here, so this is the second row, the one with `begin`.
        EXPECT_EQ(marker->y / 16, 1);
        int frameLines = 0;
        // A line counts when both its ends lie at or right of the marker's left edge, with one
        // pixel of slack, and it starts between y 16 and 32, the top and bottom of the second row.
        // With no frame colour a line of whatever colour counts, so a frame leaking from the text
        // shows up; otherwise the colour has to match. A full frame gives four lines, a bottom
        // edge one.
        for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::Line)) {
            const bool inMarker = call.points[0].x >= marker->x - 1 && call.points[0].y >= 16 &&
                                  call.points[0].y <= 32 && call.points[1].x >= marker->x - 1;
            if (inMarker && call.color == c.frame) ++frameLines;
            if (inMarker && c.frame == clNone) ++frameLines;
        }
        EXPECT_EQ(frameLines, c.expectFrameLines);
    }
}

TEST(FoldDescription, EncodesLittleEndianRecordsAndIgnoresATail) {
    // A record is eight fields of four bytes, so 32 bytes, and two make 64. Byte 4 starts the
    // second field of the first record, 2; byte 32 starts the second record, whose -1 has 0xFF as
    // its lowest byte; byte 36 holds 0x78, the lowest byte of 0x12345678, which shows the byte
    // order. Four bytes of tail, or 31 bytes in all, do not fill a record and yield none.
    const std::vector<TSynFoldDescRecord> records{{0, 2, 7, 3, 0, 4, 5, 3},
                                                  {-1, 0x12345678, -2, 9, 1, 2, 3, 4}};
    std::string bytes = EncodeFoldDescription(records);
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(std::uint8_t(bytes[4]), 2);
    EXPECT_EQ(std::uint8_t(bytes[32]), 0xFF);
    EXPECT_EQ(std::uint8_t(bytes[36]), 0x78);
    EXPECT_EQ(DecodeFoldDescription(bytes), records);
    bytes += "tail";
    EXPECT_EQ(DecodeFoldDescription(bytes), records);
    EXPECT_TRUE(DecodeFoldDescription(std::string(31, 'x')).empty());
}

TEST(FoldDescription, CopiedFoldsFoldAgainWhereTheTextGoes) {
    const std::string block = "procedure A;\n"
                              "begin\n"
                              "  if a then begin\n"
                              "    x := 1;\n"
                              "  end;\n"
                              "end;\n";
    Editor source("program p;\n" + block + "begin\nend.\n");
    TSynEditFoldedView& view = source.View();
    view.FoldAtTextIndex(3); // the inner begin
    view.FoldAtTextIndex(1); // the procedure
    const auto before = view.Tree().AllFolds();
    ASSERT_EQ(before.size(), 2u);
    // The range runs from index 1, byte 1, to index 6, byte 5, which is just past `end;`, so both
    // blocks lie in it whole: two records of 32 bytes.
    const std::string description = view.GetFoldDescription(1, 1, 6, 5);
    EXPECT_EQ(description.size(), 64u);

    // The same text pasted two lines lower and indented by two spaces on its first line.
    std::string shifted = block;
    Editor target("program p;\n{}\n{}\n  " + shifted + "begin\nend.\n");
    target.View().ApplyFoldDescription(3, 3, description);
    const auto after = target.View().Tree().AllFolds();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].firstHidden, before[0].firstHidden + 2);
    EXPECT_EQ(after[1].firstHidden, before[1].firstHidden + 2);
    EXPECT_EQ(after[0].lineCount, before[0].lineCount);

    // A range that cuts a block off describes only what it holds whole; foreign bytes fold nothing.
    EXPECT_EQ(view.GetFoldDescription(1, 1, 4, 1).size(), 0u);
    target.View().UnfoldAll();
    // Sixty-four bytes are the size of two whole records, so the length gives nothing away. Each
    // field reads 0x7F7F7F7F, which matches no block of the text, and it is on this that the
    // records have to be refused.
    target.View().ApplyFoldDescription(3, 3, std::string(64, '\x7f'));
    EXPECT_TRUE(target.View().Tree().IsEmpty());
}

// Through the control's own Copy and Paste: a collapsed block copied with the text arrives
// collapsed in another editor, and the text itself is exactly what was copied.
TEST(FoldDescription, CopyAndPasteBetweenEditorsKeepBlocksCollapsed) {
    const std::string block = "procedure A;\n"
                              "begin\n"
                              "  x := 1;\n"
                              "end;\n";
    Editor source("program p;\n" + block + "begin\nend.\n");
    source.View().FoldAtTextIndex(2); // the procedure's begin
    ASSERT_TRUE(source.View().IsFoldedAtTextIndex(3));
    source.edit.SetCaretAndSelection({1, 6}, {1, 2}, {1, 6});
    source.edit.RunCommand(ecCopy);

    Editor target("program q;\nbegin\nend.\n");
    // Each editor has a host and clipboard of its own, so the contents are carried across by hand.
    // The fold can reach the target in no other way than inside that data.
    target.host.MemoryClipboard().PutFromOtherProgram(
        ctClipboard, source.host.MemoryClipboard().RequestFromOtherProgram(ctClipboard));
    target.edit.SetLogicalCaretXY({1, 2});
    target.edit.RunCommand(ecPaste);
    EXPECT_EQ(target.edit.Text(), "program q;\n" + block + "begin\nend.\n");
    EXPECT_TRUE(target.View().LineCapabilities(2).Contains(cfCollapsedFold));
    EXPECT_TRUE(target.View().IsFoldedAtTextIndex(3));
}
