// The find bar in the main window, offscreen: opening from the menu with the word at the caret,
// typing, Enter and Shift+Enter, Escape, F3 with the bar closed, Replace All with its undo, a bad
// expression, the match count and Go to Line.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "app/editor_unit.h"
#include "app/findbar.h"
#include "editor/SynEdit.h"
#include "platform/qt/hostwidget.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

namespace find_bar {

// Drives the find bar of a real TQuillet window through synthesized keys, menu actions and button
// clicks, then reads the outcome back from the editor's selection, its text and the bar's status.
// SendKey delivers events synchronously, so a check on the next line already sees their effect.
// Type builds on it to make the bar react to every intermediate text, where a plain setText would
// produce just one change. Window ties a fresh window, its bar and its editor together for each
// test. A match count is read only after FinishCount has completed it.
void SendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
}

// Qt's key codes for letters are those of the capitals, so 'f' is sent as the code of 'F' with the
// text "f"; the line edit inserts the text.
void Type(QWidget* to, const QString& text) {
    for (QChar c : text)
        SendKey(to, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// The two references are bound to parts of window, so window has to stay the first member: members
// are initialised in the order of declaration.
struct Window {
    TQuillet window;
    TFindBar& bar = *window.FindBar;
    TSynEdit& edit = window.SynEdit();

    explicit Window(const char* text) {
        // Shown first, because isVisible() on the bar is true only while the window around it is
        // visible too.
        window.show();
        edit.SetText(text);
        edit.SetModified(false);
    }
    [[nodiscard]] std::string Selected() const { return edit.SelText(); }
    // Points are {column, line}, both counted from 1. FirstPoint gives the start of the match
    // whichever end the caret is at.
    [[nodiscard]] TPoint SelectionStart() const { return edit.BlockSelection().FirstPoint(); }
};

} // namespace find_bar

using find_bar::SendKey;
using find_bar::Type;
using find_bar::Window;

TEST(FindBar, FindOpensWithTheWordAtTheCaretAndEscapeCloses) {
    Window w("alpha beta alpha\n");
    EXPECT_FALSE(w.bar.isVisible());
    // The word fills columns 7 to 10, after the five letters of "alpha" and a blank.
    w.edit.SetLogicalCaretXY({8, 1}); // inside "beta"
    ASSERT_EQ(w.window.MenuItem10->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    w.window.MenuItem10->trigger();
    EXPECT_TRUE(w.bar.isVisible());
    EXPECT_FALSE(w.bar.replaceEdit->isVisible());
    EXPECT_EQ(w.bar.findEdit->text(), QStringLiteral("beta"));
    // The window's own focusWidget() is asked, which does not depend on the window being the
    // active one, as the application-wide one does.
    EXPECT_EQ(w.window.focusWidget(), w.bar.findEdit);
    // The word's own occurrence is the match shown, and every visible one is highlighted.
    EXPECT_EQ(w.edit.MarkupHighlightAll().SearchString(), "beta");

    SendKey(w.bar.findEdit, Qt::Key_Escape);
    EXPECT_FALSE(w.bar.isVisible());
    EXPECT_EQ(w.window.focusWidget(), static_cast<QWidget*>(w.window.Editor));
    EXPECT_TRUE(w.edit.MarkupHighlightAll().SearchString().empty());
}

TEST(FindBar, TypingFindsAndEnterMovesWithWrap) {
    Window w("one\nfoo two\nfoo three\n");
    w.window.btnFind->click();
    ASSERT_TRUE(w.bar.isVisible());
    // Opening may have filled the box with the word at the caret, so it is emptied before typing.
    w.bar.findEdit->clear();
    Type(w.bar.findEdit, QStringLiteral("fo"));
    EXPECT_EQ(w.Selected(), "fo");
    EXPECT_EQ(w.SelectionStart(), (TPoint{1, 2}));
    Type(w.bar.findEdit, QStringLiteral("o"));
    EXPECT_EQ(w.Selected(), "foo");
    EXPECT_EQ(w.SelectionStart(), (TPoint{1, 2}));
    w.bar.FinishCount();
    EXPECT_EQ(w.bar.StatusText(), QStringLiteral("1 of 2"));

    SendKey(w.bar.findEdit, Qt::Key_Return);
    EXPECT_EQ(w.SelectionStart(), (TPoint{1, 3}));
    SendKey(w.bar.findEdit, Qt::Key_Return);
    EXPECT_EQ(w.SelectionStart(), (TPoint{1, 2}));
    EXPECT_TRUE(w.bar.StatusText().startsWith(QStringLiteral("Wrapped")));
    SendKey(w.bar.findEdit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(w.SelectionStart(), (TPoint{1, 3}));
    EXPECT_TRUE(w.bar.isVisible());
}

TEST(FindBar, F3RepeatsTheSearchWithTheBarClosed) {
    Window w("x1 x2 x3\n");
    w.window.MenuFindNext->trigger(); // nothing searched yet: opens the bar
    EXPECT_TRUE(w.bar.isVisible());
    Type(w.bar.findEdit, QStringLiteral("x"));
    SendKey(w.bar.findEdit, Qt::Key_Escape);
    ASSERT_FALSE(w.bar.isVisible());
    EXPECT_EQ(w.SelectionStart(), (TPoint{1, 1}));
    w.window.MenuFindNext->trigger();
    // The hit left at column 1 by the closed bar is the starting point; "x1 " is three columns
    // wide, so the next one is at column 4.
    EXPECT_EQ(w.SelectionStart(), (TPoint{4, 1}));
    w.window.MenuFindPrevious->trigger();
    EXPECT_EQ(w.SelectionStart(), (TPoint{1, 1}));
    EXPECT_FALSE(w.bar.isVisible());
    EXPECT_EQ(w.window.MenuFindPrevious->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
}

TEST(FindBar, ReplaceAllInTheSelectionAndInTheTextUndoesInOneStep) {
    const char* original = "a a\na a\na a\n";
    Window w(original);
    w.window.MenuItem26->trigger();
    ASSERT_TRUE(w.bar.replaceEdit->isVisible());
    w.bar.findEdit->setText(QStringLiteral("a"));
    w.bar.replaceEdit->setText(QStringLiteral("bb"));
    // A selection over two lines limits Replace All to it.
    w.edit.SetCaretAndSelection({2, 2}, {3, 1}, {2, 2});
    w.bar.replaceAllButton->click();
    EXPECT_EQ(w.edit.Text(), "a bb\nbb a\na a\n");
    EXPECT_TRUE(w.bar.StatusText().startsWith(QStringLiteral("Replaced 2")));
    // One undo has to bring back both replacements at once.
    w.window.MenuItem3->trigger();
    EXPECT_EQ(w.edit.Text(), original);

    // An empty selection sets no limit, so all six are replaced.
    w.edit.SetCaretAndSelection({1, 1}, {1, 1}, {1, 1});
    w.bar.replaceAllButton->click();
    EXPECT_EQ(w.edit.Text(), "bb bb\nbb bb\nbb bb\n");
    w.window.MenuItem3->trigger();
    EXPECT_EQ(w.edit.Text(), original);
}

TEST(FindBar, ReplaceWithRegexGroupsFromTheKeyboard) {
    Window w("x=1\ny=2\n");
    w.window.MenuItem26->trigger();
    w.bar.regexBox->setChecked(true);
    w.bar.findEdit->clear();
    Type(w.bar.findEdit, QStringLiteral("(\\w)=(\\d)"));
    EXPECT_EQ(w.Selected(), "x=1");
    w.bar.replaceEdit->setText(QStringLiteral("$2=$1"));
    // Enter in the replace box replaces the selected match and moves to the next: with $1 "x" and
    // $2 "1", "x=1" becomes "1=x".
    SendKey(w.bar.replaceEdit, Qt::Key_Return);
    EXPECT_EQ(w.edit.Text(), "1=x\ny=2\n");
    EXPECT_EQ(w.Selected(), "y=2");
}

TEST(FindBar, ABadExpressionShowsTheMessageInRedAndSearchesNothing) {
    Window w("ab a(b\n");
    w.window.MenuItem10->trigger();
    w.bar.regexBox->setChecked(true);
    w.bar.findEdit->clear();
    Type(w.bar.findEdit, QStringLiteral("a("));
    EXPECT_TRUE(w.bar.StatusIsError());
    EXPECT_FALSE(w.bar.StatusText().isEmpty());
    EXPECT_TRUE(w.bar.status->styleSheet().contains(QStringLiteral("red")));
    // "a" alone was found while typing; the bad expression after it moves nothing.
    EXPECT_EQ(w.Selected(), "a");
    EXPECT_EQ(w.SelectionStart(), (TPoint{1, 1}));
    SendKey(w.bar.findEdit, Qt::Key_Return);
    EXPECT_EQ(w.SelectionStart(), (TPoint{1, 1}));
    EXPECT_TRUE(w.bar.StatusIsError());
    w.bar.replaceAllButton->click();
    EXPECT_EQ(w.edit.Text(), "ab a(b\n");
    // Fixing the expression clears the error.
    Type(w.bar.findEdit, QStringLiteral("b)"));
    // The text is now "a(b)", whose group closes again; it matches the "ab" at the start, not the
    // literal "a(b" later on.
    EXPECT_FALSE(w.bar.StatusIsError());
    EXPECT_EQ(w.Selected(), "ab");
}

TEST(FindBar, GoToLineClampsToTheText) {
    Window w("first\nsecond line\nthird\n");
    ASSERT_EQ(w.window.MenuGoToLine->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    struct Case {
        const char* typed;
        TPoint caret;
    };
    for (const Case& c : {Case{"2:4", {4, 2}}, Case{"99", {1, 3}}, Case{"2:999", {12, 2}},
                          Case{" 1 : 3 ", {3, 1}}}) {
        // A successful jump closes the bar, so each round has to open it again.
        w.window.MenuGoToLine->trigger();
        ASSERT_TRUE(w.bar.gotoEdit->isVisible());
        w.bar.gotoEdit->setText(QString::fromUtf8(c.typed));
        SendKey(w.bar.gotoEdit, Qt::Key_Return);
        EXPECT_EQ(w.edit.LogicalCaretXY(), c.caret) << c.typed;
        EXPECT_FALSE(w.bar.isVisible()) << c.typed;
    }
    // After a search, Go to Line shows none of the search's count.
    w.window.btnFind->click();
    w.bar.findEdit->setText(QStringLiteral("i"));
    w.bar.FinishCount();
    ASSERT_FALSE(w.bar.StatusText().isEmpty());
    w.window.MenuGoToLine->trigger();
    EXPECT_EQ(w.bar.StatusText(), QString());

    // Numbers out of range are clamped, but a text that is no number is refused and the bar stays
    // open.
    w.bar.gotoEdit->setText(QStringLiteral("two"));
    SendKey(w.bar.gotoEdit, Qt::Key_Return);
    EXPECT_TRUE(w.bar.isVisible());
    EXPECT_TRUE(w.bar.StatusIsError());
}

} // namespace
} // namespace quillet
