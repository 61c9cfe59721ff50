// Keys sent to the Qt window of a real control end in the commands of the key table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <vector>

#include "editor/SynEdit.h"
#include "platform/qt/hostwidget.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// Keys go to the host as Qt events and come out as editor commands; the tests compare both the
// text and the recorded command order.
class CommandKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_.resize(400, 200);
        // The hook only records the command and leaves it unchanged, so the editor still carries
        // it out.
        edit_.OnProcessCommand = [this](TCustomSynEdit&, TSynEditorCommand& command, std::string&,
                                        void*) { seen_.push_back(command); };
    }
    // Press and release, with the text Qt gives a printable key.
    void Key(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
        QApplication::sendEvent(&host_, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
        QApplication::sendEvent(&host_, &release);
    }

    QuilletHostWidget host_;
    TSynEdit edit_{host_};
    std::vector<TSynEditorCommand> seen_;
};

TEST_F(CommandKeysTest, KeysRunTheirCommands) {
    edit_.SetText("ab cd  \n  ef\n");
    // From column 1 over "ab" and the blank to column 4, where "cd" starts.
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(edit_.LogicalCaretXY(), (TPoint{4, 1}));
    // The selection includes the two trailing blanks: End goes to the real end of the line.
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(edit_.SelText(), "cd  ");
    // The typed character replaces the selection, and a single undo below restores "cd  " and
    // removes the x together.
    Key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(edit_.TextView().Get(0), "ab x");
    // Qt gives Ctrl+Z the control character 1A as text. It must not be typed, so the list below
    // has no second ecChar.
    Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(edit_.TextView().Get(0), "ab cd  ");
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(edit_.TextView().Get(0), "ab x");
    EXPECT_EQ(seen_,
              (std::vector<TSynEditorCommand>{ecWordRight, ecSelLineEnd, ecChar, ecUndo, ecRedo}));
}

TEST_F(CommandKeysTest, TabAndShiftTabIndentASelection) {
    edit_.SetOptions(edit_.Options() + TSet{eoTabIndent});
    edit_.SetText("ab\ncd\n");
    // The caret is at column 1, so eight blanks reach the next tab stop.
    Key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_EQ(edit_.TextView().Get(0), "        ab"); // no selection: to the next tab stop
    Key(Qt::Key_Home, Qt::NoModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_End, Qt::ShiftModifier);
    // Home, Shift+Down and Shift+End have selected across both lines, so Tab now indents each by
    // two: 8 + 2 = 10 blanks before "ab" and 2 before "cd".
    Key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_EQ(edit_.Text(), "          ab\n  cd\n");
    // Qt reports Shift+Tab as Key_Backtab. Two of them take 10 blanks down to 6; "cd" loses its
    // two at the first and has nothing left to lose at the second.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(edit_.Text(), "      ab\ncd\n");
    // The selection has to survive each indent, or the next key would no longer act on both lines.
    EXPECT_TRUE(edit_.SelAvail());
    EXPECT_EQ(seen_, (std::vector<TSynEditorCommand>{ecTab, ecLineStart, ecSelDown, ecSelLineEnd,
                                                     ecTab, ecShiftTab, ecShiftTab}));
}

} // namespace
} // namespace quillet
