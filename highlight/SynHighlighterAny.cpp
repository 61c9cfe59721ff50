// The configurable keyword scanner: the 256-entry table is rebuilt whenever a setting changes
// which routine a character starts.
#include "highlight/SynHighlighterAny.h"

#include <algorithm>

namespace quillet {

namespace {

// Splits a line into tokens by looking up the current byte in a 256-entry table of scanning
// routines. NextToken marks the token's start, and the routine chosen sets tokenId_ and moves run_
// past its end. An open block comment, held in range_, bypasses the table until its closer is
// found; inTag_ records whether the scan is between angle brackets. Words are looked up by binary
// search in sorted upper-case lists, so the setters and the scanner must fold case alike. The last
// function sets up an instance for one particular language.
constexpr bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsHexDigit(unsigned char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Word characters are the same for every configuration.
constexpr bool IsWordChar(unsigned char c) {
    // Digits, '-', '?' and '!' can continue a word but not start one, because the table sends just
    // letters and '_' to IdentProc. So "is-set?" is one word.
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '-' || c == '?' || c == '!';
}

// Changes ASCII letters alone, 'a' (97) becoming 'A' (65). Other bytes pass through, so UTF-8
// sequences stay intact.
std::string UpperAscii(std::string_view word) {
    std::string out(word);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return out;
}

// Folding comes before sorting, and sorting before unique, which drops only adjacent duplicates:
// "If", "for", "IF" become "FOR", "IF". InList depends on this order.
std::vector<std::string> SortedUpper(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    out.reserve(words.size());
    for (const std::string& w : words)
        out.push_back(UpperAscii(w));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace

TSynAnySyn::TSynAnySyn() {
    auto add = [this](const char* name, TFontStyles style = 0, TColor fore = clNone) {
        TSynHighlighterAttributes* a = AddAttribute(name);
        a->SetStyle(style);
        a->SetForeground(fore);
        return a;
    };
    commentAttri_ = add("Comment", fsItalic);
    identifierAttri_ = add("Identifier");
    keyAttri_ = add("Reserved word", fsBold);
    constantAttri_ = add("vek_constant", fsBold, clFuchsia);
    objectAttri_ = add("vek_object", fsBold, clMaroon);
    entityAttri_ = add("vek_entity", fsBold, clLime);
    dotAttri_ = add("vek_dot", fsBold, clGreen);
    numberAttri_ = add("Number");
    spaceAttri_ = add("Space");
    stringAttri_ = add("String");
    symbolAttri_ = add("Symbol");
    variableAttri_ = add("vek_Variable", fsBold, clPurple);
    preprocessorAttri_ = add("Preprocessor");
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_, nullptr});
    identifierChars_ = MakeCharSet("", 33, 255);
    // Comes before any scan, since NextToken calls through the table without checking for an empty
    // entry.
    MakeMethodTables();
}

// Callers must expect null, which is the result for tkNull. Unknown characters share the symbol
// attribute.
TSynHighlighterAttributes* TSynAnySyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkIdentifier:
        return identifierAttri_;
    case tkKey:
        return keyAttri_;
    case tkNull:
        return nullptr;
    case tkNumber:
        return numberAttri_;
    case tkPreprocessor:
        return preprocessorAttri_;
    case tkSpace:
        return spaceAttri_;
    case tkString:
        return stringAttri_;
    case tkSymbol:
    case tkUnknown:
        return symbolAttri_;
    case tkConstant:
        return constantAttri_;
    case tkObject:
        return objectAttri_;
    case tkEntity:
        return entityAttri_;
    case tkDollarVariable:
        return variableAttri_;
    case tkDot:
        return dotAttri_;
    }
    return nullptr;
}

// ---- settings

void TSynAnySyn::SetComments(TCommentStyles value) {
    if (comments_ == value) return;
    comments_ = value;
    // The table is rebuilt before the notification, so a listener that rescans at once already
    // gets the new routines.
    MakeMethodTables();
    NotifyHighlightChange();
}

void TSynAnySyn::SetDetectPreprocessor(bool value) {
    if (detectPreprocessor_ == value) return;
    // No rebuild is needed: '#' leads to HashProc either way, and that routine reads the flag
    // while scanning.
    detectPreprocessor_ = value;
    NotifyHighlightChange();
}

std::string TSynAnySyn::IdentifierChars() const {
    std::string out;
    // Starts at 1, so a NUL is never part of the result. The characters come out in byte order,
    // not in the order they were set.
    for (int c = 1; c < 256; ++c)
        if (identifierChars_.test(std::size_t(c))) out += char(c);
    return out;
}

// Replaces the whole set. IdentProc tests IsWordChar instead, so token boundaries do not move.
void TSynAnySyn::SetIdentifierChars(std::string_view value) {
    identifierChars_ = MakeCharSet(value);
}

void TSynAnySyn::SetKeyWords(const std::vector<std::string>& value) {
    // Callers may pass words in any case and order, with duplicates. The table is unaffected, as
    // the list is consulted after a word has been read.
    keyWords_ = SortedUpper(value);
    NotifyHighlightChange();
}

void TSynAnySyn::SetConstants(const std::vector<std::string>& value) {
    constants_ = SortedUpper(value);
    NotifyHighlightChange();
}

void TSynAnySyn::SetObjects(const std::vector<std::string>& value) {
    objects_ = SortedUpper(value);
    NotifyHighlightChange();
}

void TSynAnySyn::SetStringDelim(TStringDelim value) {
    if (stringDelim_ == value) return;
    stringDelim_ = value;
    // The delimiter's routine is stored in the table, so a new delimiter has no effect until this
    // rebuild.
    MakeMethodTables();
    NotifyHighlightChange();
}

void TSynAnySyn::SetMarkup(bool value) {
    if (markup_ == value) return;
    markup_ = value;
    NotifyHighlightChange();
}

void TSynAnySyn::SetDollarVariables(bool value) {
    if (dollarVariables_ == value) return;
    dollarVariables_ = value;
    MakeMethodTables();
    NotifyHighlightChange();
}

// Both sides must already be upper case and the list sorted. The transparent std::less<> compares
// a string_view with the stored strings without building a temporary string.
bool TSynAnySyn::InList(const std::vector<std::string>& list, std::string_view upperWord) {
    return !list.empty() && std::binary_search(list.begin(), list.end(), upperWord, std::less<>());
}

// Looks at the key words alone and ignores the tag state, so it can be true for a word that
// IdentProc marks as an identifier.
bool TSynAnySyn::IsReservedWord(std::string_view word) const {
    return InList(keyWords_, UpperAscii(word));
}

// ---- scanning

void TSynAnySyn::MakeMethodTables() {
    // The first matching test wins, so the order of the chain is part of the behaviour. The string
    // delimiter is tested last and gets a character only if nothing above claimed it.
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        // Stays in place for characters no test claims, such as '+' or '='.
        TProc proc = &TSynAnySyn::UnknownProc;
        if (ch == 0)
            proc = &TSynAnySyn::NullProc;
        else if (IsLineBreak(ch))
            proc = &TSynAnySyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynAnySyn::SpaceProc;
        else if (IsLetter(ch) || ch == '_')
            proc = &TSynAnySyn::IdentProc;
        else if (IsDigit(ch))
            proc = &TSynAnySyn::NumberProc;
        else if (ch == '$')
            proc = &TSynAnySyn::DollarProc;
        else if (ch == '#')
            proc = &TSynAnySyn::HashProc;
        else if (ch == '&' && entity_)
            proc = &TSynAnySyn::AmpersandProc;
        else if (ch == '\'' && comments_.Contains(csVBStyle))
            proc = &TSynAnySyn::ApostropheProc;
        else if (ch == '(')
            proc = &TSynAnySyn::RoundOpenProc;
        else if (ch == '{')
            proc = &TSynAnySyn::BraceOpenProc;
        else if (ch == '/')
            proc = &TSynAnySyn::SlashProc;
        else if (ch == ';')
            proc = &TSynAnySyn::SemicolonProc;
        else if (ch == '.')
            proc = &TSynAnySyn::DotProc;
        else if ((ch == '<' || ch == '>') && markup_)
            proc = &TSynAnySyn::TagProc;
        // A line comment's apostrophe wins over the string delimiter.
        else if (ch == static_cast<unsigned char>(Delimiter()))
            proc = &TSynAnySyn::StringProc;
        procTable_[std::size_t(c)] = proc;
    }
}

// The value packs the tag flag and the comment state together, so the flag is masked off before
// the rest is read as a state.
void TSynAnySyn::RestoreRange(TSynRangeValue value) {
    inTag_ = (value & kInTag) != 0;
    const auto state = TRangeState(value & ~kInTag);
    // A state outside the enumeration's range falls back to rsUnKnown, which scans through the
    // table as ordinary text.
    range_ = state >= rsANil && state <= rsUnKnown ? state : rsUnKnown;
}

void TSynAnySyn::NextToken() {
    // The token is the text from tokenPos_ up to run_, so the start must be saved before a routine
    // moves run_.
    tokenPos_ = run_;
    // Tested before the comment states, so that a line inside an open comment also ends with
    // tkNull.
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    switch (range_) {
    case rsAnsi:
        BlockCommentProc("*)");
        return;
    case rsPasStyle:
        BlockCommentProc("}");
        return;
    case rsCStyle:
        BlockCommentProc("*/");
        return;
    default:
        (this->*procTable_[At(run_)])();
    }
}

// Without a closer range_ is left alone, and the comment continues on the next line. Openers must
// therefore set range_ before calling this.
void TSynAnySyn::BlockCommentProc(std::string_view closer) {
    tokenId_ = tkComment;
    if (SkipPastCloser(closer)) range_ = rsUnKnown;
}

void TSynAnySyn::NullProc() {
    tokenId_ = SkipInnerNul() ? tkUnknown : tkNull;
}

void TSynAnySyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynAnySyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynAnySyn::SymbolOneProc() {
    tokenId_ = tkSymbol;
    ++run_;
}

void TSynAnySyn::IdentProc() {
    while (run_ < lineLength_ && IsWordChar(At(run_)))
        ++run_;
    // Upper-cased once into a buffer kept between words: the lists hold upper-case words.
    upperWord_.assign(line_ + tokenPos_, std::size_t(run_ - tokenPos_));
    for (char& c : upperWord_)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    const std::string_view word = upperWord_;
    // The lists are tried in a fixed order, so a word in several takes the kind of the first. With
    // markup on, a key word outside a tag becomes a plain identifier and is not looked up further;
    // constants and objects ignore the tag state.
    if (InList(keyWords_, word))
        tokenId_ = markup_ && !inTag_ ? tkIdentifier : tkKey;
    else if (InList(constants_, word))
        tokenId_ = tkConstant;
    else if (InList(objects_, word))
        tokenId_ = tkObject;
    else
        tokenId_ = tkIdentifier;
}

void TSynAnySyn::NumberProc() {
    tokenId_ = tkNumber;
    bool hex = false;
    ++run_;
    while (run_ < lineLength_) {
        const unsigned char c = At(run_);
        // Two dots are a range, not a decimal point: "1..5" gives the number "1" and leaves the
        // dots for the next token.
        if (c == '.' && At(run_ + 1) == '.') break;
        // An 'x' switches the rest of the number to hex digits, so "0x1F" is one token. Without it
        // "1F" stops after "1" and F starts a word. In hex mode a dot ends the number.
        if (c == 'x') {
            hex = true;
        } else if (hex ? !IsHexDigit(c) : !(IsDigit(c) || c == '.' || c == 'E' || c == 'e')) {
            break;
        }
        ++run_;
    }
}

// Depending on the setting, '$' starts a variable or a hex number: "$FF" is a variable in one case
// and a number in the other. A lone '$' still forms a token of that kind.
void TSynAnySyn::DollarProc() {
    ++run_;
    if (dollarVariables_) {
        tokenId_ = tkDollarVariable;
        while (run_ < lineLength_ && (IsLetter(At(run_)) || IsDigit(At(run_)) || At(run_) == '_'))
            ++run_;
        return;
    }
    tokenId_ = tkNumber;
    while (run_ < lineLength_ && IsHexDigit(At(run_)))
        ++run_;
}

void TSynAnySyn::HashProc() {
    // With detection on, the token runs to the end of the line wherever the '#' stands. Otherwise
    // '#' and its digits form a string token, so "#13#10" gives two.
    if (detectPreprocessor_) {
        tokenId_ = tkPreprocessor;
        SkipToLineBreak();
        return;
    }
    tokenId_ = tkString;
    ++run_;
    while (run_ < lineLength_ && IsDigit(At(run_)))
        ++run_;
}

void TSynAnySyn::AmpersandProc() {
    // Looks ahead with a local index, so that run_ has not moved if no ';' turns up. For "&amp;"
    // the index stops at 4 and the token is 5 characters; in "a & b;" the blank ends the search
    // and '&' is a symbol.
    int i = run_ + 1;
    while (i < lineLength_ && At(i) > 32 && At(i) != ';')
        ++i;
    if (i < lineLength_ && At(i) == ';') {
        tokenId_ = tkEntity;
        run_ = i + 1;
        range_ = rsUnKnown;
        return;
    }
    SymbolOneProc();
}

void TSynAnySyn::ApostropheProc() {
    tokenId_ = tkComment;
    SkipToLineBreak();
}

void TSynAnySyn::RoundOpenProc() {
    if (comments_.Contains(csAnsiStyle)) {
        if (At(run_ + 1) == '*') {
            // Both characters are skipped before the search, so the opener's star cannot also
            // begin the closer, as in "(*)".
            run_ += 2;
            range_ = rsAnsi;
            BlockCommentProc("*)");
            return;
        }
        // "(." is taken as one symbol, but only while this comment style is on.
        if (At(run_ + 1) == '.') {
            tokenId_ = tkSymbol;
            run_ += 2;
            return;
        }
    }
    SymbolOneProc();
}

void TSynAnySyn::BraceOpenProc() {
    if (!comments_.Contains(csPasStyle)) {
        SymbolOneProc();
        return;
    }
    ++run_;
    // The state is set first and cleared again by BlockCommentProc if the closer is on this line.
    range_ = rsPasStyle;
    BlockCommentProc("}");
}

void TSynAnySyn::SlashProc() {
    // Not tied to a comment style, so "//" starts a comment in every configuration.
    if (At(run_ + 1) == '/') {
        tokenId_ = tkComment;
        SkipToLineBreak();
        return;
    }
    if (At(run_ + 1) == '*' && comments_.Contains(csCStyle)) {
        run_ += 2;
        range_ = rsCStyle;
        BlockCommentProc("*/");
        return;
    }
    SymbolOneProc();
    // Runs after SymbolOneProc to override its token kind: inside a tag the slash is coloured like
    // the angle brackets.
    if (markup_ && inTag_) tokenId_ = tkKey;
}

void TSynAnySyn::SemicolonProc() {
    // Either style is enough to make ';' start a comment that runs to the line break.
    if (comments_.Contains(csAsmStyle) || comments_.Contains(csBasStyle)) {
        tokenId_ = tkComment;
        SkipToLineBreak();
        return;
    }
    SymbolOneProc();
}

void TSynAnySyn::DotProc() {
    // The dot needs a letter right after it, and only letters continue the token: ".ab1" gives
    // ".ab" and then the number "1".
    if (activeDot_ && IsLetter(At(run_ + 1))) {
        tokenId_ = tkDot;
        ++run_;
        while (run_ < lineLength_ && IsLetter(At(run_)))
            ++run_;
        return;
    }
    SymbolOneProc();
}

void TSynAnySyn::TagProc() {
    tokenId_ = tkKey;
    // '<' enters a tag and '>' leaves it. The character has to be read before run_ advances.
    inTag_ = At(run_) == '<';
    ++run_;
}

void TSynAnySyn::StringProc() {
    tokenId_ = tkString;
    const unsigned char delim = At(run_);
    ++run_;
    // Two more delimiters after the first make a triple opener, and are skipped so that they do
    // not end the string at once. An empty string, with just one delimiter following, is closed by
    // the loop below.
    if (At(run_) == delim && At(run_ + 1) == delim) run_ += 2;
    // The increment inside the test makes the closing delimiter part of the token. Nothing is kept
    // in range_, so an unclosed string ends with its line.
    while (run_ < lineLength_)
        if (At(run_++) == delim) break;
}

void TSynAnySyn::UnknownProc() {
    tokenId_ = tkUnknown;
    // Taken before run_ moves, as it is the routine of the first byte. Neighbours with the same
    // routine join the token, so "+=" is one token.
    const TProc self = procTable_[At(run_)];
    ++run_;
    while (run_ < lineLength_) {
        const unsigned char c = At(run_);
        // Bytes 0x80 to 0xBF are UTF-8 continuation bytes; taking them in keeps a multi-byte
        // character in one token.
        if ((c >= 0x80 && c <= 0xBF) || procTable_[c] == self)
            ++run_;
        else
            break;
    }
}

// ---- the Ixo configuration

void ApplyIxoConfiguration(TSynAnySyn& any) {
    // Declared first and alive until the function returns, so the setter calls below all happen
    // within its lifetime.
    TSynHighlighterChangeGuard bracket(any);
    any.SetComments({csCStyle});
    any.SetDetectPreprocessor(false);
    any.SetStringDelim(sdDoubleQuote);
    any.SetMarkup(false);
    any.SetEntity(false);
    any.SetDollarVariables(false);
    any.SetActiveDot(false);
    // Replaces the key words but not the constants or objects, which keep whatever was set before.
    any.SetKeyWords({"CASE",    "CATCH", "CONTINUE", "DEFAULT", "ELSE",  "END",  "FOR",
                     "FOREACH", "FUNC",  "IF",       "IN",      "LOCAL", "LOOP", "RETURN",
                     "SWITCH",  "THROW", "TRY",      "WHILE",   "WITH",  "YIELD"});
    // Built from single byte values, so entries from 128 up stand for raw bytes, not for encoded
    // characters.
    std::string chars;
    for (int c = 33; c <= 128; ++c)
        chars += char(c);
    for (int c : {130, 131, 132, 133, 134, 146, 147, 153, 154, 156, 158})
        chars += char(c);
    for (int c = 160; c <= 191; ++c)
        chars += char(c);
    for (int c : {194, 195, 197, 198, 226})
        chars += char(c);
    any.SetIdentifierChars(chars);
    // Five attributes get new colours here; the others keep their present ones, and font styles
    // are not touched.
    any.CommentAttri()->SetForeground(clBlue);
    any.KeyAttri()->SetForeground(clHotLight);
    any.NumberAttri()->SetForeground(4841961);
    any.StringAttri()->SetForeground(6079071);
    any.SymbolAttri()->SetForeground(clRed);
    // Goes through the attributes by index, so the ones not recoloured above get the same frame
    // setting too.
    for (int i = 0; i < any.AttributeCount(); ++i)
        any.AttributeAt(i)->SetFrameEdges(TSynFrameEdges::sfeAround);
}

} // namespace quillet
