// The window's recovery: journals of ended runs offered in the bar and recovered onto their file
// or beside it; a save or a discard removes the journal; a journal that cannot be written warns.
#include <gtest/gtest.h>

#include <QTabBar>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>

#include <deque>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/editor_unit.h"
#include "app/recovery.h"
#include "editor/SynEdit.h"
#include "tests/support/qt_test_app.h"
#include "text/SynEditJournal.h"
#include "text/SynEditLines.h"

namespace quillet {
namespace {

struct TAnsweringDialogs final : TQuilletDialogs {
    std::deque<std::optional<std::string>> saveNames;
    std::deque<TSaveChangesAnswer> answers;
    std::vector<std::string> errors;
    bool Confirm(const std::string&) override { return false; }
    TSaveChangesAnswer AskSaveChanges(const std::string&) override {
        if (answers.empty()) return TSaveChangesAnswer::Cancel;
        const TSaveChangesAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> OpenFileName() override { return std::nullopt; }
    std::optional<std::string> SaveFileName() override {
        if (saveNames.empty()) return std::nullopt;
        auto name = saveNames.front();
        saveNames.pop_front();
        return name;
    }
    void ShowError(const std::string& message) override { errors.push_back(message); }
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

class Recovery : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    std::string Path(const char* name) const { return (dir_.path() + "/" + name).toStdString(); }
    std::string Folder() const { return Path("recovery"); }

    // A run that edits `file` (none: a new text) and dies without a word: a child process
    // journals the edits and ends without cleaning up.
    // `onFile`: the text was read from the file and is not copied, as a large one is not.
    void CrashedRun(const std::string& file, const std::string& typed, bool onFile = false) {
        const pid_t child = ::fork();
        if (child == 0) {
            TSynEditStringList lines;
            TSynEditLines loader(lines);
            if (onFile)
                loader.LoadFromFile(file);
            else if (!file.empty())
                lines.SetText(ReadFile(file));
            TSynJournalHeader header;
            header.fileName = file;
            header.base = ReadFileIdentity(file, false);
            header.baseIsFile = onFile;
            header.encoding = loader.FileEncoding();
            header.pid = ::getpid();
            header.startedAt = 1;
            auto* journal = new TSynEditJournal(
                lines, Folder() + "/" + std::to_string(::getpid()) + ".journal", header);
            if (onFile) journal->SetSnapshotLimit(0);
            lines.SetRowRecorder(journal);
            if (lines.Count() == 0) lines.Add({});
            for (std::size_t i = 0; i < typed.size(); ++i) {
                if (typed[i] == '\n')
                    lines.BreakLine(int(i) + 1, 1);
                else
                    lines.InsertText(int(i) + 1, 1, std::string(1, typed[i]));
            }
            journal->Flush();
            ::_exit(0);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
    }

    struct TWindow {
        TAnsweringDialogs* dialogs;
        std::unique_ptr<TQuillet> window;
        TWindow(const std::vector<std::string>& args, const std::string& folder) {
            auto d = std::make_unique<TAnsweringDialogs>();
            dialogs = d.get();
            window = std::make_unique<TQuillet>(args, nullptr, std::move(d));
            window->EnableRecovery(folder);
        }
        TSynEdit& Edit() const { return window->SynEdit(); }
    };
};

TEST_F(Recovery, TheBarOffersEndedRunsAndRecoverRebuildsTheTextOnTheFile) {
    const std::string file = Path("notes.txt");
    std::ofstream(file) << "line one\nline two\n";
    CrashedRun(file, "Hi\n");
    CrashedRun({}, "never saved");
    TWindow w({}, Folder());
    TMessageBar& bar = *w.window->MessageBar;
    ASSERT_EQ(bar.Keys(), (QStringList{"Recovery1", "Recovery2"}));
    EXPECT_TRUE(
        bar.RowText("Recovery1").startsWith("Recovered unsaved changes of notes.txt (saved "))
        << bar.RowText("Recovery1").toStdString();
    EXPECT_TRUE(bar.RowText("Recovery1").endsWith(", 4 edits later)"))
        << bar.RowText("Recovery1").toStdString();
    EXPECT_TRUE(
        bar.RowText("Recovery2").startsWith("Recovered unsaved changes of Untitled (started "));

    ASSERT_TRUE(bar.Press("Recovery1", "&Recover"));
    EXPECT_EQ(w.Edit().Text(), "Hi\nline one\nline two\n");
    EXPECT_EQ(w.window->CurrentFileName(), file);
    EXPECT_TRUE(w.Edit().Modified());
    EXPECT_EQ(ReadFile(file), "line one\nline two\n"); // nothing written until the user saves
    EXPECT_FALSE(bar.HasRow("Recovery1"));

    // The second goes into a tab of its own: the first stays as it is, unsaved, and nothing is
    // asked.
    EXPECT_TRUE(bar.Press("Recovery2", "&Recover"));
    EXPECT_FALSE(bar.HasRow("Recovery2"));
    ASSERT_EQ(w.window->DocumentCount(), 2);
    EXPECT_EQ(w.Edit().Text(), "never saved\n");
    EXPECT_EQ(w.window->CurrentFileName(), "");
    EXPECT_TRUE(w.Edit().Modified());
    EXPECT_EQ(w.window->Document(0).Edit().Text(), "Hi\nline one\nline two\n");
    EXPECT_TRUE(w.window->Document(0).Edit().Modified());
    EXPECT_EQ(ReadFile(file), "line one\nline two\n");
    EXPECT_EQ(w.window->CurrentFileName(), "");
    EXPECT_FALSE(bar.HasRow("Recovery2"));
    // Both journals were taken over; only the window's own may remain.
    w.window->Recovery()->Flush();
    EXPECT_TRUE(OrphanedJournals(Folder()).empty());
}

// Two texts of a killed run come back each in its own tab, and each shows its unsaved mark in
// the tab and, while current, in the caption: the user sees what is still to be saved.
TEST_F(Recovery, RecoveredTextsShowTheUnsavedMarkInTabAndCaption) {
    const std::string file = Path("notes.txt");
    std::ofstream(file) << "line one\n";
    CrashedRun(file, "Hi\n");
    CrashedRun({}, "never saved");
    TWindow w({}, Folder());
    w.window->show();
    TMessageBar& bar = *w.window->MessageBar;
    ASSERT_TRUE(bar.Press("Recovery1", "&Recover"));
    ASSERT_TRUE(bar.Press("Recovery2", "&Recover"));
    ASSERT_EQ(w.window->DocumentCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        w.window->SetCurrentDocument(i);
        EXPECT_TRUE(w.window->Document(i).ShowsUnsaved());
        EXPECT_TRUE(w.window->DocumentTabs->tabText(i).startsWith(QStringLiteral("\u2022 ")))
            << w.window->DocumentTabs->tabText(i).toStdString();
        EXPECT_TRUE(w.window->windowTitle().startsWith(QStringLiteral("\u2022 ")))
            << w.window->windowTitle().toStdString();
    }
}

TEST_F(Recovery, AFileChangedSinceOpensTheTextBesideItAndDiscardRemoves) {
    const std::string file = Path("a.txt");
    std::ofstream(file) << "base\n";
    CrashedRun(file, "X");
    std::ofstream(file, std::ios::app) << "changed by someone\n";
    TWindow w({}, Folder());
    ASSERT_TRUE(w.window->MessageBar->Press("Recovery1", "&Recover"));
    EXPECT_EQ(w.Edit().Text(), "Xbase\n");
    EXPECT_EQ(w.window->CurrentFileName(), ""); // never written over the changed file
    EXPECT_EQ(ReadFile(file), "base\nchanged by someone\n");
    EXPECT_TRUE(w.window->MessageBar->HasRow("RecoveredBeside"));

    CrashedRun({}, "throw away");
    TWindow second({}, Folder());
    ASSERT_TRUE(second.window->MessageBar->Press("Recovery1", "&Discard"));
    EXPECT_TRUE(OrphanedJournals(Folder()).empty());
    EXPECT_EQ(second.Edit().Text(), "\n");
}

// A file open already (as the session brings it back) takes its recovered changes in its own tab,
// asking first only when that tab has unsaved changes of its own (a question here would cancel).
TEST_F(Recovery, RecoveredChangesOfAFileOpenAlreadyGoIntoItsTab) {
    const std::string file = Path("open.txt"), other = Path("other.txt");
    std::ofstream(file) << "base\n";
    std::ofstream(other) << "other\n";
    CrashedRun(file, "X");
    TWindow w({other, file}, Folder());
    ASSERT_EQ(w.window->DocumentCount(), 2);
    w.window->SetCurrentDocument(0);
    ASSERT_TRUE(w.window->MessageBar->Press("Recovery1", "&Recover"));
    EXPECT_EQ(w.window->DocumentCount(), 2);
    EXPECT_EQ(w.window->CurrentDocumentIndex(), 1);
    EXPECT_EQ(w.window->CurrentFileName(), file);
    EXPECT_EQ(w.Edit().Text(), "Xbase\n");
    EXPECT_TRUE(w.Edit().Modified());
}

// Edits journalled without a copy of the text replay onto the file while it is unchanged; once
// it changed, the bar says the changes cannot be rebuilt, and Recover changes nothing anywhere.
TEST_F(Recovery, EditsOnAnUncopiedFileNeedTheFileAsItWas) {
    const std::string file = Path("big.txt");
    std::ofstream(file, std::ios::binary) << "one\r\ntwo\r\n";
    CrashedRun(file, "Hi", true);
    {
        TWindow w({}, Folder());
        ASSERT_TRUE(w.window->MessageBar->Press("Recovery1", "&Recover"));
        EXPECT_EQ(w.Edit().Lines().Count(), 2);
        EXPECT_EQ(w.Edit().Lines().LineBytes(0), "Hione");
        EXPECT_EQ(w.window->CurrentFileName(), file);
        EXPECT_EQ(ReadFile(file), "one\r\ntwo\r\n");
        w.Edit().SetModified(false);
    }
    CrashedRun(file, "Lost", true);
    std::ofstream(file, std::ios::app) << "changed by someone\n";
    const std::vector<std::string> journals = OrphanedJournals(Folder());
    ASSERT_EQ(journals.size(), 1u);
    const std::string journalBytes = ReadFile(journals[0]);
    TWindow w({}, Folder());
    TMessageBar& bar = *w.window->MessageBar;
    EXPECT_TRUE(
        bar.RowText("Recovery1")
            .endsWith("big.txt changed on disk since; its unsaved changes cannot be rebuilt"))
        << bar.RowText("Recovery1").toStdString();
    ASSERT_TRUE(bar.Press("Recovery1", "&Recover"));
    EXPECT_TRUE(bar.HasRow("Recovery1")); // kept until the user discards it
    EXPECT_EQ(bar.RowText("RecoveredBeside"),
              "big.txt changed on disk since; its unsaved changes cannot be rebuilt.");
    EXPECT_EQ(w.Edit().Text(), "\n");
    EXPECT_FALSE(w.Edit().Modified());
    EXPECT_EQ(ReadFile(file), "one\r\ntwo\r\nchanged by someone\n");
    EXPECT_EQ(ReadFile(journals[0]), journalBytes);
    ASSERT_TRUE(bar.Press("Recovery1", "&Discard"));
    EXPECT_FALSE(Exists(journals[0]));
}

// Keep mine after the file changed: the edits no longer apply to the file, so the journal starts
// again with a copy of the text, even one that would not be copied otherwise.
TEST_F(Recovery, KeepMineCopiesTheTextSoAChangedFileLosesNothing) {
    const std::string file = Path("kept.txt");
    std::ofstream(file) << "ours\n";
    TSynEditStringList store;
    TSynEditLines loader(store);
    loader.LoadFromFile(file);
    TMessageBar bar(nullptr);
    TRecovery recovery(store, bar, Folder());
    recovery.SetSnapshotLimit(0); // as for a large text
    recovery.Restart(file, loader.FileEncoding());
    store.InsertText(1, 1, "mine ");
    store.SetModified(true);
    recovery.Flush();
    std::ofstream(file) << "theirs, longer\n";
    EXPECT_TRUE(ReadJournalFile(recovery.JournalPath()).baseChanged);
    const std::string old = recovery.JournalPath();
    recovery.KeepText();
    EXPECT_FALSE(Exists(old));
    store.InsertText(1, 1, "and ");
    recovery.Flush();
    const TSynJournalContents back = ReadJournalFile(recovery.JournalPath());
    EXPECT_FALSE(back.baseChanged) << back.problem;
    EXPECT_TRUE(back.complete) << back.problem;
    EXPECT_EQ(back.lines, std::vector<std::string>{"and mine ours"});
    EXPECT_EQ(back.header.fileName, file);
}

// A journal cut short recovers what is whole and says so; Show opens the text and keeps the offer.
TEST_F(Recovery, ACutJournalRecoversWhatIsWholeAndShowKeepsTheOffer) {
    CrashedRun({}, "abcdef");
    const std::vector<std::string> journals = OrphanedJournals(Folder());
    ASSERT_EQ(journals.size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(journals[0].c_str(), &st), 0);
    ASSERT_EQ(::truncate(journals[0].c_str(), st.st_size - 3), 0); // the last record cut
    TWindow w({}, Folder());
    TMessageBar& bar = *w.window->MessageBar;
    EXPECT_TRUE(bar.RowText("Recovery1").contains("only part could be read"))
        << bar.RowText("Recovery1").toStdString();
    ASSERT_TRUE(bar.Press("Recovery1", "&Show"));
    EXPECT_TRUE(bar.HasRow("Recovery1"));
    QDialog* shown = w.window->findChild<QDialog*>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    ASSERT_TRUE(bar.Press("Recovery1", "&Recover"));
    EXPECT_EQ(w.Edit().Text(), "abcde\n");
    EXPECT_TRUE(bar.HasRow("RecoveredPart"));
}

TEST_F(Recovery, ASaveAndADeliberateDiscardRemoveTheJournal) {
    const std::string file = Path("b.txt");
    std::ofstream(file) << "b\n";
    TWindow w({file}, Folder());
    w.Edit().ExecuteCommand(ecChar, "z");
    w.window->Recovery()->Flush();
    const std::string journal = w.window->Recovery()->JournalPath();
    ASSERT_TRUE(Exists(journal));
    const TSynJournalContents contents = ReadJournalFile(journal);
    EXPECT_EQ(contents.lines, std::vector<std::string>{"zb"});
    EXPECT_EQ(contents.header.fileName, file);
    w.window->btnSaveClick();
    EXPECT_FALSE(Exists(journal));

    // Undone back to the saved text: nothing unsaved is left to offer.
    w.Edit().ExecuteCommand(ecChar, "u");
    w.window->Recovery()->Flush();
    const std::string undone = w.window->Recovery()->JournalPath();
    ASSERT_TRUE(Exists(undone));
    w.Edit().Undo();
    EXPECT_FALSE(w.Edit().Modified());
    EXPECT_FALSE(Exists(undone));

    w.Edit().ExecuteCommand(ecChar, "y");
    w.window->Recovery()->Flush();
    const std::string second = w.window->Recovery()->JournalPath();
    ASSERT_TRUE(Exists(second));
    w.window->show();
    w.dialogs->answers = {TSaveChangesAnswer::DontSave};
    w.window->btnExitClick();
    EXPECT_FALSE(Exists(second));
}

TEST_F(Recovery, AJournalThatCannotBeWrittenWarnsOnce) {
    const std::string blocker = Path("plain");
    std::ofstream(blocker) << "x";
    TWindow w({}, blocker + "/recovery");
    w.Edit().ExecuteCommand(ecChar, "a");
    w.window->Recovery()->Flush();
    for (int i = 0; i < 50 && !w.window->MessageBar->HasRow("JournalWarning"); ++i) {
        QApplication::processEvents();
        ::usleep(20000);
    }
    ASSERT_TRUE(w.window->MessageBar->HasRow("JournalWarning"));
    EXPECT_TRUE(w.window->MessageBar->RowText("JournalWarning")
                    .startsWith("Unsaved changes are not being kept"));
    w.Edit().ExecuteCommand(ecChar, "b");
    EXPECT_EQ(w.Edit().Text(), "ab\n");
}

} // namespace
} // namespace quillet
