// The main window as built: tool bar order, menu captions and shortcuts, empty boxes, where it
// opens.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include <functional>
#include <vector>

#include "app/editor_unit.h"
#include "app/findbar.h"
#include "app/window_geometry.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterPas.h"
#include "platform/qt/hostwidget.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// Builds a real TQuillet in each test and compares its widgets, actions and editor settings with
// fixed expected values, so a deliberate change to the window's layout or menus needs the matching
// table or number changed here. No window is shared between tests. Those that read laid-out
// positions or widget visibility call show() first, while captions, shortcuts and box contents are
// read from a window that was never shown. Two table-driven tests walk the tool bar and the menus;
// the last two trigger actions and look at what changed in the find bar, the text and the set of
// top-level windows.
TEST(MainWindow, GeometryAndCaption) {
    TQuillet window;
    EXPECT_EQ(window.objectName(), QStringLiteral("Quillet"));
    // The caption names the text ("Untitled" before it has a file); the window opens on the screen
    // at about 60 % of its free area, centred (window_aids_test.cpp has the details).
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Untitled \u2014 Quillet"));
    // The free area leaves out space the desktop reserves, such as a task bar, so the next check
    // is stricter than being on the screen.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.geometry()));
    // Windows of test programs running at the same time cascade: this one's index says where.
    EXPECT_EQ(window.geometry(), OpeningGeometry(available, window.CascadeIndex()));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
}

// The window is not shown here: the boxes' text and the file name must already be empty once the
// constructor has run.
TEST(MainWindow, StartsWithEmptyBoxesAndNoFile) {
    TQuillet window;
    EXPECT_TRUE(window.editExt->text().isEmpty());
    EXPECT_TRUE(window.editPath->text().isEmpty());
    EXPECT_TRUE(window.CurrentFileName().empty());
    EXPECT_EQ(window.editPath->alignment(), Qt::AlignCenter);
}

// One expected tool bar control: its object name, and its x position and width in pixels within
// its parent widget.
struct TToolControl {
    const char* name;
    int left;
    int width;
};

// Positions are compared as exact pixels, so inserting, removing or resizing one control shifts
// the expected left of each control after it.
TEST(MainWindow, ToolBarControlsInOrder) {
    TQuillet window;
    // Showing the window makes the layouts place the child widgets; before that, their positions
    // and sizes need not be the final ones.
    window.show();
    // A 33 pixel button is followed by a gap of 3, so the next control starts 36 further on: 1,
    // 37, 73, 109, 145. A 10 pixel separator has no gap after it: ToolButton13 at 145 puts btnUndo
    // at 155.
    const std::vector<TToolControl> expected = {
        {"btnNew", 1, 33},         {"btnOpen", 37, 33},       {"btnSave", 73, 33},
        {"btnSaveAs", 109, 33},    {"ToolButton13", 145, 10}, {"btnUndo", 155, 33},
        {"btnRedo", 191, 33},      {"ToolButton14", 227, 10}, {"btnRun", 237, 33},
        {"ToolButton16", 273, 10}, {"btnCut", 283, 33},       {"btnCopy", 319, 33},
        {"btnPaste", 355, 33},     {"btnFind", 391, 33},      {"ToolButton15", 427, 10},
        {"btnExit", 437, 33}};
    // This must stop the test on failure, because the pointer is dereferenced from the next line
    // on.
    ASSERT_NE(window.ToolBar1, nullptr);
    EXPECT_EQ(window.ToolBar1->height(), 48);
    for (const TToolControl& control : expected) {
        // The search goes by object name through the children of the tool bar at any depth, so
        // renaming a control in the form breaks this lookup even if its place is unchanged.
        const QWidget* widget = window.ToolBar1->findChild<QWidget*>(QLatin1String(control.name));
        ASSERT_NE(widget, nullptr) << control.name;
        EXPECT_EQ(widget->x(), control.left) << control.name;
        EXPECT_EQ(widget->width(), control.width) << control.name;
        // A control that is not a QToolButton gives null here and is checked for position and
        // width only.
        if (const auto* button = qobject_cast<const QToolButton*>(widget)) {
            EXPECT_EQ(button->height(), 42) << control.name;
            EXPECT_FALSE(button->icon().isNull()) << control.name;
            EXPECT_EQ(button->iconSize(), QSize(32, 32)) << control.name;
            // A button may keep a text as long as its style hides it; either way the tool bar
            // shows icons alone.
            EXPECT_TRUE(button->text().isEmpty() ||
                        button->toolButtonStyle() == Qt::ToolButtonIconOnly);
            EXPECT_FALSE(button->toolTip().isEmpty())
                << control.name; // texts: window_aids_test.cpp
        }
    }
    // Path box, extension box and icon sit at the right end, in that order.
    const int right = window.ToolBar1->width();
    // QRect::right() is left + width - 1, so adding 1 gives the edge just past the widget. In a
    // bar 800 wide, the 46 pixel icon covers 754 to 799: right() is 799, and 799 + 1 meets the
    // bar's width.
    EXPECT_EQ(window.Image1->geometry().right() + 1, right);
    EXPECT_EQ(window.Image1->size(), QSize(46, 46));
    // With room for them, the boxes are at least as wide as stored, and wider to show their
    // placeholders.
    const QRect ext = window.editExt->geometry(), path = window.editPath->geometry();
    // The extension box ends exactly where the icon begins, and the path box where the extension
    // box begins, so there is no gap between the three. With a bar of 800, the extension box's
    // edge is 754.
    EXPECT_EQ(ext.right() + 1, right - 46);
    EXPECT_EQ(path.right() + 1, ext.left());
    EXPECT_EQ(ext.height(), 48);
    EXPECT_EQ(path.height(), 48);
    // Only a lower bound is checked, since the final width depends on the placeholder text and the
    // font.
    EXPECT_GE(ext.width(), 56);
    EXPECT_GE(path.width(), 134);
    EXPECT_FALSE(window.Image1->pixmap().isNull());
}

TEST(MainWindow, EditorFillsTheAreaBelowTheToolBar) {
    TQuillet window;
    window.show();
    // mapTo adds up the offsets of the widgets in between, giving the editor's corner in window
    // coordinates; pos() would be relative to its direct parent only.
    const QPoint topLeft = window.Editor->mapTo(&window, QPoint(0, 0));
    EXPECT_EQ(topLeft.x(), 0);
    // The 48 is the tool bar's height, which ToolBarControlsInOrder checks. The menu bar's height
    // varies with style and font, so it is read from the window.
    EXPECT_EQ(topLeft.y(), window.menuBar()->height() + 48);
    EXPECT_EQ(window.Editor->width(), window.width());
    // The status bar runs along the bottom, below the editor.
    EXPECT_EQ(topLeft.y() + window.Editor->height(),
              window.height() - window.statusBar()->height());
    // The editor control lives in the area, with the form's settings and one empty line.
    EXPECT_EQ(window.Editor->Events(), static_cast<TControlEvents*>(&window.SynEdit()));
    EXPECT_EQ(window.SynEdit().LineCount(), 1);
    EXPECT_EQ(window.SynEdit().MaxUndo(), 99999999);
    EXPECT_EQ(window.SynEdit().InsertCaret(), ctBlock);
    // With no file open, no highlighter is attached to the editor, yet the language components
    // below can already be fetched with their colours set.
    EXPECT_EQ(window.SynEdit().Highlighter(), nullptr);
    // Setting up the editor must not count as an edit, so a new window starts unmodified.
    EXPECT_FALSE(window.SynEdit().Modified());
    EXPECT_EQ(window.LanguageComponent<TSynCppSyn>("cpp").KeyAttri()->Foreground(), clBlue);
    EXPECT_EQ(window.LanguageComponent<TSynCppSyn>("cpp").CommentAttri()->Foreground(), clGray);
    const TSynFreePascalSyn& pas = window.LanguageComponent<TSynFreePascalSyn>("pas");
    EXPECT_EQ(pas.CaseLabelAttri()->Foreground(), clNavy);
    EXPECT_EQ(pas.NumberAttri()->Foreground(), clOlive);
    EXPECT_EQ(pas.DirectiveAttri()->Foreground(), clRed);
    EXPECT_EQ(pas.CompilerMode(), pcmObjFPC);
    EXPECT_TRUE(pas.NestedComments());
    EXPECT_FALSE(pas.Enabled());
}

// One expected menu entry: object name, caption as UTF-8, and shortcut. An empty shortcut means
// the action must have none, as an empty key sequence equals only another empty one. For a
// separator the shortcut is not compared.
struct TMenuEntry {
    const char* item;
    const char* caption; // "-" for a separator
    QKeySequence shortcut;
};

TEST(MainWindow, MenusCaptionsAndShortcuts) {
    TQuillet window;
    const QList<QAction*> menus = window.menuBar()->actions();
    // The menus are indexed from 0 to 5 below and again in the loop, so a different count has to
    // end the test here rather than read past the list.
    ASSERT_EQ(menus.size(), 6);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("File"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("Edit"));
    EXPECT_EQ(menus[2]->text(), QStringLiteral("Search"));
    EXPECT_EQ(menus[3]->text(), QStringLiteral("View"));
    EXPECT_EQ(menus[4]->text(), QStringLiteral("Run"));
    EXPECT_EQ(menus[5]->text(), QStringLiteral("Help"));

    // The outer list follows the menu bar: File, Edit, Search, View, Run, Help. Entries are
    // matched by position, separators included, so a new menu item needs its row at the same place
    // in the right inner list.
    const std::vector<std::vector<TMenuEntry>> expected = {
        {{"MenuItem12", "New", QKeySequence(Qt::CTRL | Qt::Key_N)},
         {"MenuItem13", "-", {}},
         {"MenuItem14", "Open", QKeySequence(Qt::CTRL | Qt::Key_O)},
         {"MenuOpenRecentEntry", "Open Recent", {}},
         {"MenuItem16", "Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
         {"MenuItem17", "Save As", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
         {"MenuReopenAs", "Reopen as\u2026", {}},
         {"MenuSaveAsEncoding", "Save as encoding\u2026", {}},
         {"MenuCloseDocument", "Close", QKeySequence(Qt::CTRL | Qt::Key_W)},
         {"MenuItem19", "-", {}},
         {"MenuItem20", "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q)}},
        {{"MenuItem3", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
         {"MenuItem4", "Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
         {"MenuItem5", "-", {}},
         {"MenuItem6", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X)},
         {"MenuItem7", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
         {"MenuItem8", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
         {"MenuSelectAll", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A)},
         {"MenuItem9", "-", {}},
         {"MenuItem10", "Find", QKeySequence(Qt::CTRL | Qt::Key_F)},
         {"MenuItem26", "Replace", QKeySequence(Qt::CTRL | Qt::Key_R)},
         // The find bar's repeat and go-to entries.
         {"MenuFindNext", "Find Next", QKeySequence(Qt::Key_F3)},
         {"MenuFindPrevious", "Find Previous", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
         {"MenuGoToLine", "Go to Line\u2026", QKeySequence(Qt::CTRL | Qt::Key_G)},
         // The editor's block indentation and comment toggle.
         {"MenuBlockLine", "-", {}},
         {"MenuIndentBlock", "Indent Block", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)},
         {"MenuUnindentBlock", "Unindent Block", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)},
         {"MenuToggleComment", "Toggle Comment", QKeySequence(Qt::CTRL | Qt::Key_Slash)},
         // The line operations.
         {"MenuLineOperationsLine", "-", {}},
         {"MenuDuplicateLines", "Duplicate Line or Selection", QKeySequence(Qt::CTRL | Qt::Key_D)},
         {"MenuMoveLinesUp", "Move Lines Up", QKeySequence(Qt::ALT | Qt::Key_Up)},
         {"MenuMoveLinesDown", "Move Lines Down", QKeySequence(Qt::ALT | Qt::Key_Down)},
         {"MenuJoinLines", "Join Lines", QKeySequence(Qt::CTRL | Qt::Key_J)},
         {"MenuSortLines", "Sort Lines", {}},
         {"MenuUpperCase", "Upper Case", QKeySequence(Qt::CTRL | Qt::Key_U)},
         {"MenuLowerCase", "Lower Case", {}},
         {"MenuTrimTrailingBlanks", "Trim Trailing Blanks", {}},
         {"MenuCaretsLine", "-", {}},
         {"MenuAddCaretAbove", "Add Caret Above", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up)},
         {"MenuAddCaretBelow", "Add Caret Below", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Down)},
         {"MenuAddNextOccurrence", "Add Next Occurrence", QKeySequence(Qt::ALT | Qt::Key_J)},
         {"MenuSingleCaret", "Single Caret", QKeySequence(Qt::Key_Escape)},
         {"MenuLineEndingsLine", "-", {}},
         {"MenuLineEndings", "Line Endings", {}},
         // Zoom and the preferences.
         {"MenuZoomSeparator", "-", {}},
         {"MenuZoomIn", "Zoom In", QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         {"MenuZoomOut", "Zoom Out", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
         {"MenuZoomReset", "Reset Zoom", QKeySequence(Qt::CTRL | Qt::Key_0)},
         {"MenuPreferencesSeparator", "-", {}},
         {"MenuPreferences", "Preferences\u2026", QKeySequence(Qt::CTRL | Qt::Key_Comma)}},
        // Find in Files and stepping through its results.
        {{"MenuFindInFiles", "Find in Files\u2026", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
         {"MenuNextResult", "Next Result", QKeySequence(Qt::Key_F4)},
         {"MenuPreviousResult", "Previous Result", QKeySequence(Qt::SHIFT | Qt::Key_F4)}},
        // The documents: the list, and stepping through the tabs (the first of each entry's keys).
        {{"MenuDocuments", "Documents\u2026", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
         {"MenuNextDocument", "Next Document", QKeySequence(Qt::CTRL | Qt::Key_Tab)},
         {"MenuPreviousDocument", "Previous Document",
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
         {"MenuWordWrapSeparator", "-", {}},
         {"MenuWordWrap", "Word Wrap", QKeySequence(Qt::ALT | Qt::Key_Z)}},
        // Run with no program in the path box and no language that names one.
        {{"MenuRunFile", "Run", QKeySequence(Qt::Key_F5)}},
        {{"MenuItem22", "Website", {}},
         {"MenuItem23", "Forum", {}},
         {"MenuKeyboardShortcuts", "Keyboard Shortcuts", {}},
         {"MenuItem24", "-", {}},
         {"MenuItem25", "About", QKeySequence(Qt::Key_F1)}}};
    for (std::size_t m = 0; m < expected.size(); ++m) {
        const QList<QAction*> entries = menus[qsizetype(m)]->menu()->actions();
        // Equal sizes are required before the inner loop, which uses one index for both lists.
        // Besides guarding the access, this catches an extra entry at the end of a menu, which the
        // loop alone would not reach.
        ASSERT_EQ(std::size_t(entries.size()), expected[m].size());
        for (std::size_t i = 0; i < expected[m].size(); ++i) {
            const TMenuEntry& e = expected[m][i];
            const QAction* action = entries[qsizetype(i)];
            // The name is compared before the separator check, so separators are held to their
            // place by name as well.
            EXPECT_EQ(action->objectName(), QLatin1String(e.item));
            // Wrapping the caption in a string_view compares characters; == on two const char
            // pointers would compare addresses.
            if (std::string_view(e.caption) == "-") {
                EXPECT_TRUE(action->isSeparator()) << e.item;
                // A separator has no caption, shortcut or enabled state worth checking, so the
                // rest is skipped.
                continue;
            }
            // Captions such as "Open Recent" are plain ASCII, but those ending in an ellipsis hold
            // a multi-byte character, which fromUtf8 turns back into one.
            EXPECT_EQ(action->text(), QString::fromUtf8(e.caption)) << e.item;
            // shortcut() returns an action's first key only; further keys on the same action are
            // not compared.
            EXPECT_EQ(action->shortcut(), e.shortcut) << e.item;
            // Open Recent is greyed while the list is empty.
            EXPECT_EQ(action->isEnabled(), std::string_view(e.item) != "MenuOpenRecentEntry")
                << e.item;
            // This is the action's own visible property, so it can be true although the window was
            // never shown.
            EXPECT_TRUE(action->isVisible()) << e.item;
        }
    }
}

// Find and the Find button open the find bar with its search row alone, Replace with the replace
// row too; Website and Forum are shown and enabled and do nothing.
TEST(MainWindow, FindReplaceAndTheFindButtonOpenTheFindBar) {
    // One way of opening the find bar. The window is passed to run as an argument because each
    // case gets a new one, built after this table.
    struct Case {
        const char* name;
        std::function<void(TQuillet&)> run;
        bool replaceRow;
    };
    // trigger() and click() have no effect on a disabled action or button, so these cases also
    // fail if an entry point is disabled.
    const Case cases[] = {
        {"Edit > Find", [](TQuillet& w) { w.MenuItem10->trigger(); }, false},
        {"the Find button", [](TQuillet& w) { w.btnFind->click(); }, false},
        {"Edit > Replace", [](TQuillet& w) { w.MenuItem26->trigger(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps the bar opened by the previous case from satisfying the
        // checks of the next.
        TQuillet window;
        // QWidget::isVisible() is true only when all parents are visible too, so without this the
        // find bar would count as hidden even after opening.
        window.show();
        window.SynEdit().SetText("alpha beta\n");
        window.SynEdit().SetLogicalCaretXY({2, 1}); // in "alpha"
        // If the bar were open from the start, the visibility check after run would prove nothing.
        ASSERT_FALSE(window.FindBar->isVisible());
        c.run(window);
        EXPECT_TRUE(window.FindBar->isVisible());
        EXPECT_TRUE(window.FindBar->findEdit->isVisible());
        EXPECT_EQ(window.FindBar->findEdit->text(), QStringLiteral("alpha"));
        // The window's own focusWidget() names the child last given focus within it, so the check
        // holds even when the desktop has not made the window active.
        EXPECT_EQ(window.focusWidget(), window.FindBar->findEdit);
        EXPECT_EQ(window.FindBar->replaceEdit->isVisible(), c.replaceRow);
        EXPECT_EQ(window.FindBar->replaceAllButton->isVisible(), c.replaceRow);
        EXPECT_FALSE(window.FindBar->gotoEdit->isVisible());
        // Opening the bar, the replace row included, leaves the text as it was.
        EXPECT_EQ(window.SynEdit().Text(), "alpha beta\n");
    }
}

TEST(MainWindow, WebsiteAndForumDoNothing) {
    TQuillet window;
    window.show();
    window.SynEdit().SetText("alpha\n");
    // The list is taken after show(), so only windows created by the two actions can change the
    // count.
    const QWidgetList before = QApplication::topLevelWidgets();
    for (QAction* action : {window.MenuItem22, window.MenuItem23}) {
        // A disabled action ignores trigger(), and the checks below would then pass without the
        // action having run.
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
    }
    EXPECT_FALSE(window.FindBar->isVisible());
    EXPECT_EQ(window.SynEdit().Text(), "alpha\n");
    // topLevelWidgets() includes hidden windows, so a dialog that was created and left unshown
    // would change the count as well.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before.size());
    EXPECT_TRUE(window.editExt->text().isEmpty());
}

} // namespace
} // namespace quillet
