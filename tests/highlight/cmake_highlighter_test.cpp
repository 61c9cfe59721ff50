// The CMake highlighter: golden sample, re-highlighting oracles, and the rules that need care
// (bracket counts over lines, nested references, generator expressions, command names).
#include "highlight/SynHighlighterCMake.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using CMake = TSynCMakeSyn;
using Token = testing::TToken;

// Tests the CMake highlighter in three ways: a shared harness fed by CMakeCase, tables of lines
// with their expected tokens, and a check of its attributes. LinesAndStates covers text that runs
// over line ends and so gives each line a starting and an ending range, while OneLineRules begins
// each line from the cleared state. These kind names carry no token kind beside them, so their
// order is the only link to the kinds and must be kept.
const std::vector<std::string> kKindNames = {"comment",  "key",   "function", "ident",
                                             "variable", "genex", "string",   "number",
                                             "symbol",   "space", "null"};

// The factory returns a new highlighter on each call, so two obtained from it are separate
// objects. The text fragments hold openers along with their closers, including brackets with no
// equals sign and with two, which lets mixed text enter and leave the multi-line states.
testing::TLanguageCase CMakeCase() {
    return {"sample.cmake",
            [] { return std::make_unique<CMake>(); },
            kKindNames,
            {"\"", "\\", "[[", "]]", "[==[", "]==]", "#[[", "#", "${", "}", "$<", ">", "(", ")",
             "set(", " ", "x"},
            {},
            false};
}

QUILLET_LANGUAGE_TESTS(CMakeHighlighter, CMakeCase)

TEST(CMakeHighlighter, LinesAndStates) {
    // Packs a scanner state and a number into one range value. For brackets the number is the
    // count of equals signs, so "[==[" gives 2, "#[=[" gives 1 and "[[" gives 0; for a quoted
    // string it is 0.
    const auto P = &CMake::PackRange;
    // Each row gives a title, the line, the range it starts in, its tokens and the range it must
    // end in. A bracket closes only on its own count: after "[==[" neither "]]" nor "]=]" nor
    // "]===]" ends it, but "]==]" does, and the ")" behind it is a symbol again. In a quoted
    // string the backslash keeps the next quote from closing it, and a reference splits the text
    // into separate tokens without ending the string.
    const std::vector<testing::TLineCase> cases = {
        {"a bracket argument keeps its count",
         "set(A [==[x ]] ]=]",
         0,
         {{CMake::tkKey, "set"},
          {CMake::tkSymbol, "("},
          {CMake::tkIdentifier, "A"},
          {CMake::tkSpace, " "},
          {CMake::tkString, "[==[x ]] ]=]"}},
         P(CMake::rsBracket, 2)},
        {"only the same count closes it",
         "]===] ]==])",
         P(CMake::rsBracket, 2),
         {{CMake::tkString, "]===] ]==]"}, {CMake::tkSymbol, ")"}},
         0},
        {"an empty line inside a bracket", "", P(CMake::rsBracket, 0), {}, P(CMake::rsBracket, 0)},
        {"a bracket comment",
         "#[=[ c",
         0,
         {{CMake::tkComment, "#[=[ c"}},
         P(CMake::rsBracketComment, 1)},
        {"the bracket comment closes",
         "]=] x",
         P(CMake::rsBracketComment, 1),
         {{CMake::tkComment, "]=]"}, {CMake::tkSpace, " "}, {CMake::tkIdentifier, "x"}},
         0},
        {"a quoted argument runs over lines",
         "\"a ${B} c",
         0,
         {{CMake::tkString, "\"a "}, {CMake::tkVariable, "${B}"}, {CMake::tkString, " c"}},
         P(CMake::rsString, 0)},
        {"the quoted argument closes",
         "d\\\" e\")",
         P(CMake::rsString, 0),
         {{CMake::tkString, "d\\\" e\""}, {CMake::tkSymbol, ")"}},
         0},
        {"a reference may start the continued string",
         "${X}\"",
         P(CMake::rsString, 0),
         {{CMake::tkVariable, "${X}"}, {CMake::tkString, "\""}},
         0},
    };
    CMake hl;
    // The starting range comes from the row itself, so a closing line can be tested without
    // scanning the line that opened it.
    testing::CheckLineCases(hl, cases);
}

// A word is a command only when a parenthesis follows, with or without a blank between. A known
// name such as "IF" is then a keyword and "my_helper" a function, while the "set" in "x set" is a
// mere argument.
TEST(CMakeHighlighter, OneLineRules) {
    CMake hl;
    // Nested references are one token, ended by the closer of the outermost level: in "${a_${b}}"
    // the first brace closes the inner reference and the second the outer one. The NUL row passes
    // an explicit length of 3, because a std::string built from the bare literal would stop at the
    // NUL and hold just "a".
    const std::vector<testing::TClearedLineCase> cases = {
        {"commands are case-insensitive",
         "IF(x)",
         {{CMake::tkKey, "IF"},
          {CMake::tkSymbol, "("},
          {CMake::tkIdentifier, "x"},
          {CMake::tkSymbol, ")"}}},
        {"a blank before the parenthesis",
         "endif ()",
         {{CMake::tkKey, "endif"},
          {CMake::tkSpace, " "},
          {CMake::tkSymbol, "("},
          {CMake::tkSymbol, ")"}}},
        {"a project's own command",
         "my_helper(a)",
         {{CMake::tkFunction, "my_helper"},
          {CMake::tkSymbol, "("},
          {CMake::tkIdentifier, "a"},
          {CMake::tkSymbol, ")"}}},
        {"a command name as an argument",
         "x set",
         {{CMake::tkIdentifier, "x"}, {CMake::tkSpace, " "}, {CMake::tkIdentifier, "set"}}},
        {"nested variable", "${a_${b}}", {{CMake::tkVariable, "${a_${b}}"}}},
        {"environment and cache",
         "$ENV{HOME} $CACHE{X}",
         {{CMake::tkVariable, "$ENV{HOME}"},
          {CMake::tkSpace, " "},
          {CMake::tkVariable, "$CACHE{X}"}}},
        {"nested generator expression",
         "$<$<CONFIG:Debug>:-g>",
         {{CMake::tkGenerator, "$<$<CONFIG:Debug>:-g>"}}},
        {"a variable inside a generator expression",
         "$<IF:${A},x,y>",
         {{CMake::tkGenerator, "$<IF:${A},x,y>"}}},
        {"an unclosed reference ends with its line", "${a", {{CMake::tkVariable, "${a"}}},
        {"a lone dollar", "$x", {{CMake::tkSymbol, "$"}, {CMake::tkIdentifier, "x"}}},
        {"a line comment",
         "x # y [[",
         {{CMake::tkIdentifier, "x"}, {CMake::tkSpace, " "}, {CMake::tkComment, "# y [["}}},
        {"a lone bracket",
         "a[0]",
         {{CMake::tkIdentifier, "a"},
          {CMake::tkSymbol, "["},
          {CMake::tkNumber, "0"},
          {CMake::tkSymbol, "]"}}},
        {"one-line bracket argument",
         "[[a]]b",
         {{CMake::tkString, "[[a]]"}, {CMake::tkIdentifier, "b"}}},
        {"numbers",
         "3.20 64bit",
         {{CMake::tkNumber, "3.20"}, {CMake::tkSpace, " "}, {CMake::tkIdentifier, "64bit"}}},
        {"an escape outside quotes",
         "a\\;b",
         {{CMake::tkIdentifier, "a"}, {CMake::tkSymbol, "\\;"}, {CMake::tkIdentifier, "b"}}},
        {"an escaped reference in a string", "\"\\${x}\"", {{CMake::tkString, "\"\\${x}\""}}},
        {"a NUL is an ordinary byte",
         std::string("a\0b", 3),
         {{CMake::tkIdentifier, "a"},
          {CMake::tkSymbol, std::string(1, '\0')},
          {CMake::tkIdentifier, "b"}}},
    };
    // The kind names go along here so that a mismatch can be reported in words.
    testing::CheckLineCases(hl, cases, kKindNames);
}

TEST(CMakeHighlighter, AttributesAndFilter) {
    CMake hl;
    // Ten names for eleven token kinds: "null" has no attribute of its own. The names also matter
    // outside this highlighter, since RoleOfAttribute picks a role from them; "Generator
    // expression", for one, is expected to become Preprocessor, so a renamed attribute may change
    // its role.
    testing::CheckAttributeNames(hl, {"Comment", "Function", "Generator expression", "Identifier",
                                      "Number", "Reserved word", "Space", "String", "Symbol",
                                      "Variable"});
    // Function, variable, number and generator expression are absent from this list, as it holds
    // just the six general attributes. Keep the order of the entries when editing, as nothing in
    // the list labels them.
    testing::CheckDefaultAttributes(hl, {hl.CommentAttri(), hl.IdentifierAttri(), hl.KeyAttri(),
                                         hl.StringAttri(), hl.SpaceAttri(), hl.SymbolAttri()});
}

} // namespace
} // namespace quillet
