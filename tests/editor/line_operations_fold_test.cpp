// Line operations next to and across collapsed folds: the view stays whole and the caret line in
// sight.
#include "editor/SynEdit.h"
#include "editor/SynEditFoldedView.h"
#include "highlight/SynHighlighterCpp.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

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
