// The Go scanner: the routine table, the bodies of block comments and raw strings a line may
// start inside, and the number rules (bases, separators, hexadecimal exponents, imaginary).
#include "highlight/SynHighlighterGo.h"

#include "highlight/SynHighlighterAscii.h"
#include "highlight/SynHighlighterWordTable.h"

namespace quillet {

namespace {

// Splits Go source into tokens, one call to NextToken per token. A line that starts inside a block
// comment or raw string is recognised by the state kept in the range and goes to that body's
// routine; otherwise the byte at run_ selects a routine from procTable_. Each routine sets
// tokenId_ and moves run_ past what it took, and TokenAttribute then turns the kind into a display
// attribute. The body routines write the range state back, which is how the next line learns what
// is still open. Braces are the tokens that also push and pop fold blocks.
constexpr std::string_view kKeywords[] = {
    "break",  "case",        "chan", "const",   "continue", "default", "defer",
    "else",   "fallthrough", "for",  "func",    "go",       "goto",    "if",
    "import", "interface",   "map",  "package", "range",    "return",  "select",
    "struct", "switch",      "type", "var",
};

constexpr std::string_view kTypes[] = {
    "any",     "bool",  "byte",   "comparable", "complex64", "complex128", "error", "float32",
    "float64", "int",   "int8",   "int16",      "int32",     "int64",      "rune",  "string",
    "uint",    "uint8", "uint16", "uint32",     "uint64",    "uintptr",
};

constexpr std::string_view kConstants[] = {"true", "false", "iota", "nil"};

constexpr std::string_view kFunctions[] = {
    "append", "cap", "clear", "close", "complex", "copy",  "delete",  "imag", "len",
    "make",   "max", "min",   "new",   "panic",   "print", "println", "real", "recover",
};

using ascii::IsDigit;
using ascii::IsHexDigit;
using ascii::IsLetter;

// Bytes from 128 up count as identifier parts, so a letter encoded as several UTF-8 bytes stays in
// one token without being decoded. InitProcTable starts identifiers on the same set less the
// digits; the two must agree.
constexpr bool IsIdentByte(unsigned char c) {
    return IsLetter(c) || IsDigit(c) || c == '_' || c >= 128;
}

// Built on the first call and shared by every instance afterwards. Each word list is paired with
// the kind IdentProc reports for its words.
const TSynWordTable<TSynGoSyn::TtkTokenKind>& Words() {
    static const TSynWordTable<TSynGoSyn::TtkTokenKind> table{{kKeywords, TSynGoSyn::tkKey},
                                                              {kTypes, TSynGoSyn::tkType},
                                                              {kConstants, TSynGoSyn::tkConstant},
                                                              {kFunctions, TSynGoSyn::tkFunction}};
    return table;
}

} // namespace

TSynGoSyn::TSynGoSyn()
    : TSynScannerOf<TSynCustomFoldHighlighter>(std::make_unique<TSynCustomHighlighterRange>(),
                                               typeid(TSynGoSyn)) {
    commentAttri_ = MakeAttribute("Comment", clGray, fsItalic);
    identifierAttri_ = MakeAttribute("Identifier");
    keyAttri_ = MakeAttribute("Reserved word", clNone, fsBold);
    typeAttri_ = MakeAttribute("Data type", clNavy);
    constantAttri_ = MakeAttribute("Constant", clNavy, fsBold);
    functionAttri_ = MakeAttribute("Function", clTeal);
    numberAttri_ = MakeAttribute("Number", clBlue);
    spaceAttri_ = MakeAttribute("Space");
    stringAttri_ = MakeAttribute("String", clBlue);
    charAttri_ = MakeAttribute("Character", clBlue);
    symbolAttri_ = MakeAttribute("Symbol");
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_, symbolAttri_});
    InitProcTable();
    SetBuiltInFilter(std::string(BuiltInFilter()));
}

std::string_view TSynGoSyn::BuiltInFilter() {
    return "Go Files (*.go)|*.go";
}

TSynCharSet TSynGoSyn::IdentifierCharSet() const {
    return WordBytesAndHighBytes();
}

std::string TSynGoSyn::ExampleText() const {
    return "// Go example\n"
           "package main\n"
           "\n"
           "import \"fmt\"\n"
           "\n"
           "/* Counts the words\n"
           "   of a text. */\n"
           "func count(words []string) map[string]int {\n"
           "\tm := make(map[string]int, len(words))\n"
           "\tfor _, w := range words {\n"
           "\t\tm[w]++\n"
           "\t}\n"
           "\treturn m\n"
           "}\n"
           "\n"
           "func main() {\n"
           "\tfmt.Println(count([]string{`a`, \"b\", \"a\"}), 'x', 0x1F, 1_000, 2i)\n"
           "}\n";
}

void TSynGoSyn::InitProcTable() {
    // SymbolProc is the starting choice, so no entry stays null and NextToken can call through the
    // table unchecked. The first matching test wins.
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &TSynGoSyn::SymbolProc;
        if (c == 0)
            proc = &TSynGoSyn::NullProc;
        else if (IsLineBreak(ch))
            proc = &TSynGoSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynGoSyn::SpaceProc;
        else if (IsLetter(ch) || ch == '_' || ch >= 128)
            proc = &TSynGoSyn::IdentProc;
        else if (IsDigit(ch))
            proc = &TSynGoSyn::NumberProc;
        else if (ch == '.')
            proc = &TSynGoSyn::DotProc;
        else if (ch == '/')
            proc = &TSynGoSyn::SlashProc;
        else if (ch == '"')
            proc = &TSynGoSyn::QuoteProc;
        else if (ch == '\'')
            proc = &TSynGoSyn::RuneProc;
        else if (ch == '`')
            proc = &TSynGoSyn::BacktickProc;
        else if (ch == '{')
            proc = &TSynGoSyn::BraceOpenProc;
        else if (ch == '}')
            proc = &TSynGoSyn::BraceCloseProc;
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- token protocol

TSynGoSyn::TRangeState TSynGoSyn::Range() const {
    // A stored number above rsRawString reads as rsCode, so a state of 3 is scanned as plain code
    // instead of reaching the switch in NextToken as an unlisted value.
    const std::uint32_t state = WorkingRange().RangeState();
    return state <= rsRawString ? TRangeState(state) : rsCode;
}

void TSynGoSyn::SetRange(TRangeState state) {
    MutableRange().SetRangeState(state);
}

// Returns null for tkNull, so a caller has to expect that at the line end. An inner NUL,
// tkUnknown, is drawn like a symbol.
TSynHighlighterAttributes* TSynGoSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkIdentifier:
        return identifierAttri_;
    case tkKey:
        return keyAttri_;
    case tkType:
        return typeAttri_;
    case tkConstant:
        return constantAttri_;
    case tkFunction:
        return functionAttri_;
    case tkNumber:
        return numberAttri_;
    case tkSpace:
        return spaceAttri_;
    case tkString:
        return stringAttri_;
    case tkChar:
        return charAttri_;
    case tkSymbol:
    case tkUnknown:
        return symbolAttri_;
    default:
        return nullptr;
    }
}

void TSynGoSyn::NextToken() {
    // The end test comes before the state test: an empty line inside a block comment gives tkNull
    // at once and leaves rsComment in place for the line after it.
    tokenPos_ = run_;
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    switch (Range()) {
    case rsComment:
        BlockCommentBody();
        break;
    case rsRawString:
        RawStringBody();
        break;
    default:
        (this->*procTable_[At(run_)])();
        break;
    }
}

// ---- bodies a line may start inside

void TSynGoSyn::BlockCommentBody() {
    tokenId_ = tkComment;
    // The state is written on both outcomes because there are two ways in. From SlashProc it was
    // rsCode and must become rsComment when the closer is not found; on a continued line it was
    // rsComment and must go back to rsCode once it is.
    SetRange(SkipPastCloser("*/") ? rsCode : rsComment);
}

// Up to and past the closing backquote; nothing escapes inside.
void TSynGoSyn::RawStringBody() {
    tokenId_ = tkString;
    SetRange(SkipPastCloser("`") ? rsCode : rsRawString);
}

// ---- routines of the table

void TSynGoSyn::NullProc() {
    // tkNull would make AtLineEnd report the end, so a NUL that SkipInnerNul accepts as part of
    // the line gets tkUnknown and scanning goes on.
    tokenId_ = SkipInnerNul() ? tkUnknown : tkNull;
}

void TSynGoSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynGoSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynGoSyn::SlashProc() {
    const unsigned char next = At(run_ + 1);
    if (next == '/') {
        tokenId_ = tkComment;
        SkipToLineBreak();
    } else if (next == '*') {
        run_ += 2;
        BlockCommentBody();
    } else {
        tokenId_ = tkSymbol;
        ++run_;
    }
}

void TSynGoSyn::IdentProc() {
    const int start = run_;
    while (!AtEnd() && IsIdentByte(At(run_)))
        ++run_;
    // The whole run is looked up, not a prefix, so "mapper" is an identifier although it begins
    // with the keyword "map".
    tokenId_ =
        Words().Find(std::string_view(line_ + start, std::size_t(run_ - start)), tkIdentifier);
}

// An interpreted string or a rune: a backslash escapes the byte after it; a line end closes
// what is still open, as the language allows neither to run over lines.
void TSynGoSyn::QuotedBody(char quote) {
    ++run_;
    while (!AtStop(run_)) {
        const char c = line_[run_];
        if (c == '\\') {
            // Stepping two bytes keeps an escaped quote from being tested as the closer: in "a\"b"
            // run_ goes 0, 1, 2, 4, 5, 6. A backslash that is last before the stop moves one byte
            // only, so run_ does not pass the stop.
            run_ += AtStop(run_ + 1) ? 1 : 2;
        } else {
            // The step comes before the test, so the closing quote belongs to the token.
            ++run_;
            if (c == quote) return;
        }
    }
}

void TSynGoSyn::QuoteProc() {
    tokenId_ = tkString;
    QuotedBody('"');
}

void TSynGoSyn::RuneProc() {
    tokenId_ = tkChar;
    QuotedBody('\'');
}

void TSynGoSyn::BacktickProc() {
    // The opening backquote must be passed first, or RawStringBody would find it as the closer and
    // end the token there.
    ++run_;
    RawStringBody();
}

// The run may be empty, and '_' is taken wherever it stands in it, doubled or last.
void TSynGoSyn::Digits(bool hex) {
    while (!AtEnd() && (At(run_) == '_' || (hex ? IsHexDigit(At(run_)) : IsDigit(At(run_)))))
        ++run_;
}

// `marker` (e or p, either case), a sign and decimal digits, when they are all there.
void TSynGoSyn::Exponent(char marker) {
    // Setting bit 0x20 folds 'E' to 'e' and 'P' to 'p', so `marker` has to be given in lower case.
    if ((At(run_) | 0x20) != marker || AtEnd()) return;
    // Looks ahead with a separate index and moves run_ only once a digit is seen. "1e+5" is one
    // number, while in "1e+x" run_ stays on the 'e': the number is "1" and 'e' starts an
    // identifier.
    int index = run_ + 1;
    if (At(index) == '+' || At(index) == '-') ++index;
    if (IsDigit(At(index)) && !AtEnd(index)) {
        run_ = index;
        Digits(false);
    }
}

// 0x (with a p exponent for hexadecimal floats), 0o, 0b, the old leading-zero octal and
// decimals with a fraction and an exponent; '_' separates digits and a final 'i' makes any of
// them imaginary.
void TSynGoSyn::NumberProc() {
    tokenId_ = tkNumber;
    const unsigned char base = At(run_ + 1) | 0x20;
    if (At(run_) == '0' && base == 'x') {
        run_ += 2;
        Digits(true);
        if (At(run_) == '.') {
            ++run_;
            Digits(true);
        }
        // Hexadecimal digits include 'e', which Digits(true) has already taken, so only 'p' can
        // mark the exponent here. For "0x1.8p3" run_ goes 2, 3, 4, 5 and then 7.
        Exponent('p');
    } else if (At(run_) == '0' && (base == 'o' || base == 'b')) {
        run_ += 2;
        Digits(false);
    } else {
        Digits(false);
        // "1." is a float, but "1..." belongs to no number.
        if (At(run_) == '.' && At(run_ + 1) != '.') {
            ++run_;
            Digits(false);
        }
        Exponent('e');
    }
    if (At(run_) == 'i' && !AtEnd()) ++run_;
}

// ".5" starts a number; any other dot is a symbol.
void TSynGoSyn::DotProc() {
    // The end test guards the look-ahead, so a dot that is last on the line is a symbol. Without a
    // digit after it each dot of "..." becomes a token of its own.
    if (IsDigit(At(run_ + 1)) && !AtEnd(run_ + 1)) {
        tokenId_ = tkNumber;
        ++run_;
        Digits(false);
        Exponent('e');
        if (At(run_) == 'i' && !AtEnd()) ++run_;
        return;
    }
    SymbolProc();
}

void TSynGoSyn::BraceOpenProc() {
    tokenId_ = tkSymbol;
    ++run_;
    // Braces in strings, runes and comments do not get here, as those routines consume them whole,
    // so only braces of the code open a block.
    PushFoldBlock(kBraceBlock, true);
}

void TSynGoSyn::BraceCloseProc() {
    tokenId_ = tkSymbol;
    ++run_;
    // A '}' with nothing open is still a symbol but must not pop an empty stack.
    if (WorkingRange().StackDepth() > 0) PopFoldBlock(true);
}

// Takes one byte, so ":=" comes out as two symbol tokens.
void TSynGoSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    ++run_;
}

} // namespace quillet
