// The JavaScript and TypeScript scanner: a 256-entry table of token routines, template strings
// with their substitution nesting kept in the range, and the previous significant token deciding
// whether a slash begins a regular expression.
#include "highlight/SynHighlighterJScript.h"

#include "highlight/SynHighlighterAscii.h"
#include "highlight/SynHighlighterWordTable.h"

#include <typeinfo>

namespace quillet {

namespace {

// ES2023 reserved and contextual words that read as keywords wherever they stand.
constexpr std::string_view kScriptWords[] = {
    "async",      "await",   "break",  "case", "catch",    "class",  "const",  "continue",
    "debugger",   "default", "delete", "do",   "else",     "enum",   "export", "extends",
    "false",      "finally", "for",    "from", "function", "if",     "import", "in",
    "instanceof", "let",     "new",    "null", "of",       "return", "static", "super",
    "switch",     "this",    "throw",  "true", "try",      "typeof", "var",    "void",
    "while",      "with",    "yield",
};

// What TypeScript adds.
constexpr std::string_view kTypeScriptWords[] = {
    "abstract",  "any",       "as",      "asserts",   "declare", "implements",
    "infer",     "interface", "is",      "keyof",     "module",  "namespace",
    "never",     "override",  "private", "protected", "public",  "readonly",
    "satisfies", "type",      "unique",  "unknown",
};

// Keywords that stand for a value: a slash after them divides.
constexpr std::string_view kValueWords[] = {"this", "super", "true", "false", "null"};

using ascii::IsDigit;
using ascii::IsHexDigit;
using ascii::IsLetter;

// Bytes from 128 up count as word bytes, so a name with letters in UTF-8 stays one token. Digits
// count as well, which is why InitProcTable has to test for a digit first.
constexpr bool IsWordByte(unsigned char c) {
    return IsDigit(c) || IsLetter(c) || c == '_' || c == '$' || c >= 128;
}

// Words by first letter, for each mode.
using TWordTable = TSynWordTable<bool>;

// Both tables are built on the first call, whatever the mode, and then shared by all instances.
// The TypeScript table repeats the script words, so one lookup is enough.
const TWordTable& WordTable(bool typeScript) {
    static const TWordTable script{{kScriptWords, true}};
    static const TWordTable typed{{kScriptWords, true}, {kTypeScriptWords, true}};
    return typeScript ? typed : script;
}

bool InTable(const TWordTable& table, std::string_view word) {
    return table.Find(word, false);
}

} // namespace

// typeScript_ is set in the initializer list because the body already reads it to choose the file
// filter; the same flag later picks the word table.
TSynJScriptSyn::TSynJScriptSyn(bool typeScript)
    : TSynScannerOf<TSynCustomFoldHighlighter>(std::make_unique<TSynCustomHighlighterRange>(),
                                               typeid(TSynJScriptSyn)),
      typeScript_(typeScript) {
    commentAttri_ = MakeAttribute("Comment", clGray, fsItalic);
    identifierAttri_ = MakeAttribute("Identifier");
    invalidAttri_ = MakeAttribute("Illegal char", clRed);
    keyAttri_ = MakeAttribute("Reserved word", clNone, fsBold);
    numberAttri_ = MakeAttribute("Number", clBlue);
    regexAttri_ = MakeAttribute("Regular expression", clPurple);
    spaceAttri_ = MakeAttribute("Space");
    stringAttri_ = MakeAttribute("String", clBlue);
    symbolAttri_ = MakeAttribute("Symbol");
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_, symbolAttri_});
    CreateBlockConfigs();
    InitProcTable();
    SetBuiltInFilter(typeScript_
                         ? "TypeScript Files (*.ts,*.tsx,*.mts,*.cts)|*.ts;*.tsx;*.mts;*.cts"
                         : "JavaScript Files (*.js,*.mjs,*.cjs,*.jsx)|*.js;*.mjs;*.cjs;*.jsx");
    ClearRange();
}

std::unique_ptr<TSynCustomFoldConfig> TSynJScriptSyn::NewBlockConfig(int index) {
    auto config = TSynScannerOf<TSynCustomFoldHighlighter>::NewBlockConfig(index);
    config->SetEnabled(true);
    return config;
}

// Adds "$", which the scanner also takes as part of a name.
TSynCharSet TSynJScriptSyn::IdentifierCharSet() const {
    return WordBytesAndHighBytes() | MakeCharSet("$", '$', '$');
}

bool TSynJScriptSyn::IsReservedWord(std::string_view word) const {
    return InTable(WordTable(typeScript_), word);
}

std::string TSynJScriptSyn::ExampleText() const {
    if (typeScript_)
        return "// TypeScript example\n"
               "interface Point { readonly x: number; y?: number }\n"
               "export function norm(p: Point): number {\n"
               "  return Math.hypot(p.x, p.y ?? 0) / 2;\n"
               "}\n"
               "const label = `point ${norm({ x: 3 })}`;\n";
    return "// JavaScript example\n"
           "const words = /\\b[a-z]+\\b/gi;\n"
           "function count(text) {\n"
           "  /* every match */\n"
           "  return (text.match(words) || []).length / 2;\n"
           "}\n"
           "console.log(`found ${count('a b')} words`, 0x1F, 1_000n);\n";
}

// Packs the range into bits 0 to 2 and the template depth into bits 3 to 5. The brace counts
// follow from bit 6, three bits for each open template; they are zero here.
std::uint32_t TSynJScriptSyn::PackState(TRangeState range, int templates) {
    return std::uint32_t(range) | (std::uint32_t(templates) << 3);
}

// The order of the tests matters: digits come before word bytes, which include them, or numbers
// would be scanned as names. Bytes that no test claims are symbols.
void TSynJScriptSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &TSynJScriptSyn::SymbolProc;
        if (c == 0)
            proc = &TSynJScriptSyn::NullProc;
        else if (IsLineBreak(ch))
            proc = &TSynJScriptSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynJScriptSyn::SpaceProc;
        else if (IsDigit(ch))
            proc = &TSynJScriptSyn::NumberProc;
        else if (IsWordByte(ch))
            proc = &TSynJScriptSyn::IdentProc;
        else if (ch == '\'' || ch == '"')
            proc = &TSynJScriptSyn::QuoteProc;
        else if (ch == '`')
            proc = &TSynJScriptSyn::BackquoteProc;
        else if (ch == '/')
            proc = &TSynJScriptSyn::SlashProc;
        else if (ch == '{')
            proc = &TSynJScriptSyn::BraceOpenProc;
        else if (ch == '}')
            proc = &TSynJScriptSyn::BraceCloseProc;
        else if (ch == '#')
            proc = &TSynJScriptSyn::HashProc;
        else if (ch == '\\' || ch == 127)
            proc = &TSynJScriptSyn::UnknownProc;
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- state

void TSynJScriptSyn::LoadState() {
    // state_ is a working copy of the range state. It must be reloaded whenever the range is
    // replaced from outside, and the setters below write to both so that they stay equal.
    state_ = WorkingRange().RangeState();
}

// Replaces the low three bits only; the template depth and brace counts survive a comment or
// string inside a substitution.
void TSynJScriptSyn::SetRange(TRangeState range) {
    state_ = (state_ & ~7u) | std::uint32_t(range);
    MutableRange().SetRangeState(state_);
}

void TSynJScriptSyn::SetTemplateDepth(int depth) {
    // With depth 1 the mask that follows is (1 << 9) - 1 = 511, which keeps the range, the depth
    // and the count of level 0. With depth 0 it is 63 and no count is kept.
    state_ = (state_ & ~(7u << 3)) | (std::uint32_t(depth) << 3);
    // Levels no longer open keep no count, so equal states compare equal.
    state_ &= (1u << (6 + 3 * depth)) - 1u;
    MutableRange().SetRangeState(state_);
}

// Level 0 is the outermost template, at bit 6; level 1 sits at bit 9. The count has to fit three
// bits, or it would spill into the next level.
void TSynJScriptSyn::SetSubstitutionBraces(int level, int braces) {
    const int shift = 6 + 3 * level;
    state_ = (state_ & ~(7u << shift)) | (std::uint32_t(braces) << shift);
    MutableRange().SetRangeState(state_);
}

void TSynJScriptSyn::RestoreRange(TSynRangeValue value) {
    // The base class goes first, since LoadState reads the range that this call puts in place.
    TSynScannerOf<TSynCustomFoldHighlighter>::RestoreRange(value);
    LoadState();
}

void TSynJScriptSyn::ClearRange() {
    TSynScannerOf<TSynCustomFoldHighlighter>::ClearRange();
    LoadState();
}

void TSynJScriptSyn::BeginLine(std::string_view text, int index) {
    LoadState();
    // These two flags are not part of the range. Resetting them makes the tokens of a line depend
    // only on its text and the stored range, not on which line was scanned before.
    regexAllowed_ = true;
    afterDot_ = false;
    TSynScannerOf<TSynCustomFoldHighlighter>::BeginLine(text, index);
}

// ---- token protocol

TSynHighlighterAttributes* TSynJScriptSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkIdentifier:
        return identifierAttri_;
    case tkKey:
        return keyAttri_;
    case tkNumber:
        return numberAttri_;
    case tkRegex:
        return regexAttri_;
    case tkSpace:
        return spaceAttri_;
    case tkString:
    // Both kinds share the string attribute, while TokenKind still tells them apart.
    case tkTemplate:
        return stringAttri_;
    case tkSymbol:
        return symbolAttri_;
    case tkUnknown:
        return invalidAttri_;
    default:
        return nullptr;
    }
}

void TSynJScriptSyn::NextToken() {
    tokenPos_ = run_;
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    const TRangeState range = Range();
    // The bodies of comments, strings and templates stop in front of a line break. Without this
    // branch they would return an empty token there and the scan would not advance.
    if (range != rsCode && IsLineBreak(At(run_))) {
        LineBreakProc();
        return;
    }
    switch (range) {
    case rsComment:
        CommentBody();
        break;
    case rsTemplate:
        TemplateBody();
        break;
    case rsSingleQuote:
        QuotedBody('\'');
        break;
    case rsDoubleQuote:
        QuotedBody('"');
        break;
    default:
        (this->*procTable_[At(run_)])();
        break;
    }
}

// ---- routines of the table

void TSynJScriptSyn::NullProc() {
    tokenId_ = SkipInnerNul() ? tkUnknown : tkNull;
}

void TSynJScriptSyn::SpaceProc() {
    // regexAllowed_ and afterDot_ are left alone, so a slash behind blanks is judged by the token
    // before them.
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynJScriptSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynJScriptSyn::IdentProc() {
    SkipRun(IsWordByte);
    const std::string_view word(line_ + tokenPos_, std::size_t(run_ - tokenPos_));
    // Behind a dot a word is a member name: in "a.default / 2" it is an identifier and the slash
    // divides.
    if (!afterDot_ && InTable(WordTable(typeScript_), word)) {
        tokenId_ = tkKey;
        // Most keywords expect an expression next, so in "return /x/" the slash opens a regular
        // expression. The words in kValueWords are values themselves, so "this / 2" divides.
        regexAllowed_ = true;
        for (std::string_view value : kValueWords)
            if (word == value) regexAllowed_ = false;
    } else {
        tokenId_ = tkIdentifier;
        regexAllowed_ = false;
    }
    afterDot_ = false;
}

void TSynJScriptSyn::NumberProc() {
    tokenId_ = tkNumber;
    // Setting bit 0x20 turns an ASCII capital into its small letter, so "0X1F" is recognized like
    // "0x1F".
    const unsigned char prefix = At(run_ + 1) | 0x20;
    if (At(run_) == '0' && (prefix == 'x' || prefix == 'o' || prefix == 'b')) {
        run_ += 2;
        // Hex digits are accepted after all three prefixes, so "0b12" stays one token; digits are
        // not checked against the base.
        while (IsHexDigit(At(run_)) || At(run_) == '_')
            ++run_;
    } else {
        while (IsDigit(At(run_)) || At(run_) == '_')
            ++run_;
        // SymbolProc sends ".5" here as well: the digit loop above then takes nothing and the
        // number begins with the dot.
        if (At(run_) == '.') {
            ++run_;
            while (IsDigit(At(run_)) || At(run_) == '_')
                ++run_;
        }
        // An exponent needs a digit after "e" or after its sign. "1e+5" skips "e+" and then takes
        // "5"; in "2em" the number ends at "2" and "em" becomes a name.
        const unsigned char sign = At(run_ + 1);
        if ((At(run_) | 0x20) == 'e' &&
            (IsDigit(sign) || ((sign == '+' || sign == '-') && IsDigit(At(run_ + 2))))) {
            run_ += 2;
            while (IsDigit(At(run_)) || At(run_) == '_')
                ++run_;
        }
    }
    if (At(run_) == 'n') ++run_;
    regexAllowed_ = false;
    afterDot_ = false;
}

void TSynJScriptSyn::QuoteProc() {
    const char quote = line_[run_];
    ++run_;
    QuotedBody(quote);
}

// Continues a string whose opening quote is already behind the position, either from QuoteProc or,
// on a continuation line, from NextToken.
void TSynJScriptSyn::QuotedBody(char quote) {
    tokenId_ = tkString;
    regexAllowed_ = false;
    afterDot_ = false;
    while (!AtStop(run_)) {
        const char c = line_[run_];
        if (c == '\\') {
            if (AtStop(run_ + 1)) {
                // A backslash at the line end carries the string on to the next line.
                ++run_;
                SetRange(quote == '\'' ? rsSingleQuote : rsDoubleQuote);
                return;
            }
            // Takes the escaped byte too, so that an escaped quote does not close the string.
            run_ += 2;
            continue;
        }
        ++run_;
        if (c == quote) break;
    }
    // Reached with the string closed or cut off by the line end. Either way the state returns to
    // code, so a forgotten quote affects one line only.
    if (Range() != rsCode) SetRange(rsCode);
}

void TSynJScriptSyn::BackquoteProc() {
    const int depth = TemplateDepth();
    // The level must be opened before the body runs, because TemplateBody lowers the depth at the
    // closing backquote and addresses the brace count by it.
    if (depth < kMaxTemplates) SetTemplateDepth(depth + 1);
    SetRange(rsTemplate);
    ++run_;
    TemplateBody();
}

void TSynJScriptSyn::TemplateBody() {
    tokenId_ = tkTemplate;
    regexAllowed_ = false;
    afterDot_ = false;
    while (!AtStop(run_)) {
        const char c = line_[run_];
        if (c == '\\') {
            run_ += AtStop(run_ + 1) ? 1 : 2;
        } else if (c == '`') {
            ++run_;
            const int depth = TemplateDepth();
            // Dropping a level keeps the counts of the outer ones. In `a${`b`}c` the inner
            // template takes the depth from 1 to 2 and back, and the "}" then finds count 0 at
            // level 0 and resumes the outer text.
            SetTemplateDepth(depth > 0 ? depth - 1 : 0);
            SetRange(rsCode);
            return;
        } else if (c == '$' && At(run_ + 1) == '{') {
            // Returns the text gathered so far. The range is still rsTemplate, so the next call
            // comes back with the position on the "$" and takes the branch below.
            if (run_ > tokenPos_) return; // the opener is a token of its own
            run_ += 2;
            tokenId_ = tkSymbol;
            regexAllowed_ = true;
            SetRange(rsCode);
            const int depth = TemplateDepth();
            // The count starts at zero because the brace of the opener itself is not counted;
            // BraceCloseProc reads zero as the end of the substitution.
            if (depth > 0) SetSubstitutionBraces(depth - 1, 0);
            return;
        } else {
            ++run_;
        }
    }
}

void TSynJScriptSyn::CommentBody() {
    tokenId_ = tkComment;
    while (!AtStop(run_)) {
        if (line_[run_] == '*' && At(run_ + 1) == '/') {
            run_ += 2;
            SetRange(rsCode);
            return;
        }
        ++run_;
    }
}

void TSynJScriptSyn::RegexBody() {
    tokenId_ = tkRegex;
    ++run_;
    // A slash inside square brackets does not end the expression: in /[/]+/g the second slash is
    // skipped, the third closes, and "g" is taken as a flag. Without a closing slash the token
    // runs to the line end.
    bool inClass = false;
    while (!AtStop(run_)) {
        const char c = line_[run_];
        if (c == '\\') {
            run_ += AtStop(run_ + 1) ? 1 : 2;
            continue;
        }
        ++run_;
        if (c == '[')
            inClass = true;
        else if (c == ']')
            inClass = false;
        else if (c == '/' && !inClass) {
            while (IsLetter(At(run_)))
                ++run_;
            break;
        }
    }
    regexAllowed_ = false;
    afterDot_ = false;
}

void TSynJScriptSyn::SlashProc() {
    const unsigned char next = At(run_ + 1);
    if (next == '/') {
        tokenId_ = tkComment;
        SkipToLineBreak();
    } else if (next == '*') {
        // Past the opener, so that "/*/" does not close itself.
        run_ += 2;
        SetRange(rsComment);
        CommentBody();
    } else if (regexAllowed_) {
        RegexBody();
    } else {
        tokenId_ = tkSymbol;
        // Takes "/=" as one symbol. This applies only where a slash divides; elsewhere "/=x/" has
        // already gone to RegexBody.
        run_ += next == '=' ? 2 : 1;
        regexAllowed_ = true;
        afterDot_ = false;
    }
}

void TSynJScriptSyn::BraceOpenProc() {
    tokenId_ = tkSymbol;
    ++run_;
    regexAllowed_ = true;
    afterDot_ = false;
    const int depth = TemplateDepth();
    // Inside a substitution the braces are counted, so that in `${ {a: 1}.a }` the first "}"
    // lowers the count from 1 to 0 and only the second returns to the template.
    if (depth > 0) {
        const int braces = SubstitutionBraces(depth - 1);
        if (braces < kMaxBraces) SetSubstitutionBraces(depth - 1, braces + 1);
    }
    PushFoldBlock(0, true);
}

void TSynJScriptSyn::BraceCloseProc() {
    tokenId_ = tkSymbol;
    ++run_;
    regexAllowed_ = true;
    afterDot_ = false;
    const int depth = TemplateDepth();
    if (depth > 0) {
        const int braces = SubstitutionBraces(depth - 1);
        // Returns before the fold is popped, because the "${" opener never pushed one.
        if (braces == 0) {
            // The substitution ends: the template's text goes on.
            SetRange(rsTemplate);
            return;
        }
        SetSubstitutionBraces(depth - 1, braces - 1);
    }
    // A "}" with no open block is a plain symbol and leaves the stack alone.
    if (WorkingRange().StackDepth() > 0) PopFoldBlock(true);
}

void TSynJScriptSyn::HashProc() {
    // "#!" starts a comment only at the very beginning of the first line.
    if (run_ == 0 && LineIndex() == 0 && At(1) == '!') {
        tokenId_ = tkComment;
        SkipToLineBreak();
    } else if (IsWordByte(At(run_ + 1)) && !IsDigit(At(run_ + 1))) {
        // A private member name.
        ++run_;
        // The name is not looked up in the word table, so "#static" is an identifier, not a
        // keyword.
        SkipRun(IsWordByte);
        tokenId_ = tkIdentifier;
        regexAllowed_ = false;
        afterDot_ = false;
    } else {
        SymbolProc();
    }
}

void TSynJScriptSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    const char c = line_[run_];
    const unsigned char next = At(run_ + 1);
    // The dot cases run from the most specific to the least: a number such as ".5", then "...",
    // then a member access. Testing the single dot first would hide the other two.
    if (c == '.' && IsDigit(next)) {
        NumberProc();
        return;
    }
    if (c == '.' && next == '.' && At(run_ + 2) == '.') {
        run_ += 3;
        regexAllowed_ = true;
        afterDot_ = false;
        return;
    }
    // "?." followed by a digit is a conditional: in "a?.5:1" only the "?" is taken here, and ".5"
    // comes next as a number.
    if (c == '.' || (c == '?' && next == '.' && !IsDigit(At(run_ + 2)))) {
        run_ += c == '.' ? 1 : 2;
        regexAllowed_ = false;
        // Tells IdentProc that the next word is a member name, even if it is spelled like a
        // keyword.
        afterDot_ = true;
        return;
    }
    afterDot_ = false;
    if ((c == '+' || c == '-') && next == static_cast<unsigned char>(c)) {
        // "a++ / 2" divides: the increment leaves the choice as it was.
        run_ += 2;
        return;
    }
    // Other operators are taken a byte at a time, so "=>" gives two symbol tokens.
    ++run_;
    // After ")" and "]" a slash divides; so after "<", where markup closes a tag.
    regexAllowed_ = c != ')' && c != ']' && c != '<';
}

// Takes a single byte and leaves regexAllowed_ alone, so a stray byte does not change how the next
// slash is read.
void TSynJScriptSyn::UnknownProc() {
    tokenId_ = tkUnknown;
    ++run_;
    afterDot_ = false;
}

} // namespace quillet
