// The main window's stored gutter: white, its five parts in order, the text starting right of it.
#include <gtest/gtest.h>

#include "app/editor_unit.h"
#include "editor/SynEdit.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

TEST(MainWindowGutter, StoredSettingsAreApplied) {
    TQuillet window;
    TSynEdit& edit = window.SynEdit();
    TSynGutter& gutter = edit.Gutter();
    EXPECT_EQ(gutter.Color(), clWhite);
    EXPECT_TRUE(gutter.Visible());
    EXPECT_EQ(edit.RightGutter().Width(), 0);
    ASSERT_EQ(gutter.PartCount(), 5);
    const char* const names[] = {"SynGutterMarks1", "SynGutterLineNumber1", "SynGutterChanges1",
                                 "SynGutterSeparator1", "SynGutterCodeFolding1"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(gutter.Part(i).Name(), names[i]);
    auto* changes = gutter.PartOf<TSynGutterChanges>();
    EXPECT_EQ(changes->ModifiedColor(), TColor(59900));
    EXPECT_EQ(changes->SavedColor(), clGreen);
    auto* numbers = gutter.PartOf<TSynGutterLineNumber>();
    EXPECT_EQ(numbers->MarkupInfo().Background(), clNone);
    EXPECT_EQ(numbers->DigitCount(), 2);
    EXPECT_EQ(numbers->MouseActions().Count(), 0);
    EXPECT_EQ(gutter.PartOf<TSynGutterCodeFolding>()->MarkupInfo().Foreground(), clGray);
    // The width follows the parts: the line-number field is two cells of the window's font.
    EXPECT_EQ(gutter.Width(), 24 + numbers->Width() + 4 + 2 + 10);
    EXPECT_EQ(edit.TextAreaLeft(true), gutter.Width() + 2);
}

} // namespace
} // namespace quillet
