// The Rust scanner: the routine table, the bodies of comments and strings that a line may start
// inside, and the rules that tell lifetimes from character literals.
#include "highlight/SynHighlighterRust.h"

#include "highlight/SynHighlighterAscii.h"
#include "highlight/SynHighlighterWordTable.h"

namespace quillet {

namespace {

// The words filed as tkKey. "union" is missing on purpose: it is reserved only where a declaration
// follows, so Word() decides it from the text after it. Both "self" and "Self" have entries of
// their own.
constexpr std::string_view kKeywords[] = {
    "as",    "async",  "await",    "break",   "const",   "continue", "crate", "dyn",    "else",
    "enum",  "extern", "false",    "fn",      "for",     "if",       "impl",  "in",     "let",
    "loop",  "match",  "mod",      "move",    "mut",     "pub",      "ref",   "return", "self",
    "Self",  "static", "struct",   "super",   "trait",   "true",     "type",  "unsafe", "use",
    "where", "while",  "abstract", "become",  "box",     "do",       "final", "macro",  "override",
    "priv",  "try",    "typeof",   "unsized", "virtual", "yield",
};

constexpr std::string_view kTypes[] = {
    "bool", "char", "str", "i8",  "i16",  "i32",   "i64", "i128", "isize",
    "u8",   "u16",  "u32", "u64", "u128", "usize", "f32", "f64",
};

using ascii::IsDigit;
using ascii::IsHexDigit;
using ascii::IsLetter;

// The lookup table is a function-local static, built on the first call and then shared by every
// highlighter of this class. The views it is built from point at string literals, which outlive
// it.
const TSynWordTable<TSynRustSyn::TtkTokenKind>& Words() {
    static const TSynWordTable<TSynRustSyn::TtkTokenKind> table{{kKeywords, TSynRustSyn::tkKey},
                                                                {kTypes, TSynRustSyn::tkType}};
    return table;
}

} // namespace

// The attribute pointers have no initial value in the class, so each one must be assigned here
// before SetStdAttributes or TokenAttribute reads it.
TSynRustSyn::TSynRustSyn()
    : TSynScannerOf<TSynCustomFoldHighlighter>(std::make_unique<TSynCustomHighlighterRange>(),
                                               typeid(TSynRustSyn)) {
    // The names are more than labels: RoleOfAttribute derives a role from them. "Documentation"
    // has an exact entry that gives Comment; without it the telling word "document" would make it
    // Preprocessor. Renaming an attribute can therefore change its role.
    commentAttri_ = MakeAttribute("Comment", clGray, fsItalic);
    docCommentAttri_ = MakeAttribute("Documentation", clTeal, fsItalic);
    identifierAttri_ = MakeAttribute("Identifier");
    keyAttri_ = MakeAttribute("Reserved word", clNone, fsBold);
    typeAttri_ = MakeAttribute("Data type", clNavy);
    numberAttri_ = MakeAttribute("Number", clBlue);
    spaceAttri_ = MakeAttribute("Space");
    stringAttri_ = MakeAttribute("String", clBlue);
    charAttri_ = MakeAttribute("Character", clBlue);
    lifetimeAttri_ = MakeAttribute("Lifetime", clMaroon);
    attributeAttri_ = MakeAttribute("Attribute", clOlive);
    macroAttri_ = MakeAttribute("Macro", clPurple);
    symbolAttri_ = MakeAttribute("Symbol");
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_, symbolAttri_});
    InitProcTable();
    SetBuiltInFilter(std::string(BuiltInFilter()));
}

std::string_view TSynRustSyn::BuiltInFilter() {
    return "Rust Files (*.rs)|*.rs";
}

TSynCharSet TSynRustSyn::IdentifierCharSet() const {
    return WordBytesAndHighBytes();
}

std::string TSynRustSyn::ExampleText() const {
    return "//! Rust example\n"
           "use std::collections::HashMap;\n"
           "\n"
           "#[derive(Debug)]\n"
           "struct Entry<'a> {\n"
           "    name: &'a str,\n"
           "    count: u32,\n"
           "}\n"
           "\n"
           "/// Counts the words of `text`.\n"
           "fn count<'a>(text: &'a str) -> HashMap<&'a str, usize> {\n"
           "    let mut map = HashMap::new(); /* a /* nested */ comment */\n"
           "    for word in text.split(' ') {\n"
           "        *map.entry(word).or_insert(0) += 1;\n"
           "    }\n"
           "    println!(\"{} words, first {:?}\", map.len(), 'x');\n"
           "    let raw = r#\"a \"quoted\" word\"#;\n"
           "    map\n"
           "}\n";
}

// Gives each of the 256 byte values its routine. The order of the tests matters: 'b', 'c' and 'r'
// are letters too, so they must be caught before the IsLetter branch or prefixed strings would be
// read as words. Bytes from 128 up count as name bytes, which keeps UTF-8 names in one token.
void TSynRustSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &TSynRustSyn::SymbolProc;
        if (c == 0)
            proc = &TSynRustSyn::NullProc;
        else if (IsLineBreak(ch))
            proc = &TSynRustSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynRustSyn::SpaceProc;
        else if (ch == 'b' || ch == 'c' || ch == 'r')
            proc = &TSynRustSyn::PrefixProc;
        else if (IsLetter(ch) || ch == '_' || ch >= 128)
            proc = &TSynRustSyn::IdentProc;
        else if (IsDigit(ch))
            proc = &TSynRustSyn::NumberProc;
        else if (ch == '/')
            proc = &TSynRustSyn::SlashProc;
        else if (ch == '"')
            proc = &TSynRustSyn::QuoteProc;
        else if (ch == '\'')
            proc = &TSynRustSyn::ApostropheProc;
        else if (ch == '#')
            proc = &TSynRustSyn::HashProc;
        else if (ch == '{')
            proc = &TSynRustSyn::BraceOpenProc;
        else if (ch == '}')
            proc = &TSynRustSyn::BraceCloseProc;
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- token protocol

TSynRustSyn::TRangeState TSynRustSyn::Range() const {
    // The state word packs two values: 33 is binary 10 0001, so the low four bits give 1
    // (rsComment) and the rest gives a depth of 2. A low part above rsRawString has no meaning and
    // is read as rsCode.
    const std::uint32_t state = WorkingRange().RangeState() & ((1u << kStateBits) - 1);
    return state <= rsRawString ? TRangeState(state) : rsCode;
}

std::uint32_t TSynRustSyn::RangeCount() const {
    return WorkingRange().RangeState() >> kStateBits;
}

// State and count are written together, so a call without a count also resets the old one to 0.
void TSynRustSyn::SetRange(TRangeState state, std::uint32_t count) {
    MutableRange().SetRangeState(PackRange(state, count));
}

TSynHighlighterAttributes* TSynRustSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkDocComment:
        return docCommentAttri_;
    case tkIdentifier:
        return identifierAttri_;
    case tkKey:
        return keyAttri_;
    case tkType:
        return typeAttri_;
    case tkNumber:
        return numberAttri_;
    case tkSpace:
        return spaceAttri_;
    case tkString:
        return stringAttri_;
    case tkChar:
        return charAttri_;
    case tkLifetime:
        return lifetimeAttri_;
    case tkAttribute:
        return attributeAttri_;
    case tkMacro:
        return macroAttri_;
    case tkSymbol:
    case tkUnknown:
        return symbolAttri_;
    default:
        return nullptr;
    }
}

// The end test comes before the range test, so an empty line inside a comment or string yields
// tkNull and leaves the stored state as it was for the next line. tokenPos_ has to be set first,
// since PrefixProc returns to it when a guess fails.
void TSynRustSyn::NextToken() {
    tokenPos_ = run_;
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    switch (Range()) {
    case rsComment:
        BlockCommentBody(rsComment, RangeCount());
        break;
    case rsDocComment:
        BlockCommentBody(rsDocComment, RangeCount());
        break;
    case rsString:
        tokenId_ = tkString;
        StringBody();
        break;
    case rsRawString:
        tokenId_ = tkString;
        RawStringBody(RangeCount());
        break;
    default:
        (this->*procTable_[At(run_)])();
        break;
    }
}

// ---- bodies a line may start inside

// Up to and past the closing quote; a backslash escapes the byte after it, and one at the line
// end joins the next line, which stays inside the string either way.
void TSynRustSyn::StringBody() {
    while (!AtEnd()) {
        const unsigned char c = At(run_);
        if (c == '\\') {
            // A backslash that is the last byte moves the position by one only, so it never steps
            // past the line end.
            run_ += AtEnd(run_ + 1) ? 1 : 2;
        } else if (c == '"') {
            ++run_;
            SetRange(rsCode);
            return;
        } else {
            ++run_;
        }
    }
    SetRange(rsString);
}

// Up to and past a quote followed by `hashes` '#'.
void TSynRustSyn::RawStringBody(std::uint32_t hashes) {
    while (!AtEnd()) {
        if (At(run_++) != '"') continue;
        std::uint32_t seen = 0;
        // A run of '#' that is too short is just passed over, and the byte that stopped it is
        // looked at next. With two hashes, the text "#"## fails at its first quote after one '#',
        // then closes at the second quote. With no hashes the first quote closes.
        while (seen < hashes && At(run_) == '#' && !AtEnd()) {
            ++seen;
            ++run_;
        }
        if (seen == hashes) {
            SetRange(rsCode);
            return;
        }
    }
    SetRange(rsRawString, hashes);
}

// Up to and past the "*/" that brings the depth to 0; "/*" inside goes one deeper.
void TSynRustSyn::BlockCommentBody(TRangeState state, std::uint32_t depth) {
    tokenId_ = state == rsDocComment ? tkDocComment : tkComment;
    while (!AtEnd()) {
        const unsigned char c = At(run_);
        if (c == '*' && At(run_ + 1) == '/' && !AtEnd(run_ + 1)) {
            run_ += 2;
            if (--depth == 0) {
                SetRange(rsCode);
                return;
            }
        } else if (c == '/' && At(run_ + 1) == '*' && !AtEnd(run_ + 1)) {
            run_ += 2;
            // The cap keeps the depth within the 28 bits that PackRange can store.
            if (depth < kMaxCount) ++depth;
        } else {
            ++run_;
        }
    }
    SetRange(state, depth);
}

// ---- routines of the table

void TSynRustSyn::NullProc() {
    tokenId_ = SkipInnerNul() ? tkUnknown : tkNull;
}

void TSynRustSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynRustSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynRustSyn::SlashProc() {
    const unsigned char next = At(run_ + 1);
    if (next == '/' && !AtEnd(run_ + 1)) {
        // "///" and "//!" document; "////" is an ordinary comment again.
        const unsigned char third = At(run_ + 2);
        const bool doc =
            !AtEnd(run_ + 2) &&
            (third == '!' || (third == '/' && (AtEnd(run_ + 3) || At(run_ + 3) != '/')));
        tokenId_ = doc ? tkDocComment : tkComment;
        SkipToLineBreak();
    } else if (next == '*' && !AtEnd(run_ + 1)) {
        // "/**" and "/*!" document, but "/**/" and "/***" do not.
        const unsigned char third = At(run_ + 2);
        const bool doc =
            !AtEnd(run_ + 2) && (third == '!' || (third == '*' && !AtEnd(run_ + 3) &&
                                                  At(run_ + 3) != '/' && At(run_ + 3) != '*'));
        run_ += 2;
        BlockCommentBody(doc ? rsDocComment : rsComment, 1);
    } else {
        tokenId_ = tkSymbol;
        ++run_;
    }
}

bool TSynRustSyn::IsIdentStart(unsigned char c) const {
    return IsLetter(c) || c == '_' || c >= 128;
}

bool TSynRustSyn::IsIdentByte(unsigned char c) const {
    return IsIdentStart(c) || IsDigit(c);
}

// A word, then a '!' that makes it a macro name (but not "!="), and "union" as a keyword only
// where it declares one (a name follows).
void TSynRustSyn::Word() {
    const int start = run_;
    while (!AtEnd() && IsIdentByte(At(run_)))
        ++run_;
    const std::string_view word(line_ + start, std::size_t(run_ - start));
    // The macro test comes before the keyword lookup, so "try!" is a macro although "try" is a
    // keyword. In "a!=b" the '=' after the mark keeps "a" a plain word.
    if (At(run_) == '!' && !AtEnd() && At(run_ + 1) != '=') {
        ++run_;
        tokenId_ = tkMacro;
        return;
    }
    tokenId_ = Words().Find(word, tkIdentifier);
    // "union Foo" makes the word a keyword, while in "union = 1" the first byte after the blanks
    // starts no name and it stays an identifier.
    if (tokenId_ == tkIdentifier && word == "union") {
        int next = run_;
        while (!AtEnd(next) && IsBlank(At(next)))
            ++next;
        if (!AtEnd(next) && IsIdentStart(At(next))) tokenId_ = tkKey;
    }
}

void TSynRustSyn::IdentProc() {
    Word();
}

void TSynRustSyn::PrefixProc() {
    const unsigned char first = At(run_);
    // From here on index is the first byte after the prefix, whether that is one letter or two,
    // and the byte before it tells whether the string is raw.
    int index = run_ + 1;
    // "br" and "cr" lead raw strings as "r" does.
    if ((first == 'b' || first == 'c') && At(index) == 'r' && !AtEnd(index)) ++index;
    const bool raw = At(index - 1) == 'r';
    if (raw) {
        int hashes = index;
        while (!AtEnd(hashes) && At(hashes) == '#')
            ++hashes;
        if (!AtEnd(hashes) && At(hashes) == '"') {
            run_ = hashes + 1;
            tokenId_ = tkString;
            // The distance between the two positions is the number of '#': r##"a"## passes 2 and
            // r"a" passes 0.
            RawStringBody(std::uint32_t(hashes - index));
            return;
        }
        // r#name: a raw identifier, never a keyword.
        if (first == 'r' && hashes == index + 1 && !AtEnd(hashes) && IsIdentStart(At(hashes))) {
            run_ = hashes;
            while (!AtEnd() && IsIdentByte(At(run_)))
                ++run_;
            tokenId_ = tkIdentifier;
            return;
        }
    } else if (At(index) == '"' && !AtEnd(index)) {
        run_ = index + 1;
        tokenId_ = tkString;
        StringBody();
        return;
    } else if (first == 'b' && At(index) == '\'' && !AtEnd(index)) {
        // ApostropheProc is tried on the quote after the 'b'. For b'a' it finds a literal, and the
        // token covers all four bytes. If it reports anything else, the position goes back to the
        // token start and Word() reads the 'b' as an ordinary word.
        run_ = index;
        ApostropheProc();
        if (tokenId_ == tkChar) return;
        run_ = tokenPos_;
    }
    Word();
}

void TSynRustSyn::QuoteProc() {
    ++run_;
    tokenId_ = tkString;
    StringBody();
}

// A character literal when one character (or one escape) and a closing apostrophe follow;
// otherwise a lifetime or label when a name follows; otherwise a lone symbol.
void TSynRustSyn::ApostropheProc() {
    const int start = run_;
    ++run_;
    if (AtEnd()) {
        tokenId_ = tkSymbol;
        return;
    }
    // An escape settles the matter: the token is a character even when its closing apostrophe is
    // missing. Taking the backslash and the next byte together keeps the middle apostrophe of '\''
    // from closing the literal.
    if (At(run_) == '\\' && !AtEnd(run_ + 1)) {
        run_ += 2;
        if (At(run_ - 1) == 'u' && At(run_) == '{') {
            while (!AtEnd() && At(run_) != '}' && At(run_) != '\'')
                ++run_;
            if (At(run_) == '}' && !AtEnd()) ++run_;
        } else if (At(run_ - 1) == 'x') {
            for (int i = 0; i < 2 && !AtEnd() && IsHexDigit(At(run_)); ++i)
                ++run_;
        }
        if (At(run_) == '\'' && !AtEnd()) ++run_;
        tokenId_ = tkChar;
        return;
    }
    const int afterQuote = run_;
    SkipUtf8Char();
    // In 'a' the byte after the character is an apostrophe, so it is a literal; in 'static it is
    // 't', so the position goes back and the name is read as a lifetime. The last test rejects '''
    // as a literal, since an unescaped apostrophe cannot be its own content.
    if (At(run_) == '\'' && !AtEnd() && At(afterQuote) != '\'') {
        ++run_;
        tokenId_ = tkChar;
        return;
    }
    run_ = afterQuote;
    if (IsIdentStart(At(run_))) {
        while (!AtEnd() && IsIdentByte(At(run_)))
            ++run_;
        tokenId_ = tkLifetime;
        return;
    }
    run_ = start + 1;
    tokenId_ = tkSymbol;
}

// Decimal, 0x, 0o and 0b numbers with '_' separators, a fraction and exponent for decimals, and
// a type suffix (u8, f64, usize...) taken as part of the number.
void TSynRustSyn::NumberProc() {
    tokenId_ = tkNumber;
    const unsigned char base = At(run_ + 1);
    if (At(run_) == '0' && (base == 'x' || base == 'o' || base == 'b') && !AtEnd(run_ + 1)) {
        run_ += 2;
        // All three bases accept hexadecimal digits. In 0xFFu8 this loop stops at 'u' and the
        // suffix loop at the end takes "u8".
        while (!AtEnd() && (IsHexDigit(At(run_)) || At(run_) == '_'))
            ++run_;
    } else {
        while (!AtEnd() && (IsDigit(At(run_)) || At(run_) == '_'))
            ++run_;
        // "1.5" and "1." are floats; "1..2" is a range and "1.max(2)" a method call.
        if (At(run_) == '.' && !AtEnd()) {
            const unsigned char after = At(run_ + 1);
            if (AtEnd(run_ + 1) || IsDigit(after)) {
                ++run_;
                while (!AtEnd() && (IsDigit(At(run_)) || At(run_) == '_'))
                    ++run_;
            } else if (after != '.' && !IsIdentStart(after)) {
                ++run_;
            }
        }
        // The exponent is taken only when a digit is found after the optional sign and
        // underscores. In "1e+x" the position stays at 'e', which the suffix loop then takes, and
        // '+' starts the next token.
        if ((At(run_) == 'e' || At(run_) == 'E') && !AtEnd()) {
            int index = run_ + 1;
            if (At(index) == '+' || At(index) == '-') ++index;
            while (At(index) == '_' && !AtEnd(index))
                ++index;
            if (!AtEnd(index) && IsDigit(At(index))) {
                run_ = index;
                while (!AtEnd() && (IsDigit(At(run_)) || At(run_) == '_'))
                    ++run_;
            }
        }
    }
    while (!AtEnd() && IsIdentByte(At(run_)) && At(run_) < 128)
        ++run_;
}

// "#[" and "#![" with the attribute's path ("derive", "cfg_attr", "serde::rename"); what follows
// is scanned as code, so strings and names inside keep their own colours.
void TSynRustSyn::HashProc() {
    int index = run_ + 1;
    if (At(index) == '!' && !AtEnd(index)) ++index;
    // Without a '[' only the '#' is consumed, even when a '!' follows it; the '!' is then a token
    // of its own.
    if (At(index) != '[' || AtEnd(index)) {
        tokenId_ = tkSymbol;
        ++run_;
        return;
    }
    run_ = index + 1;
    while (!AtEnd() && IsBlank(At(run_)))
        ++run_;
    for (;;) {
        while (!AtEnd() && IsIdentByte(At(run_)))
            ++run_;
        // "::" joins the token only when a name follows it, so "serde::rename" is read whole while
        // in "a::{" the token ends before the colons.
        if (At(run_) == ':' && At(run_ + 1) == ':' && !AtEnd(run_ + 1) &&
            IsIdentStart(At(run_ + 2)) && !AtEnd(run_ + 2))
            run_ += 2;
        else
            break;
    }
    tokenId_ = tkAttribute;
}

void TSynRustSyn::BraceOpenProc() {
    tokenId_ = tkSymbol;
    ++run_;
    PushFoldBlock(kBraceBlock, true);
}

void TSynRustSyn::BraceCloseProc() {
    tokenId_ = tkSymbol;
    ++run_;
    // A closing brace with no open block on the stack must not pop. Braces inside strings and
    // comments never reach these two routines, because the bodies above consume them.
    if (WorkingRange().StackDepth() > 0) PopFoldBlock(true);
}

void TSynRustSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    ++run_;
}

} // namespace quillet
