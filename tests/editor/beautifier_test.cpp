// Auto-indent: (text, caret, command) -> (text, caret) for each indent type and the rules of the
// indentation source, Backspace unindent as one undo step, Home on blank lines, the indent event,
// and undo of everything restoring the text with the beautifier at work.
#include "editor/SynEdit.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <random>

using namespace quillet;
using namespace quillet::test;

namespace {

struct Control {
    TFakeHost host;
    TSynEdit edit{host};
};

struct IndentRow {
    const char* text;
    TPoint caret; // cell column, line
    TSynEditorCommand command;
    const char* expected;
    TPoint expectedCaret;
    TSynBeautifierIndentType type = sbitSpace;
};

void RunIndentTable(const std::vector<IndentRow>& rows) {
    for (const IndentRow& row : rows) {
        Control c;
        static_cast<TSynBeautifier&>(c.edit.Beautifier()).SetIndentType(row.type);
        c.edit.SetText(row.text);
        c.edit.SetCaretXY(row.caret);
        c.edit.RunCommand(row.command);
        EXPECT_EQ(c.edit.Text(), row.expected) << "text " << row.text << " command " << row.command;
        EXPECT_EQ(c.edit.CaretXY(), row.expectedCaret)
            << "text " << row.text << " command " << row.command;
    }
}

} // namespace

TEST(Beautifier, LeadingWhiteSpaceMeasures) {
    Control c;
    const TSynEditStrings& view = c.edit.TextView();
    EXPECT_EQ(LeadingBytes(" \t\x01x"), 3);
    EXPECT_EQ(LeadingBytes(std::string_view("\0 x", 3)), 0); // a zero byte ends the run
    EXPECT_EQ(LeadingWidth(view, "  \tx"), 8);
    EXPECT_EQ(LeadingWidth(view, "x  "), 0);
    EXPECT_EQ(TextCellWidth(view, "\xE4\xB8\xAD"), 2);
}

TEST(Beautifier, LineBreaksIndentTheNewLine) {
    RunIndentTable({
        {"    word\n", {9, 1}, ecLineBreak, "    word\n    \n", {5, 2}},
        // sbitSpace never copies tabs.
        {"\tword\n", {13, 1}, ecLineBreak, "\tword\n        \n", {9, 2}},
        // In column 1 the moved line keeps its own indentation and nothing is added.
        {"  ab\n", {1, 1}, ecLineBreak, "\n  ab\n", {1, 2}},
        // The source search passes empty lines.
        {"  ab\n\n", {1, 2}, ecLineBreak, "  ab\n\n  \n", {3, 3}},
        // No text above: the line below gives the width.
        {"\n    x\n", {1, 1}, ecLineBreak, "\n    \n    x\n", {5, 2}},
        // In the middle of a line the moved text is indented.
        {"  abcd\n", {5, 1}, ecLineBreak, "  ab\n  cd\n", {3, 2}},
        // Ctrl+N indents the line below and leaves the caret.
        {"  abcd\n", {5, 1}, ecInsertLine, "  ab\n  cd\n", {5, 1}},
        {"    ab\n", {7, 1}, ecLineBreak, "    ab\n\n", {5, 2}, sbitPositionCaret},
        {"    abcd\n", {7, 1}, ecLineBreak, "    ab\n    cd\n", {5, 2}, sbitPositionCaret},
        {"\t  x\n", {12, 1}, ecLineBreak, "\t  x\n\t  \n", {11, 2}, sbitCopySpaceTab},
        // The copy style takes the longest indentation above that begins like its source.
        {"\tx\n\t  y\n\n", {1, 3}, ecLineBreak, "\tx\n\t  y\n\n\t  \n", {11, 4}, sbitCopySpaceTab},
    });
}

TEST(Beautifier, BackspaceRightBehindTheIndentationStepsBack) {
    RunIndentTable({
        {"  y\n    x\n", {5, 2}, ecDeleteLastChar, "  y\n  x\n", {3, 2}},
        // Empty lines and lines indented as far are passed over.
        {"  y\n\n      z\n    x\n", {5, 4}, ecDeleteLastChar, "  y\n\n      z\n  x\n", {3, 4}},
        {"    y\n    x\n", {5, 2}, ecDeleteLastChar, "    y\nx\n", {1, 2}},
        {"    x\n", {5, 1}, ecDeleteLastChar, "x\n", {1, 1}},
        // A tab straddling the new column becomes blanks up to it.
        {"  y\n\tword\n", {9, 2}, ecDeleteLastChar, "  y\n  word\n", {3, 2}},
        // Inside the indentation Backspace deletes one character as usual.
        {"    x\n", {3, 1}, ecDeleteLastChar, "   x\n", {2, 1}},
    });
}

TEST(Beautifier, UnindentIsOneUndoStepWithItsOwnReason) {
    Control c;
    c.edit.SetText("  y\n\tword\n");
    c.edit.SetCaretXY({9, 2});
    c.edit.RunCommand(ecDeleteLastChar);
    ASSERT_EQ(c.edit.Text(), "  y\n  word\n");
    ASSERT_EQ(c.edit.TextBuffer().Undos().GroupCount(), 1);
    EXPECT_EQ(c.edit.TextBuffer().Undos().Group(0).Reason(), 512);
    ASSERT_TRUE(c.edit.Undo());
    EXPECT_EQ(c.edit.Text(), "  y\n\tword\n");
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{9, 2}));
}

TEST(Beautifier, BackspaceWithASelectionOrReadOnlyDoesNotUnindent) {
    Control c;
    c.edit.SetText("  y\n    xy\n");
    c.edit.SetCaretAndSelection({5, 2}, {5, 2}, {6, 2}, smNormal);
    c.edit.RunCommand(ecDeleteLastChar);
    EXPECT_EQ(c.edit.Text(), "  y\n    y\n"); // the selection went, not the indentation

    c.edit.SetOptions2(c.edit.Options2() + TSet{eoPersistentBlock});
    c.edit.SetCaretAndSelection({5, 2}, {5, 2}, {6, 2}, smNormal);
    c.edit.RunCommand(ecDeleteLastChar);
    EXPECT_EQ(c.edit.Text(), "  y\n  y\n"); // a persistent block does not stop it

    c.edit.SetReadOnly(true);
    c.edit.SetCaretXY({3, 2});
    c.edit.RunCommand(ecDeleteLastChar);
    EXPECT_EQ(c.edit.Text(), "  y\n  y\n");
}

TEST(Beautifier, AutoIndentOffLeavesNewLinesBare) {
    Control c;
    c.edit.SetOptions(c.edit.Options() - TSet{eoAutoIndent});
    c.edit.SetText("    word\n    x\n");
    c.edit.SetCaretXY({9, 1});
    c.edit.RunCommand(ecLineBreak);
    EXPECT_EQ(c.edit.Text(), "    word\n\n    x\n");
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{1, 2}));
    c.edit.SetCaretXY({5, 3});
    c.edit.RunCommand(ecDeleteLastChar);
    EXPECT_EQ(c.edit.Text(), "    word\n\n   x\n");
}

TEST(Beautifier, HomeAndEndOnABlankLineGoToTheProposedColumn) {
    Control c;
    c.edit.SetText("    x\n\n");
    c.edit.SetCaretXY({1, 2});
    c.edit.RunCommand(ecLineStart);
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{5, 2}));
    c.edit.SetCaretXY({1, 2});
    c.edit.RunCommand(ecLineEnd);
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{5, 2}));
    bool overwrites = true;
    std::string indent;
    EXPECT_EQ(c.edit.Beautifier().ProposedIndent(c.edit, c.edit.TextView(), c.edit.Caret(),
                                                 overwrites, indent),
              5);
    EXPECT_FALSE(overwrites);
    EXPECT_EQ(indent, "    ");
}

TEST(Beautifier, IndentEventCanTakeOverWithSetIndentOfLine) {
    Control c;
    std::vector<int> seen;
    c.edit.Beautifier().OnGetIndent = [&](TSynCustomBeautifier&, TCustomSynEdit&, TPoint logCaret,
                                          TPoint, int firstLinePos, int lastLinePos,
                                          TSynEditorCommand reason,
                                          const TSynBeautifierSetIndentProc& setIndent) {
        seen = {firstLinePos, lastLinePos, logCaret.y};
        if (reason != ecLineBreak) return false;
        setIndent(logCaret.y, 2, logCaret.y - 1, {}, 0); // two more than the line above
        return true;
    };
    c.edit.SetText("\tab\n");
    c.edit.SetCaretXY({11, 1});
    c.edit.RunCommand(ecLineBreak);
    EXPECT_EQ(c.edit.Text(), "\tab\n          \n");
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));

    // Directly: the tab mix of another line, padded with the given characters; out-of-range
    // lines do nothing, a negative width removes the indentation.
    c.edit.SetText("\tab\n  cd\n");
    TSynBeautifier b;
    (void)b.ProposedIndentColumn(c.edit, c.edit.TextView(), c.edit.Caret()); // leaves its lines set
    b.SetIndentOfLine(2, 12, 0, "  ", 1);
    EXPECT_EQ(c.edit.Text(), "\tab\n\t    cd\n");
    b.SetIndentOfLine(2, 1, 1, {}, 0); // one more than line 1
    EXPECT_EQ(c.edit.Text(), "\tab\n         cd\n");
    b.SetIndentOfLine(2, 3, 0, "\x01", 0); // a fill that adds no width must not hang
    b.SetIndentOfLine(3, 4, 0, {}, 0);
    b.SetIndentOfLine(2, -5, 0, {}, 0);
    EXPECT_EQ(c.edit.Text(), "\tab\ncd\n");
}

TEST(Beautifier, SettingNoBeautifierRestoresTheOwnOne) {
    Control c;
    TSynCustomBeautifier& own = c.edit.Beautifier();
    TSynBeautifier other;
    other.SetIndentType(sbitPositionCaret);
    c.edit.SetBeautifier(&other);
    EXPECT_EQ(&c.edit.Beautifier(), &other);
    c.edit.SetText("  ab\n");
    c.edit.SetCaretXY({5, 1});
    c.edit.RunCommand(ecLineBreak);
    EXPECT_EQ(c.edit.Text(), "  ab\n\n");
    c.edit.SetBeautifier(nullptr);
    EXPECT_EQ(&c.edit.Beautifier(), &own);
    EXPECT_EQ(static_cast<TSynBeautifier&>(own).IndentType(), sbitSpace);
}

// Undo of everything gives back the original bytes, and redo of everything the edited ones,
// whatever the indent type.
TEST(Beautifier, UndoOracleHoldsForEveryIndentType) {
    const TSynEditorCommand commands[] = {
        ecLineBreak, ecInsertLine, ecDeleteLastChar, ecDeleteLastChar, ecChar,
        ecUp,        ecDown,       ecLineStart,      ecLineEnd,        ecTab};
    const char* sample = "begin\n  if x then\n\t\ty := 1;\n\n    z\n";
    for (TSynBeautifierIndentType type : {sbitSpace, sbitCopySpaceTab, sbitPositionCaret}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            std::mt19937 random(seed);
            Control c;
            static_cast<TSynBeautifier&>(c.edit.Beautifier()).SetIndentType(type);
            c.edit.SetText(sample);
            c.edit.SetCaretXY({int(random() % 12) + 1, int(random() % 5) + 1});
            const std::string original = c.edit.Text();
            for (int step = 0; step < 30; ++step)
                c.edit.RunCommand(commands[random() % std::size(commands)],
                                  std::string(1, " x"[random() % 2]));
            const std::string edited = c.edit.Text();
            while (c.edit.TextBuffer().Undos().HasGroups())
                ASSERT_TRUE(c.edit.Undo());
            EXPECT_EQ(c.edit.Text(), original) << "type " << int(type) << " seed " << seed;
            while (c.edit.TextBuffer().Redos().HasGroups())
                ASSERT_TRUE(c.edit.Redo());
            EXPECT_EQ(c.edit.Text(), edited) << "type " << int(type) << " seed " << seed;
        }
    }
}
