// Code folding on the languages whose blocks come from stored ranges alone (XML, HTML) or from
// indentation (Python, YAML): fold all by level, and random folds and edits that keep every fold
// on its block.
#include "editor/SynEdit.h"
#include "editor/SynEditFoldTree.h"
#include "editor/SynEditFoldedView.h"
#include "highlight/SynHighlighterHTML.h"
#include "highlight/SynHighlighterPython.h"
#include "highlight/SynHighlighterXML.h"
#include "highlight/SynHighlighterYAML.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace {

using TMake = std::function<std::unique_ptr<TSynCustomFoldHighlighter>()>;

// Returns a factory and not a highlighter, so the case tables can be copied freely and each editor
// gets an instance of its own to own and destroy.
template <typename T> TMake Maker() {
    return [] { return std::make_unique<T>(); };
}

// Declaration order matters. `edit` is built from `host`, so the host comes first, and members are
// destroyed in reverse order, which takes `hl` away before `edit`. The editor is given a plain
// pointer to the highlighter, so the destructor detaches it while both still exist.
struct LangEditor {
    TFakeHost host;
    TSynEdit edit{host};
    std::unique_ptr<TSynCustomFoldHighlighter> hl;

    LangEditor(std::string_view text, const TMake& make) : hl(make()) {
        host.SetClientSize(640, 480);
        edit.Resize();
        edit.SetText(text);
        edit.SetHighlighter(hl.get());
    }
    ~LangEditor() { edit.SetHighlighter(nullptr); }
    TSynEditFoldedView& View() { return edit.FoldedView(); }
    // 1-based keyword lines of the outermost and nested folds, in line order.
    std::vector<int> CollapsedLines() {
        std::vector<int> out;
        for (const TSynFoldRecord& r : View().Tree().AllFolds())
            out.push_back(r.KeywordLine());
        // Sorted so that the comparison with an expected list does not rest on the order in which
        // the tree hands out its records.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Every stored fold still stands on a foldable block of the text at its column and of its size.
void ExpectFoldsOnTheirBlocks(LangEditor& e) {
    // The ASSERT lines leave just this function, so a caller that goes on afterwards has to look
    // at HasFatalFailure itself. The index checks come before FoldOpenInfo because a fold whose
    // block has gone may hold a number past the line's last block.
    TSynEditFoldProvider& provider = e.View().Provider();
    for (const TSynFoldRecord& r : e.View().Tree().AllFolds()) {
        const int index = r.KeywordLine() - 1;
        ASSERT_GE(index, 0);
        ASSERT_LT(r.foldIndex, provider.FoldOpenCount(index)) << "line " << index;
        const TSynFoldNodeDesc d = provider.FoldOpenInfo(index, r.foldIndex);
        EXPECT_EQ(d.column, r.foldColumn) << "line " << index;
        // The descriptor counts the lines below the keyword line, the record the lines hidden. A
        // block with two body lines gives 2 + 1 - 1 = 2 when its keyword line stays shown and 2 +
        // 1 - 0 = 3 when that line is hidden too.
        EXPECT_EQ(d.lineCount + 1 - r.visibleLines, r.lineCount) << "line " << index;
    }
}

const char* const kXml = "<a>\n"      // 1
                         "  <b>\n"    // 2
                         "    <c>\n"  // 3
                         "      x\n"  // 4
                         "    </c>\n" // 5
                         "  </b>\n"   // 6
                         "  <d>\n"    // 7
                         "    y\n"    // 8
                         "  </d>\n"   // 9
                         "</a>\n";    // 10

const char* const kHtml = "<html>\n"   // 1
                          "<body>\n"   // 2
                          "<div>\n"    // 3
                          "<p>\n"      // 4
                          "text\n"     // 5
                          "</p>\n"     // 6
                          "</div>\n"   // 7
                          "<div>\n"    // 8
                          "more\n"     // 9
                          "</div>\n"   // 10
                          "</body>\n"  // 11
                          "</html>\n"; // 12

const char* const kPython = "class A:\n"         // 1
                            "    def f(self):\n" // 2
                            "        if x:\n"    // 3
                            "            y()\n"  // 4
                            "\n"                 // 5
                            "        z()\n"      // 6
                            "    def g(self):\n" // 7
                            "        w()\n"      // 8
                            "v = 1\n";           // 9

const char* const kYaml = "a:\n"         // 1
                          "  b:\n"       // 2
                          "    c:\n"     // 3
                          "      d: 1\n" // 4
                          "  e:\n"       // 5
                          "    - f: 2\n" // 6
                          "      g: 3\n" // 7
                          "h: 4\n";      // 8

// Alt+Shift+1..9 fold every block nested deeper than the level; with ignore-nested only the
// outermost of them.
TEST(FoldedViewLanguages, FoldAllByLevel) {
    struct Case {
        const char* name;
        TMake make;
        const char* text;
        int level;
        bool ignoreNested;
        std::vector<int> collapsed;
    };
    const Case cases[] = {
        {"xml level 0", Maker<TSynXMLSyn>(), kXml, 0, true, {1}},
        {"xml level 1", Maker<TSynXMLSyn>(), kXml, 1, false, {2, 3, 7}},
        {"xml level 2", Maker<TSynXMLSyn>(), kXml, 2, false, {3}},
        {"html level 0", Maker<TSynHTMLSyn>(), kHtml, 0, true, {1}},
        {"html level 2", Maker<TSynHTMLSyn>(), kHtml, 2, true, {3, 8}},
        {"python level 0", Maker<TSynPythonSyn>(), kPython, 0, true, {1}},
        {"python level 1", Maker<TSynPythonSyn>(), kPython, 1, false, {2, 3, 7}},
        {"python level 2", Maker<TSynPythonSyn>(), kPython, 2, false, {3}},
        {"yaml level 0", Maker<TSynYAMLSyn>(), kYaml, 0, true, {1}},
        {"yaml level 1", Maker<TSynYAMLSyn>(), kYaml, 1, false, {2, 3, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LangEditor e(c.text, c.make);
        const int lines = e.edit.LineCount();
        e.View().FoldAll(c.level, c.ignoreNested);
        EXPECT_EQ(e.CollapsedLines(), c.collapsed);
        ExpectFoldsOnTheirBlocks(e);
        EXPECT_EQ(e.View().Tree().CheckConsistency(), "");
        EXPECT_EQ(e.View().CheckRowCache(), "");
        e.View().UnfoldAll();
        EXPECT_EQ(e.View().Count(), lines);
    }
}

// The folds of a Python block hide its lines up to its last indented one: the blank line after
// it stays shown.
TEST(FoldedViewLanguages, APythonFoldKeepsTheBlankLinesAfterItsBlockShown) {
    // Hidden are the lines a and b, text indexes 1 and 2; index 3 is the first blank line. The
    // number of folds is asserted before element 0 is read.
    LangEditor e("def f():\n    a\n    b\n\n\nx\n", Maker<TSynPythonSyn>());
    e.View().FoldAtTextIndex(0);
    ASSERT_EQ(e.View().Tree().AllFolds().size(), 1u);
    EXPECT_EQ(e.View().Tree().AllFolds()[0].lineCount, 2);
    EXPECT_FALSE(e.View().IsFoldedAtTextIndex(3));
}

// Random folds, typed text and edits the caret does not see: every fold stays on a block of the
// size the highlighter gives it now, or opens; the rows stay exact.
TEST(FoldedViewLanguages, RandomFoldsAndEditsKeepFoldsOnTheirBlocks) {
    struct Case {
        const char* name;
        TMake make;
        std::string text;
        // Fragments that upset the block structure: some open or close a bracket, string or
        // comment, so one insertion can change blocks many lines below it.
        std::vector<const char*> pieces;
    };
    std::string python, yaml, xml;
    for (int i = 0; i < 6; ++i) {
        python += kPython;
        yaml += kYaml;
        xml += kXml;
    }
    const Case cases[] = {
        {"python",
         Maker<TSynPythonSyn>(),
         python,
         {"    ", ":", "if a:\n", "'''", "(", ")", "#", "x"}},
        {"yaml", Maker<TSynYAMLSyn>(), yaml, {"  ", ":", "- ", "k:\n", "|", "#", "x", "\""}},
        {"xml", Maker<TSynXMLSyn>(), xml, {"<e>", "</e>", "<!--", "-->", "x"}},
    };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            std::mt19937 rng(seed);
            LangEditor e(c.text, c.make);
            // Auto indent is off so that the text changes just by what the steps put in.
            e.edit.SetOptions(e.edit.Options() - TSynEditorOptions{eoAutoIndent});
            TSynEditFoldedView& view = e.View();
            for (int step = 0; step < 100; ++step) {
                const int lines = e.edit.LineCount();
                const int index = int(rng() % unsigned(lines));
                const unsigned op = rng() % 6;
                SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
                switch (op) {
                case 0:
                case 1:
                    view.FoldAtTextIndex(index, -1, 1, false, 1);
                    break;
                case 2:
                    view.UnFoldAtTextIndex(index);
                    break;
                case 3: {
                    // Unseen by the caret: anywhere, hidden lines too.
                    const int length = int(e.edit.TextView().Get(index).size());
                    // Byte columns are 1-based and may stand one past the end: a line of 5 bytes
                    // gives 1 to 6. At 6 there is nothing to delete, so the step inserts instead,
                    // and a deletion from column 4 is cut to 2 bytes so that it stays within the
                    // line.
                    const int byteX = 1 + int(rng() % unsigned(length + 1));
                    if (rng() % 2 || byteX > length)
                        e.edit.TextView().InsertText(byteX, index + 1,
                                                     c.pieces[rng() % c.pieces.size()]);
                    else
                        e.edit.TextView().DeleteText(
                            byteX, index + 1, std::min(length - byteX + 1, 1 + int(rng() % 4)));
                    break;
                }
                case 4:
                    // Putting the caret on a hidden line would open its fold, so the step leaves
                    // such lines alone and keeps the folds for later steps.
                    if (!view.IsFoldedAtTextIndex(index)) {
                        e.edit.SetLogicalCaretXY({1, index + 1});
                        e.edit.RunCommand(ecChar, c.pieces[rng() % c.pieces.size()]);
                    }
                    break;
                default:
                    if (!view.IsFoldedAtTextIndex(index) && index > 0) {
                        e.edit.SetLogicalCaretXY({1, index + 1});
                        e.edit.RunCommand(ecDeleteLastChar);
                    }
                    break;
                }
                ASSERT_EQ(view.Tree().CheckConsistency(), "");
                ExpectFoldsOnTheirBlocks(e);
                if (HasFatalFailure()) return;
                // Shown lines and screen rows are reached through different objects; equal counts
                // show that the row map followed the change.
                EXPECT_EQ(view.Count(), e.edit.RowMap().Count());
                ASSERT_EQ(view.CheckRowCache(), "");
            }
            view.UnfoldAll();
            EXPECT_EQ(view.Count(), e.edit.LineCount());
        }
    }
}

} // namespace
