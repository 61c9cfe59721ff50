// A text with no lines at all (after Lines().Clear(), as File > New leaves it): every command of
// the default key table, clearing and selecting all must work on it.
#include "editor/SynEdit.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <set>

using namespace quillet;
using namespace quillet::test;

namespace {

struct EmptyControl {
    TFakeHost host;
    TSynEdit edit{host};
    EmptyControl() {
        edit.SetText("some text\n\tand more\n");
        // What File > New does: clear as one undo step, then drop every line.
        edit.ClearText();
        edit.Lines().Clear();
    }
};

} // namespace

TEST(EmptyText, NewTwiceSelectAllAndClearTextKeepWorking) {
    EmptyControl c;
    ASSERT_EQ(c.edit.LineCount(), 0);
    EXPECT_NO_THROW(c.edit.SelectAll());
    EXPECT_NO_THROW(c.edit.ClearText());
    EXPECT_NO_THROW(c.edit.Lines().Clear());
    EXPECT_NO_THROW(c.edit.ClearText());
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{1, 1}));
    EXPECT_FALSE(c.edit.SelAvail());
    EXPECT_EQ(c.edit.SelText(), "");
    EXPECT_EQ(c.edit.BlockBegin(), (TPoint{1, 1}));

    // Typing on no lines starts the first one; undo takes the text away again.
    c.edit.ExecuteCommand(ecChar, "x");
    EXPECT_EQ(c.edit.Text(), "x\n");
    c.edit.SetModified(false);
    c.edit.ClearText();
    EXPECT_TRUE(c.edit.Modified());
    EXPECT_TRUE(c.edit.Undo());
    EXPECT_EQ(c.edit.Text(), "x\n");
}

// Each command of the default key table, on no lines, twice in a row (a caret or selection that
// the first run left behind must be valid for the second), then an undo of whatever it did.
TEST(EmptyText, EveryDefaultKeyCommandRunsWithoutError) {
    TFakeHost probeHost;
    TSynEdit probe{probeHost};
    std::set<TSynEditorCommand> commands;
    for (int i = 0; i < probe.Keystrokes().Count(); ++i)
        commands.insert(probe.Keystrokes().Items(i).Command());
    ASSERT_GT(commands.size(), 50u);
    for (const bool readOnly : {false, true}) {
        for (const TSynEditorCommand command : commands) {
            EmptyControl c;
            c.edit.SetReadOnly(readOnly);
            SCOPED_TRACE(CommandValueToName(command).value_or(std::to_string(int(command))) +
                         (readOnly ? " read-only" : ""));
            EXPECT_NO_THROW(c.edit.ExecuteCommand(command, {}));
            EXPECT_NO_THROW(c.edit.ExecuteCommand(command, {}));
            EXPECT_NO_THROW(c.edit.SelectAll());
            EXPECT_NO_THROW(c.edit.ExecuteCommand(ecChar, "y"));
            EXPECT_NO_THROW(c.edit.Undo());
            EXPECT_LE(c.edit.CaretY(), std::max(c.edit.LineCount(), 1));
        }
    }
}
