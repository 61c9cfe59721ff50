// The Java, Perl and PHP highlighter components of the main window: their stored settings and the
// extensions that attach them.
#include "app/editor_unit.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterJava.h"
#include "highlight/SynHighlighterPHP.h"
#include "highlight/SynHighlighterPerl.h"
#include "tests/support/qt_test_app.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace quillet {
namespace {

// Checks the Java, Perl and PHP highlighters that a new main window holds, fetched by language
// name. One test reads their settings straight after construction; the other passes extensions to
// SetHighlightLang and compares the editor's highlighter with the expected component by pointer.
// That second test uses a single window for its whole table, so each row starts from the
// highlighter the row before left behind.
TEST(JavaPerlPhpComponents, StoredSettings) {
    TQuillet window;
    EXPECT_FALSE(window.LanguageComponent<TSynJavaSyn>("java").Enabled());
    EXPECT_EQ(window.LanguageComponent<TSynJavaSyn>("java").DefaultFilter(),
              "Fichiers Java (*.java)|*.java");
    EXPECT_TRUE(window.LanguageComponent<TSynJavaSyn>("java").IsFilterStored());
    EXPECT_EQ(window.LanguageComponent<TSynJavaSyn>("java").KeyAttri()->Foreground(), clNone);
    EXPECT_FALSE(window.LanguageComponent<TSynPerlSyn>("perl").Enabled());
    EXPECT_EQ(window.LanguageComponent<TSynPerlSyn>("perl").DefaultFilter(),
              "Fichiers Perl (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi");
    EXPECT_TRUE(window.LanguageComponent<TSynPerlSyn>("perl").IsFilterStored());
    EXPECT_FALSE(window.LanguageComponent<TSynPHPSyn>("php").Enabled());
    EXPECT_EQ(window.LanguageComponent<TSynPHPSyn>("php").DefaultFilter(),
              "Fichiers PHP (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc");
    EXPECT_TRUE(window.LanguageComponent<TSynPHPSyn>("php").IsFilterStored());
}

TEST(JavaPerlPhpComponents, ExtensionsAttachTheirHighlighter) {
    TQuillet window;
    // The order of the rows matters: ".JAVA" expects the Java component only because ".java"
    // attached it just before.
    const struct {
        const char* ext;
        TSynCustomHighlighter* expected;
    } cases[] = {
        {".java", window.LanguageHighlighter("java")},
        {".JAVA", window.LanguageHighlighter("java")}, // no match: the last one stays
        {".jav", window.LanguageHighlighter("java")},
        {".pl", window.LanguageHighlighter("perl")},
        {".cgi", window.LanguageHighlighter("perl")}, // only in the stored filter
        {".java", window.LanguageHighlighter("java")},
        {".pm", window.LanguageHighlighter("perl")},
        {".php", window.LanguageHighlighter("php")},
        {".php3", window.LanguageHighlighter("php")}, // only in the stored filter
    };
    for (const auto& c : cases) {
        window.SetHighlightLang(c.ext);
        EXPECT_EQ(window.SynEdit().Highlighter(), c.expected) << c.ext;
        // The box takes the extension exactly as given, even when it selects nothing: ".JAVA"
        // keeps its capitals.
        EXPECT_EQ(window.editExt->text().toStdString(), c.ext);
    }
}

} // namespace
} // namespace quillet
