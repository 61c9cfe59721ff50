// The file commands with scripted answers: questions, dialogs, failures that lose nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <functional>

#include <deque>
#include <fstream>
#include <sstream>

#include "app/application.h"
#include "app/editor_unit.h"
#include "app/file_format_ui.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterPas.h"
#include "highlight/SynHighlighterPython.h"
#include "platform/qt/eventguard.h"
#include "platform/qt/hostwidget.h"
#include "tests/support/command_line.h"
#include "tests/support/qt_test_app.h"
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace quillet {
namespace {

// Answers from a script, and a record of every question and error shown.
struct TScriptedDialogs final : TQuilletDialogs {
    std::deque<bool> confirms;
    // Answers to the save-changes question; when none is queued, `confirms` answers it (OK is
    // Don't Save).
    std::deque<TSaveChangesAnswer> saveAnswers;
    std::vector<std::string> savedSuggestions; // what each save dialog was opened on
    // A cancelled dialog needs no entry: an empty queue gives nullopt.
    std::deque<std::optional<std::string>> openNames, saveNames;
    std::vector<std::string> questions, errors;
    int openDialogs = 0, saveDialogs = 0;

    bool Confirm(const std::string& question) override {
        questions.push_back(question);
        const bool ok = !confirms.empty() && confirms.front();
        if (!confirms.empty()) confirms.pop_front();
        return ok;
    }
    std::optional<std::string> OpenFileName() override { return Take(openNames, openDialogs); }
    std::optional<std::string> SaveFileName() override { return Take(saveNames, saveDialogs); }
    std::optional<std::string> SaveFileNameFor(const std::string& current) override {
        savedSuggestions.push_back(current);
        return SaveFileName();
    }
    TSaveChangesAnswer AskSaveChanges(const std::string& question) override {
        if (saveAnswers.empty()) return TQuilletDialogs::AskSaveChanges(question);
        questions.push_back(question);
        const TSaveChangesAnswer answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    void ShowError(const std::string& message) override { errors.push_back(message); }

    // Answers the progress of loads when set; false cancels.
    std::function<bool(std::int64_t, std::int64_t)> progress;
    struct TProgress final : TLoadProgress {
        // A copy of the script's function, so this object does not depend on the dialogs object
        // staying alive.
        std::function<bool(std::int64_t, std::int64_t)> answer;
        bool Update(std::int64_t done, std::int64_t total) override { return answer(done, total); }
    };
    std::unique_ptr<TLoadProgress> StartLoadProgress(const std::string&) override {
        // Without a script there is no progress object, and so nothing through which a test could
        // cancel the load.
        if (!progress) return nullptr;
        auto p = std::make_unique<TProgress>();
        p->answer = progress;
        return p;
    }

    // Counts the dialog before looking at the queue, so a cancelled one counts too. Both kinds of
    // file dialog share this, each with its own queue and counter.
    static std::optional<std::string> Take(std::deque<std::optional<std::string>>& q, int& count) {
        ++count;
        if (q.empty()) return std::nullopt;
        auto v = q.front();
        q.pop_front();
        return v;
    }
};

struct Window {
    TScriptedDialogs* dialogs;
    std::unique_ptr<TQuillet> window;
    explicit Window(const QStringList& args = {}) {
        auto d = std::make_unique<TScriptedDialogs>();
        dialogs = d.get();
        window = std::make_unique<TQuillet>(args, nullptr, std::move(d));
    }
    explicit Window(std::vector<std::string> args) {
        auto d = std::make_unique<TScriptedDialogs>();
        dialogs = d.get();
        window = std::make_unique<TQuillet>(std::move(args), nullptr, std::move(d));
    }
    TSynEdit& Edit() const { return window->SynEdit(); }
    void Type(const std::string& s) const {
        for (char c : s)
            Edit().ExecuteCommand(ecChar, std::string(1, c));
    }
};

std::string ReadFile(const std::string& path) {
    // Binary, so that line ends are compared as they stand on disk. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the window under test opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

const std::string kExitQuestion = TQuillet::SaveChangesQuestion("", "exiting");
const std::string kCloseQuestion = TQuillet::SaveChangesQuestion("", "closing");

class FileCommands : public ::testing::Test {
protected:
    // A new directory for each test, removed with its contents when the fixture is destroyed.
    QTemporaryDir dir_;
    std::string Path(const char* name) const { return (dir_.path() + "/" + name).toStdString(); }
};

// The table's extension byte for byte first; a file it misses is recognised by its extension in
// any case or its name, and the box then shows the extension of the language found.
TEST_F(FileCommands, CommandLineFileChoosesTheHighlighterByItsExtensionOrName) {
    struct Case {
        const char* name;
        const char* language; // nullptr: none attached
        const char* ext;
    } cases[] = {{"notes", nullptr, ""},
                 {"script.PY", "python", ".py"},
                 {"main.cpp", "cpp", ".cpp"},
                 {".bashrc", "sh", ".sh"}};
    for (const Case& c : cases) {
        WriteFile(Path(c.name), "int x;\r\nsecond\n");
        Window w({QString::fromStdString(Path(c.name)), QStringLiteral("ignored.cpp")});
        EXPECT_EQ(w.Edit().TextView().Get(1), "second") << c.name;
        EXPECT_EQ(w.Edit().Highlighter(),
                  c.language ? w.window->LanguageHighlighter(c.language) : nullptr)
            << c.name;
        EXPECT_EQ(w.window->editExt->text().toStdString(), c.ext) << c.name;
        EXPECT_EQ(w.window->CurrentFileName(), Path(c.name));
        EXPECT_FALSE(w.Edit().Modified());
    }
    EXPECT_EQ(TQuillet::ExtractFileExt("/home/u/my.dir/readme"), "");
}

TEST_F(FileCommands, PascalFilesGetThePascalHighlighter) {
    // In capitals too: a file's extension is matched in any case once the exact table misses.
    for (const char* name : {"unit1.pas", "prog.pp", "UNIT2.PAS", "project.lpr"}) {
        WriteFile(Path(name), "begin\nend.\n");
        Window w({QString::fromStdString(Path(name))});
        EXPECT_EQ(w.Edit().Highlighter(), w.window->LanguageHighlighter("pas")) << name;
    }
    // Not one the table or the rows know: nothing is attached.
    WriteFile(Path("unit3.PASX"), "begin\nend.\n");
    Window w({QString::fromStdString(Path("unit3.PASX"))});
    EXPECT_EQ(w.Edit().Highlighter(), nullptr);
}

TEST_F(FileCommands, UnreadableCommandLineFileIsReportedAndLosesNothing) {
    // A directory cannot be read as a text (a name that does not exist opens empty, below).
    QDir(dir_.path()).mkdir(QStringLiteral("folder.cpp"));
    Window w({QString::fromStdString(Path("folder.cpp"))});
    ASSERT_EQ(w.dialogs->errors.size(), 1u);
    EXPECT_NE(w.dialogs->errors[0].find("folder.cpp"), std::string::npos);
    EXPECT_EQ(w.window->CurrentFileName(), "");
    EXPECT_EQ(w.Edit().Highlighter(), nullptr);
    EXPECT_EQ(w.Edit().Text(), "\n");
}

TEST_F(FileCommands, ANameThatDoesNotExistYetOpensEmptyAndTheFirstSaveCreatesIt) {
    Window w({QString::fromStdString(Path("new.py"))});
    EXPECT_TRUE(w.dialogs->errors.empty());
    EXPECT_EQ(w.window->CurrentFileName(), Path("new.py"));
    EXPECT_EQ(w.Edit().Highlighter(), w.window->LanguageHighlighter("python"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("new.py")))); // nothing written yet
    w.Type("x = 1");
    w.window->btnSaveClick();
    EXPECT_EQ(w.dialogs->saveDialogs, 0);
    EXPECT_EQ(ReadFile(Path("new.py")), "x = 1\n");

    // Directories are not created: the save fails with the reason and asks nothing.
    Window nested({QString::fromStdString(Path("no-dir/new.txt"))});
    EXPECT_TRUE(nested.dialogs->errors.empty());
    nested.Type("y");
    nested.window->btnSaveClick();
    EXPECT_EQ(nested.dialogs->saveDialogs, 0);
    ASSERT_EQ(nested.dialogs->errors.size(), 1u);
    EXPECT_NE(nested.dialogs->errors[0].find("no-dir/new.txt"), std::string::npos);
    EXPECT_FALSE(QDir(dir_.path() + "/no-dir").exists());
}

TEST_F(FileCommands, StatusBarShowsEncodingBomAndLineEndingAndConverts) {
    // Latin-1 with CR LF: "café" and "naïve" in ISO-8859-1, enough text for the detector.
    const std::string latin = "Le caf\xE9 de la gare est tr\xE8s anim\xE9; na\xEFve fa\xE7ade, "
                              "d\xE9j\xE0 vu \xE0 No\xEBl.\r\n"
                              "\xC0 c\xF4t\xE9, un gar\xE7on mange une cr\xE8me br\xFBl\xE9e "
                              "pr\xE8s du th\xE9\xE2tre.\r\n";
    WriteFile(Path("latin.txt"), latin);
    Window w({QString::fromStdString(Path("latin.txt"))});
    ASSERT_NE(w.window->FileFormat, nullptr);
    EXPECT_EQ(w.window->FileFormat->EncodingField->text(), QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(w.window->FileFormat->BomField->text(), QStringLiteral("no BOM"));
    EXPECT_EQ(w.window->FileFormat->LineEndingField->text(), QStringLiteral("CR LF"));
    EXPECT_EQ(w.Edit().TextView().Get(0).substr(0, 8), "Le caf\xC3\xA9");

    w.window->ConvertLineEndings(TSynLineEnding::Lf);
    EXPECT_EQ(w.window->FileFormat->LineEndingField->text(), QStringLiteral("LF"));
    EXPECT_TRUE(w.Edit().Modified());
    w.window->btnUndoClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.window->FileFormat->LineEndingField->text(), QStringLiteral("CR LF"));
    w.window->btnSaveClick();
    EXPECT_EQ(ReadFile(Path("latin.txt")), latin);

    // Saved as UTF-16 with its mark, then read back the same.
    w.window->SaveAsEncoding("UTF-16LE", true);
    EXPECT_EQ(w.window->FileFormat->EncodingField->text(), QStringLiteral("UTF-16LE"));
    EXPECT_EQ(w.window->FileFormat->BomField->text(), QStringLiteral("BOM"));
    EXPECT_EQ(ReadFile(Path("latin.txt")).substr(0, 4), std::string("\xFF\xFE"
                                                                    "L\0",
                                                                    4));
    w.window->ReopenAs("ISO-8859-1");
    EXPECT_EQ(w.window->FileFormat->EncodingField->text(), QStringLiteral("ISO-8859-1"));
    // A character the encoding cannot hold: refused, named by its line, the file unchanged.
    const std::string wide = ReadFile(Path("latin.txt"));
    w.window->ReopenAs("UTF-16LE");
    w.Edit().TextBuffer().InsertText(1, 2, "\xE2\x82\xAC"); // the euro sign
    w.window->SaveAsEncoding("ISO-8859-1", false);
    ASSERT_FALSE(w.dialogs->errors.empty());
    EXPECT_NE(w.dialogs->errors.back().find("line 2"), std::string::npos)
        << w.dialogs->errors.back();
    EXPECT_EQ(ReadFile(Path("latin.txt")), wide);
    EXPECT_EQ(w.window->FileFormat->EncodingField->text(), QStringLiteral("UTF-16LE"));
}

TEST_F(FileCommands, DroppedFilesOpenAsTabsWithoutAQuestion) {
    WriteFile(Path("a.txt"), "dropped a\n");
    WriteFile(Path("b.txt"), "dropped b\n");
    Window w;
    w.Type("unsaved");
    auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        // Straight to the window's handlers: without a drag in progress the application does
        // not deliver drop events.
        QObject* target = w.window.get();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        target->event(&enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        target->event(&event);
        QCoreApplication::processEvents();
    };
    const QUrl a = QUrl::fromLocalFile(QString::fromStdString(Path("a.txt")));
    const QUrl b = QUrl::fromLocalFile(QString::fromStdString(Path("b.txt")));
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    drop({a, b});
    EXPECT_TRUE(w.dialogs->questions.empty());
    ASSERT_EQ(w.window->DocumentCount(), 3);
    EXPECT_EQ(w.window->Document(0).Edit().Text(), "unsaved\n"); // kept in its tab, unsaved
    EXPECT_TRUE(w.window->Document(0).Edit().Modified());
    EXPECT_EQ(w.window->Document(1).FileName(), Path("a.txt"));
    EXPECT_EQ(w.window->Document(1).Edit().Text(), "dropped a\n");
    // The last one dropped is current.
    EXPECT_EQ(w.window->CurrentFileName(), Path("b.txt"));
    EXPECT_EQ(w.Edit().Text(), "dropped b\n");
    EXPECT_FALSE(w.Edit().Modified());
    // A file dropped again switches to its tab.
    drop({a});
    EXPECT_EQ(w.window->DocumentCount(), 3);
    EXPECT_EQ(w.window->CurrentFileName(), Path("a.txt"));
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);
}

TEST_F(FileCommands, LineEndingFieldFollowsEditsUndoAndRedo) {
    WriteFile(Path("mixed.txt"), "a\r\nb\nc\r\n");
    Window w({QString::fromStdString(Path("mixed.txt"))});
    const auto field = [&] {
        QCoreApplication::processEvents();
        return w.window->FileFormat->LineEndingField->text().toStdString();
    };
    EXPECT_EQ(field(), "CR LF (mixed)");
    w.Edit().ExecuteCommand(ecDown, {});
    w.Edit().ExecuteCommand(ecLineEnd, {});
    w.Edit().ExecuteCommand(ecDeleteChar, {}); // joins "b" with "c": the LF goes
    EXPECT_EQ(field(), "CR LF");
    w.window->btnUndoClick();
    EXPECT_EQ(field(), "CR LF (mixed)");
    w.window->btnRedoClick();
    EXPECT_EQ(field(), "CR LF");
    w.window->btnSaveClick();
    EXPECT_EQ(ReadFile(Path("mixed.txt")), "a\r\nbc\r\n");
}

// Open loads into the current text only while it is empty, unchanged and never saved; else the
// file gets a tab of its own. Nothing is asked and no text is lost either way.
TEST_F(FileCommands, OpenFillsAnEmptyTextElseOpensATabAndCancelKeepsEverything) {
    WriteFile(Path("a.txt"), "from file\n");
    WriteFile(Path("b.txt"), "b\n");
    Window w;
    w.dialogs->openNames.push_back(Path("a.txt"));
    w.window->btnOpenClick();
    EXPECT_TRUE(w.dialogs->questions.empty());
    EXPECT_EQ(w.window->DocumentCount(), 1); // the empty text took it
    EXPECT_EQ(w.Edit().Text(), "from file\n");
    EXPECT_FALSE(w.window->DocumentTabs->isVisibleTo(w.window.get()));

    w.Type("x");
    w.window->btnOpenClick(); // the file dialog is cancelled
    EXPECT_TRUE(w.dialogs->questions.empty());
    EXPECT_EQ(w.window->DocumentCount(), 1);
    EXPECT_EQ(w.Edit().Text(), "xfrom file\n");
    EXPECT_TRUE(w.Edit().Modified()); // so Exit still asks

    w.dialogs->openNames.push_back(Path("no-such-file"));
    w.window->btnOpenClick(); // a failed load leaves every text, flag and name as they were
    EXPECT_EQ(w.dialogs->errors.size(), 1u);
    EXPECT_EQ(w.window->DocumentCount(), 1);
    EXPECT_EQ(w.Edit().Text(), "xfrom file\n");
    EXPECT_TRUE(w.Edit().Modified());
    EXPECT_EQ(w.window->CurrentFileName(), Path("a.txt"));

    w.dialogs->openNames.push_back(Path("b.txt"));
    w.window->btnOpenClick(); // a text that holds a file: a new tab
    ASSERT_EQ(w.window->DocumentCount(), 2);
    EXPECT_TRUE(w.window->DocumentTabs->isVisibleTo(w.window.get()));
    EXPECT_EQ(w.Edit().Text(), "b\n");
    EXPECT_EQ(w.window->Document(0).Edit().Text(), "xfrom file\n");
    EXPECT_TRUE(w.window->Document(0).Edit().Modified());
    EXPECT_TRUE(w.dialogs->questions.empty());
}

TEST_F(FileCommands, SaveWithoutNameIsSaveAsAndSaveAfterOpenNeedsNoDialog) {
    Window w;
    w.Type("int a;");
    w.dialogs->saveNames.push_back(Path("new.cpp"));
    w.window->btnSaveClick();
    EXPECT_EQ(w.dialogs->saveDialogs, 1);
    EXPECT_EQ(ReadFile(Path("new.cpp")), "int a;\n");
    EXPECT_EQ(w.window->CurrentFileName(), Path("new.cpp"));
    EXPECT_NE(w.Edit().Highlighter(), nullptr);
    EXPECT_FALSE(w.Edit().Modified()); // the file holds the text: nothing is unsaved

    w.Type("b");
    w.window->btnSaveClick();
    EXPECT_EQ(w.dialogs->saveDialogs, 1);
    EXPECT_EQ(ReadFile(Path("new.cpp")), "int a;b\n");

    // A save that cannot write reports it and leaves name and old file alone.
    w.dialogs->saveNames.push_back(Path("missing-dir/x.txt"));
    w.window->btnSaveAsClick();
    EXPECT_EQ(w.dialogs->errors.size(), 1u);
    EXPECT_EQ(w.window->CurrentFileName(), Path("new.cpp"));
}

TEST_F(FileCommands, NewForgetsTheNameSoSaveAsksForOne) {
    WriteFile(Path("old.txt"), "keep me\n");
    Window w({QString::fromStdString(Path("old.txt"))});
    w.Type("x");
    w.window->btnNewClick(); // a tab of its own: no question, the old text stays in its tab
    EXPECT_TRUE(w.dialogs->questions.empty());
    ASSERT_EQ(w.window->DocumentCount(), 2);
    EXPECT_EQ(w.window->CurrentDocumentIndex(), 1);
    EXPECT_EQ(w.window->Document(0).Edit().Text(), "xkeep me\n");
    EXPECT_TRUE(w.window->Document(0).Edit().Modified());
    EXPECT_FALSE(w.Edit().Modified()); // a new, empty text has nothing unsaved
    EXPECT_EQ(w.Edit().Text(), "");
    w.window->btnSaveClick(); // asks for a name; cancelled
    EXPECT_EQ(w.dialogs->saveDialogs, 1);
    EXPECT_EQ(ReadFile(Path("old.txt")), "keep me\n");
}

TEST_F(FileCommands, ExitAndCloseWithCancelKeepTheWindow) {
    Window w;
    w.window->show();
    w.Type("x");
    w.dialogs->confirms = {false, false};
    w.window->btnExitClick();
    EXPECT_FALSE(w.window->close());
    EXPECT_TRUE(w.window->isVisible());
    EXPECT_EQ(w.dialogs->questions, (std::vector<std::string>{kExitQuestion, kCloseQuestion}));
    w.dialogs->confirms = {true};
    w.window->btnExitClick(); // OK: the window closes without asking again
    EXPECT_FALSE(w.window->isVisible());
    EXPECT_EQ(w.dialogs->questions.size(), 3u);
}

// After a successful save nothing is unsaved, so no command asks; the next edit asks again,
// naming the file.
TEST_F(FileCommands, NoQuestionAfterASaveAndTheQuestionNamesTheFile) {
    Window w;
    w.window->show();
    w.Type("x");
    w.dialogs->saveNames.push_back(Path("named.txt"));
    w.window->btnSaveAsClick();
    EXPECT_FALSE(w.Edit().Modified());
    w.dialogs->openNames.push_back(std::nullopt);
    w.window->btnOpenClick();
    EXPECT_TRUE(w.dialogs->questions.empty());
    w.Type("y");
    w.window->btnSaveClick();
    EXPECT_EQ(ReadFile(Path("named.txt")), "xy\n");
    // A new text has nothing unsaved either.
    w.window->btnNewClick();
    EXPECT_FALSE(w.Edit().Modified());
    w.window->btnExitClick();
    EXPECT_TRUE(w.dialogs->questions.empty());
    EXPECT_FALSE(w.window->isVisible());
    EXPECT_EQ(TQuillet::SaveChangesQuestion(Path("named.txt"), "exiting"),
              "Save the changes to \"named.txt\" before exiting?");
}

// Save / Don't Save / Cancel on every command that would lose the text; a Save that fails or
// whose dialog is cancelled cancels the command too.
// Closing a tab (the only one, or one of two), exiting and closing the window ask about the
// current text; New and Open never do, they open a tab of their own.
TEST_F(FileCommands, SaveDontSaveAndCancelOnCloseTabExitAndClose) {
    enum Command { kNew, kOpen, kExit, kClose };
    struct Case {
        Command command;
        TSaveChangesAnswer answer;
        const char* saveTo; // where the save dialog points (none: the file is named already)
        bool proceeds;
        bool fileHoldsEdit;
    };
    const Case cases[] = {
        {kNew, TSaveChangesAnswer::Cancel, nullptr, false, false},
        {kNew, TSaveChangesAnswer::DontSave, nullptr, true, false},
        {kNew, TSaveChangesAnswer::Save, nullptr, true, true},
        {kOpen, TSaveChangesAnswer::Cancel, nullptr, false, false},
        {kOpen, TSaveChangesAnswer::DontSave, nullptr, true, false},
        {kOpen, TSaveChangesAnswer::Save, nullptr, true, true},
        {kExit, TSaveChangesAnswer::Cancel, nullptr, false, false},
        {kExit, TSaveChangesAnswer::DontSave, nullptr, true, false},
        {kExit, TSaveChangesAnswer::Save, nullptr, true, true},
        {kClose, TSaveChangesAnswer::Cancel, nullptr, false, false},
        {kClose, TSaveChangesAnswer::DontSave, nullptr, true, false},
        {kClose, TSaveChangesAnswer::Save, nullptr, true, true},
        // A never-saved text: Save asks for a name; cancelling it or failing to write cancels.
        {kNew, TSaveChangesAnswer::Save, "", false, false},
        {kExit, TSaveChangesAnswer::Save, "", false, false},
        {kClose, TSaveChangesAnswer::Save, "missing-dir/x.txt", false, false},
        {kOpen, TSaveChangesAnswer::Save, "missing-dir/x.txt", false, false},
        {kExit, TSaveChangesAnswer::Save, "fresh.txt", true, true},
    };
    WriteFile(Path("other.txt"), "other\n");
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        WriteFile(Path("doc.txt"), "doc\n");
        std::remove(Path("fresh.txt").c_str());
        const bool named = c.saveTo == nullptr;
        Window w = named ? Window({QString::fromStdString(Path("doc.txt"))}) : Window();
        w.window->show();
        w.Type("E");
        const std::string edited = w.Edit().Text();
        w.dialogs->saveAnswers = {c.answer};
        if (!named) {
            if (*c.saveTo)
                w.dialogs->saveNames.push_back(Path(c.saveTo));
            else
                w.dialogs->saveNames.push_back(std::nullopt);
        }
        w.dialogs->openNames.push_back(Path("other.txt"));
        switch (c.command) {
        case kNew: // the only tab closed: an empty one takes its place
            w.window->MenuCloseDocument->trigger();
            break;
        case kOpen: // beside another tab, which becomes current when this one goes
            w.window->btnOpenClick();
            EXPECT_EQ(w.window->DocumentCount(), 2);
            EXPECT_TRUE(w.dialogs->questions.empty());
            w.window->SetCurrentDocument(0);
            w.window->MenuCloseDocument->trigger();
            break;
        case kExit:
            w.window->btnExitClick();
            break;
        case kClose:
            w.window->close();
            break;
        }
        EXPECT_EQ(w.dialogs->questions.size(), 1u);
        if (named) {
            EXPECT_EQ(ReadFile(Path("doc.txt")), c.fileHoldsEdit ? edited : "doc\n");
        } else if (std::string(c.saveTo) == "fresh.txt") {
            EXPECT_EQ(ReadFile(Path("fresh.txt")), edited);
        }
        if (!c.proceeds) {
            // Everything kept: the text, its modified state, the window.
            EXPECT_EQ(w.Edit().Text(), edited);
            EXPECT_TRUE(w.Edit().Modified());
            EXPECT_TRUE(w.window->isVisible());
            continue;
        }
        if (c.command == kExit || c.command == kClose) {
            EXPECT_FALSE(w.window->isVisible());
        }
        if (c.command == kOpen) {
            EXPECT_EQ(w.Edit().Text(), "other\n");
        }
        if (c.command == kNew) {
            EXPECT_EQ(w.Edit().Text(), "");
        }
    }
}

// Save As starts at the current file and Ctrl+Shift+S opens it.
TEST_F(FileCommands, SaveAsStartsAtTheCurrentFile) {
    WriteFile(Path("doc.txt"), "doc\n");
    Window w({QString::fromStdString(Path("doc.txt"))});
    EXPECT_EQ(w.window->MenuItem17->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    w.window->MenuItem17->trigger();
    Window fresh;
    fresh.window->btnSaveAsClick();
    EXPECT_EQ(w.dialogs->savedSuggestions, std::vector<std::string>{Path("doc.txt")});
    EXPECT_EQ(fresh.dialogs->savedSuggestions, std::vector<std::string>{""});
}

// Errors that reach the event boundary, recorded while a test runs.
struct TRecordedEventErrors {
    std::vector<std::string> messages;
    // Installs the recorder while initialising the member and keeps the reporter it replaced.
    // messages must be declared first, as the lambda writes to it. The lambda holds this, so the
    // object must stay where it is while installed.
    TEventErrorReporter previous =
        SetEventErrorReporter([this](const std::string& message) { messages.push_back(message); });
    // Puts the old reporter back, since the recorder would otherwise be called after the object is
    // gone.
    ~TRecordedEventErrors() { SetEventErrorReporter(previous); }
};

// Sends press and release synchronously, so the effect can be checked as soon as it returns. The
// text argument is what a typed character inserts; the key code serves for shortcuts.
void SendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
}

// New twice, select-all after New, New after opening an empty file: a text without lines.
TEST_F(FileCommands, NewOnAnEmptyTextAndSelectAllAfterItWork) {
    TRecordedEventErrors eventErrors;
    WriteFile(Path("empty.txt"), "");
    Window w;
    w.Type("abc");
    w.dialogs->confirms = {true};
    w.window->MenuItem12->trigger();
    w.window->MenuItem12->trigger();
    // Ctrl+A carries the control character 1 as its text. It must select, on a text with no lines,
    // and not be inserted.
    SendKey(w.window->Editor, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    w.dialogs->openNames.push_back(Path("empty.txt"));
    w.window->btnOpen->click();
    // No lines at all, which differs from one empty line: code that assumes a first line would
    // fail from here on.
    EXPECT_EQ(w.Edit().LineCount(), 0);
    w.window->btnNew->click();
    SendKey(w.window->Editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    // Typing creates the missing line.
    EXPECT_EQ(w.Edit().Text(), "x\n");
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(w.dialogs->errors.empty()) << w.dialogs->errors.front();
    EXPECT_TRUE(eventErrors.messages.empty()) << eventErrors.messages.front();
}

// An error in a command handler is shown and the window goes on; so is one in a file command.
TEST_F(FileCommands, ErrorsInHandlersAreShownAndTheWindowGoesOn) {
    TRecordedEventErrors eventErrors;
    Window w;
    w.Type("kept");
    w.Edit().OnProcessCommand = [](TCustomSynEdit&, TSynEditorCommand& command, std::string&,
                                   void*) {
        if (command == ecChar) throw ESynError("command hook failed");
    };
    SendKey(w.window->Editor, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
    EXPECT_EQ(eventErrors.messages, std::vector<std::string>{"command hook failed"});
    EXPECT_EQ(w.Edit().Text(), "kept\n");
    w.Edit().OnProcessCommand = nullptr;

    // A part following the documents fails while New runs.
    const QMetaObject::Connection failing =
        QObject::connect(w.window.get(), &TQuillet::DocumentOpened,
                         [](TSynEdit&, const std::string&) { throw ESynError("listener failed"); });
    w.window->btnNew->click();
    QObject::disconnect(failing);
    EXPECT_EQ(w.dialogs->errors, std::vector<std::string>{"listener failed"});
    SendKey(w.window->Editor, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    EXPECT_EQ(w.Edit().Text(), "z\n");
}

// The editor has the keyboard focus when the window opens and after every file command, so a key
// typed then lands in the text, not in a box of the tool bar.
TEST_F(FileCommands, TheEditorHasTheFocusAtStartAndAfterFileCommands) {
    WriteFile(Path("a.txt"), "file\n");
    Window w;
    w.window->show();
    QApplication::setActiveWindow(w.window.get());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.window->Editor);

    auto typeIntoFocus = [](const QString& text) {
        SendKey(QApplication::focusWidget(), Qt::Key_unknown, Qt::NoModifier, text);
    };
    const std::vector<std::function<void()>> commands = {
        [&] { w.window->btnNew->click(); },
        [&] {
            w.dialogs->openNames.push_back(Path("a.txt"));
            w.window->btnOpen->click();
        },
        [&] { w.window->btnOpen->click(); }, // cancelled
        [&] {
            w.dialogs->saveNames.push_back(Path("b.txt"));
            w.window->MenuItem17->trigger();
        },
        [&] { w.window->MenuItem16->trigger(); },
        [&] { w.window->MenuItem12->trigger(); },
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        w.window->editExt->setFocus();
        w.dialogs->confirms = {true};
        commands[i]();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w.window->Editor) << i;
        const std::string before = w.Edit().Text();
        typeIntoFocus(QStringLiteral("q"));
        EXPECT_NE(w.Edit().Text(), before) << i;
        EXPECT_TRUE(w.window->editExt->text().isEmpty() ||
                    w.window->editExt->text() == QStringLiteral(".txt"))
            << i;
    }
}

TEST_F(FileCommands, CancelledLoadKeepsTheOldTextAndName) {
    WriteFile(Path("a.txt"), "old\n");
    WriteFile(Path("b.txt"), "new\n");
    Window w({QString::fromStdString(Path("a.txt"))});
    // Cancels at the first report.
    w.dialogs->progress = [](std::int64_t, std::int64_t) { return false; };
    w.dialogs->openNames.push_back(Path("b.txt"));
    w.window->btnOpenClick();
    EXPECT_EQ(w.Edit().Text(), "old\n");
    EXPECT_EQ(w.window->CurrentFileName(), Path("a.txt"));
    // Cancelling is the user's choice, not a failure, so nothing is reported.
    EXPECT_TRUE(w.dialogs->errors.empty());
}

// A file name that is not UTF-8 is kept as bytes: from the command line, and from a dialog,
// which can only give it back as text.
TEST_F(FileCommands, FileNamesThatAreNotUtf8AreKeptAsBytes) {
    // Neither byte is valid UTF-8 where it stands, so a conversion to text and back that replaced
    // bad bytes would yield another name.
    const std::string path = Path("caf\xe9 \xff.txt");
    WriteFile(path, "bytes\n");
    Window w(std::vector<std::string>{path});
    EXPECT_TRUE(w.dialogs->errors.empty()) << w.dialogs->errors.front();
    EXPECT_EQ(w.Edit().Text(), "bytes\n");
    EXPECT_EQ(w.window->CurrentFileName(), path);

    const QString shown = DisplayPath(path);
    // The displayed form must lead back to the same bytes, because the dialog returns only that
    // form.
    EXPECT_EQ(PathFromDisplay(shown), path);
    EXPECT_EQ(PathFromDisplay(DisplayPath(Path("plain.txt"))), Path("plain.txt"));
}

// A load shows a dialog with Cancel once it has taken half a second; Cancel stops it.
TEST(LoadProgress, DialogAfterHalfASecondAndCancelStops) {
    QWidget parent;
    TQtDialogs dialogs(&parent);
    const std::unique_ptr<TLoadProgress> progress = dialogs.StartLoadProgress("/some/file.txt");
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->Update(1, 100));
    // Update goes on without a dialog while the half second has not passed, so short loads do not
    // flash one.
    EXPECT_EQ(parent.findChild<QProgressDialog*>(QStringLiteral("LoadProgress")), nullptr);
    // Sleeping runs no event loop, so the dialog found below comes from the Update that follows,
    // not from a timer.
    QThread::msleep(550);
    EXPECT_TRUE(progress->Update(50, 100));
    auto* dialog = parent.findChild<QProgressDialog*>(QStringLiteral("LoadProgress"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Loading /some/file.txt"));
    // Half done, 50 of 100, shows as 500: progress is scaled to thousandths, not given in the
    // caller's units.
    EXPECT_EQ(dialog->value(), 500);
    dialog->cancel();
    // The next Update reports the cancel by returning false, which tells the loader to stop.
    EXPECT_FALSE(progress->Update(60, 100));
}

// Names that Qt would take as its own options are files: Qt never sees the command line.
TEST(CommandLine, NamesLikeQtOptionsAreFilesAndHelpIsAsked) {
    struct Case {
        std::vector<std::string> args;
        bool help;
        std::vector<std::string> files;
    } cases[] = {
        {{"quillet", "notes.txt"}, false, {"notes.txt"}},
        {{"quillet", "-reverse"}, false, {"-reverse"}},
        {{"quillet", "-style", "fusion"}, false, {"-style", "fusion"}},
        {{"quillet", "-platform", "offscreen"}, false, {"-platform", "offscreen"}},
        {{"quillet", "-qwindowgeometry", "10x10", "-session", "s"},
         false,
         {"-qwindowgeometry", "10x10", "-session", "s"}},
        {{"quillet", "--", "-reverse"}, false, {"-reverse"}},
        {{"quillet", "-style", "fusion", "--", "--help", "x"},
         false,
         {"-style", "fusion", "--help", "x"}},
        {{"quillet", "--help"}, true, {}},
        {{"quillet", "-"}, false, {"-"}},
    };
    for (Case& c : cases) {
        const ParsedCommandLine parsed = test::SplitWords(c.args);
        EXPECT_EQ(parsed.help, c.help) << c.args.back();
        EXPECT_EQ(parsed.files, c.files) << c.args.back();
        EXPECT_EQ(parsed.unknown, "") << c.args.back();
    }
}

// Memory running out after the read (here in the highlighter's first scan) is reported as such,
// and the tab made for the file goes rather than keeping a text half set up.
TEST_F(FileCommands, RunningOutOfMemoryAfterTheReadIsReportedAndTheTabMadeForItGoes) {
    WriteFile(Path("big.cpp"), "int main() {}\n");
    WriteFile(Path("a.txt"), "kept\n");
    Window w({QString::fromStdString(Path("a.txt"))});
    w.window->show(); // with a window the new highlighter scans at once
    int owner = 0;
    bool fail = true;
    TSynEdit* failing = nullptr;
    const TSynEdit* const first = &w.Edit();
    // The file opens in a tab of its own, shown before the read.
    const QMetaObject::Connection watching =
        QObject::connect(w.window->EditorStack, &QStackedWidget::currentChanged, [&](int) {
            TSynEdit& edit = w.Edit();
            if (failing || &edit == first) return;
            failing = &edit;
            edit.TextBuffer().Subscribe(TSynNotifyKind::HighlightChanged, &owner,
                                        TLineRangeHandler([&fail](TSynEditStrings*, int, int) {
                                            if (fail) throw std::bad_alloc();
                                        }));
        });
    w.dialogs->openNames.push_back(Path("big.cpp"));
    EXPECT_NO_THROW(w.window->btnOpenClick());
    QObject::disconnect(watching);
    fail = false;
    ASSERT_NE(failing, nullptr);
    ASSERT_EQ(w.dialogs->errors.size(), 1u);
    EXPECT_EQ(w.dialogs->errors[0], "Not enough memory to open \"" + Path("big.cpp") + "\"");
    // The tab made for it is gone again; the text that was there is as it was.
    EXPECT_EQ(w.window->DocumentCount(), 1);
    EXPECT_EQ(w.window->CurrentFileName(), Path("a.txt"));
    EXPECT_EQ(w.Edit().Text(), "kept\n");
    EXPECT_FALSE(w.Edit().Modified());
}

} // namespace
} // namespace quillet
