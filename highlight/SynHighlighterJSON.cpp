// The JSON scanner: a 256-entry table of token routines; a string is a key when a colon follows
// it on its line; numbers and words that JSON does not allow are errors.
#include "highlight/SynHighlighterJSON.h"

#include "highlight/SynHighlighterAscii.h"

#include <typeinfo>

namespace quillet {

namespace {

using ascii::IsDigit;
using ascii::IsHexDigit;
using ascii::IsLetter;

// What a number or a word runs over before it is judged: a mistyped number stays one token.
constexpr bool IsWordByte(unsigned char c) {
    // Signs and dots count too, so that "1.2.3" or "1-2" is gathered whole and judged once,
    // instead of breaking into several tokens that each look valid.
    return IsDigit(c) || IsLetter(c) || c == '_' || c == '.' || c == '+' || c == '-';
}

} // namespace

// Builds the attributes before registering them, since ConnectAttributes and SetStdAttributes work
// on finished pointers. The block configurations are created here because virtual calls reach this
// class's BlockConfigCreateCount and NewBlockConfig only once the base constructors are done.
TSynJSONSyn::TSynJSONSyn()
    : TSynScannerOf<TSynCustomFoldHighlighter>(std::make_unique<TSynCustomHighlighterRange>(),
                                               typeid(TSynJSONSyn)) {
    commentAttri_ = MakeAttribute("Comment", clGray, fsItalic);
    errorAttri_ = MakeAttribute("Error", clRed, fsUnderline);
    keyAttri_ = MakeAttribute("Key", clNavy, fsBold);
    numberAttri_ = MakeAttribute("Number", clBlue);
    reservedAttri_ = MakeAttribute("Reserved word", clNone, fsBold);
    spaceAttri_ = MakeAttribute("Space");
    stringAttri_ = MakeAttribute("String", clBlue);
    symbolAttri_ = MakeAttribute("Symbol");
    ConnectAttributes();
    // The third slot takes the reserved words, not the object keys. The second stays null because
    // this scanner has no attribute for identifiers.
    SetStdAttributes(
        {commentAttri_, nullptr, reservedAttri_, stringAttri_, spaceAttri_, symbolAttri_});
    CreateBlockConfigs();
    InitProcTable();
    SetBuiltInFilter("JSON Files (*.json)|*.json");
    ClearRange();
}

std::unique_ptr<TSynCustomFoldConfig> TSynJSONSyn::NewBlockConfig(int index) {
    auto config = TSynScannerOf<TSynCustomFoldHighlighter>::NewBlockConfig(index);
    config->SetEnabled(true);
    return config;
}

// The comparison is exact, so "True" or "NULL" is no reserved word and WordProc marks it as an
// error.
bool TSynJSONSyn::IsReservedWord(std::string_view word) const {
    return word == "true" || word == "false" || word == "null";
}

std::string TSynJSONSyn::ExampleText() const {
    return "{\n"
           "  \"name\": \"quillet\",\n"
           "  \"version\": 1.5e2,\n"
           "  \"tags\": [\"editor\", \"text\\u00e9\"],\n"
           "  \"stable\": true,\n"
           "  \"parent\": null\n"
           "}\n";
}

// Walks one index through sign, integer part, fraction and exponent, and accepts only if it ends
// exactly at the end of the text. For "1.5e2" it passes "1", ".5" and "e2" and stops at 5, the
// length. An empty text or a lone "-" fails for want of digits.
bool TSynJSONSyn::IsJsonNumber(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && IsDigit(static_cast<unsigned char>(text[i])))
            ++i;
        return i > start;
    };
    if (i < text.size() && text[i] == '-') ++i;
    // A leading zero stands alone: for "01" the index stops at 1, the rest is neither fraction nor
    // exponent, and the final length check fails.
    if (i < text.size() && text[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == text.size();
}

void TSynJSONSyn::InitProcTable() {
    // The counter is an int because an unsigned char would wrap at 255 and the loop would never
    // end.
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        // Bytes that no branch claims stay errors, among them "+", "." and the single quote, none
        // of which can begin a JSON value.
        TProc proc = &TSynJSONSyn::ErrorProc;
        if (c == 0)
            proc = &TSynJSONSyn::NullProc;
        else if (IsLineBreak(ch))
            proc = &TSynJSONSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynJSONSyn::SpaceProc;
        else if (ch == '"')
            proc = &TSynJSONSyn::StringProc;
        else if (IsDigit(ch) || ch == '-')
            proc = &TSynJSONSyn::NumberProc;
        else if (IsLetter(ch))
            proc = &TSynJSONSyn::WordProc;
        else if (ch == '/')
            proc = &TSynJSONSyn::SlashProc;
        else if (ch == '{' || ch == '[')
            proc = &TSynJSONSyn::OpenProc;
        else if (ch == '}' || ch == ']')
            proc = &TSynJSONSyn::CloseProc;
        else if (ch == ':' || ch == ',')
            proc = &TSynJSONSyn::SymbolProc;
        procTable_[std::size_t(c)] = proc;
    }
}

TSynHighlighterAttributes* TSynJSONSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkError:
        return errorAttri_;
    case tkKey:
        return keyAttri_;
    case tkNumber:
        return numberAttri_;
    case tkReserved:
        return reservedAttri_;
    case tkSpace:
        return spaceAttri_;
    case tkString:
        return stringAttri_;
    case tkSymbol:
        return symbolAttri_;
    default:
        return nullptr;
    }
}

void TSynJSONSyn::NextToken() {
    tokenPos_ = run_;
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    // Inside a block comment the table is bypassed, so quotes and braces there have no effect.
    // Line breaks still go through the table, because CommentBody stops in front of them without
    // taking them.
    if (Range() == rsComment && !IsLineBreak(At(run_)))
        CommentBody();
    else
        (this->*procTable_[At(run_)])();
}

void TSynJSONSyn::NullProc() {
    tokenId_ = SkipInnerNul() ? tkError : tkNull;
}

void TSynJSONSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynJSONSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

// Takes the whole string even after a bad escape, so that one mistake gives one error token and
// scanning resumes behind the closing quote.
void TSynJSONSyn::StringProc() {
    bool valid = false;
    bool badEscape = false;
    ++run_;
    while (!AtStop(run_)) {
        const unsigned char c = At(run_);
        if (c == '"') {
            ++run_;
            valid = true;
            break;
        }
        if (c == '\\') {
            const unsigned char e = At(run_ + 1);
            if (e == 'u') {
                int hex = 0;
                while (hex < 4 && IsHexDigit(At(run_ + 2 + hex)))
                    ++hex;
                if (hex < 4) badEscape = true;
                run_ += 2 + hex;
                continue;
            }
            if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' &&
                e != 't')
                badEscape = true;
            // Steps over the escaped byte as well, so that \" does not end the string; a backslash
            // that is last on the line moves one byte only and leaves the line break alone.
            run_ += AtStop(run_ + 1) ? 1 : 2;
            continue;
        }
        // Control characters must be escaped; a tab is the one that turns up.
        if (c < 0x20) badEscape = true;
        ++run_;
    }
    if (!valid || badEscape) {
        tokenId_ = tkError;
        return;
    }
    // Looks ahead without moving the scan position, so the blanks and the colon remain tokens of
    // their own. A colon on the following line is not seen, and the string then counts as a value.
    int next = run_;
    while (next < lineLength_ && IsBlank(At(next)))
        ++next;
    tokenId_ = At(next) == ':' && next < lineLength_ ? tkKey : tkString;
}

// The token is everything from tokenPos_ to the new position: "12abc" becomes one error, not a
// number followed by a word.
void TSynJSONSyn::NumberProc() {
    SkipRun(IsWordByte);
    tokenId_ = IsJsonNumber(std::string_view(line_ + tokenPos_, std::size_t(run_ - tokenPos_)))
                   ? tkNumber
                   : tkError;
}

void TSynJSONSyn::WordProc() {
    SkipRun(IsWordByte);
    tokenId_ = IsReservedWord(std::string_view(line_ + tokenPos_, std::size_t(run_ - tokenPos_)))
                   ? tkReserved
                   : tkError;
}

void TSynJSONSyn::SlashProc() {
    const unsigned char next = At(run_ + 1);
    if (next == '/') {
        tokenId_ = tkComment;
        SkipToLineBreak();
    } else if (next == '*') {
        run_ += 2; // past the opener, so that "/*/" does not close itself
        SetRange(rsComment);
        CommentBody();
    } else {
        ErrorProc();
    }
}

// Entered from SlashProc just behind the opener, or from NextToken on a later line. When the line
// ends first, the range stays rsComment and the next line resumes here.
void TSynJSONSyn::CommentBody() {
    tokenId_ = tkComment;
    while (!AtStop(run_)) {
        if (line_[run_] == '*' && At(run_ + 1) == '/') {
            run_ += 2;
            SetRange(rsUnknown);
            return;
        }
        ++run_;
    }
}

void TSynJSONSyn::OpenProc() {
    tokenId_ = tkSymbol;
    // The block type is what CloseProc later compares with its own bracket, so both must map
    // braces to jbObject and square brackets to jbArray.
    PushFoldBlock(line_[run_] == '{' ? jbObject : jbArray, true);
    ++run_;
}

void TSynJSONSyn::CloseProc() {
    tokenId_ = tkSymbol;
    const TSynBlockType type = line_[run_] == '}' ? jbObject : jbArray;
    // A closer of the wrong kind is an error, but is taken as a mistyped closer of the innermost
    // block, so that one slip does not leave every later line a level too deep.
    if (WorkingRange().StackDepth() == 0 || TopBlockType() != type) tokenId_ = tkError;
    // In "[1}" the brace is an error yet still closes the array. With nothing open, the closer is
    // marked and the stack is left alone.
    if (WorkingRange().StackDepth() > 0) PopFoldBlock(true);
    ++run_;
}

void TSynJSONSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    ++run_;
}

void TSynJSONSyn::ErrorProc() {
    tokenId_ = tkError;
    SkipUtf8Char();
}

} // namespace quillet
