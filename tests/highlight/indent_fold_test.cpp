// Folding by indentation (Python, YAML): the blocks of a sample against a hand-made list of
// header line and last line, and the small rules (indent widths, what opens and closes a block).
#include "highlight/SynHighlighterPython.h"
#include "highlight/SynHighlighterYAML.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace quillet;

namespace {

// Header line -> last line of its block (0-based), for every block a line opens.
template <typename THighlighter> std::map<int, int> FoldEnds(const std::string& text) {
    // The buffer is filled, attached and scanned before any question is asked, since the fold
    // queries rely on the scanned ranges. SetActiveLines then names the buffer that the line
    // numbers passed to those queries refer to.
    TSynEditStringList lines;
    lines.SetText(text);
    THighlighter hl;
    hl.AttachLines(lines);
    hl.ScanPendingLines(lines);
    hl.SetActiveLines(&lines);
    std::map<int, int> out;
    for (int i = 0; i < lines.Count(); ++i) {
        const int opened = hl.OpenedBlockCount(i, 0);
        // With at most one block per line, index 0 below covers whatever the line opens. This has
        // to stay an EXPECT, because a fatal ASSERT returns without a value and would not compile
        // in a function that returns a map.
        EXPECT_LE(opened, 1) << "one block a line, line " << i;
        // The span counts the lines below the header, so a header with nothing inside has span 0
        // and maps to itself, as 22 does in the Python sample.
        if (opened > 0) out[i] = i + hl.FoldSpanLines(i, 0);
    }
    hl.DetachLines(lines);
    return out;
}

TEST(PythonFolding, BlocksOfASampleEndWhereTheirIndentedLinesEnd) {
    const std::string text = "import os\n"                        // 0
                             "\n"                                 // 1
                             "class A:\n"                         // 2
                             "    \"\"\"doc\n"                    // 3
                             "text at column 0 inside a string\n" // 4
                             "    \"\"\"\n"                       // 5
                             "    def f(self, a,\n"               // 6
                             "          b):\n"                    // 7  the header ends here
                             "        x = [1,\n"                  // 8
                             "  2]\n"                             // 9  inside brackets
                             "        if x:  # a comment after the colon\n" // 10
                             "            return 1\n"                       // 11
                             "\n"                                           // 12
                             "    # a comment no deeper than f\n"           // 13
                             "\n"                                           // 14
                             "    def g(self):\n"                           // 15
                             "        s = 1 + \\\n"                         // 16
                             "  2\n"                                        // 17 continued
                             "        # a comment inside g\n"               // 18
                             "\n"                                           // 19
                             "y = {'a':\n"          // 20 a colon inside braces
                             "     1}\n"            // 21
                             "if y:\n"              // 22 nothing indented below
                             "z = 'a:'\n"           // 23
                             "d = lambda: 0\n"      // 24
                             "for i in range(3):\n" // 25
                             "\tprint(i)\n"         // 26
                             "\n"                   // 27
                             "\n";                  // 28
    const std::map<int, int> expected = {
        {2, 18}, {7, 11}, {10, 11}, {15, 18}, {22, 22}, {25, 26},
    };
    // Whole maps are compared, so an unexpected header fails the test just as a wrong last line
    // does.
    EXPECT_EQ(FoldEnds<TSynPythonSyn>(text), expected);
}

TEST(PythonFolding, IndentWidths) {
    struct Case {
        const char* line;
        int indent;
    };
    // A tab advances to the next multiple of 8 and does not add a fixed width: two blanks and a
    // tab give 8, eight blanks and a tab give 16. Blank and comment lines give -1, which keeps
    // them apart from code in column 0.
    const Case cases[] = {
        {"x", 0}, {"    x", 4}, {"\tx", 8},    {"  \tx", 8}, {"        \tx", 16},
        {"", -1}, {"   ", -1},  {"  # c", -1}, {"\t\t", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSynPythonSyn::CodeIndent(c.line), c.indent) << c.line;
}

TEST(PythonFolding, EditsThatChangeTheIndentationMoveTheBlockEnds) {
    // A line indented again joins the block; a header losing its colon opens none.
    const std::string text = "def f():\n    a\nb\n";
    // The map is wrapped in parentheses because the preprocessor would otherwise split the macro
    // arguments at the commas inside its template arguments and braces.
    EXPECT_EQ(FoldEnds<TSynPythonSyn>(text), (std::map<int, int>{{0, 1}}));
    // Indent 2 is less than the 4 of the line above but more than the 0 of the header, so b stays
    // inside: the header's indent is the measure, not that of the first body line.
    EXPECT_EQ(FoldEnds<TSynPythonSyn>("def f():\n    a\n  b\n"), (std::map<int, int>{{0, 2}}));
    EXPECT_EQ(FoldEnds<TSynPythonSyn>("def f()\n    a\nb\n"), (std::map<int, int>{}));
    // A triple-quoted string left open carries the block to the end of the text.
    EXPECT_EQ(FoldEnds<TSynPythonSyn>("def f():\n    '''a\nb\n"), (std::map<int, int>{{0, 2}}));
}

TEST(YamlFolding, BlocksOfASampleEndWhereTheirIndentedLinesEnd) {
    const std::string text = "# settings\n"                // 0
                             "server:\n"                   // 1
                             "  host: example\n"           // 2
                             "  ports:\n"                  // 3
                             "    - 80\n"                  // 4
                             "    - 443\n"                 // 5
                             "\n"                          // 6
                             "  # no deeper than ports\n"  // 7
                             "  script: |\n"               // 8 a block scalar
                             "    echo a\n"                // 9
                             "\n"                          // 10 blank inside the scalar
                             "    # text, not a comment\n" // 11
                             "  list:\n"                   // 12
                             "  - a\n"                     // 13 same column: not inside
                             "users:\n"                    // 14
                             "  - name: x\n"               // 15 an item holding a key
                             "    role: y\n"               // 16
                             "  - name: z\n"               // 17
                             "  - plain\n"                 // 18 no header
                             "  -\n"                       // 19 a dash alone
                             "    deep: 1\n"               // 20
                             "flow: [a,\n"                 // 21
                             "b]\n"                        // 22 inside the flow
                             "quoted: \"a\n"               // 23
                             "b\"\n"                       // 24 inside the string
                             "anchored: &x\n"              // 25 an anchor after the colon
                             "  k: v\n"                    // 26
                             "---\n"                       // 27
                             "last:\n"                     // 28
                             "  k: v\n"                    // 29
                             "\n";                         // 30
    // ports ends at 5, as the blank line and the comment in its own column stay outside, but
    // script reaches 11 because in a block scalar both a blank line and a # line are content. list
    // maps to itself, its dash being in the same column. An item holding a key is a header even
    // with nothing below, as at 17, while host at 2, a plain key with a value, is not. The anchor
    // at 25 does not count as a value, so that key still opens a block.
    const std::map<int, int> expected = {
        {1, 13},  {3, 5},   {8, 11},  {12, 12}, {14, 20},
        {15, 16}, {17, 17}, {19, 20}, {25, 26}, {28, 29},
    };
    // Keys with a value on the same line, plain items and the document marker at 27 must be absent
    // from the result, which comparing the full map checks as well.
    EXPECT_EQ(FoldEnds<TSynYAMLSyn>(text), expected);
}

} // namespace
