// Line operations next to and across collapsed folds: the view stays whole and the caret line in
// sight.
#include "editor/SynEdit.h"
#include "editor/SynEditFoldedView.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterPas.h"
#include "tests/support/fake_host.h"
#include "text/SynEditUndo.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace {

struct Folded {
    TFakeHost host;
    TSynEdit edit{host};
    TSynCppSyn cpp;
    Folded() {
        host.SetClientSize(640, 480);
        edit.Resize();
        edit.SetText("int x;\nvoid f() {\n  a;\n  b;\n}\nint y;\n");
        edit.SetHighlighter(&cpp);
    }
    ~Folded() { edit.SetHighlighter(nullptr); }
    TSynEditFoldedView& View() { return edit.FoldedView(); }
};

} // namespace

// A fold the operation touches opens; the rows stay consistent, the caret line is shown, and
// undo gives the text back.
TEST(LineOperationsAndFolds, AFoldTouchedOpensAndTheViewStaysWhole) {
    for (const TPoint caret : {TPoint{1, 1}, TPoint{1, 2}, TPoint{1, 6}}) {
        for (const TSynEditorCommand command :
             {ecMoveLinesDown, ecMoveLinesUp, ecDuplicateLines, ecJoinLines}) {
            SCOPED_TRACE(testing::Message() << "line " << caret.y << " command " << command);
            Folded f;
            const std::string before = f.edit.Text();
            f.View().FoldAtTextIndex(1, -1, 1, false, 0);
            ASSERT_TRUE(f.View().IsFoldedAtTextIndex(2));
            f.edit.SetLogicalCaretXY(caret);
            f.edit.RunCommand(command);
            EXPECT_EQ(f.View().CheckRowCache(), "");
            EXPECT_FALSE(f.View().IsLineHidden(f.edit.CaretY()));
            f.edit.RunCommand(ecUndo);
            EXPECT_EQ(f.edit.Text(), before);
            EXPECT_EQ(f.View().CheckRowCache(), "");
        }
    }
}

TEST(LineOperationsAndFolds, LinesAwayFromAFoldLeaveItClosed) {
    Folded f;
    f.View().FoldAtTextIndex(1, -1, 1, false, 0);
    f.edit.SetLogicalCaretXY({1, 6});
    f.edit.RunCommand(ecDuplicateLines);
    EXPECT_EQ(f.edit.Text(), "int x;\nvoid f() {\n  a;\n  b;\n}\nint y;\nint y;\n");
    EXPECT_TRUE(f.View().IsFoldedAtTextIndex(2));
    EXPECT_EQ(f.View().CheckRowCache(), "");
}

// Lines inserted right above a collapsed fold, as one undo step, then undone and redone: the fold
// follows its block and stays collapsed, and the cached rows equal a fresh computation. (The
// control rescans the highlighter on the line count change before the edit's own notification
// reached the view, and undoing a line run reported the removal twice: the fold opened and the
// row of its closing line kept the capabilities of the line that was there before.)
TEST(LineOperationsAndFolds, LinesInsertedAboveAFoldAndUndoneKeepItAndTheRowsExact) {
    const std::vector<std::pair<const char*, std::function<void(TSynEditStrings&)>>> edits = {
        {"a line run at the keyword line",
         [](TSynEditStrings& t) { t.InsertLineRun(2, 1, "int z;"); }},
        {"two empty lines", [](TSynEditStrings& t) { t.InsertLineRun(2, 2, {}); }},
        {"a break at column 1, then text",
         [](TSynEditStrings& t) {
             t.BreakLine(1, 2);
             t.InsertText(1, 2, "int z;");
         }},
        {"a break at the end of the line above",
         [](TSynEditStrings& t) {
             t.BreakLine(7, 1);
             t.InsertText(1, 2, "int z;");
         }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        Folded f;
        const std::string before = f.edit.Text();
        f.View().FoldAtTextIndex(1, -1, 1, false, 1);
        ASSERT_TRUE(f.View().IsFoldedAtTextIndex(2));
        ASSERT_EQ(f.View().CheckRowCache(), "");
        const int added = name[0] == 't' ? 2 : 1;
        {
            TSynUndoBlock block(f.edit.TextBuffer().Undos());
            edit(f.edit.TextView());
        }
        EXPECT_TRUE(f.View().IsCollapsedAt(1 + added));
        EXPECT_EQ(f.View().CheckRowCache(), "");
        const std::string after = f.edit.Text();
        f.edit.RunCommand(ecUndo);
        EXPECT_EQ(f.edit.Text(), before);
        EXPECT_TRUE(f.View().IsCollapsedAt(1));
        EXPECT_EQ(f.View().CheckRowCache(), "");
        f.edit.RunCommand(ecRedo);
        EXPECT_EQ(f.edit.Text(), after);
        EXPECT_TRUE(f.View().IsCollapsedAt(1 + added));
        EXPECT_EQ(f.View().CheckRowCache(), "");
    }
}

// Alt+Up and Alt+Down beside a collapsed fold move over the whole folded block, and a run holding
// a collapsed fold (or ending on its line) takes the fold's lines along; either way the fold
// stays collapsed on its block, bookmarks stay on their lines, and one undo gives the text back.
TEST(LineOperationsAndFolds, MovesStepOverWholeCollapsedFolds) {
    struct Case {
        const char* name;
        TPoint caret;
        TPoint anchor; // {0, 0}: no selection
        TSynEditorCommand command;
        const char* after;
        int foldLine;  // where the collapsed fold's keyword is afterwards
        int caretLine; // afterwards
    };
    const Case cases[] = {
        {"the line above moves below the fold",
         {1, 1},
         {0, 0},
         ecMoveLinesDown,
         "void f() {\n  a;\n  b;\n}\nint x;\nint y;\n",
         1,
         5},
        {"the line below moves above the fold",
         {1, 6},
         {0, 0},
         ecMoveLinesUp,
         "int x;\nint y;\nvoid f() {\n  a;\n  b;\n}\n",
         3,
         2},
        {"the folded line moves down with its fold",
         {3, 2},
         {0, 0},
         ecMoveLinesDown,
         "int x;\nint y;\nvoid f() {\n  a;\n  b;\n}\n",
         3,
         3},
        {"the folded line moves up with its fold",
         {3, 2},
         {0, 0},
         ecMoveLinesUp,
         "void f() {\n  a;\n  b;\n}\nint x;\nint y;\n",
         1,
         1},
        {"a selection ending on the folded line takes the fold",
         {3, 2},
         {1, 1},
         ecMoveLinesDown,
         "int y;\nint x;\nvoid f() {\n  a;\n  b;\n}\n",
         3,
         3},
        {"a selection holding the fold moves up",
         {7, 6},
         {1, 2},
         ecMoveLinesUp,
         "void f() {\n  a;\n  b;\n}\nint y;\nint x;\n",
         1,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folded f;
        const std::string before = f.edit.Text();
        // Bookmarks on the first line, the fold's keyword line and a line the fold hides.
        f.edit.SetBookMark(1, 1, 1);
        f.edit.SetBookMark(2, 1, 2);
        f.edit.SetBookMark(3, 1, 4);
        f.edit.SetBookMark(4, 1, 6);
        f.View().FoldAtTextIndex(1, -1, 1, false, 1);
        if (c.anchor.x > 0)
            f.edit.SetCaretAndSelection(c.caret, c.anchor, c.caret, smNormal);
        else
            f.edit.SetLogicalCaretXY(c.caret);
        ASSERT_TRUE(f.View().IsCollapsedAt(1));
        f.edit.RunCommand(c.command);
        EXPECT_EQ(f.edit.Text(), c.after);
        EXPECT_TRUE(f.View().IsCollapsedAt(c.foldLine - 1));
        EXPECT_EQ(f.edit.CaretY(), c.caretLine);
        EXPECT_EQ(f.View().CheckRowCache(), "");
        // Each mark is on the line of text it was on.
        const std::vector<std::string> after = [&] {
            std::vector<std::string> lines;
            for (int i = 0; i < f.edit.LineCount(); ++i)
                lines.push_back(f.edit.TextView().Get(i));
            return lines;
        }();
        const std::pair<int, const char*> marks[] = {
            {1, "int x;"}, {2, "void f() {"}, {3, "  b;"}, {4, "int y;"}};
        for (const auto& [number, line] : marks) {
            ASSERT_NE(f.edit.BookMark(number), nullptr);
            EXPECT_EQ(after[std::size_t(f.edit.BookMark(number)->Line() - 1)], line) << number;
        }
        f.edit.RunCommand(ecUndo);
        EXPECT_EQ(f.edit.Text(), before);
        EXPECT_EQ(f.View().CheckRowCache(), "");
    }
}

// Twice down from above a fold: over the fold, then over the next line; the fold stays shut.
TEST(LineOperationsAndFolds, RepeatedMovesKeepTheFoldCollapsed) {
    Folded f;
    f.View().FoldAtTextIndex(1, -1, 1, false, 1);
    f.edit.SetLogicalCaretXY({1, 1});
    f.edit.RunCommand(ecMoveLinesDown);
    f.edit.RunCommand(ecMoveLinesDown);
    EXPECT_EQ(f.edit.Text(), "void f() {\n  a;\n  b;\n}\nint y;\nint x;\n");
    EXPECT_TRUE(f.View().IsCollapsedAt(0));
    f.edit.RunCommand(ecMoveLinesUp);
    f.edit.RunCommand(ecMoveLinesUp);
    EXPECT_EQ(f.edit.Text(), "int x;\nvoid f() {\n  a;\n  b;\n}\nint y;\n");
    EXPECT_TRUE(f.View().IsCollapsedAt(1));
    EXPECT_EQ(f.View().CheckRowCache(), "");
}

// A fold collapsed inside a collapsed fold goes along too: opening the outer one shows the inner
// one still collapsed. In Pascal, whose folds keep their keyword's column, the same.
TEST(LineOperationsAndFolds, NestedFoldsMoveCollapsed) {
    Folded f;
    f.edit.SetText("int x;\nvoid g() {\n  if (a) {\n    b;\n  }\n}\n");
    f.View().FoldAtTextIndex(2, -1, 1, false, 1);
    f.View().FoldAtTextIndex(1, -1, 1, false, 1);
    f.edit.SetLogicalCaretXY({1, 1});
    f.edit.RunCommand(ecMoveLinesDown);
    EXPECT_EQ(f.edit.Text(), "void g() {\n  if (a) {\n    b;\n  }\n}\nint x;\n");
    EXPECT_TRUE(f.View().IsCollapsedAt(0));
    EXPECT_EQ(f.View().CheckRowCache(), "");
    f.View().UnFoldAtTextIndex(0);
    EXPECT_TRUE(f.View().IsCollapsedAt(1));
    EXPECT_EQ(f.View().CheckRowCache(), "");

    TSynFreePascalSyn pas;
    f.edit.SetHighlighter(&pas);
    f.edit.SetText("program p;\nprocedure A;\nbegin\n  x;\nend;\nbegin\nend.\n");
    f.View().FoldAtTextIndex(2, -1, 1, false, 1);
    ASSERT_TRUE(f.View().IsCollapsedAt(2));
    f.edit.SetLogicalCaretXY({1, 2});
    f.edit.RunCommand(ecMoveLinesDown);
    EXPECT_EQ(f.edit.Text(), "program p;\nbegin\n  x;\nend;\nprocedure A;\nbegin\nend.\n");
    EXPECT_TRUE(f.View().IsCollapsedAt(1));
    EXPECT_EQ(f.View().CheckRowCache(), "");
    f.edit.SetHighlighter(nullptr);
}
