// What tells the user where they are: caption, status bar, tool tips, the keys in the menus and
// the shortcuts window, and where the window opens.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

#include "app/editor_unit.h"
#include "app/shortcuts_window.h"
#include "app/status_bar.h"
#include "app/window_geometry.h"
#include "app/window_title.h"
#include "editor/SynEdit.h"
#include "editor/SynEditCaretSet.h"
#include "editor/SynEditKeyCmds.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterLanguages.h"
#include "highlight/SynHighlighterPython.h"
#include "platform/qt/hostwidget.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// Stands in for the dialogs a user would answer. Each file name is taken from the front of a queue
// a test fills beforehand, and an empty queue answers like a cancelled dialog. Confirm says yes to
// whatever is asked, so questions about unsaved text never stop a test.
struct TAnswers final : TQuilletDialogs {
    std::deque<std::optional<std::string>> openNames, saveNames;
    bool Confirm(const std::string&) override { return true; }
    std::optional<std::string> OpenFileName() override { return Take(openNames); }
    std::optional<std::string> SaveFileName() override { return Take(saveNames); }
    void ShowError(const std::string&) override {}
    std::unique_ptr<TLoadProgress> StartLoadProgress(const std::string&) override {
        return nullptr;
    }
    // Two cases end in nullopt: nothing queued, and a queued nullopt that a test uses to spell out
    // a cancel. The value is copied before pop_front, which destroys the element that front()
    // refers to.
    static std::optional<std::string> Take(std::deque<std::optional<std::string>>& q) {
        if (q.empty()) return std::nullopt;
        auto v = q.front();
        q.pop_front();
        return v;
    }
};

// A main window together with its scripted dialogs. The window receives ownership of the TAnswers;
// `answers` is a plain pointer into it through which a test queues file names before it triggers a
// command.
struct Window {
    TAnswers* answers;
    std::unique_ptr<TQuillet> window;
    explicit Window(std::vector<std::string> args = {}) {
        auto d = std::make_unique<TAnswers>();
        // The pointer has to be taken before the move below, which leaves `d` null.
        answers = d.get();
        window = std::make_unique<TQuillet>(std::move(args), nullptr, std::move(d));
    }
    TSynEdit& Edit() const { return window->SynEdit(); }
    QString Title() const { return window->windowTitle(); }
    TQuilletStatusBar& Status() const { return window->StatusFields(); }
    // The status bar as the user sees it once the pending events ran.
    void Settle() const {
        // One pass runs what is already queued, then the loop goes on while a status refresh is
        // still pending. After ten seconds it gives up without reporting anything, so a refresh
        // that never comes shows up as a failed comparison in the test that called this.
        QApplication::processEvents();
        QElapsedTimer deadline;
        deadline.start();
        while (Status().RefreshPending() && deadline.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    // Sends a press and a release straight to the editor widget and returns when both were
    // handled, so the window needs no keyboard focus. QKeyEvent does not work out the text from
    // the key code: a key that should type a character must be given `text` as well.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = {}) const {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(window->Editor, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(window->Editor, &release);
    }
};

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before the caller opens it. Binary mode keeps the bytes as given.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The caption is built from the unsaved mark, the name, the folder and the program name. The home
// folder becomes "~" only where it ends at a whole path component: with home "/home/u" the folder
// "/home/u/src" shows as "~/src", while "/home/user2" merely shares its first letters and stays. A
// trailing slash on home makes no difference, and an empty home shortens nothing.
TEST(WindowCaption, NameFolderAndUnsavedMark) {
    struct Case {
        std::string path;
        bool unsaved;
        std::string home;
        const char* caption;
    } cases[] = {
        {"", false, "/home/u", "Untitled \u2014 Quillet"},
        {"", true, "/home/u", "\u2022 Untitled \u2014 Quillet"},
        {"/srv/data/notes.txt", false, "/home/u", "notes.txt \u2014 /srv/data \u2014 Quillet"},
        {"/srv/data/notes.txt", true, "/home/u",
         "\u2022 notes.txt \u2014 /srv/data \u2014 Quillet"},
        {"/home/u/src/a.py", false, "/home/u", "a.py \u2014 ~/src \u2014 Quillet"},
        {"/home/u/a.py", false, "/home/u/", "a.py \u2014 ~ \u2014 Quillet"},
        {"/home/user2/a.py", false, "/home/u",
         "a.py \u2014 /home/user2 \u2014 Quillet"}, // not inside home
        {"/etc", false, "", "etc \u2014 / \u2014 Quillet"},
        {"/tmp/caf\xE9.txt", false, "", "caf\\xE9.txt \u2014 /tmp \u2014 Quillet"}, // Latin-1 byte
        {"/tmp/d\xC3\xA9j\xC3\xA0.txt", false, "", "d\u00E9j\u00E0.txt \u2014 /tmp \u2014 Quillet"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowCaption(c.path, c.unsaved, c.home), QString::fromUtf8(c.caption)) << c.path;
}

// A byte that is not part of a valid UTF-8 sequence is written as \x and two upper-case hex
// digits, byte by byte: the three bytes of the encoded surrogate give three escapes. Valid
// sequences such as F0 9F 98 80 pass through as the one character they encode, but control
// characters are escaped although they are valid UTF-8.
TEST(WindowCaption, EscapesEveryByteThatIsNotUtf8) {
    struct Case {
        std::string bytes;
        const char* shown;
    } cases[] = {
        {"plain", "plain"},
        {"\xFF\xFE", "\\xFF\\xFE"},
        {"a\xC3", "a\\xC3"},                  // sequence cut short
        {"\xC0\xAF", "\\xC0\\xAF"},           // overlong
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // surrogate
        {"\xF0\x9F\x98\x80", "\U0001F600"},   // four bytes
        {"tab\there\n", "tab\\x09here\\x0A"}, // control characters keep the caption one line
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapedFileName(c.bytes), QString::fromUtf8(c.shown)) << c.shown;
}

// Gives each test a temporary folder of its own. The expected captions come from WindowCaption
// itself, so these tests check when the caption changes and leave its format to the WindowCaption
// tests above.
class WindowAids : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    std::string Path(const char* name) const { return (dir_.path() + "/" + name).toStdString(); }
    QString Caption(const char* name, bool unsaved) const {
        // getenv returns null when HOME is not set, and a std::string must not be built from null.
        // The empty string then means that no folder is shortened.
        const char* home = std::getenv("HOME");
        return WindowCaption(Path(name), unsaved, home ? home : "");
    }
};

// The steps form one chain, each starting from the text and file the step before left behind.
// Nothing here runs the event loop between a command and its check, so the caption has to be up to
// date by the time the command returns.
TEST_F(WindowAids, CaptionFollowsOpenEditSaveSaveAsAndNew) {
    WriteFile(Path("one.txt"), "alpha\n");
    Window w;
    EXPECT_EQ(w.Title(), QStringLiteral("Untitled \u2014 Quillet"));
    w.Edit().ExecuteCommand(ecChar, "x");
    EXPECT_EQ(w.Title(), QStringLiteral("\u2022 Untitled \u2014 Quillet"));

    // The name is queued before the click because the click asks for it while it runs. The unsaved
    // "x" does not block the open, since Confirm answers yes.
    w.answers->openNames.push_back(Path("one.txt"));
    w.window->btnOpenClick();
    EXPECT_EQ(w.Title(), Caption("one.txt", false));
    w.Edit().ExecuteCommand(ecChar, "y");
    EXPECT_EQ(w.Title(), Caption("one.txt", true));
    w.window->btnSaveClick();
    EXPECT_EQ(w.Title(), Caption("one.txt", false)); // the modified flag stays set; the mark goes
    EXPECT_EQ(w.Status().Message(), QStringLiteral("Saved one.txt"));
    w.Edit().ExecuteCommand(ecChar, "z");
    EXPECT_EQ(w.Title(), Caption("one.txt", true));
    // "z" was typed after the save and "y" before it, so two undos go past the saved state. This
    // tells a comparison with the file on disk from one with the text as first loaded, which would
    // wrongly clear the mark here.
    w.Edit().Undo();
    w.Edit().Undo(); // back to the bytes as loaded, which are no longer those on disk
    EXPECT_EQ(w.Title(), Caption("one.txt", true));

    w.answers->saveNames.push_back(Path("two.py"));
    w.window->btnSaveAsClick();
    EXPECT_EQ(w.Title(), Caption("two.py", false));
    EXPECT_EQ(w.Status().Message(), QStringLiteral("Saved two.py"));

    w.answers->saveNames.push_back(std::nullopt); // a cancelled Save As changes nothing
    // The edit comes first so that the cancelled dialog has a mark to preserve: both the old name
    // and the mark must survive it.
    w.Edit().ExecuteCommand(ecChar, "q");
    w.window->btnSaveAsClick();
    EXPECT_EQ(w.Title(), Caption("two.py", true));

    // New discards the unsaved "q", again with Confirm's yes, and the caption loses the name and
    // the mark together.
    w.window->btnNewClick();
    EXPECT_EQ(w.Title(), QStringLiteral("Untitled \u2014 Quillet"));

    // Before any save, undoing every edit brings the text back to the file and clears the mark.
    w.answers->openNames.push_back(Path("one.txt"));
    w.window->btnOpenClick();
    w.Edit().ExecuteCommand(ecChar, "k");
    w.Edit().ExecuteCommand(ecDeleteChar);
    EXPECT_EQ(w.Title(), Caption("one.txt", true));
    // Undo is repeated until it reports that nothing is left, so the test does not depend on how
    // many undo steps the two edits above were stored as.
    while (w.Edit().Undo()) {
    }
    EXPECT_EQ(w.Title(), Caption("one.txt", false));
}

// The byte E9 alone is not valid UTF-8. The name travels as a std::string from the argument list
// to the caption, and a detour through QString could change it so that the file would no longer be
// found. Just the start of the caption is compared, as the folder behind it differs from run to
// run.
TEST_F(WindowAids, CaptionOfACommandLineFileWithABadByteInItsName) {
    const std::string name = dir_.path().toStdString() + "/caf\xE9.txt";
    WriteFile(name, "x\n");
    Window w({name});
    EXPECT_TRUE(w.Title().startsWith(QStringLiteral("caf\\xE9.txt \u2014 ")))
        << w.Title().toStdString();
    std::remove(name.c_str()); // a name that is not UTF-8 defeats the temporary folder's clean-up
}

// The status fields are refreshed with a delay, so Settle stands between the keys and the check of
// a label. The expected numbers all follow from the three lines written here: "alpha", a tab with
// "béta", and "gamma".
TEST_F(WindowAids, StatusBarFollowsCaretSelectionModeAndLanguage) {
    WriteFile(Path("a.txt"), "alpha\n\tb\u00E9ta\ngamma\n");
    Window w({Path("a.txt")});
    TQuilletStatusBar& s = w.Status();
    // The label must also be found by its object name, and it must be the same object the struct
    // member points to.
    EXPECT_EQ(w.window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPosition")),
              s.Position);
    w.Settle();
    EXPECT_EQ(s.Position->text(), QStringLiteral("Ln 1, Col 1"));
    EXPECT_TRUE(s.Selection->text().isEmpty());
    EXPECT_EQ(s.Mode->text(), QStringLiteral("INS"));
    EXPECT_EQ(s.Language->text(), QStringLiteral("Plain text"));

    // Columns count screen cells: after the tab (8 cells) and "bé", the caret is in cell 11.
    w.Key(Qt::Key_Down);
    // End puts the caret behind the last character: 8 cells for the tab and 4 for "béta" make 12,
    // so the caret is in cell 13. The "é" takes two bytes in the file but counts as one cell.
    w.Key(Qt::Key_End);
    w.Settle();
    EXPECT_EQ(s.Position->text(), QStringLiteral("Ln 2, Col 13"));
    w.Key(Qt::Key_Left);
    w.Key(Qt::Key_Left);
    w.Settle();
    EXPECT_EQ(s.Position->text(), QStringLiteral("Ln 2, Col 11"));

    // Selections count characters (a line break is one) and lines.
    w.Key(Qt::Key_Up, Qt::ShiftModifier);
    // The caret goes up from cell 11, which lies beyond the five letters of "alpha". No letter of
    // the first line is selected, and the empty cells behind its end are not counted as
    // characters.
    w.Settle();
    EXPECT_EQ(s.Selection->text(),
              QStringLiteral("4 chars, 2 lines")); // the line break, the tab, "bé"
    // The sum is 5 for "alpha", 1 for the break, 5 for the tab and "béta", 1 for the break and 5
    // for "gamma", which makes 17. The break that ends the file is not part of the selection, so
    // there is no fourth line.
    w.Key(Qt::Key_A, Qt::ControlModifier);
    w.Settle();
    EXPECT_EQ(s.Selection->text(), QStringLiteral("17 chars, 3 lines")); // "alpha\n\tbéta\ngamma"
    w.Key(Qt::Key_Right);
    w.Settle();
    EXPECT_TRUE(s.Selection->text().isEmpty());

    w.Key(Qt::Key_Insert);
    w.Settle();
    EXPECT_EQ(s.Mode->text(), QStringLiteral("OVR"));
    w.Key(Qt::Key_Insert);
    w.Settle();
    EXPECT_EQ(s.Mode->text(), QStringLiteral("INS"));

    // Choosing a language writes its extension into the box, as typing it would.
    QAction* python = nullptr;
    // The tab in the prefix marks the end of the language name, so a longer name that merely
    // begins with "Python" would not match.
    for (QAction* a : s.LanguageMenu->actions())
        if (a->text().startsWith(QStringLiteral("Python\t"))) python = a;
    ASSERT_NE(python, nullptr);
    // The menu holds one action per known language, so a separator or an extra entry would break
    // this count.
    EXPECT_EQ(std::size_t(s.LanguageMenu->actions().size()), AllLanguages().size());
    // The box, the highlighter, the label and the check mark are all compared without Settle:
    // choosing from the menu has to take effect at once, unlike the change to the box further
    // down.
    python->trigger();
    EXPECT_EQ(w.window->editExt->text(), QStringLiteral(".py"));
    EXPECT_EQ(w.Edit().Highlighter(), w.window->LanguageHighlighter("python"));
    EXPECT_EQ(s.Language->text(), QStringLiteral("Python"));
    EXPECT_TRUE(python->isChecked());
    // Typing an extension into the box shows up as well.
    w.window->editExt->setText(QStringLiteral(".cpp"));
    w.Settle();
    EXPECT_EQ(s.Language->text(), QStringLiteral("C and C++"));
    EXPECT_FALSE(python->isChecked());
    // The label may use either wording, depending on whether tabs are written as spaces; the width
    // of 8 is fixed in both.
    EXPECT_TRUE(s.Tabs->text() == QStringLiteral("Spaces: 8") ||
                s.Tabs->text() == QStringLiteral("Tab width: 8"));
}

TEST(StatusBarFields, SelectionSizeWordsAndTooLargeToCount) {
    EXPECT_EQ(SelectionSizeText(1, 1), QStringLiteral("1 char, 1 line"));
    EXPECT_EQ(SelectionSizeText(12, 3), QStringLiteral("12 chars, 3 lines"));
    // A negative character count means that the selection was too large to count, and the text
    // then gives the lines alone.
    EXPECT_EQ(SelectionSizeText(-1, 500000), QStringLiteral("500000 lines"));
}

// The first two messages are read back without running any events, so no timer can clear them in
// between and the second must have replaced the first directly.
TEST(StatusBarFields, MessageFadesAndCanBeReplaced) {
    Window w;
    w.window->ShowStatusMessage(QStringLiteral("Reloaded"));
    EXPECT_EQ(w.Status().Message(), QStringLiteral("Reloaded"));
    w.window->ShowStatusMessage(QStringLiteral("Saved x"));
    EXPECT_EQ(w.Status().Message(), QStringLiteral("Saved x"));
    // The durations are shortened before the next message is shown, so that its fading can be
    // waited for without slowing the test.
    w.Status().SetMessageDurations(1, 1);
    w.window->ShowStatusMessage(QStringLiteral("Saved y"));
    QElapsedTimer deadline;
    deadline.start();
    while (!w.Status().Message().isEmpty() && deadline.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(w.Status().Message().isEmpty());
}

TEST(ToolBarAids, EveryButtonNamesItsCommandAndKey) {
    Window w;
    TQuillet& q = *w.window;
    const std::pair<QToolButton*, const char*> expected[] = {
        {q.btnNew, "New (Ctrl+N)"},     {q.btnOpen, "Open (Ctrl+O)"},
        {q.btnSave, "Save (Ctrl+S)"},   {q.btnSaveAs, "Save As (Ctrl+Shift+S)"},
        {q.btnUndo, "Undo (Ctrl+Z)"},   {q.btnRedo, "Redo (Ctrl+Shift+Z)"},
        {q.btnCut, "Cut (Ctrl+X)"},     {q.btnCopy, "Copy (Ctrl+C)"},
        {q.btnPaste, "Paste (Ctrl+V)"}, {q.btnFind, "Find (Ctrl+F)"},
        {q.btnExit, "Exit (Ctrl+Q)"},
    };
    // Run is left out of this table because its key depends on the menu, which the lines below
    // change.
    for (const auto& [button, tip] : expected)
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(tip)) << tip;
    // Run names the key of its menu entry once it has one, also an entry added later whose
    // caption carries the program ("Run python3").
    EXPECT_TRUE(q.btnRun->toolTip().startsWith(QStringLiteral("Run")))
        << q.btnRun->toolTip().toStdString();
    QAction* run = q.MenuItem1->addAction(QStringLiteral("Run python3"));
    run->setShortcut(QKeySequence(Qt::Key_F5));
    // A help event is what Qt sends when the pointer rests on a widget. It gives the button the
    // occasion to look up the new entry's key; the tip then takes the F5 but not the program name
    // from the caption.
    QHelpEvent show(QEvent::ToolTip, QPoint(2, 2), q.btnRun->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(q.btnRun, &show);
    EXPECT_EQ(q.btnRun->toolTip(), QStringLiteral("Run (F5)"));
    // Searching the tool bar's children also covers buttons that the table above does not name,
    // including ones added later.
    for (QToolButton* button : q.ToolBar1->findChildren<QToolButton*>())
        EXPECT_FALSE(button->toolTip().isEmpty());
    EXPECT_EQ(q.editPath->placeholderText(), QStringLiteral("program to run, e.g. python3"));
    EXPECT_EQ(q.editExt->placeholderText(), QStringLiteral("language by extension, e.g. .py"));
    EXPECT_FALSE(q.editPath->toolTip().isEmpty());
    EXPECT_FALSE(q.editExt->toolTip().isEmpty());
}

TEST(ToolBarAids, BoxesShrinkBeforeTheyReachAButton) {
    Window w;
    TQuillet& q = *w.window;
    q.show();
    // The end of the buttons is measured once at the starting size and used for all widths: the
    // boxes are expected to give way while the buttons stay where they are.
    const int buttonsEnd = q.btnExit->geometry().right();
    // Larger than any real width, so the first pass of the loop has nothing to fail against.
    int previousPath = 1 << 30;
    // The widths must run from wide to narrow, since each pass compares the path box with the one
    // before.
    for (int width : {1400, 900, 716, 640, 560, 520, 480}) {
        q.resize(width, 400);
        QApplication::processEvents();
        const QRect path = q.editPath->geometry(), ext = q.editExt->geometry();
        SCOPED_TRACE(width);
        // At narrow widths a box may be hidden altogether, and its position relative to the
        // buttons no longer matters then. The order of the boxes and the image is checked in
        // either case.
        if (q.editPath->isVisible()) EXPECT_GT(path.left(), buttonsEnd);
        if (q.editExt->isVisible()) EXPECT_GT(ext.left(), buttonsEnd);
        EXPECT_LE(path.right(), ext.left()); // path box, then extension box
        EXPECT_LE(ext.right(), q.Image1->geometry().left());
        EXPECT_LE(path.width(), previousPath); // narrower window, narrower box
        previousPath = path.width();
    }
    // Widening the window again shows that boxes which shrank or were hidden get their room back.
    q.resize(1400, 400);
    QApplication::processEvents();
    // With room to spare each box shows its whole placeholder.
    EXPECT_GE(q.editExt->width(),
              q.editExt->fontMetrics().horizontalAdvance(q.editExt->placeholderText()));
}

TEST(MenuAids, EditorEntriesShowTheirKeysAndRunTheEditorCommands) {
    Window w;
    TQuillet& q = *w.window;
    const std::pair<QAction*, QKeySequence> entries[] = {
        {q.MenuSelectAll, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {q.MenuIndentBlock, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)},
        {q.MenuUnindentBlock, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)},
        {q.MenuToggleComment, QKeySequence(Qt::CTRL | Qt::Key_Slash)},
    };
    // The entries display the editor's keys without claiming them for the whole window. If the
    // context were wider, the menu and the editor could compete for the same key.
    for (const auto& [action, keys] : entries) {
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(q.MenuItem2->actions().contains(action));
        EXPECT_EQ(action->shortcut(), keys);
        // Only while the menu is open: the keys stay the editor's.
        EXPECT_EQ(action->shortcutContext(), Qt::WidgetShortcut);
    }
    EXPECT_EQ(q.MenuItem17->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_TRUE(q.MenuItem21->actions().contains(q.MenuKeyboardShortcuts));

    w.Edit().SetText("one\ntwo\n");
    q.MenuSelectAll->trigger();
    // Select All ends before the final line break, and the selection stays in place for the block
    // commands that follow.
    EXPECT_EQ(w.Edit().SelText(), "one\ntwo");
    q.MenuIndentBlock->trigger();
    EXPECT_EQ(w.Edit().TextView().Get(0).substr(0, 5), "  one");
    // Indenting added two blanks, so unindenting must remove exactly those.
    q.MenuUnindentBlock->trigger();
    EXPECT_EQ(w.Edit().TextView().Get(0), "one");
    // The editor's own key does what the entry does, once.
    w.Key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    // Two blanks mean one indent; had the command run twice, there would be four.
    EXPECT_EQ(w.Edit().TextView().Get(0), "  one");
}

// The comment mark has to come from the highlighter in use at the moment of the command. The same
// entry therefore writes "# " for Python and, after nothing but a change in the extension box, "--
// " for SQL.
TEST(MenuAids, ToggleCommentWritesTheLanguagesCommentFromTheMenuAndTheKey) {
    Window w;
    TQuillet& q = *w.window;
    q.editExt->setText(QStringLiteral(".py"));
    w.Settle();
    ASSERT_EQ(w.Edit().Highlighter(), q.LanguageHighlighter("python"));
    w.Edit().SetText("one\ntwo\n");
    q.MenuSelectAll->trigger();
    q.MenuToggleComment->trigger();
    EXPECT_EQ(w.Edit().Text(), "# one\n# two\n");
    // Both lines are commented by now, so the same command takes the marks off again. This also
    // leaves plain text for the SQL step, and the selection still covers both lines.
    w.Key(Qt::Key_Slash, Qt::ControlModifier, QStringLiteral("/"));
    EXPECT_EQ(w.Edit().Text(), "one\ntwo\n");
    q.editExt->setText(QStringLiteral(".sql"));
    w.Settle();
    q.MenuToggleComment->trigger();
    EXPECT_EQ(w.Edit().Text(), "-- one\n-- two\n");
}

// The commands run one after another on the same text, so each expected value is also the input of
// the next step. Sorting and changing case need the selection made before them.
TEST(MenuAids, LineOperationEntriesRunTheirCommandsAndKeysRunThemOnce) {
    Window w;
    TQuillet& q = *w.window;
    for (QAction* action :
         {q.MenuDuplicateLines, q.MenuMoveLinesUp, q.MenuMoveLinesDown, q.MenuJoinLines,
          q.MenuSortLines, q.MenuUpperCase, q.MenuLowerCase, q.MenuTrimTrailingBlanks}) {
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(q.MenuItem2->actions().contains(action));
        EXPECT_EQ(action->shortcutContext(), Qt::WidgetShortcut);
    }
    w.Edit().SetText("b  \na\n");
    q.MenuTrimTrailingBlanks->trigger();
    EXPECT_EQ(w.Edit().Text(), "b\na\n");
    q.MenuSelectAll->trigger();
    q.MenuSortLines->trigger();
    EXPECT_EQ(w.Edit().Text(), "a\nb\n");
    q.MenuUpperCase->trigger();
    EXPECT_EQ(w.Edit().Text(), "A\nB\n");
    q.MenuLowerCase->trigger();
    EXPECT_EQ(w.Edit().Text(), "a\nb\n");
    // Positions are given as column and line. Setting the block start and the caret to the same
    // place drops the selection, so the following commands act on the first line instead of on
    // both.
    w.Edit().SetBlockBegin({1, 1});
    w.Edit().SetLogicalCaretXY({1, 1});
    q.MenuMoveLinesDown->trigger();
    EXPECT_EQ(w.Edit().Text(), "b\na\n");
    // Moving up restores the order only if the caret went down together with its line.
    q.MenuMoveLinesUp->trigger();
    EXPECT_EQ(w.Edit().Text(), "a\nb\n");
    q.MenuJoinLines->trigger();
    EXPECT_EQ(w.Edit().Text(), "a b\n");
    q.MenuDuplicateLines->trigger();
    EXPECT_EQ(w.Edit().Text(), "a b\na b\n");
    // The keys reach the editor once each.
    w.Edit().SetText("x\ny\n");
    w.Edit().SetLogicalCaretXY({1, 1});
    w.Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(w.Edit().Text(), "x\nx\ny\n");
    w.Key(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(w.Edit().Text(), "x\nx y\n");
    w.Key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(w.Edit().Text(), "x y\nx\n");
    w.Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(w.Edit().Text(), "x\nx y\n");
    q.MenuSelectAll->trigger();
    w.Key(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(w.Edit().Text(), "X\nX Y\n");
}

TEST(MenuAids, CaretEntriesAddCaretsAndKeysAndEscapeWorkOnce) {
    Window w;
    TQuillet& q = *w.window;
    // Finds an action by its object name. ASSERT macros cannot be used in a function that returns
    // a value, so a missing name is reported with EXPECT, and the second check tests the pointer
    // before using it.
    auto entry = [&](const char* name) {
        QAction* action = q.MenuItem2->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(action, nullptr) << name;
        EXPECT_TRUE(action && q.MenuItem2->actions().contains(action)) << name;
        return action;
    };
    w.Edit().SetText("ab\ncd\nef\n");
    w.Edit().SetLogicalCaretXY({2, 2});
    entry("MenuAddCaretBelow")->trigger();
    entry("MenuAddCaretAbove")->trigger();
    w.Key(Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
    EXPECT_EQ(w.Edit().Text(), "aXb\ncXd\neXf\n");
    entry("MenuSingleCaret")->trigger();
    w.Key(Qt::Key_Y, Qt::NoModifier, QStringLiteral("Y"));
    EXPECT_EQ(w.Edit().Text(), "aXb\ncXYd\neXf\n");
    // The keys: one caret each, Escape back to one.
    w.Key(Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
    // The caret was at column 4, behind "cXY". In the third line column 4 is the end of "eXf", so
    // "Z" goes inside one line and at the end of the other.
    w.Key(Qt::Key_Z, Qt::NoModifier, QStringLiteral("Z"));
    EXPECT_EQ(w.Edit().Text(), "aXb\ncXYZd\neXfZ\n");
    w.Key(Qt::Key_Escape, Qt::NoModifier);
    // The count covers the additional carets and leaves out the main one, so zero means a single
    // caret.
    EXPECT_EQ(w.Edit().Model().Carets().Count(), 0);
    w.Edit().SetText("foo foo\n");
    w.Edit().SetLogicalCaretXY({1, 1});
    // After this entry and one press of Alt+J both words are selected, and typing "q" replaces the
    // two at once.
    entry("MenuAddNextOccurrence")->trigger();
    w.Key(Qt::Key_J, Qt::AltModifier);
    w.Key(Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    EXPECT_EQ(w.Edit().Text(), "q q\n");
}

// Compares the window with the live key table in both directions of use: every binding must be
// found in the row of its command, and selected rows must carry the right notes.
TEST(ShortcutsWindow, ListsEveryBindingOfTheKeyTable) {
    Window w;
    w.window->ShowKeyboardShortcuts();
    TShortcutsWindow* shortcuts = w.window->ShortcutsWindow();
    ASSERT_NE(shortcuts, nullptr);
    EXPECT_TRUE(shortcuts->isVisible());
    const TSynEditKeyStrokes& keys = w.Edit().Keystrokes();
    ASSERT_EQ(keys.Count(), 114); // 105, Ctrl+/, five line operations and three caret commands
    // Rows by command name, each with every key of that command.
    std::map<QString, QString> rows;
    // The first group holds the editor commands. Column 2 has the command name, which serves as
    // the key of the map, and column 1 the keys joined with ", ".
    QTreeWidgetItem* editor = shortcuts->Table->topLevelItem(0);
    for (int i = 0; i < editor->childCount(); ++i)
        rows[editor->child(i)->text(2)] = editor->child(i)->text(1);
    for (int i = 0; i < keys.Count(); ++i) {
        const TSynEditKeyStroke& key = keys.Items(i);
        const QString name = QString::fromStdString(CommandValueToName(key.Command()).value());
        ASSERT_TRUE(rows.count(name)) << name.toStdString();
        const QString text =
            QString::fromStdString(TSynEditKeyStroke::ShortCutToText(key.ShortCut()));
        // A row's keys are split and matched one at a time. The key text must be followed by the
        // end or by " (", which starts a note such as "taken by", so a key that is only the
        // beginning of a longer one does not count. The text is escaped because "+" has a meaning
        // in a regular expression. Exactly one match also rules out a key listed twice.
        EXPECT_TRUE(
            rows[name]
                .split(QStringLiteral(", "))
                .filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(text) +
                                           QStringLiteral("( \\(|$)")))
                .size() == 1)
            << name.toStdString() << ": " << text.toStdString() << " in "
            << rows[name].toStdString();
    }
    EXPECT_EQ(rows[QStringLiteral("ecDeleteLine")], QStringLiteral("Ctrl+Y"));
    EXPECT_EQ(rows[QStringLiteral("ecDeleteWord")], QStringLiteral("Ctrl+T"));
    // A key the menu takes first says so.
    EXPECT_TRUE(rows[QStringLiteral("ecInsertLine")].contains(
        QStringLiteral("Ctrl+N (taken by File \u203A New)")));
    // One that does the same says nothing.
    EXPECT_EQ(rows[QStringLiteral("ecCopy")], QStringLiteral("Ctrl+Insert, Ctrl+C"));
    // The mouse chords include the column selection that desktops leave alone.
    bool ctrlAltDrag = false;
    for (int g = 0; g < shortcuts->Table->topLevelItemCount(); ++g)
        for (int i = 0; i < shortcuts->Table->topLevelItem(g)->childCount(); ++i)
            ctrlAltDrag |= shortcuts->Table->topLevelItem(g)->child(i)->text(1).contains(
                QStringLiteral("Ctrl+Alt+drag"));
    EXPECT_TRUE(ctrlAltDrag);
    // The filter keeps the matching rows.
    shortcuts->Filter->setText(QStringLiteral("ctrl+y"));
    int shown = 0;
    for (int i = 0; i < editor->childCount(); ++i)
        shown += editor->child(i)->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 1);
}

// The prefix goes, in either spelling, and the rest is split at capitals and before a digit. Some
// parts are reworded instead of just split: "ColSel" becomes "Column select", "EOL" becomes "to
// line end" and "Goto" becomes "Go to".
TEST(ShortcutsWindow, ReadableNames) {
    EXPECT_EQ(ReadableCommandName(QStringLiteral("ecDeleteLine")), QStringLiteral("Delete line"));
    EXPECT_EQ(ReadableCommandName(QStringLiteral("ecColSelPageDown")),
              QStringLiteral("Column select page down"));
    EXPECT_EQ(ReadableCommandName(QStringLiteral("ecDeleteEOL")),
              QStringLiteral("Delete to line end"));
    EXPECT_EQ(ReadableCommandName(QStringLiteral("EcFoldLevel3")), QStringLiteral("Fold level 3"));
    EXPECT_EQ(ReadableCommandName(QStringLiteral("ecGotoMarker0")),
              QStringLiteral("Go to marker 0"));
}

TEST(OpeningGeometry, SixtyPercentCentredAndInsideAnyScreen) {
    // Free areas of screens at scale 1 and 2 (a 2x scale halves the logical size) and a tiny one.
    const QRect screens[] = {
        {0, 0, 1920, 1040}, {0, 0, 960, 520}, {1920, 24, 1280, 776}, {0, 0, 400, 300}};
    // On the 1920 wide screen 60 percent is 1152. On the 960 wide one it would be 576, below the
    // minimum, so 720 is expected, and the 400 wide screen caps the width at 400. The third screen
    // does not start at the origin, which catches a position computed without the screen's offset.
    for (const QRect& screen : screens) {
        SCOPED_TRACE(screen.width());
        const QRect first = OpeningGeometry(screen, 0);
        EXPECT_TRUE(screen.contains(first));
        EXPECT_NEAR(first.center().x(), screen.center().x(), 2);
        if (screen.width() >= 1200)
            EXPECT_NEAR(first.width(), screen.width() * 0.6, screen.width() * 0.05);
        else // never narrower than the tool bar needs, unless the screen is
            EXPECT_EQ(first.width(), std::min(720, screen.width()));
        // Further windows step down and right, and never leave the screen.
        std::set<std::pair<int, int>> places;
        // Forty steps are enough to make the cascade run out of room, so the position has to start
        // over at some point, and the size must not shrink to make the window fit.
        for (int i = 0; i < 40; ++i) {
            const QRect g = OpeningGeometry(screen, i);
            EXPECT_TRUE(screen.contains(g)) << i;
            EXPECT_EQ(g.size(), first.size());
            places.insert({g.x(), g.y()});
        }
        // On the small screens there may be little or no room to step, so distinct places are
        // demanded of the wide ones alone.
        if (screen.width() >= 1200) {
            EXPECT_EQ(OpeningGeometry(screen, 1).topLeft(),
                      first.topLeft() + QPoint(kCascadeStep, kCascadeStep));
            EXPECT_GT(places.size(), 2u);
        }
    }
}

TEST(OpeningGeometry, WindowsOpenAtTheScreenAndCascade) {
    // Other test programs may have windows open at the same time: indexes are compared, not fixed.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    Window first;
    Window second;
    EXPECT_EQ(first.window->geometry(), OpeningGeometry(available, first.window->CascadeIndex()));
    EXPECT_EQ(second.window->geometry(), OpeningGeometry(available, second.window->CascadeIndex()));
    EXPECT_NE(first.window->CascadeIndex(), second.window->CascadeIndex());
    // The closed window may give its index back. The third window may get that index or another
    // one, but never the one the first window still holds.
    second.window.reset();
    Window third;
    EXPECT_NE(third.window->CascadeIndex(), first.window->CascadeIndex());
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Windows share a list file with one "process id, index" line per window. A new slot takes the
// lowest index that no running process holds, drops lines that are stale or unreadable, and
// removes its own line when it is destroyed.
TEST(OpeningGeometry, WindowsOfOtherProcessesKeepTheirPlaces) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string list = folder + "/quillet-windows";
    // The parent is a process that is certain to be running and is not this one, so its line has
    // to be respected.
    const long parent = long(::getppid()), self = long(::getpid());
    // A process that ended (no such id) left index 0; the running parent holds 1.
    WriteFile(list, "999999999 0\n" + std::to_string(parent) + " 1\nnot a line\n");
    // Index 0 is free because its owner is gone. The next slot finds 0 taken by this one and 1 by
    // the parent, and gets 2. A unique_ptr holds the first slot so that it can be released while
    // the second is still alive.
    auto a = std::make_unique<TCascadeSlot>(folder);
    TCascadeSlot b(folder);
    EXPECT_EQ(a->Index(), 0);
    EXPECT_EQ(b.Index(), 2);
    EXPECT_EQ(ReadAll(list), std::to_string(parent) + " 1\n" + std::to_string(self) + " 0\n" +
                                 std::to_string(self) + " 2\n");
    a.reset();
    EXPECT_EQ(ReadAll(list), std::to_string(parent) + " 1\n" + std::to_string(self) + " 2\n");
    TCascadeSlot c(folder); // the freed index comes back
    EXPECT_EQ(c.Index(), 0);
}

} // namespace
} // namespace quillet
