// The colour layers over the text: current line, search matches, word at the caret, and how they
// merge with the selection; what each searches and what it repaints.
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterPas.h"
#include "highlight/SynHighlighterSQL.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace {

constexpr int kRow = 16; // the fake host's row height

struct Painted {
    TFakeHost host;
    TSynEdit edit{host};
    TRecordingCanvas canvas;

    explicit Painted(std::string_view text) {
        edit.Gutter().SetVisible(false); // the text area alone: text from x = 1
        host.SetClientSize(640, 480);
        edit.Resize();
        edit.SetText(text);
        edit.SetRightEdge(0);
        edit.HighlightAllColor().SetBackground(clYellow);
        edit.HighlightAllColor().SetForeground(clBlack);
    }
    // Row `row`'s text runs, each tagged with the layer its background belongs to.
    std::vector<std::string> Row(int row) {
        canvas.Clear();
        edit.Paint(canvas, {0, 0, 640, 480});
        std::vector<std::string> out;
        for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::TextOut)) {
            if (call.y < row * kRow || call.y >= (row + 1) * kRow) continue;
            std::string tag = call.backColor == clYellow      ? "[all]"
                              : call.backColor == clHighlight ? "[sel]"
                              : call.backColor == clAqua      ? "[line]"
                              : call.backColor == clLime      ? "[word]"
                                                              : "";
            out.push_back(call.text + tag);
        }
        return out;
    }
};

using Runs = std::vector<std::string>;

TEST(MarkupLayers, SearchMatchesSelectionAndCurrentLineMergeInTheirOrder) {
    struct Case {
        const char* name;
        const char* text;
        const char* search;
        TSynSearchOptions options;
        TPoint caret;    // byte column, line
        TPoint selStart; // selection anchor; {0,0}: none
        bool lineHighlight;
        int row;
        Runs expected;
    };
    const Case cases[] = {
        {"every match is coloured",
         "foo bar foo\n",
         "foo",
         0,
         {1, 1},
         {0, 0},
         false,
         0,
         {"foo[all]", " bar ", "foo[all]"}},
        {"case is ignored unless asked",
         "Foo foo\n",
         "foo",
         0,
         {1, 1},
         {0, 0},
         false,
         0,
         {"Foo[all]", " ", "foo[all]"}},
        {"matching case",
         "Foo foo\n",
         "foo",
         ssoMatchCase,
         {1, 1},
         {0, 0},
         false,
         0,
         {"Foo ", "foo[all]"}},
        {"whole words",
         "foo food\n",
         "foo",
         ssoWholeWord,
         {1, 1},
         {0, 0},
         false,
         0,
         {"foo[all]", " food"}},
        {"regular expression",
         "a1 b22 c\n",
         "[0-9]+",
         ssoRegExpr,
         {1, 1},
         {0, 0},
         false,
         0,
         {"a", "1[all]", " b", "22[all]", " c"}},
        {"a match across lines, first row",
         "ab\ncd\n",
         "b\nc",
         0,
         {1, 1},
         {0, 0},
         false,
         0,
         {"a", "b[all]"}},
        {"a match across lines, second row",
         "ab\ncd\n",
         "b\nc",
         0,
         {1, 1},
         {0, 0},
         false,
         1,
         {"c[all]", "d"}},
        {"the selection wins over a match",
         "foo bar foo\n",
         "foo",
         0,
         {3, 1},
         {1, 1},
         false,
         0,
         {"fo[sel]", "o[all]", " bar ", "foo[all]"}},
        {"the current line is a whole row",
         "abc\ndef\n",
         "",
         0,
         {2, 2},
         {0, 0},
         true,
         1,
         {"def[line]"}},
        {"a match wins over the current line",
         "abc\ndef\n",
         "e",
         0,
         {2, 2},
         {0, 0},
         true,
         1,
         {"d[line]", "e[all]", "f[line]"}},
        {"other rows are not the current line",
         "abc\ndef\n",
         "",
         0,
         {2, 2},
         {0, 0},
         true,
         0,
         {"abc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Painted p(c.text);
        if (c.lineHighlight) p.edit.LineHighlightColor().SetBackground(clAqua);
        if (c.selStart.y > 0)
            p.edit.SetCaretAndSelection(c.caret, c.selStart, c.caret);
        else
            p.edit.SetLogicalCaretXY(c.caret);
        p.edit.MarkupHighlightAll().SetSearchOptions(c.options);
        p.edit.MarkupHighlightAll().SetSearchString(c.search);
        EXPECT_EQ(p.Row(c.row), c.expected);
    }
}

TEST(MarkupLayers, HighlightAllSearchesOnlyAroundTheVisibleRows) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "x foo\n";
    Painted p(text);
    p.host.SetClientSize(640, 10 * kRow);
    p.edit.Resize();
    p.edit.SetViewTopLine(5000);
    p.edit.MarkupHighlightAll().SetSearchString("foo");
    const auto& matches = p.edit.MarkupHighlightAll().Matches();
    ASSERT_FALSE(matches.empty());
    EXPECT_GE(matches.front().startCell.y, 5000);
    EXPECT_LE(matches.back().startCell.y, 5000 + 10);
    EXPECT_LE(matches.size(), 11u);
    // Scrolling brings the matches of the new rows, and the row there is coloured.
    p.edit.SetViewTopLine(15000);
    EXPECT_GE(p.edit.MarkupHighlightAll().Matches().front().startCell.y, 15000);
    EXPECT_EQ(p.Row(0), (Runs{"x ", "foo[all]"}));
}

TEST(MarkupLayers, EditsMoveTheMatches) {
    Painted p("foo\nbar\n");
    p.edit.MarkupHighlightAll().SetSearchString("bar");
    EXPECT_EQ(p.Row(1), (Runs{"bar[all]"}));
    p.edit.TextBuffer().InsertText(1, 1, "bar ");
    EXPECT_EQ(p.Row(0), (Runs{"bar[all]", " foo"}));
    EXPECT_EQ(p.edit.MarkupHighlightAll().Matches().size(), 2u);
}

TEST(MarkupLayers, ABadRegularExpressionColoursNothingAndSaysWhy) {
    Painted p("a(b\n");
    p.edit.MarkupHighlightAll().SetSearchOptions(ssoRegExpr);
    p.edit.MarkupHighlightAll().SetSearchString("(");
    EXPECT_TRUE(p.edit.MarkupHighlightAll().Matches().empty());
    EXPECT_FALSE(p.edit.MarkupHighlightAll().SearchError().empty());
    EXPECT_EQ(p.Row(0), (Runs{"a(b"}));
}

TEST(MarkupLayers, WordAtTheCaretAfterThePauseAndNeverASingleMatch) {
    Painted p("alpha beta alpha\nunique\n");
    TSynEditMarkupHighlightAllCaret& word = p.edit.MarkupHighlightCaret();
    word.MarkupInfo().SetBackground(clLime);
    // The word is the one the word commands see (the control's own word breaker).
    p.edit.SetLogicalCaretXY({2, 1});
    EXPECT_EQ(p.Row(0), (Runs{"alpha beta alpha"})) << "nothing before the pause";
    p.host.AdvanceTime(1500);
    EXPECT_EQ(p.Row(0), (Runs{"alpha[word]", " beta ", "alpha[word]"}));

    // Moving inside another occurrence of the shown word keeps it at once.
    p.edit.SetLogicalCaretXY({13, 1});
    EXPECT_EQ(p.Row(0), (Runs{"alpha[word]", " beta ", "alpha[word]"}));

    // A word that occurs once is never highlighted, and leaving a word clears the old one.
    p.edit.SetLogicalCaretXY({3, 2});
    p.host.AdvanceTime(1500);
    EXPECT_EQ(p.Row(0), (Runs{"alpha beta alpha"}));
    EXPECT_EQ(p.Row(1), (Runs{"unique"}));

    // The toggle pins a word until toggled again on it.
    p.edit.SetLogicalCaretXY({2, 1});
    word.ToggleCurrentWord();
    EXPECT_EQ(p.Row(0), (Runs{"alpha[word]", " beta ", "alpha[word]"}));
    p.edit.SetLogicalCaretXY({7, 1});
    p.host.AdvanceTime(5000);
    EXPECT_EQ(p.Row(0), (Runs{"alpha[word]", " beta ", "alpha[word]"}));
}

TEST(MarkupLayers, MovingTheCaretRepaintsOnlyTheLinesWhoseColoursChange) {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "line\n";
    Painted p(text);
    p.host.SetClientSize(640, 20 * kRow);
    p.edit.Resize();
    p.edit.LineHighlightColor().SetBackground(clAqua);
    p.edit.SetLogicalCaretXY({1, 5});
    p.host.ClearRecords();
    p.edit.SetLogicalCaretXY({1, 9});
    std::vector<int> rows;
    for (const TRect& r : p.host.InvalidatedRects())
        for (int y = r.top; y < r.bottom; y += kRow)
            rows.push_back(y / kRow);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{4, 8}));
    EXPECT_EQ(p.host.InvalidateAllCount(), 0);
}

} // namespace

namespace {

// Framed words of the block under the caret, as "line:first-after" cells.
std::vector<std::string> Framed(TSynEdit& edit) {
    std::vector<std::string> out;
    for (const auto& w : edit.MarkupWordGroup().Words())
        out.push_back(std::to_string(w.lineNo) + ":" + std::to_string(w.startCellX) + "-" +
                      std::to_string(w.endCellX));
    return out;
}

TEST(MarkupLayers, TheKeywordsOfTheBlockUnderTheCaretAreFramed) {
    const char* text = "program p;\n"        // 1
                       "begin\n"             // 2
                       "  if a then begin\n" // 3
                       "    x := 1;\n"       // 4
                       "  end;\n"            // 5
                       "  y := (1);\n"       // 6
                       "end.\n";             // 7
    struct Case {
        const char* name;
        TPoint caret; // byte column, line
        std::vector<std::string> framed;
    };
    const Case cases[] = {
        {"on the outer begin", {3, 2}, {"2:1-6", "7:1-4"}},
        {"right after the outer begin", {6, 2}, {"2:1-6", "7:1-4"}},
        {"on the outer end", {1, 7}, {"2:1-6", "7:1-4"}},
        {"on the inner begin", {14, 3}, {"3:13-18", "5:3-6"}},
        {"on the inner end", {4, 5}, {"3:13-18", "5:3-6"}},
        {"inside the block, on no keyword", {5, 4}, {}},
        {"before the keyword on its line", {1, 5}, {}},
    };
    TSynFreePascalSyn pas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Painted p(text);
        p.edit.SetHighlighter(&pas);
        p.edit.SetLogicalCaretXY(c.caret);
        EXPECT_EQ(Framed(p.edit), c.framed);
        p.edit.SetHighlighter(nullptr);
    }

    // The frame is drawn in red around the word, and an edit that breaks the pair removes it.
    Painted p(text);
    p.edit.SetHighlighter(&pas);
    p.edit.SetLogicalCaretXY({3, 2});
    p.canvas.Clear();
    p.edit.Paint(p.canvas, {0, 0, 640, 480});
    int redLines = 0;
    for (const TCanvasCall& call : p.canvas.CallsOf(TCanvasOp::Line))
        redLines += call.color == clRed;
    EXPECT_GE(redLines, 8);                  // four sides around each of the two words
    p.edit.TextBuffer().DeleteText(1, 7, 4); // "end." gone
    EXPECT_EQ(Framed(p.edit), (std::vector<std::string>{}));
    p.edit.SetHighlighter(nullptr);
}

// An `end` that closes a handler part closes its guarded part too: from the guarded part's
// keyword all three keywords are framed, from the inner part's keywords only its own pair.
TEST(MarkupLayers, AKeywordClosingTwoBlocksFramesAMiddleWord) {
    const char* text = "program p;\n"  // 1
                       "begin\n"       // 2
                       "  try\n"       // 3
                       "    x := 1;\n" // 4
                       "  except\n"    // 5
                       "    y := 2;\n" // 6
                       "  end;\n"      // 7
                       "end.\n";       // 8
    const std::vector<std::string> three{"3:3-6", "5:3-9", "7:3-6"};
    struct Case {
        TPoint caret;
        std::vector<std::string> framed;
    };
    const Case cases[] = {
        {{4, 3}, three},
        {{4, 5}, {"5:3-9", "7:3-6"}},
        {{4, 7}, {"5:3-9", "7:3-6"}},
        {{2, 2}, {"2:1-6", "8:1-4"}},
        {{3, 1}, {"1:1-8", "2:1-6", "8:1-4"}},
    };
    TSynFreePascalSyn pas;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "caret " << c.caret.x << "," << c.caret.y);
        Painted p(text);
        p.edit.SetHighlighter(&pas);
        p.edit.SetLogicalCaretXY(c.caret);
        EXPECT_EQ(Framed(p.edit), c.framed);
        p.edit.SetHighlighter(nullptr);
    }
}

// The frames come from a highlighter's fold nodes: none without a highlighter, and none with one
// that does not fold, though it knows the same words as keywords; the Pascal highlighter frames
// them on the same text.
TEST(MarkupLayers, NoFramesWithoutAFoldingHighlighter) {
    const char* text = "begin\nend\n";
    TSynSQLSyn sql;
    TSynFreePascalSyn pas;
    struct Case {
        const char* name;
        TSynCustomHighlighter* highlighter;
        std::vector<std::string> framed;
    };
    const Case cases[] = {
        {"no highlighter", nullptr, {}},
        {"SQL, which does not fold", &sql, {}},
        {"Pascal", &pas, {"1:1-6", "2:1-4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Painted p(text);
        p.edit.SetHighlighter(c.highlighter);
        p.edit.SetLogicalCaretXY({2, 1});
        EXPECT_EQ(Framed(p.edit), c.framed);
        if (c.highlighter == &sql) {
            // The words are SQL keywords: the lack of frames is not a lack of keywords.
            sql.BeginLine("begin", 0);
            EXPECT_EQ(sql.TokenAttribute(), sql.KeyAttri());
        }
        p.edit.SetHighlighter(nullptr);
    }
}

} // namespace

namespace {

// Row `row`'s text runs: "*" marks bold, "[sel]" the selection's background, "[bm]" the bracket
// colour's.
Runs StyledRow(Painted& p, int row) {
    p.canvas.Clear();
    p.edit.Paint(p.canvas, {0, 0, 640, 480});
    Runs out;
    for (const TCanvasCall& call : p.canvas.CallsOf(TCanvasOp::TextOut)) {
        if (call.y < row * kRow || call.y >= (row + 1) * kRow) continue;
        std::string run = call.text + ((call.font.styles & fsBold) ? "*" : "");
        if (call.backColor == clHighlight) run += "[sel]";
        if (call.backColor == clLime) run += "[bm]";
        out.push_back(run);
    }
    return out;
}

TEST(MarkupLayers, TheBracketAtTheCaretAndItsPartnerAreBold) {
    struct Case {
        const char* name;
        const char* text;
        TSynEditBracketHighlightStyle style;
        TPoint caret;    // byte column, line
        TPoint selStart; // selection anchor; {0,0}: none
        Runs expected;   // row 0
    };
    const Case cases[] = {
        {"after the last closing bracket, both sides",
         "f(a(b))",
         sbhsBoth,
         {8, 1},
         {0, 0},
         {"f", "(*", "a(b)", ")*"}},
        {"after the last closing bracket, right side only",
         "f(a(b))",
         sbhsRightOfCursor,
         {8, 1},
         {0, 0},
         {"f(a(b))"}},
        {"before an opening bracket, both sides",
         "x (y)",
         sbhsBoth,
         {3, 1},
         {0, 0},
         {"x ", "(*", "y", ")*"}},
        {"before an opening bracket, left side only",
         "x (y)",
         sbhsLeftOfCursor,
         {3, 1},
         {0, 0},
         {"x (y)"}},
        {"a bracket on the left beats one on the right",
         "((a))",
         sbhsBoth,
         {2, 1},
         {0, 0},
         {"(*", "(a)", ")*"}},
        {"the inner pair of a nesting",
         "f(a(b))",
         sbhsBoth,
         {6, 1},
         {0, 0},
         {"f(a", "(*", "b", ")*", ")"}},
        {"square and curly brackets",
         "[{x}]",
         sbhsRightOfCursor,
         {2, 1},
         {0, 0},
         {"[", "{*", "x", "}*", "]"}},
        {"no partner, nothing bold", "f(a", sbhsBoth, {2, 1}, {0, 0}, {"f(a"}},
        {"the selection's colours win over the bracket's",
         "f(a)",
         sbhsBoth,
         {3, 1},
         {1, 1},
         {"f[sel]", "(*[sel]", "a", ")*[bm]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Painted p(c.text);
        p.edit.BracketMatchColor().SetBackground(clLime);
        p.edit.SetBracketHighlightStyle(c.style);
        if (c.selStart.y > 0)
            p.edit.SetCaretAndSelection(c.caret, c.selStart, c.caret);
        else
            p.edit.SetLogicalCaretXY(c.caret);
        Runs expected;
        for (std::string run : c.expected) {
            // Unselected bracket runs carry the bracket colour too.
            if (run.find('*') != std::string::npos && run.find('[') == std::string::npos)
                run += "[bm]";
            expected.push_back(run);
        }
        EXPECT_EQ(StyledRow(p, 0), expected);
    }
}

TEST(MarkupLayers, BracketPairsKeepToTheirTokenKindAndTheVisibleRows) {
    // A bracket inside a string does not pair with one outside it.
    TSynFreePascalSyn pas;
    {
        Painted p("f('(', b)\n");
        p.edit.SetHighlighter(&pas);
        p.edit.SetLogicalCaretXY({10, 1});
        EXPECT_EQ(p.edit.MarkupBracket().PairStart(), (TPoint{2, 1}));
        EXPECT_EQ(p.edit.MarkupBracket().PairEnd(), (TPoint{9, 1}));
        p.edit.SetHighlighter(nullptr);
    }
    // Stored in cells: a tab before the bracket widens its column.
    {
        Painted p("\t(x)\n");
        p.edit.SetLogicalCaretXY({3, 1});
        EXPECT_EQ(p.edit.MarkupBracket().PairStart().x,
                  p.edit.TextView().BytePointToCellPoint({2, 1}).x);
        EXPECT_EQ(p.edit.MarkupBracket().PairEnd().x,
                  p.edit.TextView().BytePointToCellPoint({4, 1}).x);
    }
    // A partner beyond the visible rows is not looked for.
    std::string text = "(\n";
    for (int i = 0; i < 48; ++i)
        text += "x\n";
    text += ")\n";
    Painted p(text);
    p.host.SetClientSize(640, 10 * kRow);
    p.edit.Resize();
    p.edit.SetLogicalCaretXY({2, 1});
    EXPECT_LT(p.edit.MarkupBracket().PairStart().y, 1);
    // Switched off, nothing is paired.
    Painted off("(x)\n");
    off.edit.SetOptions(off.edit.Options() - TSynEditorOptions{eoBracketHighlight});
    off.edit.SetLogicalCaretXY({2, 1});
    EXPECT_LT(off.edit.MarkupBracket().PairStart().y, 1);
    off.edit.SetOptions(off.edit.Options() + TSynEditorOptions{eoBracketHighlight});
    EXPECT_EQ(off.edit.MarkupBracket().PairEnd(), (TPoint{3, 1}));
}

TEST(MarkupLayers, ABracketPairRepaintsOnlyItsOwnLines) {
    Painted p("a\n(\nb\nc\n)\nd\n");
    p.edit.SetLogicalCaretXY({1, 1});
    auto invalidatedRows = [&] {
        std::vector<int> rows;
        for (const TRect& r : p.host.InvalidatedRects())
            for (int y = r.top; y < r.bottom; y += kRow)
                rows.push_back(y / kRow);
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        return rows;
    };
    // The rows the caret leaves and enters are repainted anyway; the pair adds only its own rows.
    p.host.ClearRecords();
    p.edit.SetLogicalCaretXY({2, 2});
    EXPECT_EQ(p.edit.MarkupBracket().PairEnd(), (TPoint{1, 5}));
    EXPECT_EQ(invalidatedRows(), (std::vector<int>{0, 1, 4}));
    p.host.ClearRecords();
    p.edit.SetLogicalCaretXY({1, 3}); // away from any bracket: the old pair is repainted
    EXPECT_EQ(invalidatedRows(), (std::vector<int>{1, 2, 4}));
    p.host.ClearRecords();
    p.edit.SetLogicalCaretXY({1, 4}); // still nothing paired: only the caret's rows
    EXPECT_EQ(invalidatedRows(), (std::vector<int>{2, 3}));
    EXPECT_EQ(p.host.InvalidateAllCount(), 0);
}

} // namespace
