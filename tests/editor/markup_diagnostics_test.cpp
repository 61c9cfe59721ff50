// The findings layer: which cells carry a wavy frame of which severity, over multibyte text,
// ranges of no width and over lines; the lookups F8 and the tool tip use.
#include "editor/SynEditMarkupDiagnostics.h"
#include "editor/SynGutterDiagnostics.h"

#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// Sets findings on a short text and reads back what the layer reports for them, with no editor
// involved. Layer ties a line list to the markup and renders a row as one letter per cell, so a
// whole row compares as a string. The other tests query the layer directly for the finding at a
// position, the next or previous one, and the lines it asks to have repainted. Setting a new list
// of findings replaces the old one.
struct Layer {
    TSynEditStringList lines;
    TSynEditMarkupDiagnostics markup;
    explicit Layer(const char* text) {
        lines.SetText(text);
        markup.SetLines(&lines);
    }
    // The severity framing each cell of a line (0: none), cells 1..count.
    std::string Cells(int lineNo, int count) {
        // The row is prepared before its cells are asked for, and the cells are then read from
        // left to right.
        markup.PrepareMarkupForRow(lineNo);
        std::string out;
        for (int x = 1; x <= count; ++x) {
            const TSynSelectedColor* c = markup.GetMarkupAttributeAtRowCol(lineNo, x);
            if (!c) {
                out += '.';
                continue;
            }
            // Checked for each framed cell, so a cell with the right colour but another frame
            // still fails.
            EXPECT_EQ(c->FrameStyle(), TSynLineStyle::slsWaved);
            EXPECT_EQ(c->FrameEdges(), TSynFrameEdges::sfeBottom);
            // Any colour that is neither the error's nor the warning's reads as 'I', so an
            // unexpected colour shows up as a wrong letter.
            out += c->FrameColor() == markup.SeverityColor(TSynDiagnosticSeverity::Error)     ? 'E'
                   : c->FrameColor() == markup.SeverityColor(TSynDiagnosticSeverity::Warning) ? 'W'
                                                                                              : 'I';
        }
        return out;
    }
};

// Lines and byte columns count from 1 and the end column is not included: 2 to 4 covers bytes 2
// and 3.
TSynDiagnosticMark Mark(int l1, int b1, int l2, int b2, TSynDiagnosticSeverity s) {
    return {l1, b1, l2, b2, s, "m"};
}

} // namespace

// A range of no width still gets one cell, even just after the last character. In the multibyte
// row each accented letter takes two bytes, so bytes 3 to 5 are the second letter, cell 2. A line
// in the middle of a range is framed over its text and not beyond.
TEST(MarkupDiagnostics, CellsOfEachRange) {
    struct Row {
        const char* text;
        TSynDiagnosticMark mark;
        int line;
        const char* cells;
    } rows[] = {
        {"abcdef\n", Mark(1, 2, 1, 4, TSynDiagnosticSeverity::Error), 1, ".EE...."},
        {"abcdef\n", Mark(1, 3, 1, 3, TSynDiagnosticSeverity::Warning), 1, "..W...."}, // no width
        {"abc\n", Mark(1, 4, 1, 4, TSynDiagnosticSeverity::Error), 1, "..E.."},        // at the end
        {"\xC3\xA9\xC3\xA9x\n", Mark(1, 3, 1, 5, TSynDiagnosticSeverity::Error), 1, ".E..."},
        {"ab\ncd\nef\n", Mark(1, 2, 3, 2, TSynDiagnosticSeverity::Error), 2, "EE."},
        {"ab\ncd\nef\n", Mark(1, 2, 3, 2, TSynDiagnosticSeverity::Error), 3, "E.."},
        {"ab\n", Mark(1, 1, 1, 99, TSynDiagnosticSeverity::Error), 1, "EE.."}, // clamped
    };
    for (const Row& r : rows) {
        Layer layer(r.text);
        layer.markup.SetDiagnostics({r.mark});
        // Asks for as many cells as the expected string has, so its trailing dots prove that the
        // frame stops in time.
        EXPECT_EQ(layer.Cells(r.line, int(std::string(r.cells).size())), r.cells) << r.text;
    }
}

TEST(MarkupDiagnostics, TheWorstSeverityWinsWhereRangesMeet) {
    Layer layer("abcdefgh\n");
    // The warning covers columns 1 to 5 and the error 3 and 4, so the warning shows again at 5.
    layer.markup.SetDiagnostics({Mark(1, 1, 1, 6, TSynDiagnosticSeverity::Warning),
                                 Mark(1, 3, 1, 5, TSynDiagnosticSeverity::Error)});
    EXPECT_EQ(layer.Cells(1, 8), "WWEEW...");
    // MarkAt takes the column first, unlike the cell lookups, which take the line first.
    EXPECT_EQ(layer.markup.MarkAt(4, 1)->severity, TSynDiagnosticSeverity::Error);
    EXPECT_EQ(layer.markup.MarkAt(1, 1)->severity, TSynDiagnosticSeverity::Warning);
    EXPECT_EQ(layer.markup.MarkAt(7, 1), nullptr);
    EXPECT_EQ(layer.markup.WorstSeverityOnLine(1), 1);
    // The colour next changes at 3, where the error starts. From 6, where the last range has
    // ended, nothing follows and the answer is -1.
    EXPECT_EQ(layer.markup.GetNextMarkupColAfterRowCol(1, 1), 3);
    EXPECT_EQ(layer.markup.GetNextMarkupColAfterRowCol(1, 6), -1);
}

TEST(MarkupDiagnostics, NextAndPreviousWrapAround) {
    Layer layer("a\nb x\nc\nd y\n");
    layer.markup.SetDiagnostics({Mark(4, 3, 4, 4, TSynDiagnosticSeverity::Error),
                                 Mark(2, 3, 2, 4, TSynDiagnosticSeverity::Error)});
    ASSERT_EQ(layer.markup.Diagnostics()[0].startLine, 2); // kept in text order
    EXPECT_EQ(layer.markup.NextMark(1, 1, true), 0);
    // Standing on the start of a finding moves on to the next one, so repeated steps do not stick.
    EXPECT_EQ(layer.markup.NextMark(3, 2, true), 1);
    EXPECT_EQ(layer.markup.NextMark(3, 4, true), 0); // wraps
    EXPECT_EQ(layer.markup.NextMark(1, 1, false), 1);
    EXPECT_EQ(layer.markup.NextMark(3, 4, false), 0);
    layer.markup.SetDiagnostics({});
    // With no findings there is nothing to wrap to, hence -1 and not an index.
    EXPECT_EQ(layer.markup.NextMark(1, 1, true), -1);
    EXPECT_EQ(layer.markup.GetMarkupAttributeAtRowCol(2, 3), nullptr);
}

TEST(MarkupDiagnostics, NewMarksRepaintOldAndNewLines) {
    Layer layer("a\nb\nc\nd\n");
    std::vector<std::pair<int, int>> repainted;
    layer.markup.SetInvalidateLinesMethod([&](int a, int b) { repainted.emplace_back(a, b); });
    layer.markup.SetDiagnostics({Mark(2, 1, 2, 2, TSynDiagnosticSeverity::Error)});
    layer.markup.SetDiagnostics({Mark(3, 1, 4, 1, TSynDiagnosticSeverity::Error)});
    EXPECT_EQ(repainted, (std::vector<std::pair<int, int>>{{2, 2}, {2, 2}, {3, 4}}));
}
