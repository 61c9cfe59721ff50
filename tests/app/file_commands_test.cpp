// The file commands with scripted answers: questions, dialogs, failures that lose nothing.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>

#include <deque>
#include <fstream>
#include <sstream>

#include "app/editor_unit.h"
#include "editor/SynEdit.h"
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

} // namespace
} // namespace quillet
