// The main window's shell-script, TeX and batch-file highlighter components: their stored
// settings and the extensions that select them.
#include "app/editor_unit.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterBat.h"
#include "highlight/SynHighlighterTeX.h"
#include "highlight/SynHighlighterUNIXShellScript.h"
#include "tests/support/qt_test_app.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(ScriptHighlighterComponents, StoredSettings) {
    TQuillet window;
    const std::pair<const TSynCustomHighlighter*, const char*> components[] = {
        {window.LanguageHighlighter("sh"), "Scripts shell UNIX (*.sh)|*.sh"},
        {window.LanguageHighlighter("tex"), "Fichiers TeX (*.tex)|*.tex"},
        {window.LanguageHighlighter("bat"), "Scripts MS-DOS (*.bat;*.cmd)|*.bat;*.cmd"},
    };
    for (const auto& [hl, filter] : components) {
        SCOPED_TRACE(hl->LanguageTitle());
        EXPECT_FALSE(hl->Enabled());
        EXPECT_EQ(hl->DefaultFilter(), filter);
        EXPECT_TRUE(hl->IsFilterStored());
        // The form stores the built-in colours: every attribute keeps its defaults.
        for (int i = 0; i < hl->AttributeCount(); ++i)
            EXPECT_TRUE(hl->AttributeAt(i)->IsDefault()) << hl->AttributeAt(i)->KeyName();
    }
}

TEST(ScriptHighlighterComponents, SelectedByTheirExtensionsOnly) {
    TQuillet window;
    const struct {
        const char* ext;
        const TSynCustomHighlighter* expected;
    } cases[] = {
        {".sh", window.LanguageHighlighter("sh")},
        {".SH", window.LanguageHighlighter("sh")}, // no match: the previous one stays
        {".tex", window.LanguageHighlighter("tex")},
        {".bash", window.LanguageHighlighter("tex")},
        {".latex", window.LanguageHighlighter("tex")},
        {".bat", window.LanguageHighlighter("bat")},
        {".cmd", window.LanguageHighlighter("bat")}, // named only in the stored file filter
        {".sh", window.LanguageHighlighter("sh")},
    };
    for (const auto& c : cases) {
        window.SetHighlightLang(c.ext);
        EXPECT_EQ(window.SynEdit().Highlighter(), c.expected) << c.ext;
        EXPECT_EQ(window.editExt->text().toStdString(), c.ext);
    }
}

} // namespace
} // namespace quillet
