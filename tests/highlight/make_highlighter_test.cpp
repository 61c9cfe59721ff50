// The makefile highlighter: golden sample, re-highlighting oracles, and the line rules (targets
// against assignments, references with nesting, recipes, directives, continued lines, define).
#include "highlight/SynHighlighterMake.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Make = TSynMakeSyn;
using Token = testing::TToken;

// A name is found by its place in this list, which carries no kind values, so the order has to
// follow the token kinds of the highlighter. A kind added in the middle needs its name at the same
// spot, or failure messages name the wrong kinds.
const std::vector<std::string> kKindNames = {"comment", "target", "ident",  "variable", "directive",
                                             "recipe",  "symbol", "text",   "space",    "null"};

// The fragments include halves as well as whole constructs, so that edits can open and close
// states that outlive a line: "x = $(y \" leaves a reference open at the line end, ")" can close
// it, and "define x" without an "endef" turns the lines below into a body. The empty braces after
// them stand where the Markdown and Pascal cases pass a fold level function; no fold levels are
// given for makefiles.
testing::TLanguageCase MakeCase() {
    return {"sample.mk",
            [] { return std::make_unique<Make>(); },
            kKindNames,
            {"\\", "$(", ")", "${", "}", "#", "\t", ":", "=", ":=", "define x", "endef", "a: b",
             "x = $(y \\", " ", ";"},
            {},
            false};
}

QUILLET_LANGUAGE_TESTS(MakeHighlighter, MakeCase)

TEST(MakeHighlighter, LinesAndStates) {
    // PackRange joins a state and a depth into the one number that is kept between lines. The
    // depth counts open references in rsValue and open defines in rsDefine, and 0 is the plain
    // state. A state with depth 0 still differs from plain 0: after "A = b \" the next line must
    // know that it continues a value, although no reference is open.
    const auto P = &Make::PackRange;
    // A row holds its name, the line, the range before it, the tokens and the range after it, and
    // some rows start where the row above ended. "X = $(a $(b \" opens two references and ends at
    // depth 2; "  c)) d" starts there, closes both inside one variable token, and returns to 0
    // because no backslash follows. A single trailing backslash continues a line, a pair does not,
    // and in a define body even a single one leaves the range as it was.
    const std::vector<testing::TLineCase> cases = {
        {"a continued reference keeps its depth",
         "X = $(a $(b \\",
         0,
         {{Make::tkIdentifier, "X"}, {Make::tkSpace, " "}, {Make::tkSymbol, "="},
          {Make::tkSpace, " "}, {Make::tkVariable, "$(a $(b \\"}},
         P(Make::rsValue, 2)},
        {"the reference closes on the next line",
         "  c)) d",
         P(Make::rsValue, 2),
         {{Make::tkVariable, "  c))"}, {Make::tkSpace, " "}, {Make::tkText, "d"}},
         0},
        {"a continued value", "A = b \\", 0,
         {{Make::tkIdentifier, "A"}, {Make::tkSpace, " "}, {Make::tkSymbol, "="},
          {Make::tkSpace, " "}, {Make::tkText, "b"}, {Make::tkSpace, " "}, {Make::tkText, "\\"}},
         P(Make::rsValue, 0)},
        {"a continuation line with a colon is no rule", "  c:d", P(Make::rsValue, 0),
         {{Make::tkSpace, "  "}, {Make::tkText, "c:d"}}, 0},
        {"two backslashes do not continue", "A = b\\\\", 0,
         {{Make::tkIdentifier, "A"}, {Make::tkSpace, " "}, {Make::tkSymbol, "="},
          {Make::tkSpace, " "}, {Make::tkText, "b\\\\"}},
         0},
        {"a continued recipe", "\techo a \\", 0,
         {{Make::tkSpace, "\t"}, {Make::tkRecipe, "echo a \\"}}, P(Make::rsRecipe, 0)},
        {"the continued recipe line", "\t  b # c", P(Make::rsRecipe, 0),
         {{Make::tkSpace, "\t  "}, {Make::tkRecipe, "b # c"}}, 0},
        {"a continued comment", "# a \\", 0, {{Make::tkComment, "# a \\"}}, P(Make::rsComment, 0)},
        {"the continued comment line", "b = c", P(Make::rsComment, 0), {{Make::tkComment, "b = c"}},
         0},
        {"define opens a body", "define body", 0,
         {{Make::tkDirective, "define"}, {Make::tkSpace, " "}, {Make::tkText, "body"}},
         P(Make::rsDefine, 1)},
        {"a body line is verbatim", "a = b # c", P(Make::rsDefine, 1),
         {{Make::tkText, "a"}, {Make::tkSpace, " "}, {Make::tkText, "="}, {Make::tkSpace, " "},
          {Make::tkText, "b"}, {Make::tkSpace, " "}, {Make::tkText, "#"}, {Make::tkSpace, " "},
          {Make::tkText, "c"}},
         P(Make::rsDefine, 1)},
        {"a body line with a tab is a recipe", "\t@echo $(1)", P(Make::rsDefine, 1),
         {{Make::tkSpace, "\t"}, {Make::tkRecipe, "@echo "}, {Make::tkVariable, "$(1)"}},
         P(Make::rsDefine, 1)},
        {"define nests", "  define inner", P(Make::rsDefine, 1),
         {{Make::tkSpace, "  "}, {Make::tkDirective, "define"}, {Make::tkSpace, " "},
          {Make::tkText, "inner"}},
         P(Make::rsDefine, 2)},
        {"a backslash in a body does not continue", "x \\", P(Make::rsDefine, 1),
         {{Make::tkText, "x"}, {Make::tkSpace, " "}, {Make::tkText, "\\"}}, P(Make::rsDefine, 1)},
        {"endef closes one level", "endef", P(Make::rsDefine, 2), {{Make::tkDirective, "endef"}},
         P(Make::rsDefine, 1)},
        {"the last endef ends the body", "endef", P(Make::rsDefine, 1),
         {{Make::tkDirective, "endef"}}, 0},
    };
    // One highlighter runs through the whole table. Rows bring their own start range, so a row can
    // be moved or removed without changing what its neighbours expect.
    Make hl;
    testing::CheckLineCases(hl, cases);
}

// The first word is a target or an identifier depending on the operator that follows it outside
// any reference. So the operator has to be matched at its full length: in "a::=1" the three
// characters make an assignment, while stopping at "::" would turn "a" into a target. The colon in
// "$(a:.c=.o): b" is skipped with its reference, and only the second one makes the rule. A
// directive name loses its role before an assignment, as in "include = x", and must match as a
// whole word.
TEST(MakeHighlighter, OneLineRules) {
    Make hl;
    // These rows give no start range, as the lines are scanned from the cleared one. A doubled
    // dollar is consumed as a pair: in "$$x$$" the second dollar must not begin a reference to
    // "x", so the whole run stays one text token. The row with a NUL passes a length of 6 because
    // a string built from the bare literal would stop after "a".
    const std::vector<testing::TClearedLineCase> cases = {
        {"rule", "all: prog",
         {{Make::tkTarget, "all"}, {Make::tkSymbol, ":"}, {Make::tkSpace, " "},
          {Make::tkText, "prog"}}},
        {"double-colon rule", "clean:: x",
         {{Make::tkTarget, "clean"}, {Make::tkSymbol, "::"}, {Make::tkSpace, " "},
          {Make::tkText, "x"}}},
        {"every assignment operator", "a=1",
         {{Make::tkIdentifier, "a"}, {Make::tkSymbol, "="}, {Make::tkText, "1"}}},
        {":=", "a:=1", {{Make::tkIdentifier, "a"}, {Make::tkSymbol, ":="}, {Make::tkText, "1"}}},
        {"::=", "a::=1", {{Make::tkIdentifier, "a"}, {Make::tkSymbol, "::="}, {Make::tkText, "1"}}},
        {"?=", "a?=1", {{Make::tkIdentifier, "a"}, {Make::tkSymbol, "?="}, {Make::tkText, "1"}}},
        {"+=", "a+=1", {{Make::tkIdentifier, "a"}, {Make::tkSymbol, "+="}, {Make::tkText, "1"}}},
        {"!=", "a!=ls", {{Make::tkIdentifier, "a"}, {Make::tkSymbol, "!="}, {Make::tkText, "ls"}}},
        {"a colon inside a reference is no rule", "$(a:.c=.o): b",
         {{Make::tkVariable, "$(a:.c=.o)"}, {Make::tkSymbol, ":"}, {Make::tkSpace, " "},
          {Make::tkText, "b"}}},
        {"nested references", "x = ${a_${b}}$(c)",
         {{Make::tkIdentifier, "x"}, {Make::tkSpace, " "}, {Make::tkSymbol, "="},
          {Make::tkSpace, " "}, {Make::tkVariable, "${a_${b}}"}, {Make::tkVariable, "$(c)"}}},
        {"automatic variables in a recipe", "\tcc $< -o $@",
         {{Make::tkSpace, "\t"}, {Make::tkRecipe, "cc "}, {Make::tkVariable, "$<"},
          {Make::tkRecipe, " -o "}, {Make::tkVariable, "$@"}}},
        {"a doubled dollar belongs to the recipe", "\techo $$HOME",
         {{Make::tkSpace, "\t"}, {Make::tkRecipe, "echo $$HOME"}}},
        {"a doubled dollar starting a run", "a = $$x$$",
         {{Make::tkIdentifier, "a"}, {Make::tkSpace, " "}, {Make::tkSymbol, "="},
          {Make::tkSpace, " "}, {Make::tkText, "$$x$$"}}},
        {"a recipe after a semicolon", "t: p ; run",
         {{Make::tkTarget, "t"}, {Make::tkSymbol, ":"}, {Make::tkSpace, " "}, {Make::tkText, "p"},
          {Make::tkSpace, " "}, {Make::tkSymbol, ";"}, {Make::tkRecipe, " run"}}},
        {"a trailing comment", "a = b # c",
         {{Make::tkIdentifier, "a"}, {Make::tkSpace, " "}, {Make::tkSymbol, "="},
          {Make::tkSpace, " "}, {Make::tkText, "b"}, {Make::tkSpace, " "},
          {Make::tkComment, "# c"}}},
        {"an escaped hash", "a = \\#b",
         {{Make::tkIdentifier, "a"}, {Make::tkSpace, " "}, {Make::tkSymbol, "="},
          {Make::tkSpace, " "}, {Make::tkText, "\\#b"}}},
        {"directive with parentheses", "ifeq ($(A),1)",
         {{Make::tkDirective, "ifeq"}, {Make::tkSpace, " "}, {Make::tkText, "("},
          {Make::tkVariable, "$(A)"}, {Make::tkText, ",1)"}}},
        {"else ifdef", "else ifdef X",
         {{Make::tkDirective, "else"}, {Make::tkSpace, " "}, {Make::tkDirective, "ifdef"},
          {Make::tkSpace, " "}, {Make::tkText, "X"}}},
        {"export with an assignment", "export A := 1",
         {{Make::tkDirective, "export"}, {Make::tkSpace, " "}, {Make::tkIdentifier, "A"},
          {Make::tkSpace, " "}, {Make::tkSymbol, ":="}, {Make::tkSpace, " "},
          {Make::tkText, "1"}}},
        {"a directive name set as a variable", "include = x",
         {{Make::tkIdentifier, "include"}, {Make::tkSpace, " "}, {Make::tkSymbol, "="},
          {Make::tkSpace, " "}, {Make::tkText, "x"}}},
        {"a word that starts like a directive", "includes: x",
         {{Make::tkTarget, "includes"}, {Make::tkSymbol, ":"}, {Make::tkSpace, " "},
          {Make::tkText, "x"}}},
        {"an unclosed reference ends with its line", "a = $(b",
         {{Make::tkIdentifier, "a"}, {Make::tkSpace, " "}, {Make::tkSymbol, "="},
          {Make::tkSpace, " "}, {Make::tkVariable, "$(b"}}},
        {"a NUL is an ordinary byte", std::string("a\0b: c", 6),
         {{Make::tkTarget, std::string("a\0b", 3)}, {Make::tkSymbol, ":"}, {Make::tkSpace, " "},
          {Make::tkText, "c"}}},
    };
    testing::CheckLineCases(hl, cases, kKindNames);
}

TEST(MakeHighlighter, AttributesAndFilter) {
    Make hl;
    testing::CheckAttributeNames(hl, {"Comment", "Directive", "Identifier", "Recipe", "Space",
                                      "Symbol", "Target", "Text", "Variable"});
    // The attributes are matched by position, so the fourth entry is nullptr to say that makefiles
    // have none for that role. Leaving it out would shift the space and symbol attributes into the
    // wrong places.
    testing::CheckDefaultAttributes(hl, {hl.CommentAttri(), hl.IdentifierAttri(),
                                         hl.DirectiveAttri(), nullptr, hl.SpaceAttri(),
                                         hl.SymbolAttri()});
}

} // namespace
} // namespace quillet
