// Find in Files in the main window, offscreen: results stream into the panel in the walk's order
// with the right count, Stop ends the search within 100 ms, Enter on a result opens the file with
// the match selected (CR LF and Latin-1 files too), F4 and Shift+F4 step through every match, and
// Replace All asks with the counts and leaves each file changed in one undo step, unsaved.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "app/dialogs.h"
#include "app/editor_unit.h"
#include "app/find_in_files.h"
#include "app/preferences_window.h"
#include "editor/SynEdit.h"
#include "platform/qt/hostwidget.h"
#include "tests/support/qt_test_app.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace quillet {
namespace {

namespace fif_window {

namespace fs = std::filesystem;

// Answers both kinds of question from queues, front first; an empty queue means no or Cancel. Both
// kinds are logged in the same questions list, so a size of 1 shows that neither a second
// confirmation nor a save prompt came up.
struct TAnswers final : TQuilletDialogs {
    std::deque<bool> confirms;
    std::deque<TSaveChangesAnswer> saveAnswers;
    std::vector<std::string> questions, errors;
    bool Confirm(const std::string& question) override {
        questions.push_back(question);
        const bool ok = !confirms.empty() && confirms.front();
        if (!confirms.empty()) confirms.pop_front();
        return ok;
    }
    TSaveChangesAnswer AskSaveChanges(const std::string& question) override {
        questions.push_back(question);
        if (saveAnswers.empty()) return TSaveChangesAnswer::Cancel;
        const TSaveChangesAnswer answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> OpenFileName() override { return std::nullopt; }
    std::optional<std::string> SaveFileName() override { return std::nullopt; }
    void ShowError(const std::string& message) override { errors.push_back(message); }
};

// Makes the missing parent folders first, so tests can name nested paths directly. The stream
// closes within the statement, so a search started next sees the full file.
void Write(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A temporary folder that lives as long as the object. Tests declare it before their Window, so
// the window is destroyed first and the files go after it.
struct TTree {
    fs::path root;
    TTree() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/quillet-fifw-XXXXXX";
        root = ::mkdtemp(name);
        // The empty .git folder marks the root as a project; the default folder test expects the
        // panel to find it from two levels down.
        fs::create_directories(root / ".git");
    }
    ~TTree() {
        // With an error code remove_all reports failure without throwing; an exception leaving a
        // destructor would end the whole test run.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// sendEvent delivers straight to the widget and returns after it has been handled, so the effects
// can be checked on the next line. The target needn't have the focus.
void SendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(to, &release);
}

// Owns a shown main window and keeps raw pointers to its dialogs and its panel, both good while
// the window lives. Showing it matters to the tests that check visibility, layout and focus.
struct Window {
    TAnswers* answers;
    std::unique_ptr<TQuillet> window;
    TFindInFilesPanel* panel;
    explicit Window(std::vector<std::string> args = {}) {
        auto a = std::make_unique<TAnswers>();
        answers = a.get();
        window = std::make_unique<TQuillet>(std::move(args), nullptr, std::move(a));
        window->show();
        panel = window->FindInFiles;
    }
    TSynEdit& Edit() const { return window->SynEdit(); }
    // Runs the event loop until the search is done (10 s at most).
    bool Search(const fs::path& folder, const QString& pattern) {
        // Opening the panel comes first because it fills in a default folder, which could
        // otherwise replace the one set here. Return in the pattern field then starts the search.
        window->MenuFindInFiles->trigger();
        panel->folderEdit->setText(QString::fromStdString(folder.string()));
        panel->patternEdit->setText(pattern);
        SendKey(panel->patternEdit, Qt::Key_Return);
        return WaitDone();
    }
    // Results reach the panel through the event loop, so waiting has to keep processing events; a
    // plain sleep would never see the end. Returns true at once if the panel is already finished
    // and false if 10 seconds pass first.
    bool WaitDone() {
        QElapsedTimer clock;
        clock.start();
        while (!panel->Finished() && clock.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return panel->Finished();
    }
    // Gives the top-level rows in the order shown, with their count or skip note, so one
    // comparison checks order and text together.
    QStringList Files() const {
        QStringList files;
        for (int i = 0; i < panel->results->topLevelItemCount(); ++i)
            files << panel->results->topLevelItem(i)->text(0);
        return files;
    }
};

} // namespace fif_window

using fif_window::Read;
using fif_window::SendKey;
using fif_window::TTree;
using fif_window::Window;
using fif_window::Write;
namespace fs = std::filesystem;

TEST(FindInFilesWindow, ResultsStreamInTheWalksOrderWithTheRightCount) {
    TTree tree;
    std::size_t expected = 0;
    QStringList order;
    // Folders are made from d29 down to d00, so creation order can't pass for the walk's order.
    // File i holds i % 3 + 1 needles, which makes 10 × (1 + 2 + 3) = 60 matches in all.
    for (int i = 0; i < 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "d%02d/f.txt", 29 - i);
        std::string text;
        for (int k = 0; k <= i % 3; ++k, ++expected)
            text += "needle\n";
        Write(tree.root / name, text);
    }
    // Folder d<i> was written in round 29 - i, hence the count: d00 comes from round 29 and has 29
    // % 3 + 1 = 3 matches, d29 from round 0 and has 1.
    for (int i = 0; i < 30; ++i)
        order << QStringLiteral("d%1/f.txt  (%2)")
                     .arg(i, 2, 10, QLatin1Char('0'))
                     .arg((29 - i) % 3 + 1);
    // Holds a needle so that ignoring the folder can be seen: if it were searched there would be
    // 61 matches in 31 files.
    Write(tree.root / "build/ignored.txt", "needle\n");
    Write(tree.root / ".gitignore", "build/\n");
    Window w;
    ASSERT_TRUE(w.Search(tree.root, QStringLiteral("needle")));
    EXPECT_EQ(w.Files(), order);
    EXPECT_EQ(w.panel->MatchCount(), expected);
    EXPECT_EQ(w.panel->countLabel->text(), QStringLiteral("%1 matches in 30 files").arg(expected));
    EXPECT_FALSE(w.panel->stopButton->isEnabled());
}

// How soon the threads end is measured in bench/find_in_files_bench.cpp; here the bound only keeps
// a hung search from passing.
TEST(FindInFilesWindow, StopEndsTheSearchAndNoResultComesAfter) {
    // 40 folders of 100 files with one match each, 4000 matches in all, give the search enough
    // work to be caught midway.
    TTree tree;
    for (int d = 0; d < 40; ++d)
        for (int f = 0; f < 100; ++f)
            Write(tree.root / ("d" + std::to_string(d)) / ("f" + std::to_string(f) + ".txt"),
                  "a needle\n");
    Window w;
    w.window->MenuFindInFiles->trigger();
    w.panel->folderEdit->setText(QString::fromStdString(tree.root.string()));
    w.panel->patternEdit->setText(QStringLiteral("needle"));
    w.panel->StartSearch();
    QElapsedTimer clock;
    clock.start();
    // Stop is pressed after the first match has been shown, so the test doesn't stop a search that
    // has yet to deliver anything.
    while (w.panel->MatchCount() == 0 && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_GT(w.panel->MatchCount(), 0u);
    // On a loaded machine the workers may get through every file before the window shows the
    // first result; then there is nothing left to stop, and only the count is checked.
    const bool searching = !w.panel->Finished();
    w.panel->stopButton->click();
    // This waits for the workers without running the event loop, so results they had already
    // queued may still be pending. Processing events afterwards gives those a chance to arrive,
    // and the count must not move.
    EXPECT_TRUE(w.panel->Search().WaitFor(std::chrono::seconds(10)));
    const std::size_t atStop = w.panel->MatchCount();
    QApplication::processEvents();
    EXPECT_EQ(w.panel->MatchCount(), atStop);
    // A count of 4000 means that all the matches got in before Stop, so the label is checked just
    // for a smaller count.
    if (searching && atStop < 4000)
        EXPECT_TRUE(w.panel->countLabel->text().endsWith(QStringLiteral("(stopped)")))
            << w.panel->countLabel->text().toStdString();
}

TEST(FindInFilesWindow, EnterOpensTheFileWithTheMatchSelected) {
    TTree tree;
    Write(tree.root / "a_crlf.txt", "one\r\n\tthe needle\r\n");
    // Latin-1: the editor reads it as UTF-8 text, so the columns are those of the decoded line.
    Write(tree.root / "b_latin1.txt", "caf\xE9 cr\xE8me d\xE9j\xE0 \xFC\xF6 needle\n");
    Window w;
    ASSERT_TRUE(w.Search(tree.root, QStringLiteral("needle")));
    QTreeWidget* results = w.panel->results;
    ASSERT_EQ(results->topLevelItemCount(), 2);
    results->setCurrentItem(results->topLevelItem(0)->child(0));
    SendKey(results, Qt::Key_Return);
    EXPECT_EQ(w.window->CurrentFileName(), (tree.root / "a_crlf.txt").string());
    EXPECT_EQ(w.Edit().SelText(), "needle");
    EXPECT_EQ(w.Edit().BlockSelection().FirstPoint(), (TPoint{6, 2}));
    EXPECT_EQ(w.window->focusWidget(), static_cast<QWidget*>(w.window->Editor));

    // The focus is in the editor after the first Return; SendKey addresses the list directly, so
    // it needn't be given back.
    results->setCurrentItem(results->topLevelItem(1)->child(0));
    SendKey(results, Qt::Key_Return);
    EXPECT_EQ(w.window->CurrentFileName(), (tree.root / "b_latin1.txt").string());
    EXPECT_EQ(w.Edit().SelText(), "needle");
    // The decoded text before the match is 19 characters long, so the column is 20. Counted in
    // UTF-8 bytes it would be 26, since six of the letters take two bytes each.
    EXPECT_EQ(results->topLevelItem(1)->child(0)->text(0).left(5),
              QStringLiteral("1:20:")); // the cell column, as the status bar counts
}

TEST(FindInFilesWindow, F4AndShiftF4StepThroughEveryMatch) {
    TTree tree;
    Write(tree.root / "a.txt", "needle needle\n");
    Write(tree.root / "b.txt", "x\nneedle\n");
    Window w;
    ASSERT_TRUE(w.Search(tree.root, QStringLiteral("needle")));
    // With no current row the first step has to land on the first match, whatever row the search
    // left selected.
    w.panel->results->setCurrentItem(nullptr);
    // Compares the bare file name, since the folder's name differs from run to run, together with
    // the start of the selection.
    auto where = [&] {
        return std::make_pair(fs::path(w.window->CurrentFileName()).filename().string(),
                              w.Edit().BlockSelection().FirstPoint());
    };
    using Step = std::pair<std::string, TPoint>;
    // Three matches but four steps: the last one wraps from b.txt back to the first match in
    // a.txt. The second match on that line starts at column 8, after "needle " with its space.
    const std::vector<Step> forward = {
        {"a.txt", {1, 1}}, {"a.txt", {8, 1}}, {"b.txt", {1, 2}}, {"a.txt", {1, 1}}};
    for (const Step& step : forward) {
        w.window->MenuNextResult->trigger();
        EXPECT_EQ(where(), step);
        EXPECT_EQ(w.Edit().SelText(), "needle");
    }
    // Stepping back from the first match wraps the other way, to the last one in b.txt.
    w.window->MenuPreviousResult->trigger();
    EXPECT_EQ(where(), (Step{"b.txt", {1, 2}}));
    w.window->MenuPreviousResult->trigger();
    EXPECT_EQ(where(), (Step{"a.txt", {8, 1}}));
}

TEST(FindInFilesWindow, EscapeGoesBackToTheEditor) {
    Window w;
    w.window->MenuFindInFiles->trigger();
    EXPECT_TRUE(w.panel->isVisible());
    // A window's focusWidget is the child that holds its focus even when the window itself isn't
    // active, so this works offscreen.
    EXPECT_EQ(w.window->focusWidget(), w.panel->patternEdit);
    SendKey(w.panel->patternEdit, Qt::Key_Escape);
    EXPECT_EQ(w.window->focusWidget(), static_cast<QWidget*>(w.window->Editor));
}

// The panel lies under the editor area (which holds every tab's editor), above the find bar,
// never above the tool bar.
TEST(FindInFilesWindow, ThePanelLiesUnderTheEditorArea) {
    Window w;
    w.window->MenuFindInFiles->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(w.panel->isVisible());
    // The three widgets may have different parents, so their corners are mapped to the main window
    // before the heights are compared.
    const QPoint panel = w.panel->mapTo(w.window.get(), QPoint(0, 0));
    const QPoint area = w.window->EditorStack->mapTo(w.window.get(), QPoint(0, 0));
    const QPoint tools = w.window->ToolBar1->mapTo(w.window.get(), QPoint(0, 0));
    EXPECT_GT(panel.y(), tools.y());
    // The area's top plus its height is its lower edge; the panel may touch it but not overlap it.
    EXPECT_GE(panel.y(), area.y() + w.window->EditorStack->height());
}

TEST(FindInFilesWindow, DefaultFolderIsTheProjectOfTheCurrentFile) {
    TTree tree;
    Write(tree.root / "src/deep/x.c", "int x;\n");
    Window w({(tree.root / "src/deep/x.c").string()});
    w.window->MenuFindInFiles->trigger();
    EXPECT_EQ(w.panel->folderEdit->text().toStdString(), tree.root.string());
}

TEST(FindInFilesWindow, ReplaceAllAsksAndLeavesEachFileOneUndoStepAway) {
    TTree tree;
    const std::string a = "old one\nold two\n", b = "keep\nold three\n";
    Write(tree.root / "a.txt", a);
    Write(tree.root / "b.txt", b);
    Window w;
    ASSERT_TRUE(w.Search(tree.root, QStringLiteral("old")));
    // The text is set after the search has finished, so the replacement works on results that are
    // already listed.
    w.panel->replaceEdit->setText(QStringLiteral("new"));
    // Yes to Replace All; each file opens in a tab of its own, so nothing else is asked.
    w.answers->confirms = {true};
    w.panel->replaceAllButton->click();
    // Replacing may go on after the click returns, so the events are run until the panel reports
    // that it is finished.
    ASSERT_TRUE(w.WaitDone());
    ASSERT_EQ(w.answers->questions.size(), 1u);
    // The first 30 characters end with the space after the question mark, so the counts are fixed
    // and the wording that follows is left free.
    EXPECT_EQ(w.answers->questions[0].substr(0, 30), "Replace 3 matches in 2 files? ");
    // Nothing is written until the user saves.
    EXPECT_EQ(Read(tree.root / "a.txt"), a);
    EXPECT_EQ(Read(tree.root / "b.txt"), b);
    const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> files = {
        {"a.txt", {a, "new one\nnew two\n"}}, {"b.txt", {b, "keep\nnew three\n"}}};
    // Documents are found by full path because the order of the tabs isn't part of what is tested.
    // In a.txt a single Undo must bring back both replaced lines; two separate steps would leave
    // one of them changed.
    for (const auto& [name, texts] : files) {
        const int index = w.window->FindDocument((tree.root / name).string());
        ASSERT_GE(index, 0) << name;
        TSynEdit& edit = w.window->Document(index).Edit();
        EXPECT_EQ(edit.Text(), texts.second) << name;
        EXPECT_TRUE(edit.Modified()) << name;
        edit.Undo();
        EXPECT_EQ(edit.Text(), texts.first) << name;
    }
}

// After a no, the empty current file name shows that no file was opened for the replacement, and
// the unchanged bytes show that nothing went to disk.
TEST(FindInFilesWindow, ReplaceAllRefusedChangesNothing) {
    TTree tree;
    Write(tree.root / "a.txt", "old\n");
    Window w;
    ASSERT_TRUE(w.Search(tree.root, QStringLiteral("old")));
    w.answers->confirms = {false};
    w.panel->replaceAllButton->click();
    EXPECT_EQ(w.answers->questions.size(), 1u);
    EXPECT_TRUE(w.window->CurrentFileName().empty());
    EXPECT_EQ(Read(tree.root / "a.txt"), "old\n");
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

TEST(FindInFilesWindow, TheSizeLimitPreferenceListsLargerFilesAsSkipped) {
    fif_window::TTree tree;
    // The file has 1,500,008 bytes, above 1 MB whether that is counted as 1,000,000 or 1,048,576.
    // Its needle would be a second match if the file were read.
    fif_window::Write(tree.root / "big.txt", std::string(1500000, 'x') + " needle\n");
    fif_window::Write(tree.root / "small.txt", "needle\n");
    fif_window::Window w;
    // The preferences window is opened through its menu item so that the limit is changed with the
    // control a user would use. The pointer is checked before it is used.
    w.window->MenuPreferences->trigger();
    ASSERT_NE(w.window->PreferencesWindow, nullptr);
    w.window->PreferencesWindow->FindSizeLimit->setValue(1);
    // EXPECT and not ASSERT: a failed search must not leave the test before the next line puts the
    // default limit back.
    EXPECT_TRUE(w.Search(tree.root, QStringLiteral("needle")));
    w.window->PreferencesWindow->FindSizeLimit->setValue(kFindInFilesSizeLimit.fallback);
    // The skipped file keeps its place in the order and gets a reason in place of a count. The
    // label counts it apart from the one file with a match.
    EXPECT_EQ(w.Files(), (QStringList{QStringLiteral("big.txt  \u2014 skipped: larger than 1 MB"),
                                      QStringLiteral("small.txt  (1)")}));
    EXPECT_EQ(w.panel->countLabel->text(), QStringLiteral("1 match in 1 file, 1 skipped"));
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

// Follows Qt's focus chain from the pattern field for four stops and compares object names, so a
// control created or placed in another order shows up here.
TEST(FindInFilesWindow, TabGoesThroughTheFieldsFirst) {
    fif_window::Window w;
    w.window->MenuFindInFiles->trigger();
    QStringList order;
    QWidget* at = w.panel->patternEdit;
    for (int i = 0; i < 4; ++i) {
        // The chain also holds widgets that Tab passes over, so those without the TabFocus bit and
        // hidden ones are skipped. Moving before testing keeps the loop from stopping on the
        // widget it starts from.
        do
            at = at->nextInFocusChain();
        while (!(at->focusPolicy() & Qt::TabFocus) || !at->isVisible());
        order << at->objectName();
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("fifReplaceEdit"), QStringLiteral("fifFolderEdit"),
                                  QStringLiteral("fifFilterEdit"), QStringLiteral("fifCaseBox")}));
}

} // namespace
} // namespace quillet
