// The language-server table in the Preferences window: it lists the stored table, each edit,
// addition and removal is stored at once and read back the same after a new start, Reset to
// defaults brings the defaults back, and a damaged stored table gives the defaults and one note.
#include "app/lsp_servers.h"
#include "app/lsp_servers_editor.h"
#include "app/lsp_session.h"
#include "app/preferences_window.h"
#include "app/settings.h"
#include "tests/support/qt_test_app.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>

#include <cstdlib>

namespace quillet {
namespace {

const TSettingKey<QString> kTable{"languageServers/table", QString()};

std::vector<std::string> Commands(const std::vector<TLspServerConfig>& table) {
    std::vector<std::string> out;
    for (const TLspServerConfig& c : table)
        out.push_back(c.command);
    return out;
}

QString Cell(const TLspServersEditor& editor, int row, int column) {
    const QTableWidgetItem* item = editor.Table->item(row, column);
    return item ? item->text() : QString();
}

TEST(LspServersEditor, EditsAreStoredAtOnceAndResetBringsTheDefaults) {
    const std::vector<TLspServerConfig> defaults = DefaultLspServers();
    {
        TPreferencesWindow window(TSettingsStore::Instance());
        TLspServersEditor& editor = *window.LanguageServers;
        ASSERT_EQ(editor.Table->rowCount(), int(defaults.size()));
        EXPECT_EQ(Cell(editor, 0, 0), "clangd");
        EXPECT_EQ(Cell(editor, 4, 1), "--stdio");
        EXPECT_EQ(Cell(editor, 4, 2), "js ts");

        editor.Table->item(0, 0)->setText("clangd-17");
        EXPECT_EQ(StoredLspServerTable().front().command, "clangd-17");

        // A new row is stored once it names a program and a language.
        editor.AddButton->click();
        const int row = editor.Table->rowCount() - 1;
        editor.Table->item(row, 0)->setText("lua-ls");
        EXPECT_EQ(StoredLspServerTable().size(), defaults.size());
        editor.Table->item(row, 1)->setText(R"(--stdio "a b" c)");
        editor.Table->item(row, 2)->setText("lua, ini");
        editor.Table->item(row, 3)->setText(".luarc.json .git");
        const std::vector<TLspServerConfig> stored = StoredLspServerTable();
        ASSERT_EQ(stored.size(), defaults.size() + 1);
        EXPECT_EQ(stored.back().arguments, (std::vector<std::string>{"--stdio", "a b", "c"}));
        EXPECT_EQ(stored.back().languages, (std::vector<std::string>{"lua", "ini"}));
        EXPECT_EQ(stored.back().rootMarkers, (std::vector<std::string>{".luarc.json", ".git"}));

        editor.Table->setCurrentCell(1, 0);
        editor.RemoveButton->click();
        EXPECT_EQ(Commands(StoredLspServerTable()),
                  (std::vector<std::string>{"clangd-17", "rust-analyzer", "gopls",
                                            "typescript-language-server", "bash-language-server",
                                            "lua-ls"}));
    }
    // A new start shows the same table, arguments quoted as they were typed.
    TSettingsStore::Reopen();
    {
        TPreferencesWindow window(TSettingsStore::Instance());
        TLspServersEditor& editor = *window.LanguageServers;
        ASSERT_EQ(editor.Table->rowCount(), int(defaults.size()));
        EXPECT_EQ(Cell(editor, 0, 0), "clangd-17");
        EXPECT_EQ(Cell(editor, 5, 1), R"(--stdio "a b" c)");
        EXPECT_EQ(Cell(editor, 5, 2), "lua ini");
        editor.ResetButton->click();
        EXPECT_EQ(Commands(StoredLspServerTable()), Commands(defaults));
        EXPECT_EQ(editor.Table->rowCount(), int(defaults.size()));
        EXPECT_EQ(Cell(editor, 0, 0), "clangd");
        EXPECT_TRUE(TSettingsStore::Instance().Get(kTable).isEmpty());
    }
}

// A document the pool is asked about; it never gets a server here.
struct TNoDocument final : TLspDocumentClient {
    std::string uri = "file:///nowhere/x.none";
    const std::string& DocumentUri() const override { return uri; }
    void ServerReady() override {}
    void ServerLost() override {}
    void Diagnostics(const lsp::TJson&) override {}
    void Note(const std::string&) override {}
};

TEST(LspServersEditor, ADamagedStoredTableGivesTheDefaultsAndOneNote) {
    TSettingsStore::Instance().Set(kTable, QStringLiteral("[{\"command\": oops"));
    std::string error;
    EXPECT_EQ(Commands(StoredLspServerTable(&error)), Commands(DefaultLspServers()));
    EXPECT_NE(error.find("the defaults are used"), std::string::npos) << error;

    // The environment's table wins (the tests rely on it); without it the stored one is read.
    const char* environment = std::getenv("QUILLET_LANGUAGE_SERVERS");
    const std::string saved = environment ? environment : "[]";
    ::unsetenv("QUILLET_LANGUAGE_SERVERS");
    TNoDocument document;
    std::string first, second;
    EXPECT_EQ(TLspServerPool::Instance().Attach(&document, "no-such-language", "/x.none", first),
              nullptr);
    EXPECT_EQ(TLspServerPool::Instance().Attach(&document, "no-such-language", "/x.none", second),
              nullptr);
    ::setenv("QUILLET_LANGUAGE_SERVERS", saved.c_str(), 1);
    EXPECT_NE(first.find("Language servers: "), std::string::npos) << first;
    EXPECT_TRUE(second.empty()) << second;

    // The window shows the defaults; an edit there stores a sound table again.
    TPreferencesWindow window(TSettingsStore::Instance());
    ASSERT_EQ(window.LanguageServers->Table->rowCount(), int(DefaultLspServers().size()));
    window.LanguageServers->Table->item(0, 1)->setText("--log=error");
    error.clear();
    EXPECT_EQ(StoredLspServerTable(&error).front().arguments,
              (std::vector<std::string>{"--log=error"}));
    EXPECT_TRUE(error.empty()) << error;
}

} // namespace
} // namespace quillet
