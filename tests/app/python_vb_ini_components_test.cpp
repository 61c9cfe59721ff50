// The Python, Visual Basic and INI highlighter components of the main window: their stored
// settings and the extensions that select them.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/editor_unit.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterIni.h"
#include "highlight/SynHighlighterPython.h"
#include "highlight/SynHighlighterVB.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// Checks what the main window's Python, VB and INI highlighters hold right after construction, and
// which of them an extension puts on the editor. Each test makes its own window and reads the
// components by language name; no file is opened. The last test follows the path from extension to
// highlighter through SetHighlightLang.
TEST(HighlighterComponents, PythonStoredSettings) {
    TQuillet window;
    const TSynPythonSyn& python = window.LanguageComponent<TSynPythonSyn>("python");
    EXPECT_FALSE(python.Enabled());
    EXPECT_EQ(python.KeyAttri()->Foreground(), clBlue);
    EXPECT_EQ(python.NumberAttri()->Foreground(), clOlive);
    EXPECT_EQ(python.StringAttri()->Foreground(), clOlive);
    EXPECT_EQ(python.CommentAttri()->Foreground(), clGray); // built-in, not stored
    EXPECT_EQ(python.DefaultFilter(), "Fichiers Python (*.py)|*.py");
    EXPECT_TRUE(python.IsFilterStored());
}

TEST(HighlighterComponents, VBStoresNothingButTheFlag) {
    TQuillet window;
    const TSynVBSyn& vb = window.LanguageComponent<TSynVBSyn>("vb");
    EXPECT_FALSE(vb.Enabled());
    // Goes by index, so an attribute added later is checked too; a failure prints its name.
    for (int i = 0; i < vb.AttributeCount(); ++i)
        EXPECT_TRUE(vb.AttributeAt(i)->IsDefault()) << vb.AttributeAt(i)->KeyName();
    EXPECT_FALSE(vb.IsFilterStored());
}

TEST(HighlighterComponents, IniStoredSettings) {
    TQuillet window;
    const TSynIniSyn& ini = window.LanguageComponent<TSynIniSyn>("ini");
    EXPECT_FALSE(ini.Enabled());
    for (int i = 0; i < ini.AttributeCount(); ++i)
        EXPECT_TRUE(ini.AttributeAt(i)->IsDefault()) << ini.AttributeAt(i)->KeyName();
    EXPECT_EQ(ini.DefaultFilter(), "Fichiers INI (*.ini)|*.ini");
}

TEST(HighlighterComponents, ExtensionsSelectTheirComponent) {
    TQuillet window;
    // The order matters, since each step starts from the highlighter the one before it left. ".PY"
    // is expected to give Python because ".py" came first; after ".bas" it would leave VB in
    // place.
    const std::vector<std::pair<std::string, TSynCustomHighlighter*>> steps = {
        {".py", window.LanguageHighlighter("python")},
        {".PY", window.LanguageHighlighter("python")}, // no match: the last one stays
        {".pyw", window.LanguageHighlighter("python")},
        {".bas", window.LanguageHighlighter("vb")},
        {".py", window.LanguageHighlighter("python")},
        {".vb", window.LanguageHighlighter("vb")},
        {".ini", window.LanguageHighlighter("ini")},
        {".INI", window.LanguageHighlighter("ini")},
    };
    for (const auto& [ext, expected] : steps) {
        window.SetHighlightLang(ext);
        // Compares pointers, so the editor must use the window's own component and not a copy.
        EXPECT_EQ(window.SynEdit().Highlighter(), expected) << ext;
        // The field shows the extension as given, even when nothing matched it.
        EXPECT_EQ(window.editExt->text().toStdString(), ext);
    }
}

} // namespace
} // namespace quillet
