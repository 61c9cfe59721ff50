// The main window's languages come from the one language table: every row's extensions select its
// component, the extension table stays as the window has always had it, and the language menu
// lists the table's rows.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/editor_unit.h"
#include "app/status_bar.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterLanguages.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// The window's extension table, top to bottom: the first row holding an extension wins. The first
// sixteen rows are the table the window always had, unchanged; the languages added since follow.
struct TTableRow {
    std::vector<std::string> extensions;
    const char* language;
};
const std::vector<TTableRow> kExtensionTable = {
    {{".py"}, "python"},
    {{".c", ".h", ".cpp", ".hpp", ".cxx", ".hxx"}, "cpp"},
    {{".css"}, "css"},
    {{".html"}, "html"},
    {{".xml"}, "xml"},
    {{".bas", ".vb"}, "vb"},
    {{".sql"}, "sql"},
    {{".bat"}, "bat"},
    {{".pas", ".pp"}, "pas"},
    {{".ini"}, "ini"},
    {{".java"}, "java"},
    {{".pl", ".pm"}, "perl"},
    {{".php"}, "php"},
    {{".tex"}, "tex"},
    {{".sh"}, "sh"},
    {{".ixo"}, "ixo"},
    {{".js", ".mjs", ".cjs", ".jsx"}, "js"},
    {{".ts", ".tsx", ".mts", ".cts"}, "ts"},
    {{".json", ".jsonc", ".geojson", ".webmanifest"}, "json"},
    {{".md", ".markdown", ".mdown", ".mkd", ".mkdn"}, "md"},
    {{".yaml", ".yml"}, "yaml"},
    {{".toml"}, "toml"},
    {{".rs"}, "rs"},
    {{".go"}, "go"},
    {{".diff", ".patch"}, "diff"},
    {{".mk", ".mak"}, "mk"},
    {{".cmake"}, "cmake"},
};

// The language menu as the user sees it: the title, a tab, the extension choosing it writes.
const std::vector<QString> kLanguageMenu = {
    QStringLiteral("Python\t.py"),       QStringLiteral("C and C++\t.cpp"),
    QStringLiteral("CSS\t.css"),         QStringLiteral("HTML\t.html"),
    QStringLiteral("XML\t.xml"),         QStringLiteral("Visual Basic\t.vb"),
    QStringLiteral("SQL\t.sql"),         QStringLiteral("Batch file\t.bat"),
    QStringLiteral("Pascal\t.pas"),      QStringLiteral("INI file\t.ini"),
    QStringLiteral("Java\t.java"),       QStringLiteral("Perl\t.pl"),
    QStringLiteral("PHP\t.php"),         QStringLiteral("TeX\t.tex"),
    QStringLiteral("Shell script\t.sh"), QStringLiteral("Ixo\t.ixo"),
    QStringLiteral("JavaScript\t.js"),   QStringLiteral("TypeScript\t.ts"),
    QStringLiteral("JSON\t.json"),       QStringLiteral("Markdown\t.md"),
    QStringLiteral("YAML\t.yaml"),       QStringLiteral("TOML\t.toml"),
    QStringLiteral("Rust\t.rs"),         QStringLiteral("Go\t.go"),
    QStringLiteral("Diff\t.diff"),       QStringLiteral("Makefile\t.mk"),
    QStringLiteral("CMake\t.cmake"),
};

// Attaches a component other than `other`'s, so that selecting `other` is seen to change something.
void AttachAnotherThan(TQuillet& window, std::string_view other) {
    window.SetHighlightLang(other == "ixo" ? ".py" : ".ixo");
    ASSERT_NE(window.SynEdit().Highlighter(), window.LanguageHighlighter(other));
}

TEST(LanguageTable, EveryRowsExtensionsSelectItsComponent) {
    TQuillet window;
    const auto languages = AllLanguages();
    ASSERT_EQ(window.LanguageHighlighters().size(), languages.size());
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const TSynLanguageEntry& entry = languages[i];
        SCOPED_TRACE(entry.name);
        TSynCustomHighlighter* component = window.LanguageHighlighters()[i].get();
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(window.LanguageHighlighter(entry.name), component);
        EXPECT_FALSE(entry.Extensions().empty());
        for (const std::string_view extension : entry.Extensions()) {
            AttachAnotherThan(window, entry.name);
            window.SetHighlightLang(std::string(extension));
            EXPECT_EQ(window.SynEdit().Highlighter(), component) << extension;
            EXPECT_EQ(window.editExt->text().toStdString(), extension);
        }
    }
}

TEST(LanguageTable, TheExtensionTableIsTheWindowsOwn) {
    TQuillet window;
    std::set<std::string> listed;
    for (const TTableRow& row : kExtensionTable)
        for (const std::string& extension : row.extensions) {
            SCOPED_TRACE(extension);
            EXPECT_TRUE(listed.insert(extension).second);
            AttachAnotherThan(window, row.language);
            window.SetHighlightLang(extension);
            EXPECT_EQ(window.SynEdit().Highlighter(), window.LanguageHighlighter(row.language));
        }
    // The rows in the table's order, each with exactly the table's extensions in its order.
    const std::vector<std::size_t> inOrder = LanguagesInOrder();
    ASSERT_EQ(inOrder.size(), kExtensionTable.size());
    for (std::size_t i = 0; i < inOrder.size(); ++i) {
        const TSynLanguageEntry& entry = AllLanguages()[inOrder[i]];
        EXPECT_STREQ(entry.name, kExtensionTable[i].language);
        EXPECT_EQ(entry.order, int(i) + 1) << entry.name;
        const std::vector<std::string> extensions(entry.Extensions().begin(),
                                                  entry.Extensions().end());
        EXPECT_EQ(extensions, kExtensionTable[i].extensions) << entry.name;
    }
}

// Extensions no row lists, or written otherwise, leave the attached component.
TEST(LanguageTable, OtherExtensionsKeepTheAttachedComponent) {
    TQuillet window;
    window.SetHighlightLang(".sql");
    for (const char* extension :
         {"", ".", ".PY", ".Cpp", ".htm", ".hh", ".cgi", ".cmd", ".php3", ".xsd", "py", ".py "}) {
        window.SetHighlightLang(extension);
        EXPECT_EQ(window.SynEdit().Highlighter(), window.LanguageHighlighter("sql")) << extension;
    }
}

TEST(LanguageTable, TheLanguageMenuListsTheTable) {
    TQuillet window;
    const QList<QAction*> actions = window.StatusFields().LanguageMenu->actions();
    const std::vector<std::size_t> inOrder = LanguagesInOrder();
    ASSERT_EQ(std::size_t(actions.size()), inOrder.size());
    ASSERT_EQ(std::size_t(actions.size()), kLanguageMenu.size());
    for (std::size_t i = 0; i < inOrder.size(); ++i) {
        const TSynLanguageEntry& entry = AllLanguages()[inOrder[i]];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(actions[qsizetype(i)]->text(), kLanguageMenu[i]);
        EXPECT_EQ(actions[qsizetype(i)]->text(),
                  QString::fromUtf8(entry.title) + QStringLiteral("\t") +
                      QString::fromUtf8(entry.menuExtension.data(),
                                        qsizetype(entry.menuExtension.size())));
        AttachAnotherThan(window, entry.name);
        actions[qsizetype(i)]->trigger();
        EXPECT_EQ(window.SynEdit().Highlighter(), window.LanguageHighlighters()[inOrder[i]].get());
    }
}

// Each component is its row's highlighter with the window's stored settings on it: of the
// factory's type, stored disabled (the flag every component stores), and unknown names are refused.
TEST(LanguageTable, ComponentsAreTheRowsHighlightersWithTheirStoredSettings) {
    TQuillet window;
    for (std::size_t i = 0; i < AllLanguages().size(); ++i) {
        const TSynLanguageEntry& entry = AllLanguages()[i];
        SCOPED_TRACE(entry.name);
        const TSynCustomHighlighter& component = *window.LanguageHighlighters()[i];
        const std::unique_ptr<TSynCustomHighlighter> plain = entry.make();
        EXPECT_EQ(typeid(component), typeid(*plain));
        EXPECT_TRUE(plain->Enabled());
        EXPECT_FALSE(component.Enabled());
    }
    EXPECT_THROW((void)window.LanguageHighlighter("pascal"), std::out_of_range);
}

} // namespace
} // namespace quillet
