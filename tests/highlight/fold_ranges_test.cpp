// Fold ranges of the brace-folding languages against hand-made lists: every block a line opens,
// as "opening line-last line" (1-based), the way the gutter and the folded view read them.
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterCss.h"
#include "highlight/SynHighlighterJava.h"
#include "highlight/SynHighlighterPHP.h"
#include "highlight/SynHighlighterPerl.h"
#include "text/SynEditTextBuffer.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quillet {
namespace {

// One hand-checked sample. The factory returns the folding base class, so samples of different
// languages fit in one table. The expected folds are listed by opening line, so an outer block
// comes before the blocks inside it, as in "13-19" before "14-16".
struct TFoldCase {
    const char* name;
    std::function<std::unique_ptr<TSynCustomFoldHighlighter>()> make;
    std::string text;
    std::vector<std::string> folds;
};

// Scans the text in a line store of its own and asks for the last line of each block a line leaves
// open. Group 0 takes in every block type. Line indexes are zero-based and the results one-based:
// a block opened on index 0 that ends on index 2 becomes "1-3". A block opened and closed on one
// line is not counted and gives no entry.
std::vector<std::string> FoldRanges(TSynCustomFoldHighlighter& hl, const std::string& text) {
    TSynEditStringList lines;
    lines.SetText(text);
    hl.AttachLines(lines);
    // Scanning has to come before the readers below, since they work from the stored end range of
    // each line.
    hl.ScanPendingLines(lines);
    // The fold readers take just a line index, so the store they look in has to be made active
    // first.
    hl.SetActiveLines(&lines);
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i)
        for (int k = 0; k < hl.OpenedBlockCount(i, 0); ++k)
            out.push_back(std::to_string(i + 1) + "-" + std::to_string(hl.FoldLastLine(i, k) + 1));
    // The store is local while the highlighter belongs to the caller and lives on, so it must let
    // go of the lines before they are destroyed.
    hl.DetachLines(lines);
    return out;
}

// Wraps the construction of one language so that the table can hold it without creating a
// highlighter; the pointer to T converts to the base pointer on return.
template <typename T> std::function<std::unique_ptr<TSynCustomFoldHighlighter>()> Make() {
    return [] { return std::make_unique<T>(); };
}

const std::vector<TFoldCase>& Cases() {
    static const std::vector<TFoldCase> cases = {
        {"C: comments, conditional sections, regions, braces",
         Make<TSynCppSyn>(),
         "#include <stdio.h>\n"               // 1
         "/* A comment\n"                     // 2  comment 2-3
         "   of two lines */\n"               // 3
         "#ifdef DEBUG\n"                     // 4  conditional 4-8
         "#define TRACE(x) puts(x) /* { */\n" // 5
         "#else\n"                            // 6
         "#define TRACE(x) {\n"               // 7
         "#endif\n"                           // 8
         "struct point {\n"                   // 9  9-11
         "    int x, y; /* one line */\n"     // 10
         "};\n"                               // 11
         "#pragma region helpers\n"           // 12 region 12-20
         "static int f(int a) {\n"            // 13 13-19
         "    if (a) {\n"                     // 14 14-16
         "        return \"}\"[0] + '{';\n"   // 15
         "    }\n"                            // 16
         "    // { in a comment\n"            // 17
         "    return 0;\n"                    // 18
         "}\n"                                // 19
         "  #  pragma endregion\n"            // 20
         "// region more\n"                   // 21 region 21-23
         "int g(void) { return 1; }\n"        // 22 opens and closes: no fold
         "//endregion\n"                      // 23
         "x = a # if b;\n"                    // 24 a # inside a line is no directive
         "#if A\n"                            // 25 conditional 25-29
         "void h(int a) {\n"                  // 26 this branch's brace 26-27
         "#elif B\n"                          // 27
         "void h(void) {\n"                   // 28 28-29
         "#endif\n"                           // 29 the brace left open goes on: 29-31
         "    TRACE(\"h\");\n"                // 30
         "}\n"                                // 31
         "} } }\n"                            // 32 stray closers
         "/* open to the end\n"               // 33 33-34
         "   of the text\n",                  // 34
         {"2-3", "4-8", "9-11", "12-20", "13-19", "14-16", "21-23", "25-29", "26-27", "28-29",
          "29-31", "33-34"}},
        {"C: a closer inside a conditional section ends the brace opened before it",
         Make<TSynCppSyn>(),
         "void f() {\n" // 1 1-3
         "#ifdef X\n"   // 2 2-3
         "}\n"          // 3 the section goes on alone: 3-5
         "#else\n"      // 4
         "#endif\n"     // 5
         "int y;\n",    // 6
         {"1-3", "2-3", "3-5"}},
        {"Java: braces and comments",
         Make<TSynJavaSyn>(),
         "/** Docs\n"                            // 1 1-2
         " * of a class */\n"                    // 2
         "public class A {\n"                    // 3 3-10
         "  void f() {\n"                        // 4 4-7
         "    String s = \"{\"; char c = '}';\n" // 5
         "    /* one line */ // {\n"             // 6
         "  }\n"                                 // 7
         "  /*\n"                                // 8 8-9
         "  */\n"                                // 9
         "}\n"                                   // 10
         "} }\n",                                // 11 stray closers
         {"1-2", "3-10", "4-7", "8-9"}},
        {"CSS: rules, nested rules and comments",
         Make<TSynCssSyn>(),
         "/* Page\n"               // 1 1-2
         "   styles */\n"          // 2
         "body {\n"                // 3 3-5
         "  color: red; /* { */\n" // 4
         "}\n"                     // 5
         "@media screen {\n"       // 6 6-11
         "  p { margin: 0 }\n"     // 7
         "  a {\n"                 // 8 8-10
         "    content: '}';\n"     // 9
         "  }\n"                   // 10
         "}\n"                     // 11
         "}\n",                    // 12 a stray closer
         {"1-2", "3-5", "6-11", "8-10"}},
        {"PHP: braces and comments, not the braces of strings",
         Make<TSynPHPSyn>(),
         "<?php\n"                     // 1
         "/* Helpers\n"                // 2 2-3
         " */\n"                       // 3
         "function f($a) {\n"          // 4 4-9
         "    $s = \"{$a['k']} {\";\n" // 5
         "    if ($a) {\n"             // 6 6-8
         "        echo '}'; # }\n"     // 7
         "    }\n"                     // 8
         "}\n"                         // 9
         "}\n",                        // 10 a stray closer
         {"2-3", "4-9", "6-8"}},
        {"Perl: braces, not those of strings and comments",
         Make<TSynPerlSyn>(),
         "sub f {\n"                  // 1 1-6
         "    my %h = (a => 1);\n"    // 2
         "    if ($x) {\n"            // 3 3-5
         "        print \"}\"; # }\n" // 4
         "    }\n"                    // 5
         "}\n"                        // 6
         "} }\n",                     // 7 stray closers
         {"1-6", "3-5"}},
    };
    return cases;
}

TEST(FoldRanges, EachLanguageSampleGivesItsHandMadeList) {
    for (const TFoldCase& c : Cases()) {
        // A new highlighter for each sample keeps the working range of one text out of the next.
        auto hl = c.make();
        // The lists are compared whole and in order, so an extra fold from a brace in a string or
        // comment fails just as a lost one does.
        EXPECT_EQ(FoldRanges(*hl, c.text), c.folds) << c.name;
    }
}

// A block type whose folding is off opens nothing; the others still fold.
TEST(FoldRanges, CppBlockTypesSwitchOffOneByOne) {
    // One block of each type, nested: the conditional section covers 1-6, the braces 2-5 and the
    // comment 3-4. With one type switched off, exactly its own entry has to vanish while the other
    // two keep their lines.
    const std::string text = "#if A\n"     // 1
                             "int f() {\n" // 2
                             "  /* a\n"    // 3
                             "  */\n"      // 4
                             "}\n"         // 5
                             "#endif\n";   // 6
    // The block type to switch off and the folds that must remain.
    struct Row {
        TSynCppSyn::TCppBlockType off;
        std::vector<std::string> folds;
    };
    for (const Row& row :
         {Row{TSynCppSyn::cbBrace, {"1-6", "3-4"}}, Row{TSynCppSyn::cbConditional, {"2-5", "3-4"}},
          Row{TSynCppSyn::cbComment, {"1-6", "2-5"}}}) {
        TSynCppSyn hl;
        // Block types count from 1 and their configurations from 0, hence the subtraction. The
        // setting is made before the text is attached and scanned, so the stored ranges are built
        // with that type already off.
        hl.BlockConfig(int(row.off) - 1)->SetEnabled(false);
        EXPECT_EQ(FoldRanges(hl, text), row.folds) << row.off;
    }
}

} // namespace
} // namespace quillet
