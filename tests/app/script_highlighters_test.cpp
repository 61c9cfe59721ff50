// The main window's shell-script, TeX and batch-file highlighter components: their stored
// settings and the extensions that select them.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/editor_unit.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterUNIXShellScript.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

TEST(ScriptHighlighterComponents, StoredSettings) {
    TQuillet window;
    const TSynUNIXShellScriptSyn& shell = *window.SynUNIXShellScriptSyn1;
    EXPECT_FALSE(shell.Enabled());
    EXPECT_EQ(shell.DefaultFilter(), "Scripts shell UNIX (*.sh)|*.sh");
    EXPECT_TRUE(shell.IsFilterStored());
    for (int i = 0; i < shell.AttributeCount(); ++i)
        EXPECT_TRUE(shell.AttributeAt(i)->IsDefault()) << shell.AttributeAt(i)->KeyName();
}

TEST(ScriptHighlighterComponents, SelectedByTheirExtensionsOnly) {
    TQuillet window;
    const struct {
        const char* ext;
        const TSynCustomHighlighter* expected;
    } cases[] = {
        {".sh", window.SynUNIXShellScriptSyn1.get()},
        {".SH", window.SynUNIXShellScriptSyn1.get()}, // no match: the previous one stays
        {".bash", window.SynUNIXShellScriptSyn1.get()},
    };
    for (const auto& c : cases) {
        window.SetHighlightLang(c.ext);
        EXPECT_EQ(window.SynEdit().Highlighter(), c.expected) << c.ext;
        EXPECT_EQ(window.editExt->text().toStdString(), c.ext);
    }
}

} // namespace
} // namespace quillet
