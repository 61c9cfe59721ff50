// The TOML scanner: a 256-entry table of token routines; a key is what "=" follows, a "[" at the
// start of a line outside any array heads a table, and multi-line strings run on in the range.
#include "highlight/SynHighlighterTOML.h"

#include "highlight/SynHighlighterAscii.h"

namespace quillet {

namespace {

using ascii::IsDigit;
using ascii::IsLetter;

// Cuts TOML text into coloured tokens, one per call of NextToken, which marks the start in
// tokenPos_ and lets a routine chosen by the current byte set tokenId_ and move run_. The state
// kept between lines is range_, the kind of open multi-line string, and depth_, the count of open
// arrays and inline tables. Keys are told from values by looking ahead with KeyEnd before a word
// or quoted text is consumed. Words that are not keys are then sorted by whole-text tests for
// reserved words, dates and numbers.
constexpr bool IsBareKeyByte(unsigned char c) {
    return IsDigit(c) || IsLetter(c) || c == '_' || c == '-';
}
// Signs, dots and colons count here so that "+1.5" or "07:00:00" is scanned as one word and judged
// whole. KeyEnd needs the narrower set above, because there a dot separates key parts.
constexpr bool IsValueByte(unsigned char c) {
    return IsBareKeyByte(c) || c == '+' || c == '.' || c == ':';
}

// Fails when the window runs past the end, so a caller may index the digits it asked for once this
// returns true.
bool DigitsAt(std::string_view s, std::size_t at, std::size_t count) {
    if (at + count > s.size()) return false;
    for (std::size_t i = at; i < at + count; ++i)
        if (!IsDigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// "HH:MM:SS" with an optional fraction and offset, from `at` to the end.
bool IsTimeAt(std::string_view s, std::size_t at) {
    // Only hours and minutes are required: "07:00" gets through here and skips the seconds and
    // fraction blocks below.
    if (!DigitsAt(s, at, 2) || at + 2 >= s.size() || s[at + 2] != ':' || !DigitsAt(s, at + 3, 2))
        return false;
    std::size_t i = at + 5;
    if (i < s.size() && s[i] == ':') {
        if (!DigitsAt(s, i + 1, 2)) return false;
        i += 3;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!DigitsAt(s, i, 1)) return false;
        while (i < s.size() && IsDigit(static_cast<unsigned char>(s[i])))
            ++i;
    }
    // A zone mark must be the last thing in the text, so "07:00:00Zx" is no time.
    if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) return i + 1 == s.size();
    // A numeric offset is exactly six bytes, as in "+01:00". Testing the length first keeps the
    // reads of s[i + 3] and the last two digits in bounds.
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        return i + 6 == s.size() && DigitsAt(s, i + 1, 2) && s[i + 3] == ':' &&
               DigitsAt(s, i + 4, 2);
    return i == s.size();
}

} // namespace

TSynTOMLSyn::TSynTOMLSyn() {
    commentAttri_ = MakeAttribute("Comment", clGray, fsItalic);
    dateAttri_ = MakeAttribute("Date", clTeal);
    identifierAttri_ = MakeAttribute("Identifier");
    keyAttri_ = MakeAttribute("Key", clNavy);
    numberAttri_ = MakeAttribute("Number", clBlue);
    reservedAttri_ = MakeAttribute("Reserved word", clNone, fsBold);
    sectionAttri_ = MakeAttribute("Section", clNone, fsBold);
    spaceAttri_ = MakeAttribute("Space");
    stringAttri_ = MakeAttribute("String", clBlue);
    symbolAttri_ = MakeAttribute("Symbol");
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, identifierAttri_, reservedAttri_, stringAttri_, spaceAttri_, symbolAttri_});
    InitProcTable();
    SetBuiltInFilter("TOML Files (*.toml)|*.toml");
}

std::string TSynTOMLSyn::ExampleText() const {
    return "# Project settings\n"
           "title = \"Quillet\"\n"
           "\n"
           "[editor]\n"
           "tab-width = 4\n"
           "wrap = false\n"
           "saved = 2027-01-03T07:00:00Z\n"
           "\n"
           "[[plugin]]\n"
           "name.short = 'fold'\n"
           "notes = \"\"\"\n"
           "Folds blocks.\"\"\"\n";
}

// Peels the text from the outside in: sign, special words, base prefix, exponent, then the two
// sides of the point. "-6.02e23" gives exponent "23", whole part "6" and fraction "02", and each
// must pass the digit test.
bool TSynTOMLSyn::IsNumber(std::string_view s) {
    if (s.empty()) return false;
    std::string_view body = s;
    const bool signedNumber = body[0] == '+' || body[0] == '-';
    if (signedNumber) body.remove_prefix(1);
    if (body == "inf" || body == "nan") return true;
    if (body.empty()) return false;
    // Digits with single underscores between them.
    const auto digits = [](std::string_view d, auto isDigit) {
        if (d.empty() || d.front() == '_' || d.back() == '_') return false;
        for (std::size_t i = 0; i < d.size(); ++i) {
            if (d[i] == '_') {
                // The read of d[i + 1] stays in range because a trailing underscore was already
                // refused.
                if (d[i + 1] == '_') return false;
            } else if (!isDigit(static_cast<unsigned char>(d[i]))) {
                return false;
            }
        }
        return true;
    };
    const auto decimal = [](unsigned char c) { return IsDigit(c); };
    // A signed "+0x1F" does not enter this branch and fails below, since "x" is no decimal digit.
    // A bare "0x" is too short and fails the same way.
    if (!signedNumber && body.size() > 2 && body[0] == '0' &&
        (body[1] == 'x' || body[1] == 'o' || body[1] == 'b')) {
        const std::string_view rest = body.substr(2);
        if (body[1] == 'x')
            return digits(rest, [](unsigned char c) {
                return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
            });
        if (body[1] == 'o')
            return digits(rest, [](unsigned char c) { return c >= '0' && c <= '7'; });
        return digits(rest, [](unsigned char c) { return c == '0' || c == '1'; });
    }
    // Without an exponent, find_first_of gives npos and the mantissa is the whole body.
    const std::size_t exponent = body.find_first_of("eE");
    std::string_view mantissa = body.substr(0, exponent);
    if (exponent != std::string_view::npos) {
        std::string_view e = body.substr(exponent + 1);
        if (!e.empty() && (e[0] == '+' || e[0] == '-')) e.remove_prefix(1);
        if (!digits(e, decimal)) return false;
    }
    // Digits are needed on both sides of a point, so "1." and ".5" are refused, because the digit
    // test fails on an empty part.
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    if (!digits(whole, decimal)) return false;
    // No leading zeros.
    if (whole.size() > 1 && whole[0] == '0') return false;
    return point == std::string_view::npos || digits(mantissa.substr(point + 1), decimal);
}

bool TSynTOMLSyn::IsDateTime(std::string_view s) {
    if (IsTimeAt(s, 0)) return true;
    // The length test comes before s[4] and s[7] are read. A full date is ten bytes, so in
    // "2027-01-03T07:00:00Z" the separator is byte 10 and the time starts at 11.
    if (!DigitsAt(s, 0, 4) || s.size() < 10 || s[4] != '-' || !DigitsAt(s, 5, 2) || s[7] != '-' ||
        !DigitsAt(s, 8, 2))
        return false;
    if (s.size() == 10) return true;
    return (s[10] == 'T' || s[10] == 't' || s[10] == ' ') && IsTimeAt(s, 11);
}

// The first matching test wins, and bytes that match none, such as "=" and ",", keep SymbolProc.
void TSynTOMLSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &TSynTOMLSyn::SymbolProc;
        if (c == 0)
            proc = &TSynTOMLSyn::NullProc;
        else if (IsLineBreak(ch))
            proc = &TSynTOMLSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynTOMLSyn::SpaceProc;
        else if (ch == '#')
            proc = &TSynTOMLSyn::CommentProc;
        else if (ch == '"' || ch == '\'')
            proc = &TSynTOMLSyn::QuoteProc;
        else if (IsValueByte(ch))
            proc = &TSynTOMLSyn::WordProc;
        else if (ch == '[' || ch == '{')
            proc = &TSynTOMLSyn::OpenProc;
        else if (ch == ']' || ch == '}')
            proc = &TSynTOMLSyn::CloseProc;
        procTable_[std::size_t(c)] = proc;
    }
}

TSynHighlighterAttributes* TSynTOMLSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkDate:
        return dateAttri_;
    case tkIdentifier:
        return identifierAttri_;
    case tkKey:
        return keyAttri_;
    case tkNumber:
        return numberAttri_;
    case tkReserved:
        return reservedAttri_;
    case tkSection:
        return sectionAttri_;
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

void TSynTOMLSyn::NextToken() {
    tokenPos_ = run_;
    // The end is tested before the range, so a line that ends inside a multi-line string still
    // reports tkNull and leaves range_ set for the next line.
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    // Inside a multi-line string the table is bypassed, except for line breaks, which stay space
    // tokens. The closing quote is recovered from range_ alone, as the opening line may be long
    // past.
    if (range_ != rsUnknown && !IsLineBreak(At(run_))) {
        tokenId_ = tkString;
        MultiBody(range_ == rsMultiBasic ? '"' : '\'');
        return;
    }
    (this->*procTable_[At(run_)])();
}

// Blanks before the position are allowed, so an indented "[" can still head a table.
bool TSynTOMLSyn::AtLineStart() const {
    for (int i = 0; i < run_; ++i)
        if (!IsBlank(At(i))) return false;
    return true;
}

int TSynTOMLSyn::QuotedEnd(int index) const {
    const char quote = line_[index];
    for (int i = index + 1; !AtStop(i); ++i) {
        // Only double-quoted text has escapes. Skipping the byte after the backslash keeps the
        // inner quote of "a\"b" from ending the string.
        if (line_[i] == '\\' && quote == '"') {
            ++i;
            continue;
        }
        if (line_[i] == quote) return i + 1;
    }
    return -1;
}

// Walks part by part over bare or quoted names joined by dots, and changes no state, so callers
// can try it first and fall back. For `a . "b" = 1` it returns 7, just past the closing quote.
int TSynTOMLSyn::KeyEnd(int index) const {
    int i = index;
    // Keys are short; the bound keeps a long line of dotted words from costing the square of it.
    const int limit = index + 1024;
    for (;;) {
        // The bound is checked once per part, so a single long part is still read to its end.
        if (AtStop(i) || i > limit) return -1;
        if (At(i) == '"' || At(i) == '\'') {
            i = QuotedEnd(i);
            if (i < 0) return -1;
        } else if (IsBareKeyByte(At(i))) {
            while (!AtStop(i) && IsBareKeyByte(At(i)))
                ++i;
        } else {
            return -1;
        }
        // The end is noted before the blanks are skipped, so the space before "=" becomes a token
        // of its own.
        const int end = i;
        while (!AtStop(i) && IsBlank(At(i)))
            ++i;
        if (AtStop(i)) return -1;
        if (At(i) == '=') return end;
        if (At(i) != '.') return -1;
        ++i;
        while (!AtStop(i) && IsBlank(At(i)))
            ++i;
    }
}

// AtLineEnd tests for tkNull, so a zero byte that SkipInnerNul steps over needs another kind, or
// the line would seem finished too early.
void TSynTOMLSyn::NullProc() {
    if (SkipInnerNul())
        tokenId_ = tkIdentifier;
    else
        tokenId_ = tkNull;
}

void TSynTOMLSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynTOMLSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynTOMLSyn::CommentProc() {
    tokenId_ = tkComment;
    SkipToLineBreak();
}

void TSynTOMLSyn::QuoteProc() {
    const char quote = line_[run_];
    // Three quotes must be tried first, or they would be read as an empty string followed by a new
    // opening quote.
    if (At(run_ + 1) == quote && At(run_ + 2) == quote && run_ + 2 < lineLength_) {
        tokenId_ = tkString;
        run_ += 3;
        // The range is set before the body is scanned, because MultiBody clears it when the string
        // closes on the same line.
        range_ = quote == '"' ? rsMultiBasic : rsMultiLiteral;
        MultiBody(quote);
        return;
    }
    const int keyEnd = KeyEnd(run_);
    if (keyEnd > 0) {
        tokenId_ = tkKey;
        run_ = keyEnd;
        return;
    }
    // A plain string that is not closed takes the rest of the line and leaves range_ alone, so the
    // next line starts as normal code.
    tokenId_ = tkString;
    const int end = QuotedEnd(run_);
    if (end > 0)
        run_ = end;
    else
        SkipToLineBreak();
}

// Reaching the end of the line without a closing quote leaves range_ as it is, which is how
// NextToken knows to come back here.
void TSynTOMLSyn::MultiBody(char quote) {
    while (!AtStop(run_)) {
        if (line_[run_] == '\\' && quote == '"') {
            // A backslash that ends the line is taken alone, so run_ does not step past the line.
            run_ += AtStop(run_ + 1) ? 1 : 2;
            continue;
        }
        if (line_[run_] == quote && At(run_ + 1) == quote && At(run_ + 2) == quote &&
            run_ + 2 < lineLength_) {
            // For the text x""""" the first three quotes close the string and the other two are
            // added, so all five end up in this token.
            run_ += 3;
            // Up to two more quotes belong to the text before the closing three.
            for (int extra = 0; extra < 2 && !AtStop(run_) && line_[run_] == quote; ++extra)
                ++run_;
            range_ = rsUnknown;
            return;
        }
        ++run_;
    }
}

// The key test goes first, so that "true = 1" or "2027 = 1" colours the word as a key and not as a
// value.
void TSynTOMLSyn::WordProc() {
    const int keyEnd = KeyEnd(run_);
    if (keyEnd > 0) {
        tokenId_ = tkKey;
        run_ = keyEnd;
        return;
    }
    SkipRun(IsValueByte);
    // A date and a time may be separated by one blank.
    if (run_ - tokenPos_ == 10 && At(run_) == ' ' && IsDigit(At(run_ + 1)) &&
        IsDigit(At(run_ + 2)) && At(run_ + 3) == ':') {
        int end = run_ + 1;
        while (!AtStop(end) && IsValueByte(At(end)))
            ++end;
        // The longer text is taken only when it is a date and time as a whole. "2027-01-03 07:00"
        // becomes one token of 16 bytes; otherwise the token stays at ten and the blank follows
        // separately.
        if (IsDateTime(std::string_view(line_ + tokenPos_, std::size_t(end - tokenPos_))))
            run_ = end;
    }
    const std::string_view text(line_ + tokenPos_, std::size_t(run_ - tokenPos_));
    tokenId_ = IsReservedWord(text) ? tkReserved
               : IsDateTime(text)   ? tkDate
               : IsNumber(text)     ? tkNumber
                                    : tkIdentifier;
}

void TSynTOMLSyn::OpenProc() {
    // At any greater depth a "[" that begins a line is a nested array, so both conditions are
    // needed. A header leaves depth_ unchanged.
    if (line_[run_] == '[' && depth_ == 0 && AtLineStart()) {
        // A table header: "[a.b]" or "[[a]]", quoted parts included.
        tokenId_ = tkSection;
        const bool arrayTable = At(run_ + 1) == '[' && run_ + 1 < lineLength_;
        run_ += arrayTable ? 2 : 1;
        while (!AtStop(run_) && line_[run_] != ']') {
            // Quoted parts are jumped over, so the "]" inside ["a]b"] does not end the header.
            if (line_[run_] == '"' || line_[run_] == '\'') {
                const int end = QuotedEnd(run_);
                if (end > 0)
                    run_ = end;
                else
                    SkipToLineBreak();
                continue;
            }
            // An unclosed header stops here, so the comment behind it gets its own token.
            if (line_[run_] == '#') break;
            ++run_;
        }
        if (!AtStop(run_) && line_[run_] == ']') {
            ++run_;
            if (arrayTable && !AtStop(run_) && line_[run_] == ']') ++run_;
        }
        // Gives back the blanks before such a comment, but keeps at least one byte so that the
        // token is never empty.
        while (run_ > tokenPos_ + 1 && IsBlank(At(run_ - 1)))
            --run_;
        return;
    }
    tokenId_ = tkSymbol;
    ++run_;
    // CurrentRange stores the depth in four bits, so 16 would read back as 0.
    if (depth_ < kMaxDepth) ++depth_;
}

void TSynTOMLSyn::CloseProc() {
    tokenId_ = tkSymbol;
    ++run_;
    // A stray closing bracket leaves the depth at zero; a negative count would spoil both the
    // header test and the packed range.
    if (depth_ > 0) --depth_;
}

void TSynTOMLSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    SkipUtf8Char();
}

} // namespace quillet
