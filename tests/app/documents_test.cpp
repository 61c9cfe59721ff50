// Several documents in one window: tabs, the one question at exit, Save of the current tab,
// switching to a file open already, the session, the document list and the shared highlighters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <deque>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

#include "app/document.h"
#include "app/document_list.h"
#include "app/editor_unit.h"
#include "app/file_watch.h"
#include "app/findbar.h"
#include "app/preferences_window.h"
#include "app/recovery.h"
#include "app/settings.h"
#include "app/shortcuts_window.h"
#include "app/status_bar.h"
#include "editor/SynEdit.h"
#include "highlight/SynEditHighlighter.h"
#include "platform/qt/hostwidget.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// Answers the window's questions without a user. Tests fill the queues beforehand and read the
// recorded texts afterwards, so they can check both what was asked and that nothing else was.
struct TDocumentDialogs final : TQuilletDialogs {
    // One entry is used up per question, from the front. Tests assign a whole list, which also
    // drops anything left over from before.
    std::deque<TSaveChangesAnswer> answers, allAnswers;
    std::deque<std::optional<std::string>> openNames, saveNames;
    std::vector<std::string> questions, allQuestions, errors;

    // Goes into the same list as AskSaveChanges, so an empty list of questions rules out both
    // kinds.
    bool Confirm(const std::string& question) override {
        questions.push_back(question);
        return false;
    }
    TSaveChangesAnswer AskSaveChanges(const std::string& question) override {
        questions.push_back(question);
        return Take(answers);
    }
    // Kept apart from the single questions, so that a test can tell one question for the whole
    // window from several asked document by document.
    TSaveChangesAnswer AskSaveAllChanges(const std::string& question) override {
        allQuestions.push_back(question);
        return Take(allAnswers);
    }
    std::optional<std::string> OpenFileName() override { return Take(openNames); }
    std::optional<std::string> SaveFileName() override { return Take(saveNames); }
    void ShowError(const std::string& message) override { errors.push_back(message); }

    // An empty queue answers Cancel. A question that the test did not foresee thus stops the
    // action, and the failure shows up as a window or tab still open rather than as lost text.
    static TSaveChangesAnswer Take(std::deque<TSaveChangesAnswer>& queue) {
        if (queue.empty()) return TSaveChangesAnswer::Cancel;
        const TSaveChangesAnswer answer = queue.front();
        queue.pop_front();
        return answer;
    }
    // An empty queue and a queued nullopt look the same to the window: the file dialog was
    // cancelled. Queueing it, as the Save All test does, only makes that intention visible.
    static std::optional<std::string> Take(std::deque<std::optional<std::string>>& queue) {
        if (queue.empty()) return std::nullopt;
        std::optional<std::string> answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

// Binary mode keeps line ends as they are on disk, so tests can compare exact bytes. A missing
// file reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Documents : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    // The stream is a temporary and closes at the end of its statement, so the bytes are in the
    // file before the path is returned. An existing file is overwritten; a missing subfolder is
    // not created, and the write then fails without notice.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder_.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The raw pointer is taken before ownership moves to the window. When a test calls this twice,
    // the new window is built first and the old one destroyed after, and dialogs_ refers to the
    // new window's dialogs with empty lists.
    void Start(std::vector<std::string> arguments = {}) {
        auto d = std::make_unique<TDocumentDialogs>();
        dialogs_ = d.get();
        window_ = std::make_unique<TQuillet>(std::move(arguments), nullptr, std::move(d));
    }
    // Sends one command per byte to whichever tab is current, at its caret, so it suits plain
    // ASCII only. On a freshly opened file the text lands at the very top: "1" typed into "a\n"
    // gives "1a\n".
    void Type(const std::string& text) const {
        for (char c : text)
            window_->SynEdit().ExecuteCommand(ecChar, std::string(1, c));
    }
    [[nodiscard]] std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < window_->DocumentCount(); ++i)
            names.push_back(window_->Document(i).ShortName());
        return names;
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the window
    // that has files in it open.
    QTemporaryDir folder_;
    // Not owned: it points into the dialogs held by window_ and is invalid after window_.reset()
    // until the next Start.
    TDocumentDialogs* dialogs_ = nullptr;
    std::unique_ptr<TQuillet> window_;
};

TEST_F(Documents, FilesOnTheCommandLineOpenAsTabsShownFromTheSecondOn) {
    const std::string a = Write("a.txt", "a\n"), b = Write("b.py", "b = 1\n");
    Start({a});
    window_->show();
    EXPECT_EQ(window_->DocumentCount(), 1);
    EXPECT_FALSE(window_->DocumentTabs->isVisible()); // one text: the window as without tabs
    Start({a, b, Write("c.c", "int c;\n")});
    window_->show();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.py", "c.c"}));
    EXPECT_TRUE(window_->DocumentTabs->isVisible());
    EXPECT_EQ(window_->CurrentDocumentIndex(), 0);
    EXPECT_EQ(window_->SynEdit().Text(), "a\n");
    // The Editor member must be moved along at each switch; code that reaches the control through
    // it would otherwise act on a tab out of sight.
    EXPECT_EQ(window_->Editor, &window_->CurrentDocument().Host());
    EXPECT_EQ(window_->DocumentTabs->tabText(1), QStringLiteral("b.py"));
    EXPECT_EQ(window_->DocumentTabs->tabToolTip(1), QString::fromStdString(b));
    // The tab marks unsaved changes; undoing them all takes the mark off again.
    window_->SetCurrentDocument(1);
    Type("x");
    EXPECT_EQ(window_->DocumentTabs->tabText(1), QStringLiteral("\u2022 b.py"));
    EXPECT_TRUE(window_->windowTitle().startsWith(QStringLiteral("\u2022 b.py")))
        << window_->windowTitle().toStdString();
    // The status bar follows the current tab's control.
    window_->StatusFields().Refresh();
    // One character typed at the start of the line moved the caret from column 1 to column 2.
    EXPECT_EQ(window_->StatusFields().Position->text(), QStringLiteral("Ln 1, Col 2"));
    window_->SynEdit().Undo();
    EXPECT_EQ(window_->DocumentTabs->tabText(1), QStringLiteral("b.py"));
    // Each tab keeps its own language and extension box.
    EXPECT_EQ(window_->editExt->text(), QStringLiteral(".py"));
    EXPECT_EQ(window_->SynEdit().Highlighter(), window_->LanguageHighlighter("python"));
    window_->SetCurrentDocument(2);
    EXPECT_EQ(window_->editExt->text(), QStringLiteral(".c"));
    EXPECT_EQ(window_->SynEdit().Highlighter(), window_->LanguageHighlighter("cpp"));
    window_->SetCurrentDocument(0);
    EXPECT_EQ(window_->editExt->text(), QStringLiteral(".txt"));
    EXPECT_TRUE(window_->windowTitle().startsWith(QStringLiteral("a.txt")));
    window_->StatusFields().Refresh();
    // Nothing was typed in a.txt, so column 1 shows that the bar reads this tab's caret and did
    // not keep the numbers of another.
    EXPECT_EQ(window_->StatusFields().Position->text(), QStringLiteral("Ln 1, Col 1"));
    EXPECT_TRUE(dialogs_->errors.empty());
}

// Each tab has its own .editorconfig; the zoom, a preference, applies to every tab.
TEST_F(Documents, EditorConfigIsPerTabAndZoomIsForAll) {
    // Write does not create folders, so the subfolder has to exist before its files are written.
    ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("two")));
    // The root line ends the search through parent folders. The outer file is thus shielded from
    // anything above the temporary folder, and the inner one does not inherit the width 3.
    Write(".editorconfig", "root = true\n[*]\ntab_width = 3\n");
    Write("two/.editorconfig", "root = true\n[*]\ntab_width = 5\n");
    Start({Write("a.txt", "a\n"), Write("two/b.txt", "b\n")});
    EXPECT_EQ(window_->FileEditorConfig().tabWidth, 3);
    EXPECT_EQ(window_->SynEdit().TabWidth(), 3);
    window_->SetCurrentDocument(1);
    EXPECT_EQ(window_->FileEditorConfig().tabWidth, 5);
    EXPECT_EQ(window_->SynEdit().TabWidth(), 5);
    // Read through Document(0) while the other tab is current, to show that applying the second
    // file's settings did not spill over.
    EXPECT_EQ(window_->Document(0).Edit().TabWidth(), 3);
    const int before = window_->Document(0).Edit().Font().pixelSize;
    window_->Zoom(+1);
    // The zoom was called with the second tab in front, so growth in the first one proves that it
    // reaches tabs out of sight.
    EXPECT_GT(window_->Document(0).Edit().Font().pixelSize, before);
    EXPECT_EQ(window_->Document(1).Edit().Font().pixelSize,
              window_->Document(0).Edit().Font().pixelSize);
    EXPECT_EQ(window_->Document(1).Edit().TabWidth(), 5); // the zoom kept each tab's own config
}

// The find bar searches the current tab, with the pattern it had.
TEST_F(Documents, TheFindBarFollowsTheCurrentTab) {
    // The word stands in both files but on different lines, so the caret's line tells which text
    // was searched: 1 would be a.txt, 2 is b.txt.
    Start({Write("a.txt", "one needle\n"), Write("b.txt", "two\nthree needle\n")});
    window_->show();
    window_->FindBar->OpenFind();
    QTest::keyClicks(window_->FindBar->findEdit, QStringLiteral("needle"));
    EXPECT_EQ(window_->SynEdit().SelText(), "needle");
    window_->SetCurrentDocument(1);
    window_->FindBar->FindNext();
    EXPECT_EQ(window_->SynEdit().SelText(), "needle");
    EXPECT_EQ(window_->SynEdit().CaretY(), 2);
}

// Each document keeps its own journal; a file changed on disk in a tab out of sight is read
// again once the tab is shown (it had no unsaved changes).
TEST_F(Documents, EachTabHasItsJournalAndItsWatch) {
    QTemporaryDir journals;
    const std::string a = Write("a.txt", "a\n"), b = Write("b.txt", "b\n");
    Start({a});
    // Recovery is switched on while only one document exists. The two that are added afterwards
    // have to get their journals on their own.
    window_->EnableRecovery(journals.path().toStdString(), false);
    window_->OpenFiles({b});
    // The third document has no file name, so it shows that a journal does not depend on one.
    window_->btnNewClick();
    for (int i = 0; i < 3; ++i) {
        window_->SetCurrentDocument(i);
        Type("x");
        ASSERT_NE(window_->Recovery(), nullptr) << i;
        // Writes the journal at once, so that the check for its file below need not wait for a
        // timer.
        window_->Recovery()->Flush();
    }
    // A set drops duplicates: fewer than three entries would mean that two documents write to the
    // same journal. Recovery() speaks for the current document, hence the switch on each turn.
    std::set<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        window_->SetCurrentDocument(i);
        paths.insert(window_->Recovery()->JournalPath());
        EXPECT_EQ(::access(window_->Recovery()->JournalPath().c_str(), F_OK), 0) << i;
    }
    EXPECT_EQ(paths.size(), 3u);

    window_->SetCurrentDocument(1);
    // The file may be read again without a question only while the text has no edits, so the typed
    // character is taken back first.
    window_->SynEdit().Undo(); // b.txt unchanged again
    ASSERT_FALSE(window_->SynEdit().Modified());
    window_->SetCurrentDocument(2);
    std::ofstream(b, std::ios::binary) << "b changed\n";
    // Asks for the check directly instead of waiting for the system to report the change, which
    // keeps the outcome independent of timing.
    window_->Document(1).fileWatch->CheckNow();
    EXPECT_EQ(window_->Document(1).Edit().Text(), "b\n"); // out of sight: not yet
    window_->SetCurrentDocument(1);
    EXPECT_EQ(window_->SynEdit().Text(), "b changed\n");
    EXPECT_FALSE(window_->SynEdit().Modified());
    window_->SetCurrentDocument(0);
    // The first and the untitled document still hold the typed character, so leaving asks once.
    // Without this answer the default would be Cancel and the window would stay.
    dialogs_->allAnswers = {TSaveChangesAnswer::DontSave};
    window_->btnExitClick();
}

// Three files, two edited: one closed with Don't Save, then one question at exit lists the rest.
TEST_F(Documents, ClosingOneWithDontSaveThenExitAsksOnceListingTheUnsaved) {
    // One row for each possible answer: whether the window goes away, and whether the edits of the
    // remaining files reach the disk.
    struct TCase {
        TSaveChangesAnswer answer;
        bool closes;
        bool written;
    };
    const TCase cases[] = {
        {TSaveChangesAnswer::Cancel, false, false},
        {TSaveChangesAnswer::DontSave, true, false},
        {TSaveChangesAnswer::Save, true, true},
    };
    // The files are written anew on each round, because the Save round changes them, and Start
    // brings fresh dialogs, so the counts of questions begin at zero.
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.answer));
        const std::string a = Write("a.txt", "a\n"), b = Write("b.txt", "b\n"),
                          d = Write("c.txt", "c\n");
        Start({a, b, d});
        window_->show();
        Type("1"); // a
        window_->SetCurrentDocument(1);
        Type("2"); // b
        dialogs_->answers = {TSaveChangesAnswer::DontSave};
        ASSERT_TRUE(window_->CloseDocument(1));
        EXPECT_EQ(dialogs_->questions,
                  std::vector<std::string>{TQuillet::SaveChangesQuestion(b, "closing")});
        EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "c.txt"}));
        EXPECT_EQ(ReadFile(b), "b\n");
        // With b.txt gone, c.txt has moved from index 2 to index 1.
        window_->SetCurrentDocument(1);
        Type("3"); // c

        dialogs_->allAnswers = {c.answer};
        window_->btnExitClick();
        EXPECT_EQ(dialogs_->questions.size(), 1u); // nothing asked one by one
        // Fatal, because the lines after it index the first element.
        ASSERT_EQ(dialogs_->allQuestions.size(), 1u);
        EXPECT_EQ(dialogs_->allQuestions[0],
                  TQuillet::SaveAllChangesQuestion({"a.txt", "c.txt"}, "exiting"));
        // The comparison above builds its expected text with the window's own function, so it
        // would agree even if that function dropped the names. These two checks look for them in
        // the text itself.
        EXPECT_NE(dialogs_->allQuestions[0].find("a.txt"), std::string::npos);
        EXPECT_NE(dialogs_->allQuestions[0].find("c.txt"), std::string::npos);
        EXPECT_EQ(window_->isVisible(), !c.closes);
        EXPECT_EQ(ReadFile(a), c.written ? "1a\n" : "a\n");
        EXPECT_EQ(ReadFile(d), c.written ? "3c\n" : "c\n");
        if (!c.closes) {
            // Everything kept as it was.
            EXPECT_EQ(window_->DocumentCount(), 2);
            EXPECT_TRUE(window_->Document(0).Edit().Modified());
            EXPECT_TRUE(window_->Document(1).Edit().Modified());
        }
        // The window goes before the next round writes the same files again, so it is not there to
        // react to them.
        window_.reset();
    }
}

// Save All stops at the first text that cannot be saved: the window stays, the rest unsaved.
TEST_F(Documents, SaveAllStopsWhenASaveIsCancelled) {
    const std::string a = Write("a.txt", "a\n");
    Start({a});
    window_->show();
    Type("1");
    window_->btnNewClick();
    Type("new");
    dialogs_->allAnswers = {TSaveChangesAnswer::Save};
    dialogs_->saveNames = {std::nullopt}; // the untitled text's save dialog is cancelled
    // QWidget::close returns false when the window refuses to close, here because the second save
    // had no file name.
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    // The texts are saved in tab order and an earlier save is not taken back: a.txt is written
    // although leaving was called off later.
    EXPECT_EQ(ReadFile(a), "1a\n");
    EXPECT_TRUE(window_->SynEdit().Modified());
    EXPECT_EQ(window_->SynEdit().Text(), "new\n");
}

TEST_F(Documents, TheToolBarsSaveSavesTheCurrentTabOnly) {
    const std::string a = Write("a.txt", "a\n"), b = Write("b.txt", "b\n");
    Start({a, b});
    Type("1");
    window_->SetCurrentDocument(1);
    Type("2");
    // Clicks the real button, so the connection to the save is tested along with the save itself.
    window_->btnSave->click();
    EXPECT_EQ(ReadFile(b), "2b\n");
    EXPECT_EQ(ReadFile(a), "a\n");
    EXPECT_FALSE(window_->SynEdit().Modified());
    EXPECT_TRUE(window_->Document(0).Edit().Modified());
    EXPECT_EQ(window_->DocumentTabs->tabText(0), QStringLiteral("\u2022 a.txt"));
    EXPECT_EQ(window_->DocumentTabs->tabText(1), QStringLiteral("b.txt"));
    EXPECT_TRUE(dialogs_->questions.empty());
}

TEST_F(Documents, OpeningAFileOpenAlreadySwitchesToItsTab) {
    const std::string a = Write("a.txt", "a\n"), b = Write("b.txt", "b\n");
    // A link is a second path to the same file, which comparing path strings could not reveal. The
    // "/./" spelling below does the same without a link.
    ASSERT_EQ(::symlink(a.c_str(), (folder_.path().toStdString() + "/link.txt").c_str()), 0);
    Start({a, b});
    window_->SetCurrentDocument(0);
    // The unsaved word marks the text in memory. Reading the file again would give "a\n", while
    // the control kept as it was gives "edited a\n".
    Type("edited ");
    window_->SetCurrentDocument(1);
    const std::string names[] = {a, folder_.path().toStdString() + "/./a.txt",
                                 folder_.path().toStdString() + "/link.txt"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Each round begins in the other tab, so that being in tab 0 afterwards can only come from
        // the opening.
        window_->SetCurrentDocument(1);
        dialogs_->openNames = {name};
        window_->btnOpenClick();
        EXPECT_EQ(window_->DocumentCount(), 2);
        EXPECT_EQ(window_->CurrentDocumentIndex(), 0);
        EXPECT_EQ(window_->SynEdit().Text(), "edited a\n"); // not read again
    }
    // The finder's way in: OpenFiles, then SynEdit() is the file's control.
    window_->OpenFiles({b});
    EXPECT_EQ(window_->CurrentFileName(), b);
    // Compares addresses: the current control must be the second document's own, not one with
    // equal text.
    EXPECT_EQ(&window_->SynEdit(), &window_->Document(1).Edit());
    EXPECT_TRUE(dialogs_->questions.empty());
}

TEST_F(Documents, StepAndCloseKeysAndTheMiddleClick) {
    Start({Write("a.txt", "a\n"), Write("b.txt", "b\n"), Write("c.txt", "c\n")});
    window_->show();
    // The three steps go from 0 to 1, back to 0, and then round to 2, the last of three tabs.
    window_->MenuNextDocument->trigger();
    EXPECT_EQ(window_->CurrentDocumentIndex(), 1);
    window_->MenuPreviousDocument->trigger();
    window_->MenuPreviousDocument->trigger(); // round the start
    EXPECT_EQ(window_->CurrentDocumentIndex(), 2);
    // The whole list is compared, order included, so an added or swapped key fails here as well.
    EXPECT_EQ(window_->MenuNextDocument->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Tab),
                                   QKeySequence(Qt::ALT | Qt::Key_PageDown)}));
    EXPECT_TRUE(window_->MenuPreviousDocument->shortcuts().contains(
        QKeySequence(Qt::ALT | Qt::Key_PageUp)));
    window_->MenuCloseDocument->trigger(); // unchanged: nothing asked
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
    // The tab closed was the last one, so the current index falls back from 2 to the new last, 1.
    EXPECT_EQ(window_->CurrentDocumentIndex(), 1);

    QTabBar& tabs = *window_->DocumentTabs;
    const QPoint first = tabs.tabRect(0).center();
    // The pair of events stands for one click on the centre of the first tab. On release the list
    // of held buttons is empty, since the button is already up.
    QMouseEvent press(QEvent::MouseButtonPress, first, tabs.mapToGlobal(first), Qt::MiddleButton,
                      Qt::MiddleButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, first, tabs.mapToGlobal(first),
                        Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&tabs, &press);
    QApplication::sendEvent(&tabs, &release);
    // Gives a close that was queued by the click the chance to run before the names are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.txt"}));
    EXPECT_FALSE(tabs.isVisible());
    // The last one closed leaves an empty text.
    window_->MenuCloseDocument->trigger();
    // The count never drops to 0: the window always keeps one document for its controls to work
    // on.
    EXPECT_EQ(window_->DocumentCount(), 1);
    EXPECT_EQ(window_->CurrentFileName(), "");
    // The tab's close button.
    window_->OpenFiles({Write("d.txt", "d\n"), Write("e.txt", "e\n")});
    // Two names and not three: the empty untitled text left before was taken over by the first
    // file opened.
    EXPECT_EQ(Names(), (std::vector<std::string>{"d.txt", "e.txt"}));
    emit window_->DocumentTabs->tabCloseRequested(0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"e.txt"}));
    EXPECT_TRUE(dialogs_->questions.empty());
}

// The keys of the tabs are in the shortcuts window (Ctrl+PageUp/PageDown stay the editor's), and
// the session is a preference of the preferences window.
TEST_F(Documents, TheShortcutsWindowListsTheTabKeysAndThePreferenceIsShown) {
    Start();
    window_->ShowKeyboardShortcuts();
    const QTreeWidget& table = *window_->ShortcutsWindow()->Table;
    // Looks for the exact entry at any depth of the tree and returns the text of its second
    // column. An unknown entry gives an empty string, which then fails the comparison instead of
    // crashing.
    const auto keysOf = [&table](const QString& entry) {
        const QList<QTreeWidgetItem*> rows =
            table.findItems(entry, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return rows.isEmpty() ? QString() : rows.front()->text(1);
    };
    // The expected text is built in the platform's own notation, as the table shows it, so the
    // test does not hard-code how a key is spelled.
    const auto key = [](QKeyCombination chord) {
        return QKeySequence(chord).toString(QKeySequence::NativeText);
    };
    const QString next = keysOf(QStringLiteral("View \u203A Next Document"));
    EXPECT_TRUE(next.contains(key(Qt::CTRL | Qt::Key_Tab))) << next.toStdString();
    EXPECT_TRUE(next.contains(key(Qt::ALT | Qt::Key_PageDown))) << next.toStdString();
    EXPECT_TRUE(keysOf(QStringLiteral("View \u203A Previous Document"))
                    .contains(key(Qt::ALT | Qt::Key_PageUp)));
    // Equality here, where the entries above use contains: this command has one key, and a second
    // one in the cell would fail.
    EXPECT_EQ(keysOf(QStringLiteral("File \u203A Close")), key(Qt::CTRL | Qt::Key_W));
    EXPECT_EQ(keysOf(QStringLiteral("View \u203A Documents\u2026")),
              key(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    const TSynEditKeyStrokes& editorKeys = window_->SynEdit().Keystrokes();
    const int pageTop = editorKeys.IndexOfSingleKey(VK_PRIOR, ssCtrl);
    // A negative index means the key is not bound, so the test stops before using it to look up
    // the command.
    ASSERT_GE(pageTop, 0);
    EXPECT_EQ(editorKeys.Items(pageTop).Command(), ecPageTop);

    window_->MenuPreferences->trigger();
    ASSERT_NE(window_->PreferencesWindow, nullptr);
    EXPECT_TRUE(window_->PreferencesWindow->RestoreSession->isChecked());
    // Clearing the box has to reach the store by itself; no button is pressed to confirm it.
    window_->PreferencesWindow->RestoreSession->setChecked(false);
    EXPECT_FALSE(TSettingsStore::Instance().Preferences().restoreSession);
}

TEST_F(Documents, ATabDraggedElsewhereTakesItsDocumentAlong) {
    Start({Write("a.txt", "a\n"), Write("b.txt", "b\n"), Write("c.txt", "c\n")});
    // Moving the first of three tabs to position 2 turns a, b, c into b, c, a. The documents must
    // follow in the same way, because both are addressed by the same index.
    window_->DocumentTabs->moveTab(0, 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.txt", "c.txt", "a.txt"}));
    EXPECT_EQ(window_->CurrentDocumentIndex(), 2); // a.txt stays current
    EXPECT_EQ(window_->SynEdit().Text(), "a\n");
    // Selecting by index after the move would show the wrong text if the bar and the list of
    // documents had drifted apart.
    window_->SetCurrentDocument(0);
    EXPECT_EQ(window_->SynEdit().Text(), "b\n");
    EXPECT_EQ(window_->DocumentTabs->currentIndex(), 0);
}

// Three files at set caret lines: the next start has the same tabs, order, carets and current tab.
TEST_F(Documents, TheSessionComesBackAtTheNextStart) {
    const std::string a = Write("a.txt", "1\n2\n3\n4\n5\n"), b = Write("b.txt", "1\n2\n3\n"),
                      c = Write("c.txt", "1\n2\n3\n4\n5\n6\n7\n");
    Start({a, b, c});
    window_->show();
    // Each line lies within its file, which have 5, 3 and 7 lines, and all differ from one another
    // and from the first line, where a caret that was not restored would be.
    const int lines[] = {4, 2, 6};
    for (int i = 0; i < 3; ++i) {
        window_->SetCurrentDocument(i);
        window_->SynEdit().SetLogicalCaretXY({2, lines[i]});
    }
    window_->Document(2).Edit().SetWordWrap(true); // each tab keeps its own word wrap
    // The new text would become current and be left out of the session, so the test goes back to
    // tab 1 to have a stored file in front at exit.
    window_->SetCurrentDocument(1);
    window_->btnNewClick(); // a text never saved is no part of the session
    window_->SetCurrentDocument(1);
    window_->btnExitClick();
    ASSERT_FALSE(window_->isVisible());
    window_.reset();

    TSettingsStore::Reopen(); // as a new start reads the file
    Start();
    // Start alone opens no file. The session comes back only through this separate call, after the
    // window exists.
    window_->RestoreSession();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(window_->Document(i).Edit().LogicalCaretXY().y, lines[i]) << i;
        EXPECT_EQ(window_->Document(i).Edit().LogicalCaretXY().x, 2) << i;
        EXPECT_EQ(window_->Document(i).Edit().WordWrap(), i == 2) << i;
    }
    EXPECT_EQ(window_->CurrentDocumentIndex(), 1);

    // A file gone since is left out; the preference off brings nothing back.
    window_->btnExitClick();
    window_.reset();
    // Removed after the exit that stored the session, so the list still names the file and the
    // restore has to cope with its absence.
    ASSERT_EQ(std::remove(b.c_str()), 0);
    TSettingsStore::Reopen();
    Start();
    window_->RestoreSession();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "c.txt"}));
    TPreferences p = TSettingsStore::Instance().Preferences();
    EXPECT_TRUE(p.restoreSession); // on unless the user says otherwise
    // Only this field is changed on the copy, and it is stored before leaving, so the next start
    // finds it switched off.
    p.restoreSession = false;
    TSettingsStore::Instance().SetPreferences(p);
    window_->btnExitClick();
    window_.reset();
    TSettingsStore::Reopen();
    Start();
    window_->RestoreSession();
    // One document without a name is what a window holds when nothing was opened.
    EXPECT_EQ(window_->DocumentCount(), 1);
    EXPECT_EQ(window_->CurrentFileName(), "");
}

// Word wrap belongs to a tab: View > Word Wrap switches the current one and shows its state.
TEST_F(Documents, WordWrapIsEachTabsOwn) {
    Start({Write("a.txt", "a\n"), Write("b.txt", "b\n")});
    window_->SetCurrentDocument(0);
    window_->MenuWordWrap->trigger();
    EXPECT_TRUE(window_->Document(0).Edit().WordWrap());
    EXPECT_FALSE(window_->Document(1).Edit().WordWrap());
    // The menu entry is shared by the tabs, so its mark must be refreshed on a switch. A stale
    // mark from a.txt would still be set here.
    window_->SetCurrentDocument(1);
    EXPECT_FALSE(window_->MenuWordWrap->isChecked());
    window_->MenuWordWrap->trigger();
    EXPECT_TRUE(window_->Document(1).Edit().WordWrap());
    window_->SetCurrentDocument(0);
    // Turning it off in the first tab must leave the second one on, which rules out one setting
    // behind both.
    window_->MenuWordWrap->trigger();
    EXPECT_FALSE(window_->Document(0).Edit().WordWrap());
    EXPECT_TRUE(window_->Document(1).Edit().WordWrap());
    EXPECT_FALSE(window_->MenuWordWrap->isChecked());
}

// Save All at exit goes through the unsaved tabs; the session still comes back at the tab the
// user was in, not at the last one saved.
TEST_F(Documents, TheSessionKeepsTheCurrentTabThroughSaveAllAtExit) {
    const std::string a = Write("a.txt", "a\n"), b = Write("b.txt", "b\n"),
                      c = Write("c.txt", "c\n");
    Start({a, b, c});
    window_->show();
    // Edits are made in the tabs on either side while the middle one stays unchanged, so saving
    // has to visit other tabs and the one in front is never among those saved.
    window_->SetCurrentDocument(2);
    Type("3");
    window_->SetCurrentDocument(0);
    Type("1");
    window_->SetCurrentDocument(1);
    dialogs_->allAnswers = {TSaveChangesAnswer::Save};
    window_->btnExitClick();
    ASSERT_FALSE(window_->isVisible());
    EXPECT_EQ(ReadFile(a), "1a\n");
    EXPECT_EQ(ReadFile(c), "3c\n");
    window_.reset();

    TSettingsStore::Reopen();
    Start();
    window_->RestoreSession();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(window_->CurrentDocumentIndex(), 1);
}

TEST_F(Documents, TheSessionListSkipsDamagedEntries) {
    TSettingsStore& store = TSettingsStore::Instance();
    // A space and a colon in a path are the awkward cases, as the stored entries separate their
    // fields with colons. Both must come back unchanged.
    const TSession kept{{{"/a b/c.txt", 3, 4}, {"/x:y", 1, 1, true}}, 1};
    store.SetSession(kept);
    EXPECT_EQ(store.Session(), kept);
    {
        // The block makes the QSettings object go out of scope, which writes its values to the
        // file before the store is opened again.
        QSettings file(store.FileName(), QSettings::IniFormat);
        // The first entry has a 0 where the others have numbers from 1, the second has a letter,
        // and the third has no path. Only the last is whole, and its %2F is decoded to a slash,
        // giving "/ok".
        file.setValue("session/documents", QStringList{"0:1:/bad", "x:1:/bad", "2:2", "2:2:%2Fok"});
        file.setValue("session/current", 7);
    }
    TSettingsStore::Reopen();
    const TSession read = TSettingsStore::Instance().Session();
    ASSERT_EQ(read.documents.size(), 1u);
    EXPECT_EQ(read.documents[0], (TSessionDocument{"/ok", 2, 2}));
    EXPECT_EQ(read.current, 0); // out of range: the first
}

TEST_F(Documents, TheDocumentListFiltersByNameAndEnterSwitches) {
    Start({Write("alpha.c", "a\n"), Write("beta.py", "b\n"), Write("alphabet.txt", "t\n")});
    window_->show();
    window_->MenuDocuments->trigger();
    TDocumentList* list = window_->DocumentList();
    ASSERT_NE(list, nullptr);
    // The list reports document indices, not row numbers, so they stay usable for switching when a
    // filter hides some rows.
    EXPECT_EQ(list->Shown(), (std::vector<int>{0, 1, 2}));
    // Typed in capitals against lower-case names, so the match must ignore case. "alphab" fits
    // alphabet.txt but no longer alpha.c.
    QTest::keyClicks(list->Filter, QStringLiteral("ALPHAB"));
    EXPECT_EQ(list->Shown(), (std::vector<int>{2}));
    QTest::keyClick(list->Filter, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(window_->CurrentDocumentIndex(), 2);
    window_->MenuDocuments->trigger();
    // The box held "ALPHAB" when the list was closed. Two matches for "alpha" show that opening it
    // again starts with an empty filter.
    QTest::keyClicks(list->Filter, QStringLiteral("alpha"));
    EXPECT_EQ(list->Shown(), (std::vector<int>{0, 2}));
    // The arrow is pressed in the filter box but moves the choice in the list, so the keyboard
    // never has to leave the box. Enter on the keypad must work like Return.
    QTest::keyClick(list->Filter, Qt::Key_Up);
    QTest::keyClick(list->Filter, Qt::Key_Enter);
    EXPECT_EQ(window_->CurrentDocumentIndex(), 0);
}

// The parts that follow the documents hear of each one opened, made current and closed.
TEST_F(Documents, TheWindowTellsOfDocumentsOpenedSwitchedSavedAndClosed) {
    Start();
    std::vector<std::string> heard;
    // Makes one listener per signal. The label is copied into the listener, since note has
    // returned long before a signal arrives, while the vector is shared by reference so that the
    // order across signals is kept.
    auto note = [&heard](const char* what) {
        return [&heard, what](TSynEdit&, const std::string& path) {
            // Shortens the path to its last part, as the folder differs on each run; a path
            // without a slash is kept whole.
            const std::size_t slash = path.find_last_of('/');
            heard.push_back(std::string(what) + " " +
                            (slash == std::string::npos ? path : path.substr(slash + 1)));
        };
    };
    QObject::connect(window_.get(), &TQuillet::DocumentOpened, note("opened"));
    QObject::connect(window_.get(), &TQuillet::DocumentFileChanged, note("file"));
    QObject::connect(window_.get(), &TQuillet::DocumentSaved, note("saved"));
    QObject::connect(window_.get(), &TQuillet::DocumentClosing, note("closing"));
    QObject::connect(window_.get(), &TQuillet::CurrentDocumentChanged, note("current"));
    const std::string a = Write("a.txt", "a\n"), b = Write("b.txt", "b\n");
    // The empty text takes over the file, so this is heard as "file" and not as "opened": the
    // document itself existed already.
    window_->OpenFiles({a}); // into the empty text
    window_->OpenFiles({b});
    Type("x");
    window_->btnSaveClick();
    window_->SetCurrentDocument(0);
    // The document being closed is the current one, so the window first moves to b.txt and then
    // tells of the closing. Listeners hear "current b.txt" before "closing a.txt".
    window_->CloseDocument(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"file a.txt", "opened b.txt", "current b.txt",
                                               "saved b.txt", "current a.txt", "current b.txt",
                                               "closing a.txt"}));
}

// One set of highlighter components serves every document: each keeps its ranges in its own
// lines, so an edit in one leaves the others' colouring as a fresh scan gives it.
TEST_F(Documents, DocumentsShareTheHighlightersAndKeepTheirOwnRanges) {
    // The three files hold the same text, so any difference in tokens comes from the edit and not
    // from the content.
    const std::string text = "int a; // x\nint b;\n";
    Start({Write("a.c", text), Write("b.c", text), Write("c.c", text)});
    window_->show();
    const std::size_t components = window_->LanguageHighlighters().size();
    TSynCustomHighlighter* cpp = window_->LanguageHighlighter("cpp");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(window_->Document(i).Edit().Highlighter(), cpp);
    // An unclosed comment at the top of the first: every later line of it is comment.
    window_->SetCurrentDocument(0);
    window_->SynEdit().SetCaretXY({1, 1});
    Type("/*");
    // The pending lines are scanned for the given control first, because the one highlighter may
    // last have worked on another text. Attributes are compared by address, which is valid since
    // each result comes from the same component.
    const auto tokens = [cpp](TSynEdit& edit, int line) {
        cpp->ScanPendingLines(edit.Lines());
        cpp->StartAtLine(line);
        std::vector<std::pair<std::string, const void*>> out;
        for (; !cpp->AtLineEnd(); cpp->NextToken())
            out.emplace_back(cpp->TokenText(), cpp->TokenAttribute());
        return out;
    };
    // A control of its own on the same text, scanned from the top, is the oracle.
    QuilletHostWidget freshHost;
    TSynEdit fresh(freshHost);
    fresh.Lines().SetText(text);
    fresh.SetHighlighter(cpp);
    // Lines count from 0 here, so 1 is the second line, the one with no comment mark of its own.
    const auto commented = tokens(window_->Document(0).Edit(), 1);
    ASSERT_FALSE(commented.empty());
    EXPECT_NE(commented, tokens(fresh, 1)); // "int b;" is inside the comment now
    for (int i = 1; i < 3; ++i)
        for (int line = 0; line < 2; ++line)
            EXPECT_EQ(tokens(window_->Document(i).Edit(), line), tokens(fresh, line))
                << i << ":" << line;
    // The highlighter belongs to the window and outlives this local control, so the control lets
    // go of it before it is destroyed.
    fresh.SetHighlighter(nullptr);
    EXPECT_EQ(window_->LanguageHighlighters().size(), components);
}

} // namespace
} // namespace quillet
