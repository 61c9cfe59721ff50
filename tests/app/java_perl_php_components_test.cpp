// The Java, Perl and PHP highlighter components of the main window: their stored settings and the
// extensions that attach them.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/editor_unit.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterJava.h"
#include "highlight/SynHighlighterPHP.h"
#include "highlight/SynHighlighterPerl.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

TEST(JavaPerlPhpComponents, StoredSettings) {
    TQuillet window;
    EXPECT_FALSE(window.SynJavaSyn1->Enabled());
    EXPECT_EQ(window.SynJavaSyn1->DefaultFilter(), "Fichiers Java (*.java)|*.java");
    EXPECT_TRUE(window.SynJavaSyn1->IsFilterStored());
    EXPECT_EQ(window.SynJavaSyn1->KeyAttri()->Foreground(), clNone);
    EXPECT_FALSE(window.SynPerlSyn1->Enabled());
    EXPECT_EQ(window.SynPerlSyn1->DefaultFilter(),
              "Fichiers Perl (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi");
    EXPECT_TRUE(window.SynPerlSyn1->IsFilterStored());
    EXPECT_FALSE(window.SynPHPSyn1->Enabled());
    EXPECT_EQ(window.SynPHPSyn1->DefaultFilter(),
              "Fichiers PHP (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc");
    EXPECT_TRUE(window.SynPHPSyn1->IsFilterStored());
}

TEST(JavaPerlPhpComponents, ExtensionsAttachTheirHighlighter) {
    TQuillet window;
    const struct {
        const char* ext;
        TSynCustomHighlighter* expected;
    } cases[] = {
        {".java", window.SynJavaSyn1.get()},
        {".JAVA", window.SynJavaSyn1.get()}, // no match: the last one stays
        {".jav", window.SynJavaSyn1.get()},
        {".pl", window.SynPerlSyn1.get()},
        {".cgi", window.SynPerlSyn1.get()}, // only in the stored filter
        {".java", window.SynJavaSyn1.get()},
        {".pm", window.SynPerlSyn1.get()},
        {".php", window.SynPHPSyn1.get()},
        {".php3", window.SynPHPSyn1.get()}, // only in the stored filter
    };
    for (const auto& c : cases) {
        window.SetHighlightLang(c.ext);
        EXPECT_EQ(window.SynEdit().Highlighter(), c.expected) << c.ext;
        EXPECT_EQ(window.editExt->text().toStdString(), c.ext);
    }
}

} // namespace
} // namespace quillet
