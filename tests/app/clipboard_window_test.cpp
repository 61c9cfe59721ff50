// The main window's Cut, Copy and Paste entries and buttons reach the editor's clipboard
// operations; the editor keeps its own beautifier at the defaults.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QToolButton>

#include "app/editor_unit.h"
#include "editor/SynEdit.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// Takes one line of text through copy, cut and paste, first with the tool buttons and then with
// the menu entries, each step starting from the text the last one left. Columns count from 1 and a
// selection's end is exclusive, so {1, 1} to {6, 1} covers the five letters of "alpha".
TEST(MainWindowClipboard, ButtonsAndMenuEntriesCutCopyAndPaste) {
    TQuillet window;
    TSynEdit& edit = window.SynEdit();
    edit.SetText("alpha beta\n");
    edit.SetCaretAndSelection({6, 1}, {1, 1}, {6, 1});
    window.btnCopy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("alpha"));
    EXPECT_EQ(edit.Text(), "alpha beta\n");

    edit.SetCaretAndSelection({11, 1}, {7, 1}, {11, 1});
    window.btnCut->click();
    EXPECT_EQ(edit.Text(), "alpha \n");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("beta"));

    // The cut left "alpha " with its blank, so pasting at column 1 gives "betaalpha ".
    edit.SetLogicalCaretXY({1, 1});
    window.btnPaste->click();
    EXPECT_EQ(edit.Text(), "betaalpha \n");

    edit.SetCaretAndSelection({5, 1}, {1, 1}, {5, 1});
    window.MenuItem7->trigger(); // Copy
    window.MenuItem6->trigger(); // Cut
    EXPECT_EQ(edit.Text(), "alpha \n");
    // Column 7 lies behind that blank, which brings the starting text back.
    edit.SetLogicalCaretXY({7, 1});
    window.MenuItem8->trigger(); // Paste
    EXPECT_EQ(edit.Text(), "alpha beta\n");
}

TEST(MainWindowClipboard, EditorIndentsWithBlanksByDefault) {
    TQuillet window;
    TSynEdit& edit = window.SynEdit();
    auto* beautifier = dynamic_cast<TSynBeautifier*>(&edit.Beautifier());
    ASSERT_NE(beautifier, nullptr);
    EXPECT_EQ(beautifier->IndentType(), sbitSpace);
    EXPECT_TRUE(edit.Options().Contains(eoAutoIndent));
    edit.SetText("\tx\n");
    // The tab counts as one column here, so column 3 is the end of the line.
    edit.SetLogicalCaretXY({3, 1});
    edit.RunCommand(ecLineBreak);
    // The new line is indented as wide as the tab, with eight blanks; the old line keeps its tab.
    EXPECT_EQ(edit.Text(), "\tx\n        \n");
}

} // namespace
} // namespace quillet
