// The style-sheet and SQL highlighter components of the main window: their stored settings and
// the extensions that select them.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/editor_unit.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterCss.h"
#include "highlight/SynHighlighterSQL.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// Reads both components from a window that has opened no file and checks them against fixed
// values, so a change to the stored form shows up here.
TEST(CssSqlComponents, StoredSettings) {
    TQuillet window;
    const TSynCssSyn& css = window.LanguageComponent<TSynCssSyn>("css");
    EXPECT_FALSE(css.Enabled());
    EXPECT_EQ(css.DefaultFilter(), "Fichiers de styles (*.css)|*.css");
    // An attribute has to count as default even though its frame edges are checked apart; the key
    // name in the message tells which one strayed.
    for (int i = 0; i < css.AttributeCount(); ++i) {
        EXPECT_TRUE(css.AttributeAt(i)->IsDefault()) << css.AttributeAt(i)->KeyName();
        EXPECT_EQ(css.AttributeAt(i)->FrameEdges(), TSynFrameEdges::sfeAround);
    }
    const TSynSQLSyn& sql = window.LanguageComponent<TSynSQLSyn>("sql");
    EXPECT_FALSE(sql.Enabled());
    EXPECT_EQ(sql.DefaultFilter(), "Fichiers SQL (*.sql)|*.sql");
    EXPECT_EQ(sql.SQLDialect(), sqlSybase);
    EXPECT_TRUE(sql.TableNames().empty());
    for (int i = 0; i < sql.AttributeCount(); ++i) {
        EXPECT_TRUE(sql.AttributeAt(i)->IsDefault()) << sql.AttributeAt(i)->KeyName();
        EXPECT_EQ(sql.AttributeAt(i)->FrameEdges(), TSynFrameEdges::sfeAround);
    }
}

// One window goes through the extensions in turn, because the case without a match is only visible
// against the highlighter set before it.
TEST(CssSqlComponents, ExtensionsSelectTheirHighlighter) {
    TQuillet window;
    window.SetHighlightLang(".css");
    // Pointers are compared: the editor must use the window's own component, not another object of
    // the same type.
    EXPECT_EQ(window.SynEdit().Highlighter(), window.LanguageHighlighter("css"));
    EXPECT_EQ(window.editExt->text().toStdString(), ".css");
    window.SetHighlightLang(".CSS"); // compared byte for byte: no match keeps the last one
    EXPECT_EQ(window.SynEdit().Highlighter(), window.LanguageHighlighter("css"));
    // A match after the failed one shows that the selection still moves on.
    window.SetHighlightLang(".sql");
    EXPECT_EQ(window.SynEdit().Highlighter(), window.LanguageHighlighter("sql"));
    EXPECT_EQ(window.editExt->text().toStdString(), ".sql");
}

} // namespace
} // namespace quillet
