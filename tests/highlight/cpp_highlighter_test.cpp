// The C and C++ highlighter: golden sample, re-highlighting oracles, keywords, operators, states.
#include "highlight/SynHighlighterCpp.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"
#include "text/SynEditTextBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace quillet {
namespace {

using Cpp = TSynCppSyn;

using Token = testing::TToken;

testing::TLanguageCase CppCase() {
    return {"sample.cpp",
            [] { return std::make_unique<Cpp>(); },
            {"asm", "comment", "directive", "ident", "key", "null", "number", "space", "string",
             "symbol", "unknown"},
            {"/*",          "*/",   "\"",     "'",        "#",
             "\\",          "//",   "x",      " ",        "int",
             "\\\"",        "{",    "}",      "#if a /*", "*/ b",
             "asm {",       "_asm", "#endif", "#else",    "#pragma region",
             "// endregion"},
            {},
            false};
}

// The macro is handed the function CppCase itself, not a finished case.
QUILLET_LANGUAGE_TESTS(CppHighlighter, CppCase)

TEST(CppHighlighter, LinesAndStates) {
    // A row gives a name, the line, the state it starts in, the expected tokens and the state it
    // must end in. The token texts of a row join up to the whole line, so a skipped or doubled
    // byte shows as a mismatch. Start states matter: a lone quote followed by ";" closes a string
    // when the row starts in rsString, whereas a quote met in rsUnknown opens one. In "@@$`\" the
    // two at signs stay single tokens, while the three bytes after them form one.
    const std::vector<testing::TLineCase> cases = {
        {"keywords are case-sensitive",
         "Int INT int",
         Cpp::rsUnknown,
         {{Cpp::tkIdentifier, "Int"},
          {Cpp::tkSpace, " "},
          {Cpp::tkIdentifier, "INT"},
          {Cpp::tkSpace, " "},
          {Cpp::tkKey, "int"}},
         Cpp::rsUnknown},
        {"digits hash to 0 but count in the length",
         "a_b1 if1 if",
         Cpp::rsUnknown,
         {{Cpp::tkIdentifier, "a_b1"},
          {Cpp::tkSpace, " "},
          {Cpp::tkIdentifier, "if1"},
          {Cpp::tkSpace, " "},
          {Cpp::tkKey, "if"}},
         Cpp::rsUnknown},
        {"C number suffixes",
         "0x1FUL",
         Cpp::rsUnknown,
         {{Cpp::tkNumber, "0x1FUL"}},
         Cpp::rsUnknown},
        {"two dots end a number",
         "1..2",
         Cpp::rsUnknown,
         {{Cpp::tkNumber, "1"}, {Cpp::tkSymbol, "."}, {Cpp::tkSymbol, "."}, {Cpp::tkNumber, "2"}},
         Cpp::rsUnknown},
        {"directive stops at a line comment",
         "#define X 1 // c",
         Cpp::rsUnknown,
         {{Cpp::tkDirective, "#define X 1 "}, {Cpp::tkComment, "// c"}},
         Cpp::rsUnknown},
        {"backslash continues a directive",
         "#define X \\",
         Cpp::rsUnknown,
         {{Cpp::tkDirective, "#define X \\"}},
         Cpp::rsDirective},
        {"a continued directive line",
         "  (1 + 2)",
         Cpp::rsDirective,
         {{Cpp::tkDirective, "  (1 + 2)"}},
         Cpp::rsUnknown},
        {"a backslash inside a directive is ordinary",
         "#x a\\b",
         Cpp::rsUnknown,
         {{Cpp::tkDirective, "#x a\\b"}},
         Cpp::rsUnknown},
        {"an empty line ends a continued directive", "", Cpp::rsDirective, {}, Cpp::rsUnknown},
        {"directive comment running on",
         "#if X /* open",
         Cpp::rsUnknown,
         {{Cpp::tkDirective, "#if X "}, {Cpp::tkComment, "/* open"}},
         Cpp::rsDirectiveComment},
        {"directive comment closing hands back to the directive",
         "shut */ more",
         Cpp::rsDirectiveComment,
         {{Cpp::tkComment, "shut */"}, {Cpp::tkDirective, " more"}},
         Cpp::rsUnknown},
        {"directive comment closing at the line end ends the directive",
         "#if X /* c */",
         Cpp::rsUnknown,
         {{Cpp::tkDirective, "#if X "}, {Cpp::tkComment, "/* c */"}},
         Cpp::rsUnknown},
        {"the opener of a directive comment never closes it",
         "#x /*/ y",
         Cpp::rsUnknown,
         {{Cpp::tkDirective, "#x "}, {Cpp::tkComment, "/*/ y"}},
         Cpp::rsDirectiveComment},
        {"a continued directive may start with a comment",
         "/* c */ x",
         Cpp::rsDirective,
         {{Cpp::tkComment, "/* c */"}, {Cpp::tkDirective, " x"}},
         Cpp::rsUnknown},
        {"a continued directive may start with a line comment",
         "// c",
         Cpp::rsDirective,
         {{Cpp::tkComment, "// c"}},
         Cpp::rsUnknown},
        {"block comment opens",
         "a /* b",
         Cpp::rsUnknown,
         {{Cpp::tkIdentifier, "a"}, {Cpp::tkSpace, " "}, {Cpp::tkComment, "/* b"}},
         Cpp::rsAnsiC},
        {"/*/ does not close itself",
         "/*/",
         Cpp::rsUnknown,
         {{Cpp::tkComment, "/*/"}},
         Cpp::rsAnsiC},
        {"block comment closes",
         "b */c",
         Cpp::rsAnsiC,
         {{Cpp::tkComment, "b */"}, {Cpp::tkIdentifier, "c"}},
         Cpp::rsUnknown},
        {"a comment line stays a comment", "", Cpp::rsAnsiC, {}, Cpp::rsAnsiC},
        {"unclosed string continues",
         "s = \"abc",
         Cpp::rsUnknown,
         {{Cpp::tkIdentifier, "s"},
          {Cpp::tkSpace, " "},
          {Cpp::tkSymbol, "="},
          {Cpp::tkSpace, " "},
          {Cpp::tkString, "\"abc"}},
         Cpp::rsString},
        {"continuation starting with a quote closes at once",
         "\";",
         Cpp::rsString,
         {{Cpp::tkString, "\""}, {Cpp::tkSymbol, ";"}},
         Cpp::rsUnknown},
        {"escapes inside a string",
         R"("a\"b\\" x)",
         Cpp::rsUnknown,
         {{Cpp::tkString, R"("a\"b\\")"}, {Cpp::tkSpace, " "}, {Cpp::tkIdentifier, "x"}},
         Cpp::rsUnknown},
        {"a character literal ends at the line end",
         "'ab",
         Cpp::rsUnknown,
         {{Cpp::tkString, "'ab"}},
         Cpp::rsUnknown},
        {"character escapes",
         R"('\'' '\\')",
         Cpp::rsUnknown,
         {{Cpp::tkString, R"('\'')"}, {Cpp::tkSpace, " "}, {Cpp::tkString, R"('\\')"}},
         Cpp::rsUnknown},
        {"at and dollar are unknown",
         "@@$`\\",
         Cpp::rsUnknown,
         {{Cpp::tkUnknown, "@"}, {Cpp::tkUnknown, "@"}, {Cpp::tkUnknown, "$`\\"}},
         Cpp::rsUnknown},
        {"bytes from 127 up run together",
         "x\xc3\xa9\x7fy",
         Cpp::rsUnknown,
         {{Cpp::tkIdentifier, "x"}, {Cpp::tkUnknown, "\xc3\xa9\x7f"}, {Cpp::tkIdentifier, "y"}},
         Cpp::rsUnknown},
        {"a NUL byte is a character of its own",
         std::string("a\0b", 3),
         Cpp::rsUnknown,
         {{Cpp::tkIdentifier, "a"},
          {Cpp::tkUnknown, std::string(1, '\0')},
          {Cpp::tkIdentifier, "b"}},
         Cpp::rsUnknown},
        {"tabs and control bytes are space",
         "\t\x01 x",
         Cpp::rsUnknown,
         {{Cpp::tkSpace, "\t\x01 "}, {Cpp::tkIdentifier, "x"}},
         Cpp::rsUnknown},
        {"asm marks only its keyword",
         "asm mov",
         Cpp::rsUnknown,
         {{Cpp::tkKey, "asm"}, {Cpp::tkSpace, " "}, {Cpp::tkIdentifier, "mov"}},
         Cpp::rsUnknown},
    };
    // The range of a folding highlighter is a pooled object: a row starts from the value a line
    // ending in its state has, and its end state is asked of the highlighter.
    Cpp hl;
    // One highlighter serves all rows, so a row has to set its own start state and must not lean
    // on what the row before left behind.
    for (const testing::TLineCase& c : cases) {
        const TSynRangeValue start = hl.RangeValueOf(Cpp::TRangeState(c.startRange));
        // This scan has to come before the Range check, because Range reports the state the
        // highlighter holds once the line has been read to its end.
        EXPECT_EQ(testing::LineTokens(hl, c.line, start), c.tokens) << c.name;
        EXPECT_EQ(hl.Range(), Cpp::TRangeState(c.endRange)) << c.name;
    }
}

// Scans one operator at a time and checks both the general kind, which is tkSymbol for all of
// them, and the extended kind that tells them apart.
TEST(CppHighlighter, OperatorsTakeTheLongestMatch) {
    // Prefixes are listed beside their longer forms, such as "<", "<<", "<=" and "<<=", so a
    // scanner that stops too early or reads too far fails on at least one row. The order of the
    // rows has no effect. Two dots are left out since they are no operator: the "1..2" row above
    // expects two separate points.
    const std::vector<std::pair<std::string, Cpp::TxtkTokenKind>> ops = {
        {"!=", Cpp::xtkNotEqual},
        {"!", Cpp::xtkLogComplement},
        {"%=", Cpp::xtkModAssign},
        {"%", Cpp::xtkMod},
        {"&&", Cpp::xtkLogAnd},
        {"&=", Cpp::xtkAndAssign},
        {"&", Cpp::xtkAnd},
        {"(", Cpp::xtkRoundOpen},
        {")", Cpp::xtkRoundClose},
        {"*=", Cpp::xtkMultiplyAssign},
        {"*", Cpp::xtkStar},
        {"++", Cpp::xtkIncrement},
        {"+=", Cpp::xtkAddAssign},
        {"+", Cpp::xtkAdd},
        {",", Cpp::xtkComma},
        {"--", Cpp::xtkDecrement},
        {"-=", Cpp::xtkSubtractAssign},
        {"->", Cpp::xtkArrow},
        {"-", Cpp::xtkSubtract},
        {"...", Cpp::xtkEllipse},
        {".", Cpp::xtkPoint},
        {"/=", Cpp::xtkDivideAssign},
        {"/", Cpp::xtkDivide},
        {"::", Cpp::xtkScopeResolution},
        {":", Cpp::xtkColon},
        {";", Cpp::xtkSemiColon},
        {"<<=", Cpp::xtkShiftLeftAssign},
        {"<<", Cpp::xtkShiftLeft},
        {"<=", Cpp::xtkLessThanEqual},
        {"<", Cpp::xtkLessThan},
        {"==", Cpp::xtkLogEqual},
        {"=", Cpp::xtkAssign},
        {">=", Cpp::xtkGreaterThanEqual},
        {">>=", Cpp::xtkShiftRightAssign},
        {">>", Cpp::xtkShiftRight},
        {">", Cpp::xtkGreaterThan},
        {"?", Cpp::xtkQuestion},
        {"[", Cpp::xtkSquareOpen},
        {"]", Cpp::xtkSquareClose},
        {"^=", Cpp::xtkXorAssign},
        {"^", Cpp::xtkXor},
        {"{", Cpp::xtkBraceOpen},
        {"}", Cpp::xtkBraceClose},
        {"|=", Cpp::xtkIncOrAssign},
        {"||", Cpp::xtkLogOr},
        {"|", Cpp::xtkIncOr},
        {"~", Cpp::xtkBitComplement},
    };
    Cpp hl;
    for (const auto& [op, kind] : ops) {
        // Followed by an identifier, so a longer match cannot hide behind the line end.
        hl.ClearRange();
        // BeginLine already stands on the first token, so the checks below read it without a call
        // to NextToken. For "<<=" the line is "<<=z" and the current token must be "<<=".
        hl.BeginLine(op + "z", 0);
        EXPECT_EQ(hl.TokenKind(), Cpp::tkSymbol) << op;
        EXPECT_EQ(hl.TokenText(), op);
        // The extended kind belongs to the current token, so it has to be read before NextToken
        // moves on.
        EXPECT_EQ(hl.ExtendedTokenKind(), kind) << op;
        // The scan must resume directly behind the operator: after "->" in "->z" the next token is
        // "z" and nothing lies between them.
        hl.NextToken();
        EXPECT_EQ(hl.TokenText(), "z") << op;
    }
}

// Checks the keyword lookup in three steps: the hash of chosen words, recognition of the full word
// list, and rejection of words that come close.
TEST(CppHighlighter, KeywordTable) {
    // The values are sums over the letters, with a counting 2, c 4, f 7 and i 10, so "if" gives 10
    // + 7 = 17. Underscores and digits add nothing, which is why "int" and "__int64" both give 46.
    // Equal sums for different words mean that the hash can only narrow the search; the word
    // itself still has to be compared.
    const std::vector<std::pair<std::string, int>> listed = {
        {"if", 17},          {"do", 21},
        {"cdecl", 32},       {"char", 34},
        {"asm", 36},         {"catch", 40},
        {"int", 46},         {"__int64", 46},
        {"namespace", 86},   {"reinterpret_cast", 206},
        {"__property", 141}, {"static_cast", 125},
    };
    for (const auto& [word, hash] : listed)
        EXPECT_EQ(Cpp::KeywordHash(word), hash) << word;

    Cpp hl;
    // The words are spelled exactly as the scanner must accept them, with the one- and
    // two-underscore forms listed separately, as in "cdecl", "_cdecl" and "__cdecl". A keyword
    // added to the scanner should be added here too.
    for (const char* word : {"if",         "do",
                             "cdecl",      "case",
                             "_cdecl",     "__cdecl",
                             "char",       "asm",
                             "_asm",       "__asm",
                             "catch",      "for",
                             "break",      "else",
                             "new",        "__int8",
                             "__int16",    "int",
                             "__int32",    "__int64",
                             "false",      "bool",
                             "long",       "void",
                             "enum",       "delete",
                             "_pascal",    "__pascal",
                             "pascal",     "class",
                             "float",      "this",
                             "goto",       "auto",
                             "__thread",   "while",
                             "friend",     "signed",
                             "double",     "__try",
                             "try",        "__dispid",
                             "true",       "public",
                             "inline",     "__rtti",
                             "__classid",  "__declspec",
                             "using",      "const",
                             "default",    "_stdcall",
                             "union",      "__stdcall",
                             "static",     "__except",
                             "wchar_t",    "mutable",
                             "_fastcall",  "__fastcall",
                             "short",      "typeid",
                             "sizeof",     "__finally",
                             "namespace",  "switch",
                             "typedef",    "throw",
                             "extern",     "__import",
                             "_import",    "private",
                             "template",   "__closure",
                             "unsigned",   "return",
                             "volatile",   "_export",
                             "__export",   "__published",
                             "explicit",   "typename",
                             "struct",     "register",
                             "continue",   "__automated",
                             "virtual",    "protected",
                             "operator",   "dynamic_cast",
                             "const_cast", "static_cast",
                             "__property", "reinterpret_cast"}) {
        // Asks the lookup directly, while the next check goes through the scanner. If only one of
        // the two fails, that shows whether the table or the scanning of words is at fault.
        EXPECT_TRUE(hl.IsReservedWord(word)) << word;
        // The word has to come back as a single token, so "__int64" may not split at its
        // underscores or digits. The extra parentheses around the vector keep the commas in its
        // braces from being read as separators of macro arguments.
        EXPECT_EQ(testing::LineTokens(hl, word, Cpp::rsUnknown),
                  (std::vector<Token>{{Cpp::tkKey, word}}))
            << word;
    }
    // Near misses: "Int" and "If" differ from keywords only in case, "iff" adds a letter to one,
    // and "nullptr" and "constexpr" are words this highlighter treats as plain identifiers.
    for (const char* word : {"Int", "If", "iff", "main", "std", "nullptr", "constexpr", "x1"})
        EXPECT_FALSE(hl.IsReservedWord(word)) << word;
    // Long identifiers hash past the table without overflowing.
    EXPECT_EQ(testing::LineTokens(hl, std::string(100000, 'z'), Cpp::rsUnknown),
              (std::vector<Token>{{Cpp::tkIdentifier, std::string(100000, 'z')}}));
}

TEST(CppHighlighter, AttributesAndSettings) {
    Cpp hl;
    // The names stand in alphabetical order, and the loop below compares by index, so the
    // highlighter must hand out its attributes in this same order.
    const std::vector<std::string> names = {
        "Assembler",    "Comment",       "Identifier", "Illegal char", "Number",
        "Preprocessor", "Reserved word", "Space",      "String",       "Symbol"};
    // A fatal check, because the loop runs up to AttributeCount and would index past the end of
    // names if the highlighter had more attributes than listed.
    ASSERT_EQ(hl.AttributeCount(), int(names.size()));
    for (int i = 0; i < hl.AttributeCount(); ++i) {
        EXPECT_EQ(hl.AttributeAt(i)->KeyName(), names[std::size_t(i)]);
        EXPECT_EQ(hl.AttributeAt(i)->DisplayName(), names[std::size_t(i)]);
        // Holds only for a highlighter whose attributes nobody has changed, so this loop belongs
        // ahead of any test step that sets a style or colour.
        EXPECT_TRUE(hl.AttributeAt(i)->IsDefault());
    }
    EXPECT_EQ(hl.CommentAttri()->Style(), fsItalic);
    EXPECT_EQ(hl.KeyAttri()->Style(), fsBold);
    // Space starts with a colour of its own and not with clNone. The same value is also its stored
    // default, which is how the attribute can still count as default in the loop above.
    EXPECT_EQ(hl.SpaceAttri()->Foreground(), clWindow);
    EXPECT_EQ(hl.SpaceAttri()->ForegroundDefault(), clWindow);
    EXPECT_EQ(hl.SymbolAttri()->Foreground(), clNone);

    // These compare pointers: the lookup must return the highlighter's own attribute object, so a
    // change made through it reaches the drawn text.
    EXPECT_EQ(hl.DefaultAttribute(StdAttrComment), hl.CommentAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrIdentifier), hl.IdentifierAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrKeyword), hl.KeyAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrString), hl.StringAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrWhitespace), hl.SpaceAttri());
    // There is a symbol attribute, yet the lookup gives null for it here. Callers have to check
    // the result before using it.
    EXPECT_EQ(hl.DefaultAttribute(StdAttrSymbol), nullptr);

    EXPECT_EQ(hl.LanguageTitle(), "C++");
    EXPECT_EQ(hl.Capabilities(), hcRegistry | hcUserSettings);
    // The part before the bar is the text shown to the user, the part after it the patterns,
    // separated by semicolons.
    EXPECT_EQ(hl.DefaultFilter(), "C++ Files (*.c,*.cpp,*.h,*.hpp,*.hh)|*.c;*.cpp;*.h;*.hpp;*.hh");
    // False as long as the filter equals the built-in one. The order counts: this has to be asked
    // before SetDefaultFilter below, which turns the answer to true.
    EXPECT_FALSE(hl.IsFilterStored());
    hl.SetDefaultFilter("Fichiers C++ (*.c,*.cpp,*.h,*.hpp,*.hh)|*.c;*.cpp;*.h;*.hpp;*.hh");
    EXPECT_TRUE(hl.IsFilterStored());

    const TSynCharSet ident = hl.IdentifierCharSet();
    // 26 lower-case and 26 upper-case letters, 10 digits and the underscore make 63, so bytes from
    // 128 up are not part of an identifier.
    EXPECT_EQ(ident.count(), 63u);
    EXPECT_TRUE(ident.test('_') && ident.test('0') && ident.test('z') && ident.test('Z'));

    // Token to attribute, including the line end, which has none.
    hl.ClearRange();
    // One at sign is the shortest line with an unknown token, and the next step already reaches
    // the line end.
    hl.BeginLine("@", 0);
    EXPECT_EQ(hl.TokenAttribute(), hl.InvalidAttri());
    hl.NextToken();
    EXPECT_TRUE(hl.AtLineEnd());
    // At the line end there is neither an attribute nor any text, so code that draws tokens must
    // test AtLineEnd or the pointer first.
    EXPECT_EQ(hl.TokenAttribute(), nullptr);
    EXPECT_EQ(hl.TokenSpan().size(), 0u);
}

// Looks up tokens by position in a two-line text whose comment runs over the line break, including
// positions outside the text.
TEST(CppHighlighter, TokenAtPoint) {
    TSynEditStringList lines;
    lines.SetText("int x; /* a\nb */ y = \"s\";\n");
    Cpp hl;
    // The highlighter is attached before the first query, and detached again once the queries are
    // done.
    hl.AttachLines(lines);
    // byteX and lineNo count from 1. The start field is the byte position where the found token
    // begins, not the position asked for; for rows with found set to false the last three fields
    // are not looked at.
    struct Case {
        int byteX, lineNo;
        bool found;
        std::string token;
        int start;
        int kind;
    };
    const std::vector<Case> cases = {
        {1, 1, true, "int", 1, Cpp::tkKey},
        {3, 1, true, "int", 1, Cpp::tkKey},
        {4, 1, true, " ", 4, Cpp::tkSpace},
        {9, 1, true, "/* a", 8, Cpp::tkComment},
        {1, 2, true, "b */", 1, Cpp::tkComment}, // ranges are scanned before the query
        {12, 2, true, "\"s\"", 10, Cpp::tkString},
        {0, 1, false, "", 0, 0},
        {12, 1, false, "", 0, 0},
        {1, 3, false, "", 0, 0},
        {1, 0, false, "", 0, 0},
    };
    for (const auto& c : cases) {
        const auto got = hl.TokenAtPoint(lines, c.byteX, c.lineNo);
        // Fatal on a mismatch, because the lines below dereference the result.
        ASSERT_EQ(got.has_value(), c.found) << c.byteX << "," << c.lineNo;
        if (!got) continue;
        EXPECT_EQ(got->token, c.token);
        EXPECT_EQ(got->byteX, c.start);
        EXPECT_EQ(got->kind, c.kind);
        // The query leaves the highlighter standing on the token it found, so this comparison must
        // follow directly, before another query moves it.
        EXPECT_EQ(got->attribute, hl.TokenAttribute());
    }
    hl.DetachLines(lines);
}

} // namespace
} // namespace quillet
