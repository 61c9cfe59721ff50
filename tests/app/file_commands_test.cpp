// The file commands with scripted answers: questions, dialogs, failures that lose nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <functional>

#include <deque>
#include <fstream>
#include <sstream>

#include "app/application.h"
#include "app/editor_unit.h"
#include "editor/SynEdit.h"
#include "platform/qt/eventguard.h"
#include "platform/qt/hostwidget.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterPas.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// Answers from a script, and a record of every question and error shown.
struct TScriptedDialogs final : TQuilletDialogs {
    std::deque<bool> confirms;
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
    void ShowError(const std::string& message) override { errors.push_back(message); }

    // Answers the progress of loads when set; false cancels.
    std::function<bool(std::int64_t, std::int64_t)> progress;
    struct TProgress final : TLoadProgress {
        std::function<bool(std::int64_t, std::int64_t)> answer;
        bool Update(std::int64_t done, std::int64_t total) override { return answer(done, total); }
    };
    std::unique_ptr<TLoadProgress> StartLoadProgress(const std::string&) override {
        if (!progress) return nullptr;
        auto p = std::make_unique<TProgress>();
        p->answer = progress;
        return p;
    }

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
        for (char c : s) Edit().ExecuteCommand(ecChar, std::string(1, c));
    }
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

const char* const kOpenQuestion = "Are you sure you want to load another file?  You will lose any unsaved work.";
const char* const kExitQuestion = "Are you sure you want to exit?  You will lose any unsaved work.";

class FileCommands : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    std::string Path(const char* name) const { return (dir_.path() + "/" + name).toStdString(); }
};

TEST_F(FileCommands, CommandLineFileChoosesTheHighlighterByExactExtension) {
    struct Case {
        const char* name;
        bool cpp;
        const char* ext;
    } cases[] = {{"notes", false, ""}, {"script.PY", false, ".PY"}, {"main.cpp", true, ".cpp"}, {".bashrc", false, ".bashrc"}};
    for (const Case& c : cases) {
        WriteFile(Path(c.name), "int x;\r\nsecond\n");
        Window w({QString::fromStdString(Path(c.name)), QStringLiteral("ignored.cpp")});
        EXPECT_EQ(w.Edit().TextView().Get(1), "second") << c.name;
        EXPECT_EQ(w.Edit().Highlighter() != nullptr, c.cpp) << c.name;
        EXPECT_EQ(w.window->editExt->text().toStdString(), c.ext) << c.name;
        EXPECT_EQ(w.window->CurrentFileName(), Path(c.name));
        EXPECT_FALSE(w.Edit().Modified());
    }
    EXPECT_EQ(TQuillet::ExtractFileExt("/home/u/my.dir/readme"), "");
}

TEST_F(FileCommands, PascalFilesGetThePascalHighlighter) {
    for (const char* name : {"unit1.pas", "prog.pp", "UNIT2.PAS"}) {
        WriteFile(Path(name), "begin\nend.\n");
        Window w({QString::fromStdString(Path(name))});
        const bool pascal = std::string(name) != "UNIT2.PAS";
        EXPECT_EQ(w.Edit().Highlighter(),
                  pascal ? static_cast<TSynCustomHighlighter*>(w.window->SynFreePascalSyn1.get())
                         : nullptr)
            << name;
    }
}

TEST_F(FileCommands, UnreadableCommandLineFileIsReportedAndLosesNothing) {
    Window w({QString::fromStdString(Path("missing.cpp"))});
    ASSERT_EQ(w.dialogs->errors.size(), 1u);
    EXPECT_NE(w.dialogs->errors[0].find("missing.cpp"), std::string::npos);
    EXPECT_EQ(w.window->CurrentFileName(), "");
    EXPECT_EQ(w.Edit().Highlighter(), nullptr);
    EXPECT_EQ(w.Edit().Text(), "\n");
}

TEST_F(FileCommands, OpenAsksOnlyForModifiedTextAndCancelKeepsItModified) {
    WriteFile(Path("a.txt"), "from file\n");
    Window w;
    w.dialogs->openNames.push_back(Path("a.txt"));
    w.window->btnOpenClick();
    EXPECT_TRUE(w.dialogs->questions.empty()); // unmodified: straight to the dialog
    EXPECT_EQ(w.Edit().Text(), "from file\n");

    w.Type("x");
    w.dialogs->confirms = {true};
    w.window->btnOpenClick(); // OK, then the file dialog is cancelled
    EXPECT_EQ(w.dialogs->questions, std::vector<std::string>{kOpenQuestion});
    EXPECT_EQ(w.Edit().Text(), "xfrom file\n");
    EXPECT_TRUE(w.Edit().Modified()); // so Exit still asks

    w.dialogs->confirms = {true};
    w.dialogs->openNames.push_back(Path("no-such-file"));
    w.window->btnOpenClick(); // a failed load leaves text, flag and name as they were
    EXPECT_EQ(w.dialogs->errors.size(), 1u);
    EXPECT_EQ(w.Edit().Text(), "xfrom file\n");
    EXPECT_TRUE(w.Edit().Modified());
    EXPECT_EQ(w.window->CurrentFileName(), Path("a.txt"));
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
    EXPECT_TRUE(w.Edit().Modified()); // saving does not clear the flag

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
    w.window->btnNewClick(); // unmodified: no question
    EXPECT_TRUE(w.dialogs->questions.empty());
    EXPECT_TRUE(w.Edit().Modified()); // clearing a text with characters is an edit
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
    EXPECT_EQ(w.dialogs->questions, (std::vector<std::string>{kExitQuestion, kExitQuestion}));
    w.dialogs->confirms = {true};
    w.window->btnExitClick(); // OK: the window closes without asking again
    EXPECT_FALSE(w.window->isVisible());
    EXPECT_EQ(w.dialogs->questions.size(), 3u);
}

// Errors that reach the event boundary, recorded while a test runs.
struct TRecordedEventErrors {
    std::vector<std::string> messages;
    TEventErrorReporter previous =
        SetEventErrorReporter([this](const std::string& message) { messages.push_back(message); });
    ~TRecordedEventErrors() { SetEventErrorReporter(previous); }
};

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
    SendKey(w.window->Editor, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    w.dialogs->openNames.push_back(Path("empty.txt"));
    w.window->btnOpen->click();
    EXPECT_EQ(w.Edit().LineCount(), 0);
    w.window->btnNew->click();
    SendKey(w.window->Editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(w.Edit().Text(), "x\n");
    EXPECT_TRUE(w.dialogs->errors.empty()) << w.dialogs->errors.front();
    EXPECT_TRUE(eventErrors.messages.empty()) << eventErrors.messages.front();
}

// An error in a command handler is shown and the window goes on; so is one in a file command.
TEST_F(FileCommands, ErrorsInHandlersAreShownAndTheWindowGoesOn) {
    TRecordedEventErrors eventErrors;
    Window w;
    w.Type("kept");
    w.Edit().OnProcessCommand = [](TCustomSynEdit&, TSynEditorCommand& command, std::string&, void*) {
        if (command == ecChar) throw ESynError("command hook failed");
    };
    SendKey(w.window->Editor, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
    EXPECT_EQ(eventErrors.messages, std::vector<std::string>{"command hook failed"});
    EXPECT_EQ(w.Edit().Text(), "kept\n");
    w.Edit().OnProcessCommand = nullptr;

    int listener = 0;
    w.Edit().TextBuffer().Subscribe(TSynNotifyKind::Cleared, &listener, TSimpleHandler([](void*) {
                                        throw ESynError("listener failed");
                                    }));
    w.dialogs->confirms = {true};
    w.window->btnNew->click();
    w.Edit().TextBuffer().Unsubscribe(TSynNotifyKind::Cleared, &listener);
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
        EXPECT_TRUE(w.window->editExt->text().isEmpty() || w.window->editExt->text() == QStringLiteral(".txt")) << i;
    }
}

TEST_F(FileCommands, CancelledLoadKeepsTheOldTextAndName) {
    WriteFile(Path("a.txt"), "old\n");
    WriteFile(Path("b.txt"), "new\n");
    Window w({QString::fromStdString(Path("a.txt"))});
    w.dialogs->progress = [](std::int64_t, std::int64_t) { return false; };
    w.dialogs->openNames.push_back(Path("b.txt"));
    w.window->btnOpenClick();
    EXPECT_EQ(w.Edit().Text(), "old\n");
    EXPECT_EQ(w.window->CurrentFileName(), Path("a.txt"));
    EXPECT_TRUE(w.dialogs->errors.empty());
}

// A file name that is not UTF-8 is kept as bytes: from the command line, and from a dialog,
// which can only give it back as text.
TEST_F(FileCommands, FileNamesThatAreNotUtf8AreKeptAsBytes) {
    const std::string path = Path("caf\xe9 \xff.txt");
    WriteFile(path, "bytes\n");
    Window w(std::vector<std::string>{path});
    EXPECT_TRUE(w.dialogs->errors.empty()) << w.dialogs->errors.front();
    EXPECT_EQ(w.Edit().Text(), "bytes\n");
    EXPECT_EQ(w.window->CurrentFileName(), path);

    const QString shown = DisplayPath(path);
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
    EXPECT_EQ(parent.findChild<QProgressDialog*>(QStringLiteral("LoadProgress")), nullptr);
    QThread::msleep(550);
    EXPECT_TRUE(progress->Update(50, 100));
    auto* dialog = parent.findChild<QProgressDialog*>(QStringLiteral("LoadProgress"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Loading /some/file.txt"));
    EXPECT_EQ(dialog->value(), 500);
    dialog->cancel();
    EXPECT_FALSE(progress->Update(60, 100));
}

TEST(CommandLine, DoubleDashKeepsQtOptionsAsFileNamesAndHelpIsAsked) {
    struct Case {
        std::vector<std::string> args;
        bool help;
        int qtArgc;
        std::vector<std::string> files;
    } cases[] = {
        {{"quillet", "notes.txt"}, false, 2, {}},
        {{"quillet", "--", "-reverse"}, false, 1, {"-reverse"}},
        {{"quillet", "-style", "fusion", "--", "--help", "x"}, false, 3, {"--help", "x"}},
        {{"quillet", "--help"}, true, 2, {}},
    };
    for (Case& c : cases) {
        std::vector<char*> argv;
        for (std::string& arg : c.args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const ParsedCommandLine parsed = SplitCommandLine(int(c.args.size()), argv.data());
        EXPECT_EQ(parsed.help, c.help) << c.args.back();
        EXPECT_EQ(parsed.qtArgc, c.qtArgc) << c.args.back();
        EXPECT_EQ(parsed.files, c.files) << c.args.back();
    }
}

// Memory running out after the read (here in the highlighter's first scan, which runs outside
// the event loop for a file named on the command line) is reported as such, and the window is
// left empty and nameless rather than with a text half set up.
TEST_F(FileCommands, RunningOutOfMemoryAfterTheReadIsReportedAndLeavesAnEmptyWindow) {
    WriteFile(Path("big.cpp"), "int main() {}\n");
    WriteFile(Path("a.txt"), "kept\n");
    Window w({QString::fromStdString(Path("a.txt"))});
    w.window->show(); // with a window the new highlighter scans at once
    int owner = 0;
    bool fail = true;
    w.Edit().TextBuffer().Subscribe(TSynNotifyKind::HighlightChanged, &owner,
                                    TLineRangeHandler([&fail](TSynEditStrings*, int, int) {
                                        if (fail) throw std::bad_alloc();
                                    }));
    w.dialogs->openNames.push_back(Path("big.cpp"));
    EXPECT_NO_THROW(w.window->btnOpenClick());
    fail = false;
    ASSERT_EQ(w.dialogs->errors.size(), 1u);
    EXPECT_EQ(w.dialogs->errors[0], "Not enough memory to open \"" + Path("big.cpp") + "\"");
    EXPECT_EQ(w.window->CurrentFileName(), "");
    EXPECT_EQ(w.Edit().Highlighter(), nullptr);
    EXPECT_EQ(w.Edit().Text(), "");
    EXPECT_FALSE(w.Edit().Modified());
    w.Edit().TextBuffer().Unsubscribe(TSynNotifyKind::HighlightChanged, &owner);
}

} // namespace
} // namespace quillet
