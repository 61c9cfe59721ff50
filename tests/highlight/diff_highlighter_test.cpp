// The diff highlighter: golden sample, re-highlighting oracles, and the line rules (hunk lines
// counted down, so header-like lines inside a hunk stay added or removed).
#include "highlight/SynHighlighterDiff.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Diff = TSynDiffSyn;
using Token = testing::TToken;

const std::vector<std::string> kKindNames = {"header",  "file",    "hunk",    "added",
                                             "removed", "changed", "context", "comment",
                                             "text",    "space",   "null"};

// The fragments mix whole hunk headers with bare line prefixes, so a text put together from them
// can move a line into or out of a counted hunk, where the same "-" or "+" is judged by the counts
// left over. The empty braces stand where a folding language passes its fold level reader.
testing::TLanguageCase DiffCase() {
    return {"sample.diff",
            [] { return std::make_unique<Diff>(); },
            kKindNames,
            {"@@ -1,2 +1,2 @@", "@@ -1 +1 @@ x", "+", "-", " ", "--- a", "+++ b", "diff --git",
             "\\ No newline", "@@", "x", "***************", "! y"},
            {},
            false};
}

QUILLET_LANGUAGE_TESTS(DiffHighlighter, DiffCase)

TEST(DiffHighlighter, LinesAndStates) {
    // Packs the lines a hunk still expects, old side first, new side second. "@@ -1,3 +1,4 @@"
    // starts at P(3, 4); a removed line takes P(2, 1) to P(1, 1), an added line takes P(1, 1) to
    // P(1, 0), and a context line takes one from both. When both counts run out the range is 0,
    // the same as outside a hunk.
    const auto P = &Diff::PackRange;
    // Each row holds a name, the line, the range it starts in, its tokens and the range it ends
    // in. The start range is what separates "--- x" at P(2, 1), a removal, from "--- a/x" at 0, a
    // file name.
    const std::vector<testing::TLineCase> cases = {
        {"hunk header opens a hunk, the text after it is plain",
         "@@ -1,3 +1,4 @@ int main()",
         0,
         {{Diff::tkHunk, "@@ -1,3 +1,4 @@"}, {Diff::tkText, " int main()"}},
         P(3, 4)},
        {"counts default to one", "@@ -7 +9 @@", 0, {{Diff::tkHunk, "@@ -7 +9 @@"}}, P(1, 1)},
        {"a removed line that looks like a file header",
         "--- x",
         P(2, 1),
         {{Diff::tkRemoved, "--- x"}},
         P(1, 1)},
        {"an added line that looks like a file header",
         "+++ y",
         P(1, 1),
         {{Diff::tkAdded, "+++ y"}},
         P(1, 0)},
        {"a context line counts on both sides", " a", P(1, 1), {{Diff::tkContext, " a"}}, 0},
        {"an empty line is context", "", P(2, 2), {}, P(1, 1)},
        {"the no-newline marker counts nothing",
         "\\ No newline at end of file",
         P(1, 1),
         {{Diff::tkComment, "\\ No newline at end of file"}},
         P(1, 1)},
        {"a line a hunk does not expect ends it",
         "diff --git a/x b/x",
         P(5, 5),
         {{Diff::tkHeader, "diff --git a/x b/x"}},
         0},
        {"outside a hunk --- names a file", "--- a/x", 0, {{Diff::tkFile, "--- a/x"}}, 0},
        {"outside a hunk +++ names a file", "+++ b/x", 0, {{Diff::tkFile, "+++ b/x"}}, 0},
        {"a header that does not parse opens no hunk",
         "@@ -a +b @@ z",
         0,
         {{Diff::tkHunk, "@@ -a +b @@"}, {Diff::tkText, " z"}},
         0},
        {"a header without its closing @@", "@@ -1 +1", P(3, 3), {{Diff::tkHunk, "@@ -1 +1"}}, 0},
        {"combined diff header",
         "@@@ -1,2 -1,2 +1,3 @@@ f",
         0,
         {{Diff::tkHunk, "@@@ -1,2 -1,2 +1,3 @@@"}, {Diff::tkText, " f"}},
         0},
        {"a huge count is held, not wrapped",
         "@@ -1,99999999999 +1 @@",
         0,
         {{Diff::tkHunk, "@@ -1,99999999999 +1 @@"}},
         P(Diff::kMaxCount, 1)},
    };
    Diff hl;
    testing::CheckLineCases(hl, cases);
}

TEST(DiffHighlighter, OneLineRules) {
    Diff hl;
    // These rows run without an open hunk, so the text alone decides. A leading "-" means removed,
    // yet exactly "-- " and "---" stay plain, and "--- 1,3 ----" is a hunk line because of its
    // range and closing dashes. The NUL row passes a length of 4, since a string built from the
    // bare literal would stop after "+a".
    const std::vector<testing::TClearedLineCase> cases = {
        {"git header", "diff --git a/f b/f", {{Diff::tkHeader, "diff --git a/f b/f"}}},
        {"index line",
         "index 3b18e51..a042389 100644",
         {{Diff::tkHeader, "index 3b18e51..a042389 100644"}}},
        {"Index:", "Index: f", {{Diff::tkHeader, "Index: f"}}},
        {"loose added", "+x", {{Diff::tkAdded, "+x"}}},
        {"loose removed", "-x", {{Diff::tkRemoved, "-x"}}},
        {"mail signature", "-- ", {{Diff::tkText, "-- "}}},
        {"mail summary separator", "---", {{Diff::tkText, "---"}}},
        {"context diff new range", "--- 1,3 ----", {{Diff::tkHunk, "--- 1,3 ----"}}},
        {"context diff old range", "*** 1,3 ****", {{Diff::tkHunk, "*** 1,3 ****"}}},
        {"context diff file", "*** a/f", {{Diff::tkFile, "*** a/f"}}},
        {"context diff hunk", "***************", {{Diff::tkHunk, "***************"}}},
        {"context diff change", "! x", {{Diff::tkChanged, "! x"}}},
        {"text", "Subject: x", {{Diff::tkText, "Subject: x"}}},
        {"a NUL is an ordinary byte",
         std::string("+a\0b", 4),
         {{Diff::tkAdded, std::string("+a\0b", 4)}}},
    };
    testing::CheckLineCases(hl, cases, kKindNames);
}

TEST(DiffHighlighter, AttributesAndFilter) {
    Diff hl;
    testing::CheckAttributeNames(hl, {"Added", "Changed", "Comment", "Context", "File", "Header",
                                      "Hunk", "Removed", "Space", "Text"});
    // The slots are comment, identifier, keyword, string, space and symbol; a diff has no
    // identifiers, keywords, strings or symbols, so those four must be null.
    testing::CheckDefaultAttributes(
        hl, {hl.CommentAttri(), nullptr, nullptr, nullptr, hl.SpaceAttri(), nullptr});
    EXPECT_EQ(hl.DefaultFilter(), "Diff and Patch Files (*.diff;*.patch)|*.diff;*.patch");
}

} // namespace
} // namespace quillet
