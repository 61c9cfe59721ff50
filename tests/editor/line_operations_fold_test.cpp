// Line operations next to and across collapsed folds: the view stays whole and the caret line in
// sight.
#include "editor/SynEdit.h"
#include "editor/SynEditFoldedView.h"
#include "highlight/SynHighlighterCpp.h"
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
