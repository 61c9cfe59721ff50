// Files opened or named in the window are recognised by name and first line: the right
// highlighter is attached and the extension box shows the extension that selects it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>

#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/editor_unit.h"
#include "editor/SynEdit.h"
#include "highlight/SynLanguageRecognition.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

struct TNamedDialogs final : TQuilletDialogs {
    std::deque<std::string> openNames, saveNames;
    std::vector<std::string> errors;
    bool Confirm(const std::string&) override { return true; }
    std::optional<std::string> OpenFileName() override { return Take(openNames); }
    std::optional<std::string> SaveFileName() override { return Take(saveNames); }
    void ShowError(const std::string& message) override { errors.push_back(message); }
    static std::optional<std::string> Take(std::deque<std::string>& names) {
        if (names.empty()) return std::nullopt;
        std::string name = names.front();
        names.pop_front();
        return name;
    }
};

class LanguageRecognitionWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        auto dialogs = std::make_unique<TNamedDialogs>();
        dialogs_ = dialogs.get();
        window_ =
            std::make_unique<TQuillet>(std::vector<std::string>{}, nullptr, std::move(dialogs));
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder_.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    void Open(const std::string& path) {
        dialogs_->openNames.push_back(path);
        window_->btnOpenClick();
        ASSERT_EQ(window_->CurrentFileName(), path);
    }

    [[nodiscard]] TSynCustomHighlighter* Attached() const {
        return window_->SynEdit().Highlighter();
    }
    [[nodiscard]] std::string Box() const { return window_->editExt->text().toStdString(); }

    QTemporaryDir folder_;
    TNamedDialogs* dialogs_ = nullptr;
    std::unique_ptr<TQuillet> window_;
};

TEST_F(LanguageRecognitionWindow, OpenedFilesAttachTheirHighlighterAndFillTheBox) {
    struct TCase {
        const char* name;
        const char* text;
        const char* language;
        const char* box;
    };
    const TCase cases[] = {
        {"Makefile", "all:\n\tcc -o a a.c\n", "mk", ".mk"},
        {"FOO.PY", "print(1)\n", "python", ".py"},
        {"run", "#!/bin/sh\necho hi\n", "sh", ".sh"},
        {"page.htm", "<p>hello</p>\n", "html", ".html"},
        {"CMakeLists.txt", "project(a)\n", "cmake", ".cmake"},
        {"tool", "#!/usr/bin/env -S python3 -u\r\nprint(2)\r\n", "python", ".py"},
        {"feed", "<?xml version=\"1.0\"?>\n<a/>\n", "xml", ".xml"},
        // The box's own extensions show as they are.
        {"x.cpp", "int a;\n", "cpp", ".cpp"},
        {"t.sh", "#!/usr/bin/perl\n", "sh", ".sh"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Write(c.name, c.text));
        EXPECT_EQ(Attached(), window_->LanguageHighlighter(c.language));
        EXPECT_EQ(Box(), c.box);
    }
    EXPECT_TRUE(dialogs_->errors.empty());
}

// What nothing recognises keeps the attached highlighter and shows its own extension, as always:
// here the language chosen in an empty text that the file is opened into. A file opened in a tab
// of its own has none.
TEST_F(LanguageRecognitionWindow, UnrecognisedFilesKeepTheHighlighter) {
    const std::pair<const char*, const char*> files[] = {{"notes.txt", ".txt"}, {"README", ""}};
    for (const auto& [name, box] : files) {
        SCOPED_TRACE(name);
        window_->editExt->setText(QStringLiteral(".cpp"));
        ASSERT_EQ(Attached(), window_->LanguageHighlighter("cpp"));
        Open(Write(name, "read me\n"));
        EXPECT_EQ(window_->DocumentCount(), 1);
        EXPECT_EQ(Attached(), window_->LanguageHighlighter("cpp"));
        EXPECT_EQ(Box(), box);
        // Closed, it leaves an empty text for the next file.
        window_->CloseDocument(0);
    }
    Open(Write("x.cpp", "int a;\n"));
    Open(Write("notes2.txt", "# a heading\n"));
    EXPECT_EQ(window_->DocumentCount(), 2);
    EXPECT_EQ(Attached(), nullptr);
    EXPECT_EQ(Box(), ".txt");
}

// Typing into the box still selects by the table's extensions only, byte for byte.
TEST_F(LanguageRecognitionWindow, TheBoxKeepsItsOwnExtensions) {
    Open(Write("a.sql", "select 1;\n"));
    for (const char* typed : {".htm", ".PY", ".cc", ".bashrc"}) {
        window_->editExt->setText(QString::fromUtf8(typed));
        EXPECT_EQ(Attached(), window_->LanguageHighlighter("sql")) << typed;
    }
    window_->editExt->setText(QStringLiteral(".py"));
    EXPECT_EQ(Attached(), window_->LanguageHighlighter("python"));
}

// A text saved under a new name is recognised by that name, or by its own first line.
TEST_F(LanguageRecognitionWindow, SaveAsRecognisesTheNewName) {
    Open(Write("a.sql", "#!/bin/bash\necho hi\n"));
    EXPECT_EQ(Attached(), window_->LanguageHighlighter("sql"));
    dialogs_->saveNames.push_back(folder_.path().toStdString() + "/deploy");
    window_->btnSaveAsClick();
    EXPECT_EQ(Attached(), window_->LanguageHighlighter("sh"));
    EXPECT_EQ(Box(), ".sh");
    dialogs_->saveNames.push_back(folder_.path().toStdString() + "/GNUmakefile");
    window_->btnSaveAsClick();
    EXPECT_EQ(Attached(), window_->LanguageHighlighter("mk"));
    EXPECT_EQ(Box(), ".mk");
}

// A name given at start for a file that does not exist yet is recognised too.
TEST(LanguageRecognitionStart, ANewFileNamedAtStart) {
    QTemporaryDir folder;
    TQuillet window({folder.path().toStdString() + "/Dockerfile"});
    EXPECT_EQ(window.SynEdit().Highlighter(), window.LanguageHighlighter("sh"));
    EXPECT_EQ(window.editExt->text().toStdString(), ".sh");
}

TEST(LanguageRecognitionStart, TheWindowsExtensionIsTheRecognisersOwn) {
    for (const char* path :
         {"/home/u/my.dir/readme", "/home/u/.bashrc", "a.tar.gz", "c:\\x.y\\z", "a.", ""})
        EXPECT_EQ(TQuillet::ExtractFileExt(path), ExtensionOfPath(path)) << path;
}

} // namespace
} // namespace quillet
