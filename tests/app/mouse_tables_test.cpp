// The main window's editor answers the mouse with the stored tables, which are the defaults.
#include <gtest/gtest.h>

#include "app/editor_unit.h"
#include "editor/SynEdit.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

TEST(MainWindowMouse, StoredTablesAreTheDefaults) {
    TQuillet window;
    TSynEditMouseTextActions text;
    text.LoadDefaultActions();
    TSynEditMouseSelActions selection;
    selection.LoadDefaultActions();
    EXPECT_EQ(window.SynEdit().MouseActions().Actions(), text.Actions());
    EXPECT_EQ(window.SynEdit().MouseSelActions().Actions(), selection.Actions());
}

} // namespace
} // namespace quillet
