// The JavaScript and TypeScript highlighter: the shared language tests with fold levels for both
// modes, its subtle rules (template nesting, regular expressions against division, numbers) as
// tables, brace folds, attributes and settings.
#include "highlight/SynHighlighterJScript.h"
#include "tests/highlight/fold_ranges.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Js = TSynJScriptSyn;
using testing::TToken;

// Describe uses these names to print tokens in failure messages, so the order has to follow the
// token kinds.
const std::vector<std::string> kKindNames = {"comment", "ident",    "key",    "null",
                                             "number",  "regex",    "space",  "string",
                                             "symbol",  "template", "unknown"};

// Most pieces are unbalanced on purpose, so that joined lines open and close templates, comments,
// strings and braces in odd orders. "` ${ `" opens a template within a template in one step, and
// "\\`" is an escaped backtick that must not close one. The lone "/" may divide, start a regular
// expression or form part of a comment mark, depending on its neighbours.
const std::vector<std::string> kFragments = {
    "`",  "${", "}", "{", "/*", "*/", "//", "/",      "/x/g",   "'",    "\"",
    "\\", "[",  "]", "(", ")",  "x",  " ",  "return", "` ${ `", "0x1F", "\\`"};

// Braces fold in this language, so a fold level function is passed where the INI, Ixo and Java
// cases leave the field empty.
testing::TLanguageCase JsCase() {
    return {"sample.js",
            [] { return std::make_unique<Js>(); },
            kKindNames,
            kFragments,
            testing::StackFoldLevels,
            false};
}

// The constructor argument switches to TypeScript mode. Kinds and fragments are shared with
// JavaScript, because the tests below find the modes to differ in reserved words, title and file
// filter, not in token kinds.
testing::TLanguageCase TsCase() {
    return {"sample.ts",
            [] { return std::make_unique<Js>(true); },
            kKindNames,
            kFragments,
            testing::StackFoldLevels,
            false};
}

QUILLET_LANGUAGE_TESTS(JavaScriptHighlighter, JsCase)
QUILLET_LANGUAGE_TESTS(TypeScriptHighlighter, TsCase)

// Lines scanned in turn from the cleared range; the tokens of the last one, and the state after.
struct TSnippetCase {
    const char* name;
    // All but the last line serve only to bring the highlighter into the wanted state.
    std::vector<std::string> lines;
    std::vector<TToken> tokens;
    // The defaults describe a snippet that ends in plain code with no template open, so a row
    // names an end state only if something stays open.
    Js::TRangeState endRange = Js::rsCode;
    // Needed beside the range, because the range alone does not show an open substitution: after
    // "`a ${" and "  b" the highlighter is in rsCode, yet one template is still open.
    int endTemplates = 0;
};

// Unlike the tables with a start range, these cases reach their state by real scanning. A template
// stack cannot be written as one plain state number, so the lines that build it are given instead.
void CheckSnippets(Js& hl, const std::vector<TSnippetCase>& cases) {
    for (const TSnippetCase& c : cases) {
        // Rows share one highlighter, and some end inside a template or comment; without this the
        // next row would start there.
        hl.ClearRange();
        std::vector<TToken> got;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            hl.BeginLine(c.lines[i], int(i));
            // Each pass overwrites the tokens of the line before. Reading them is still needed for
            // every line, because the highlighter reaches a line's end state only by scanning
            // through all of it.
            got = testing::RestOfLineTokens(hl);
        }
        // The tokens are also printed by kind name, as a bare kind number in the failure message
        // would be hard to read.
        EXPECT_EQ(got, c.tokens) << c.name << "\n  got: " << testing::Describe(got, kKindNames);
        // Both end checks read the highlighter directly, so they must come before the next row
        // clears it.
        EXPECT_EQ(hl.Range(), c.endRange) << c.name;
        EXPECT_EQ(hl.TemplateDepth(), c.endTemplates) << c.name;
    }
}

// What comes before the slash decides. After something that can end a value, such as a name, a
// number, ")", "]" or "this", it divides; after an operator, "return", "typeof" or "}", or at the
// start of the snippet, it begins a regular expression. Spaces and comments in between do not
// change the choice.
TEST(JavaScriptHighlighter, SlashDividesOrBeginsARegularExpression) {
    // In "x=/=/" the slash follows an operator, so "/=/" is one regular expression; in "a/=2" it
    // follows a name, so "/=" is an operator. Two rows are exceptions to the operator rule: "++"
    // after a name keeps division, and the slash in "</b>" stays a symbol although "<" comes
    // before it. Inside a regular expression a slash ends it only when it is neither escaped nor
    // within square brackets.
    const std::vector<TSnippetCase> cases = {
        {"after an identifier it divides",
         {"a/b/c"},
         {{Js::tkIdentifier, "a"},
          {Js::tkSymbol, "/"},
          {Js::tkIdentifier, "b"},
          {Js::tkSymbol, "/"},
          {Js::tkIdentifier, "c"}}},
        {"after a number it divides",
         {"1/2"},
         {{Js::tkNumber, "1"}, {Js::tkSymbol, "/"}, {Js::tkNumber, "2"}}},
        {"after a closing parenthesis and bracket it divides",
         {")/2]/x"},
         {{Js::tkSymbol, ")"},
          {Js::tkSymbol, "/"},
          {Js::tkNumber, "2"},
          {Js::tkSymbol, "]"},
          {Js::tkSymbol, "/"},
          {Js::tkIdentifier, "x"}}},
        {"at the line start it is a regular expression",
         {"/ab+c/gi.test(s)"},
         {{Js::tkRegex, "/ab+c/gi"},
          {Js::tkSymbol, "."},
          {Js::tkIdentifier, "test"},
          {Js::tkSymbol, "("},
          {Js::tkIdentifier, "s"},
          {Js::tkSymbol, ")"}}},
        {"after an operator",
         {"x=/=/"},
         {{Js::tkIdentifier, "x"}, {Js::tkSymbol, "="}, {Js::tkRegex, "/=/"}}},
        {"after return and typeof",
         {"return /a/;typeof /b/"},
         {{Js::tkKey, "return"},
          {Js::tkSpace, " "},
          {Js::tkRegex, "/a/"},
          {Js::tkSymbol, ";"},
          {Js::tkKey, "typeof"},
          {Js::tkSpace, " "},
          {Js::tkRegex, "/b/"}}},
        {"after this it divides",
         {"this/2"},
         {{Js::tkKey, "this"}, {Js::tkSymbol, "/"}, {Js::tkNumber, "2"}}},
        {"a slash inside a class does not end it",
         {"(/[/]x/)"},
         {{Js::tkSymbol, "("}, {Js::tkRegex, "/[/]x/"}, {Js::tkSymbol, ")"}}},
        {"an escaped slash does not end it",
         {",/a\\/b/m"},
         {{Js::tkSymbol, ","}, {Js::tkRegex, "/a\\/b/m"}}},
        {"an escaped bracket does not open a class",
         {"!/\\[/"},
         {{Js::tkSymbol, "!"}, {Js::tkRegex, "/\\[/"}}},
        {"an unterminated one ends at the line end",
         {"(/abc"},
         {{Js::tkSymbol, "("}, {Js::tkRegex, "/abc"}}},
        {"a comment between keeps the choice",
         {"a /* c */ / b"},
         {{Js::tkIdentifier, "a"},
          {Js::tkSpace, " "},
          {Js::tkComment, "/* c */"},
          {Js::tkSpace, " "},
          {Js::tkSymbol, "/"},
          {Js::tkSpace, " "},
          {Js::tkIdentifier, "b"}}},
        {"a postfix increment keeps division",
         {"i++/2"},
         {{Js::tkIdentifier, "i"}, {Js::tkSymbol, "++"}, {Js::tkSymbol, "/"}, {Js::tkNumber, "2"}}},
        {"division with assignment",
         {"a/=2"},
         {{Js::tkIdentifier, "a"}, {Js::tkSymbol, "/="}, {Js::tkNumber, "2"}}},
        {"after a closing brace it begins one",
         {"}/x/"},
         {{Js::tkSymbol, "}"}, {Js::tkRegex, "/x/"}}},
        {"a closing markup tag is not a regular expression",
         {"<b>x</b>"},
         {{Js::tkSymbol, "<"},
          {Js::tkIdentifier, "b"},
          {Js::tkSymbol, ">"},
          {Js::tkIdentifier, "x"},
          {Js::tkSymbol, "<"},
          {Js::tkSymbol, "/"},
          {Js::tkIdentifier, "b"},
          {Js::tkSymbol, ">"}}},
    };
    Js hl;
    CheckSnippets(hl, cases);
}

// The highlighter has to remember, for each open template, how many braces are open in its
// substitution. Only then can it tell a "}" that ends an object from one that returns to the
// template text, even when the two are lines apart.
TEST(JavaScriptHighlighter, TemplateStringsNestAcrossLines) {
    // In "`a ${ `b ${c}` } d`" the depth goes from 1 to 2 at the second backtick. The first "}"
    // returns to the inner text, the next backtick closes the inner template, and the second "}"
    // returns to the outer text, which ends with " d`". In "`${ {a: 1}" the "}" only closes the
    // object, so the substitution is still open on the next line. "$ {" with a blank opens
    // nothing, and the "}" inside the regular expression "/}/" closes nothing.
    const std::vector<TSnippetCase> cases = {
        {"a whole template",
         {"`a ${b} c`"},
         {{Js::tkTemplate, "`a "},
          {Js::tkSymbol, "${"},
          {Js::tkIdentifier, "b"},
          {Js::tkSymbol, "}"},
          {Js::tkTemplate, " c`"}}},
        {"text runs on to the next line",
         {"x = `one"},
         {{Js::tkIdentifier, "x"},
          {Js::tkSpace, " "},
          {Js::tkSymbol, "="},
          {Js::tkSpace, " "},
          {Js::tkTemplate, "`one"}},
         Js::rsTemplate,
         1},
        {"the next line continues and closes it",
         {"`one", "two` + 1"},
         {{Js::tkTemplate, "two`"},
          {Js::tkSpace, " "},
          {Js::tkSymbol, "+"},
          {Js::tkSpace, " "},
          {Js::tkNumber, "1"}}},
        {"a substitution runs on over lines",
         {"`a ${", "  b"},
         {{Js::tkSpace, "  "}, {Js::tkIdentifier, "b"}},
         Js::rsCode,
         1},
        {"braces inside a substitution do not close it",
         {"`${ {a: 1}", "} x`"},
         {{Js::tkSymbol, "}"}, {Js::tkTemplate, " x`"}}},
        {"an object in a substitution spans lines",
         {"`${ {", "a: 1", "}.a } x`"},
         {{Js::tkSymbol, "}"},
          {Js::tkSymbol, "."},
          {Js::tkIdentifier, "a"},
          {Js::tkSpace, " "},
          {Js::tkSymbol, "}"},
          {Js::tkTemplate, " x`"}}},
        {"a template nested in a substitution",
         {"`a ${ `b ${c}` } d`"},
         {{Js::tkTemplate, "`a "},
          {Js::tkSymbol, "${"},
          {Js::tkSpace, " "},
          {Js::tkTemplate, "`b "},
          {Js::tkSymbol, "${"},
          {Js::tkIdentifier, "c"},
          {Js::tkSymbol, "}"},
          {Js::tkTemplate, "`"},
          {Js::tkSpace, " "},
          {Js::tkSymbol, "}"},
          {Js::tkTemplate, " d`"}}},
        {"the inner template stays open over a line",
         {"`a ${ `b", "c` } d`"},
         {{Js::tkTemplate, "c`"},
          {Js::tkSpace, " "},
          {Js::tkSymbol, "}"},
          {Js::tkTemplate, " d`"}}},
        {"two templates open at a line end",
         {"`a ${ `b"},
         {{Js::tkTemplate, "`a "},
          {Js::tkSymbol, "${"},
          {Js::tkSpace, " "},
          {Js::tkTemplate, "`b"}},
         Js::rsTemplate,
         2},
        {"escapes in a template", {"`\\` \\${x}`"}, {{Js::tkTemplate, "`\\` \\${x}`"}}},
        {"a dollar alone is text", {"`$a $ {b}`"}, {{Js::tkTemplate, "`$a $ {b}`"}}},
        {"a regular expression may follow the opener",
         {"`${/}/.source}`"},
         {{Js::tkTemplate, "`"},
          {Js::tkSymbol, "${"},
          {Js::tkRegex, "/}/"},
          {Js::tkSymbol, "."},
          {Js::tkIdentifier, "source"},
          {Js::tkSymbol, "}"},
          {Js::tkTemplate, "`"}}},
        {"a comment in a substitution over lines",
         {"`${ /* a", "b */ c }`"},
         {{Js::tkComment, "b */"},
          {Js::tkSpace, " "},
          {Js::tkIdentifier, "c"},
          {Js::tkSpace, " "},
          {Js::tkSymbol, "}"},
          {Js::tkTemplate, "`"}}},
        {"a slash after the template divides",
         {"`a`/2"},
         {{Js::tkTemplate, "`a`"}, {Js::tkSymbol, "/"}, {Js::tkNumber, "2"}}},
    };
    // One highlighter runs all rows, including those that leave two templates open, so this also
    // tests that ClearRange empties the whole stack.
    Js hl;
    CheckSnippets(hl, cases);
}

// These rules mostly turn on the one or two characters that follow, so the rows come in near
// pairs: the same opening with a different continuation.
TEST(JavaScriptHighlighter, LiteralsCommentsAndWords) {
    // "2e" has no digit after the "e", so the number ends at "2" and "e" is a name. "?." is one
    // symbol in "x?.new", but before a digit, as in "a?.5:1", the "?" stands alone and ".5" is a
    // number. A string ends with its line unless a backslash is the last character; then the quote
    // kind is kept in the range, so that the next line knows which quote closes it. After a point
    // even "delete" is a plain name.
    const std::vector<TSnippetCase> cases = {
        {"numbers of every base",
         {"0xFF_ff 0o17 0B1010 1_000n 0x1Fn"},
         {{Js::tkNumber, "0xFF_ff"},
          {Js::tkSpace, " "},
          {Js::tkNumber, "0o17"},
          {Js::tkSpace, " "},
          {Js::tkNumber, "0B1010"},
          {Js::tkSpace, " "},
          {Js::tkNumber, "1_000n"},
          {Js::tkSpace, " "},
          {Js::tkNumber, "0x1Fn"}}},
        {"fractions and exponents",
         {"1.5e-3 .25 6E23 2e"},
         {{Js::tkNumber, "1.5e-3"},
          {Js::tkSpace, " "},
          {Js::tkNumber, ".25"},
          {Js::tkSpace, " "},
          {Js::tkNumber, "6E23"},
          {Js::tkSpace, " "},
          {Js::tkNumber, "2"},
          {Js::tkIdentifier, "e"}}},
        {"a block comment opens",
         {"a /* b"},
         {{Js::tkIdentifier, "a"}, {Js::tkSpace, " "}, {Js::tkComment, "/* b"}},
         Js::rsComment},
        {"/*/ does not close itself", {"/*/"}, {{Js::tkComment, "/*/"}}, Js::rsComment},
        {"a block comment closes on a later line",
         {"/*", "", "x */y"},
         {{Js::tkComment, "x */"}, {Js::tkIdentifier, "y"}}},
        {"a line comment",
         {"x // y `z"},
         {{Js::tkIdentifier, "x"}, {Js::tkSpace, " "}, {Js::tkComment, "// y `z"}}},
        {"strings with escapes",
         {R"('a\'b' "c\"d")"},
         {{Js::tkString, R"('a\'b')"}, {Js::tkSpace, " "}, {Js::tkString, R"("c\"d")"}}},
        {"a string ends at the line end", {"'abc", "x"}, {{Js::tkIdentifier, "x"}}},
        {"a backslash at the end carries a string on",
         {"'ab\\", "cd' x"},
         {{Js::tkString, "cd'"}, {Js::tkSpace, " "}, {Js::tkIdentifier, "x"}}},
        {"a double-quoted string carried on stays open",
         {"\"ab\\"},
         {{Js::tkString, "\"ab\\"}},
         Js::rsDoubleQuote},
        {"a word after a dot is a property",
         {"a.delete x?.new"},
         {{Js::tkIdentifier, "a"},
          {Js::tkSymbol, "."},
          {Js::tkIdentifier, "delete"},
          {Js::tkSpace, " "},
          {Js::tkIdentifier, "x"},
          {Js::tkSymbol, "?."},
          {Js::tkIdentifier, "new"}}},
        {"a conditional with a fraction is no property access",
         {"a?.5:1"},
         {{Js::tkIdentifier, "a"},
          {Js::tkSymbol, "?"},
          {Js::tkNumber, ".5"},
          {Js::tkSymbol, ":"},
          {Js::tkNumber, "1"}}},
        {"spread", {"...args"}, {{Js::tkSymbol, "..."}, {Js::tkIdentifier, "args"}}},
        {"private names and dollars",
         {"#x $y _z"},
         {{Js::tkIdentifier, "#x"},
          {Js::tkSpace, " "},
          {Js::tkIdentifier, "$y"},
          {Js::tkSpace, " "},
          {Js::tkIdentifier, "_z"}}},
        {"a NUL byte is a character of its own",
         {std::string("a\0b", 3)},
         {{Js::tkIdentifier, "a"}, {Js::tkUnknown, std::string(1, '\0')}, {Js::tkIdentifier, "b"}}},
        {"a backslash in code is unknown",
         {"\\u"},
         {{Js::tkUnknown, "\\"}, {Js::tkIdentifier, "u"}}},
        {"non-ASCII letters make identifiers",
         {"caf\xc3\xa9 = 1"},
         {{Js::tkIdentifier, "caf\xc3\xa9"},
          {Js::tkSpace, " "},
          {Js::tkSymbol, "="},
          {Js::tkSpace, " "},
          {Js::tkNumber, "1"}}},
    };
    Js hl;
    CheckSnippets(hl, cases);
}

TEST(JavaScriptHighlighter, ShebangOnlyOnTheFirstLine) {
    Js hl;
    hl.ClearRange();
    hl.BeginLine("#!/usr/bin/env node", 0);
    EXPECT_EQ(testing::RestOfLineTokens(hl),
              (std::vector<TToken>{{Js::tkComment, "#!/usr/bin/env node"}}));
    // The range is not cleared here, so the line number is what rules out a shebang. With "!"
    // after it, "#" is a symbol, unlike the "#" of "#x", which belongs to a private name.
    hl.BeginLine("#!x", 1);
    EXPECT_EQ(hl.TokenKind(), Js::tkSymbol);
}

TEST(JavaScriptHighlighter, KeywordsOfEachMode) {
    Js js;
    // Two highlighters with different modes live side by side, so the keyword set must belong to
    // the object and not be shared between them.
    Js ts(true);
    for (const char* word :
         {"await",      "async",   "break",  "case", "catch",    "class",  "const",  "continue",
          "debugger",   "default", "delete", "do",   "else",     "enum",   "export", "extends",
          "false",      "finally", "for",    "from", "function", "if",     "import", "in",
          "instanceof", "let",     "new",    "null", "of",       "return", "static", "super",
          "switch",     "this",    "throw",  "true", "try",      "typeof", "var",    "void",
          "while",      "with",    "yield"}) {
        EXPECT_TRUE(js.IsReservedWord(word)) << word;
        // TypeScript mode adds to the JavaScript words and takes none of these away.
        EXPECT_TRUE(ts.IsReservedWord(word)) << word;
    }
    for (const char* word :
         {"interface",  "type",     "namespace", "declare",   "readonly", "abstract",
          "implements", "private",  "public",    "protected", "keyof",    "as",
          "satisfies",  "infer",    "is",        "asserts",   "any",      "unknown",
          "never",      "override", "module",    "unique"}) {
        // These words are ordinary names in JavaScript, so a script with a variable called "type"
        // or "module" must not show it as a keyword.
        EXPECT_FALSE(js.IsReservedWord(word)) << word;
        EXPECT_TRUE(ts.IsReservedWord(word)) << word;
        // This checks the scanner as well as the lookup: the same line gives a key in one mode and
        // an identifier in the other.
        EXPECT_EQ(testing::ClearedLineTokens(ts, word), (std::vector<TToken>{{Js::tkKey, word}}));
        EXPECT_EQ(testing::ClearedLineTokens(js, word),
                  (std::vector<TToken>{{Js::tkIdentifier, word}}));
    }
    // Words are compared with their case, so "If" and "Return" fail. The others are names that
    // even the larger TypeScript set leaves out.
    for (const char* word : {"If", "undefined", "get", "set", "string", "x1", "Return"})
        EXPECT_FALSE(ts.IsReservedWord(word)) << word;
}

TEST(JavaScriptHighlighter, BracesFold) {
    // Each string lists the fold level at the end of every line. In the first row the two opening
    // braces raise it to 1 and 2, the call leaves it at 2, and the closing braces bring it down to
    // 1 and 0. In "`${ {" only the second brace counts, which gives 1 and not 2; on the last line
    // the first "}" ends that fold and the second merely ends the substitution. After a stray "}"
    // the level stays at 0, so the next "{" gives 1.
    const testing::TLineEndLevelsCase cases[] = {
        {"function f() {\n  if (x) {\n    y();\n  }\n}\n", "1 2 2 1 0"},
        // Braces in strings, comments, regular expressions and template text do not count.
        {"a = '{';\n/* { */\nb = /{/;\nc = `{\n}`;\n", "0 0 0 0 0"},
        // A substitution's own brace does not fold; an object inside it does.
        {"`${ {\na: 1\n} }`\n", "1 1 0"},
        // A stray closing brace closes nothing.
        {"}\n{\n", "0 1"},
    };
    testing::ExpectLineEndLevels<Js>(cases);
}

TEST(JavaScriptHighlighter, AttributesAndSettings) {
    Js hl;
    // Template strings have no name of their own in this list, because they are shown with the
    // string attribute.
    testing::CheckAttributeNames(hl, {"Comment", "Identifier", "Illegal char", "Number",
                                      "Regular expression", "Reserved word", "Space", "String",
                                      "Symbol"});
    // The order is comment, identifier, keyword, string, whitespace, symbol; these are the
    // attributes a caller can ask for without knowing the language.
    testing::CheckDefaultAttributes(hl, {hl.CommentAttri(), hl.IdentifierAttri(), hl.KeyAttri(),
                                         hl.StringAttri(), hl.SpaceAttri(), hl.SymbolAttri()});
    // Each text is a line of one token. "/r/" counts as a regular expression only because nothing
    // comes before it. The quoted string and the template map to the same attribute, and the lone
    // backslash, of the unknown kind, maps to the invalid one.
    testing::CheckTokenAttributes(hl, {{"// c", hl.CommentAttri()},
                                       {"x", hl.IdentifierAttri()},
                                       {"if", hl.KeyAttri()},
                                       {"0x1", hl.NumberAttri()},
                                       {"/r/", hl.RegexAttri()},
                                       {" ", hl.SpaceAttri()},
                                       {"'s'", hl.StringAttri()},
                                       {"`t`", hl.StringAttri()},
                                       {";", hl.SymbolAttri()},
                                       {"\\", hl.InvalidAttri()}});
    EXPECT_EQ(hl.LanguageTitle(), "JavaScript");
    EXPECT_EQ(hl.DefaultFilter(),
              "JavaScript Files (*.js,*.mjs,*.cjs,*.jsx)|*.js;*.mjs;*.cjs;*.jsx");
    EXPECT_FALSE(hl.IsFilterStored());
    // A second object is needed because the mode is given to the constructor.
    Js ts(true);
    EXPECT_EQ(ts.LanguageTitle(), "TypeScript");
    EXPECT_EQ(ts.DefaultFilter(),
              "TypeScript Files (*.ts,*.tsx,*.mts,*.cts)|*.ts;*.tsx;*.mts;*.cts");
    // The dollar sign must be in the set, since names such as "$y" are scanned as one identifier.
    EXPECT_TRUE(hl.IdentifierCharSet().test('$'));
    EXPECT_FALSE(hl.ExampleText().empty());
    // Each mode has to supply an example text, so both objects are asked.
    EXPECT_FALSE(ts.ExampleText().empty());
}

} // namespace
} // namespace quillet
