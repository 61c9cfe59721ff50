// Tests of the regular-expression engine: offsets, modifiers, templates, errors and limits.
#include "platform/regex.h"

#include <gtest/gtest.h>
#include <string>

namespace quillet {
namespace {

// Runs the engine through a table of single searches, then tests groups, templates, errors and
// very long lines one by one. A search needs an expression and an input set before Exec, which
// takes a start offset; after a hit, positions, lengths and template substitution refer to that
// match. Offsets and positions count bytes from 1. Failure has two forms: Exec returns false when
// nothing matches, and ERegexError is thrown for a bad expression or a search that runs away.
struct ExecCase {
    const char* expression;
    const char* input;
    int offset1;
    bool caseInsensitive;
    bool multiLine;
    int wantPos; // 0: no match
    int wantLen;
};

class RegexExecTest : public ::testing::TestWithParam<ExecCase> {};

TEST_P(RegexExecTest, FindsLeftmostMatchFromOffset) {
    const ExecCase& c = GetParam();
    TRegexEngine engine;
    engine.SetExpression(c.expression);
    engine.SetCaseInsensitive(c.caseInsensitive);
    engine.SetMultiLine(c.multiLine);
    engine.SetInput(c.input);
    bool found = engine.Exec(c.offset1);
    if (c.wantPos == 0) {
        EXPECT_FALSE(found);
        // A failed search reports -1, not the 0 that marks a miss in the table.
        EXPECT_EQ(engine.MatchPos(), -1);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(engine.MatchPos(), c.wantPos);
    EXPECT_EQ(engine.MatchLen(), c.wantLen);
}

// Positions are absolute, even when the search starts late: "foo" sought from 4 in "a foo b foo"
// is found at 9. In "foobar bar" offset 4 is the first "bar", but the "o" before it rules out a
// word boundary, so the match is at 8. For a three-byte input, offset 4 is the last valid start; 0
// and 5 simply find nothing and raise no error.
INSTANTIATE_TEST_SUITE_P(
    Table, RegexExecTest,
    ::testing::Values(ExecCase{"foo", "a foo b foo", 1, false, false, 3, 3},
                      ExecCase{"foo", "a foo b foo", 4, false, false, 9, 3},
                      ExecCase{"foo", "a foo b foo", 10, false, false, 0, 0},
                      // \b looks at the byte before the start offset, not at a fresh start.
                      ExecCase{"\\bbar", "foobar bar", 4, false, false, 8, 3},
                      ExecCase{"^bar", "foobar", 4, false, false, 0, 0},
                      ExecCase{"FOO", "xfoo", 1, true, false, 2, 3},
                      ExecCase{"FOO", "xfoo", 1, false, false, 0, 0},
                      // Non-ASCII letters fold too, and offsets stay in bytes.
                      ExecCase{"\xc3\x89t\xc3\xa9", "un \xc3\xa9t\xc3\xa9", 1, true, false, 4, 5},
                      ExecCase{"a.b",
                               "a\xc3\xa9"
                               "b",
                               1, false, false, 1, 4},
                      // A stray byte that is not UTF-8 neither breaks nor hides a match.
                      ExecCase{"b",
                               "a\xff"
                               "b",
                               1, false, false, 3, 1},
                      // An offset inside a multi-byte character is allowed.
                      ExecCase{"x", "\xc3\xa9x", 2, false, false, 3, 1},
                      ExecCase{"^two$", "one\ntwo\nthree", 1, false, true, 5, 3},
                      ExecCase{"^two$", "one\ntwo\nthree", 1, false, false, 0, 0},
                      // The position after the input is a valid start for an empty match.
                      ExecCase{"$", "abc", 4, false, false, 4, 0},
                      ExecCase{"a", "abc", 5, false, false, 0, 0},
                      ExecCase{"a", "abc", 0, false, false, 0, 0}));

TEST(RegexEngine, GroupsAndTemplate) {
    TRegexEngine engine;
    engine.SetExpression("(\\w+)=(\\w+)(x)?");
    engine.SetInput("  key=value;");
    ASSERT_TRUE(engine.Exec(1));
    EXPECT_EQ(engine.GroupCount(), 3);
    EXPECT_EQ(engine.MatchPos(1), 3);
    EXPECT_EQ(engine.MatchLen(2), 5);
    // The optional third group takes no part in the match: it still counts in GroupCount, has
    // position -1 and puts nothing between the brackets in the template below.
    EXPECT_EQ(engine.MatchPos(3), -1);
    EXPECT_EQ(engine.Substitute("$2:$1"), "value:key");
    // The braces keep the group number apart from the underscore after it, and a doubled dollar
    // sign yields one.
    EXPECT_EQ(engine.Substitute("${1}_$0 $$ [$3]"), "key_key=value $ []");
    // Upper-casing lasts from \U to \E, and \t in the template becomes a real tab.
    EXPECT_EQ(engine.Substitute("\\U$1\\E\\t."), "KEY\t.");
}

TEST(RegexEngine, TemplateWithoutMatchComesBackUnchanged) {
    TRegexEngine engine;
    engine.SetExpression("z");
    engine.SetInput("abc");
    EXPECT_FALSE(engine.Exec(1));
    EXPECT_EQ(engine.Substitute("$1-x"), "$1-x");
}

TEST(RegexEngine, LongReplacementGrowsTheBuffer) {
    TRegexEngine engine;
    engine.SetExpression("a");
    engine.SetInput("a");
    ASSERT_TRUE(engine.Exec(1));
    std::string replaceTemplate;
    for (int i = 0; i < 500; ++i)
        replaceTemplate += "$0$0";
    // The 500 rounds add two references each, and every one turns into a single "a", which makes
    // 1000 characters.
    EXPECT_EQ(engine.Substitute(replaceTemplate), std::string(1000, 'a'));
}

TEST(RegexEngine, InvalidExpressionRaises) {
    TRegexEngine engine;
    engine.SetExpression("(abc");
    engine.SetInput("abc");
    EXPECT_THROW(engine.Compile(), ERegexError);
    // Exec on an expression that does not compile must throw as well, so that a bad pattern is not
    // taken for a plain miss.
    EXPECT_THROW((void)engine.Exec(1), ERegexError);
    // Fixing the expression makes it usable again.
    engine.SetExpression("(abc)");
    EXPECT_TRUE(engine.Exec(1));
}

// The same engine switches the modifier on and off between searches, so a pattern compiled under
// the old setting must not be used again.
TEST(RegexEngine, ModifierChangeRecompiles) {
    TRegexEngine engine;
    engine.SetExpression("abc");
    engine.SetInput("ABC");
    EXPECT_FALSE(engine.Exec(1));
    engine.SetCaseInsensitive(true);
    EXPECT_TRUE(engine.Exec(1));
    engine.SetCaseInsensitive(false);
    EXPECT_FALSE(engine.Exec(1));
}

TEST(RegexEngine, CatastrophicBacktrackingOnLongLineEndsWithError) {
    TRegexEngine engine;
    engine.SetExpression("(a+)+$");
    // The final "b" keeps $ from matching after the run of "a", and the nested repeats can split
    // that run in exponentially many ways. The engine has to give up with an error instead of
    // trying them all.
    engine.SetInput(std::string(200'000, 'a') + "b");
    EXPECT_THROW((void)engine.Exec(1), ERegexError);
}

TEST(RegexEngine, LongLineWithRepeatedGroupStillMatches) {
    // Deep but legitimate backtracking state over a long line is not mistaken for a runaway.
    TRegexEngine engine;
    engine.SetExpression("(?:a|b)*c");
    std::string input(200'000, 'a');
    input += 'c';
    engine.SetInput(input);
    ASSERT_TRUE(engine.Exec(1));
    // The 200,000 repeats of the group plus the closing "c".
    EXPECT_EQ(engine.MatchLen(), 200'001);
}

TEST(RegexEngine, MatchOnLongLineFarFromStartIsFound) {
    TRegexEngine engine;
    engine.SetExpression("needle\\d+");
    std::string input(300'000, 'x');
    input += "needle42";
    engine.SetInput(input);
    ASSERT_TRUE(engine.Exec(1));
    // The 300,000 filler bytes come first and positions count from 1, so the match begins one past
    // them.
    EXPECT_EQ(engine.MatchPos(), 300'001);
    EXPECT_EQ(engine.MatchLen(), 8);
}

} // namespace
} // namespace quillet
