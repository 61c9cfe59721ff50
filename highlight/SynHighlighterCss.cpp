// The style-sheet scanner: a 256-entry table of token routines plus the continuation of comments
// that run on from the previous line.
#include "highlight/SynHighlighterCss.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace quillet {

namespace {

// Property names and units, in the order a key's candidates are compared.
constexpr std::string_view kKeywords[] = {
    "ascent",
    "azimuth",
    "b-box",
    "background",
    "background-attachment",
    "background-color",
    "background-image",
    "background-position",
    "background-position-x",
    "background-position-y",
    "baseline",
    "behavior",
    "border",
    "border-bottom",
    "border-bottom-color",
    "border-bottom-style",
    "border-bottom-width",
    "border-collapse",
    "border-color",
    "border-left",
    "border-left-color",
    "border-left-style",
    "border-left-width",
    "border-right",
    "border-right-color",
    "border-right-style",
    "border-right-width",
    "border-spacing",
    "border-style",
    "border-top",
    "border-top-color",
    "border-top-style",
    "border-top-width",
    "border-width",
    "bottom",
    "cap-height",
    "caption-side",
    "centerline",
    "clear",
    "clip",
    "cm",
    "color",
    "content",
    "counter",
    "counter-increment",
    "counter-reset",
    "cue",
    "cue-after",
    "cue-before",
    "cursor",
    "definition-src",
    "deg",
    "descent",
    "direction",
    "display",
    "elevation",
    "em",
    "empty-cells",
    "ex",
    "filter",
    "float",
    "font",
    "font-family",
    "font-size",
    "font-size-adjust",
    "font-stretch",
    "font-style",
    "font-variant",
    "font-weight",
    "grad",
    "height",
    "Hz",
    "ime-mode",
    "in",
    "kHz",
    "layout-grid",
    "layout-grid-line",
    "layout-grid-mode",
    "layout-grid-type",
    "left",
    "letter-spacing",
    "line-break",
    "line-height",
    "list-style",
    "list-style-image",
    "list-style-position",
    "list-style-type",
    "margin",
    "margin-bottom",
    "margin-left",
    "margin-right",
    "margin-top",
    "marker-offset",
    "marks",
    "mathline",
    "max-height",
    "max-width",
    "min-height",
    "min-width",
    "mm",
    "ms",
    "orphans",
    "outline",
    "outline-color",
    "outline-style",
    "outline-width",
    "overflow",
    "overflow-x",
    "overflow-y",
    "padding",
    "padding-bottom",
    "padding-left",
    "padding-right",
    "padding-top",
    "page",
    "page-break-after",
    "page-break-before",
    "page-break-inside",
    "panose-1",
    "pause",
    "pause-after",
    "pause-before",
    "pc",
    "pitch",
    "pitch-range",
    "play-during",
    "position",
    "pt",
    "px",
    "quotes",
    "rad",
    "richness",
    "right",
    "ruby-align",
    "ruby-overhang",
    "ruby-position",
    "run-in",
    "s",
    "scrollbar-3d-light-color",
    "scrollbar-arrow-color",
    "scrollbar-base-color",
    "scrollbar-dark-shadow-color",
    "scrollbar-face-color",
    "scrollbar-highlight-color",
    "scrollbar-shadow-color",
    "size",
    "slope",
    "speak",
    "speak-header",
    "speak-numeral",
    "speak-punctuation",
    "speech-rate",
    "src",
    "stemh",
    "stemv",
    "stress",
    "table-layout",
    "text-align",
    "text-autospace",
    "text-decoration",
    "text-indent",
    "text-justify",
    "text-kashida-space",
    "text-shadow",
    "text-transform",
    "text-underline-position",
    "top",
    "top-line",
    "unicode-bidi",
    "unicode-range",
    "units-per-em",
    "vertical-align",
    "visibility",
    "voice-family",
    "volume",
    "white-space",
    "widows",
    "width",
    "widths",
    "word-break",
    "word-spacing",
    "word-wrap",
    "writing-mode",
    "x-height",
    "z-index",
    "zoom",
};

// Keys outside this interval belong to no keyword.
constexpr int kMinKey = 16;
// The upper bound comes from "text-underline-position": 69 - 19 + 102 - 19 + 117 = 250. A new
// keyword with a larger key needs this raised first, since KeywordsOfKey sizes its table by it.
constexpr int kMaxKey = 250;
// No keyword is longer; a longer word is an identifier without computing its key.
constexpr int kMaxKeywordLength = 27;

// Letters 1 to 26 ignoring case, '_' 31, '-' -19, anything else (the digits) 0.
constexpr int CharValueOf(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    if (c == '_') return 31;
    if (c == '-') return -19;
    return 0;
}

// The element type has to be signed to hold the -19 of '-'.
constexpr auto kCharValues = [] {
    std::array<signed char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[std::size_t(c)] = static_cast<signed char>(CharValueOf(static_cast<unsigned char>(c)));
    return t;
}();

constexpr int CharValue(unsigned char c) {
    return kCharValues[c];
}

constexpr bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

constexpr bool IsWordChar(unsigned char c) {
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '-';
}

constexpr bool IsHexDigit(unsigned char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

constexpr bool IsNumberChar(unsigned char c) {
    return IsDigit(c) || c == '.' || c == 'E' || c == 'e';
}

// The bytes that start a token of their own kind; every other byte (but NUL) starts an unknown
// token and joins the one before it.
constexpr bool StartsKnownToken(unsigned char c) {
    return c <= 32 || IsWordChar(c) || c == '#' || c == '$' || c == '/' || c == '\'' || c == '{' ||
           c == '}' || c == '(' || c == ')';
}

// No byte from 128 up starts a known token, so the bytes of a multi-byte UTF-8 character stay
// together in one unknown token.
constexpr bool ExtendsUnknown(unsigned char c) {
    return (c >= 128 && c <= 191) || !StartsKnownToken(c);
}

// The keywords of each key in [kMinKey, kMaxKey].
const std::vector<std::string_view>& KeywordsOfKey(int key) {
    // Built on the first call and kept until the program ends, so the references handed out stay
    // valid.
    static const auto table = [] {
        // One slot more than kMaxKey, so that kMaxKey itself is a valid index. The slots below
        // kMinKey stay empty.
        std::vector<std::vector<std::string_view>> buckets(kMaxKey + 1);
        for (std::string_view word : kKeywords)
            buckets[std::size_t(TSynCssSyn::KeywordKey(word))].push_back(word);
        return buckets;
    }();
    // The index is not checked: a caller first holds `key` to [kMinKey, kMaxKey], as IsKeyword and
    // IdentProc do.
    return table[std::size_t(key)];
}

// The loop runs over the length of `a`, so `b` must be at least as long; IsKeywordOfKey compares
// the sizes first. Values are compared, not bytes: "PANOSE-7" equals "panose-1", because case is
// folded and each digit counts 0.
bool SameValues(std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (CharValue(static_cast<unsigned char>(a[i])) !=
            CharValue(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

TSynCssSyn::TSynCssSyn()
    : TSynScannerOf<TSynCustomFoldHighlighter>(std::make_unique<TSynCustomHighlighterRange>(),
                                               typeid(TSynCssSyn)) {
    commentAttri_ = AddAttribute("Comment");
    commentAttri_->SetStyle(fsItalic);
    identifierAttri_ = AddAttribute("Identifier");
    keyAttri_ = AddAttribute("Key");
    keyAttri_->SetStyle(fsBold);
    numberAttri_ = AddAttribute("Number");
    spaceAttri_ = AddAttribute("Space");
    stringAttri_ = AddAttribute("String");
    symbolAttri_ = AddAttribute("Symbol");
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_, symbolAttri_});
    CreateBlockConfigs();
    InitProcTable();
    SetBuiltInFilter(std::string(BuiltInFilter()));
    ClearRange();
}

// OpenBlock pushes a block only when its configuration is enabled, so this is what makes braces
// and comments fold from the start.
std::unique_ptr<TSynCustomFoldConfig> TSynCssSyn::NewBlockConfig(int index) {
    auto config = TSynScannerOf<TSynCustomFoldHighlighter>::NewBlockConfig(index);
    config->SetEnabled(true);
    return config;
}

std::string_view TSynCssSyn::BuiltInFilter() {
    return "Cascading Stylesheets (*.css)|*.css";
}

// Wider than IsWordChar: bytes 128 to 255 belong to a word here, while IdentProc ends its token in
// front of them.
TSynCharSet TSynCssSyn::IdentifierCharSet() const {
    return MakeCharSet("-_", '0', '9') | MakeCharSet({}, 'A', 'Z') | MakeCharSet({}, 'a', 'z') |
           MakeCharSet({}, 128, 255);
}

std::string TSynCssSyn::ExampleText() const {
    return "/* Syntax highlighting */\r\n"
           "body\r\n"
           "{\r\n"
           "  font-family: \"Arial\";\r\n"
           "  font-size: 12pt;\r\n"
           "}";
}

// The sum ignores the order of the letters, so it only narrows the search. "cm" gives 3 + 13 = 16,
// and so does "deg" with 4 + 5 + 7; an empty word gives 0, below kMinKey.
int TSynCssSyn::KeywordKey(std::string_view word) {
    long long key = 0;
    for (unsigned char c : word)
        key += CharValue(c);
    // Clamped, so that no word is long enough to overflow the result.
    return int(std::clamp<long long>(key, INT_MIN, INT_MAX));
}

bool TSynCssSyn::IsKeyword(std::string_view word) {
    if (word.size() > std::size_t(kMaxKeywordLength)) return false;
    const int key = KeywordKey(word);
    // Besides saving a search, this keeps the key a valid index for KeywordsOfKey, as a word of
    // many dashes has a negative key.
    if (key < kMinKey || key > kMaxKey) return false;
    return IsKeywordOfKey(word, key);
}

bool TSynCssSyn::IsKeywordOfKey(std::string_view word, int key) {
    // Words with the same key share a bucket, "cm" and "deg" under 16 for one, so the length and
    // then each character value must agree too.
    for (std::string_view keyword : KeywordsOfKey(key))
        if (keyword.size() == word.size() && SameValues(keyword, word)) return true;
    return false;
}

// Each entry gets a routine, so NextToken can call through the table without a null test. Bytes
// with no case of their own, such as ':' and ';', keep UnknownProc.
void TSynCssSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &TSynCssSyn::UnknownProc;
        if (ch == 0)
            proc = &TSynCssSyn::NullProc;
        else if (IsLineBreak(ch))
            proc = &TSynCssSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynCssSyn::SpaceProc;
        else if (IsLetter(ch) || ch == '_')
            proc = &TSynCssSyn::IdentProc;
        else if (IsDigit(ch))
            proc = &TSynCssSyn::NumberProc;
        else {
            switch (ch) {
            case '#':
            case '$':
                proc = &TSynCssSyn::HexProc;
                break;
            // Reached only for a dash that starts a token. The dash in "font-size" is a word
            // character, and IdentProc has already consumed it.
            case '-':
                proc = &TSynCssSyn::DashProc;
                break;
            case '/':
                proc = &TSynCssSyn::SlashProc;
                break;
            case '\'':
                proc = &TSynCssSyn::StringProc;
                break;
            case '{':
            case '}':
                proc = &TSynCssSyn::BraceProc;
                break;
            case '(':
            case ')':
                proc = &TSynCssSyn::RoundProc;
                break;
            default:
                break;
            }
        }
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- token protocol

void TSynCssSyn::RestoreRange(TSynRangeValue value) {
    // The base class goes first because the state is read back from the fold range it restores. A
    // stored state other than rsCStyle is taken as rsUnknown.
    TSynScannerOf<TSynCustomFoldHighlighter>::RestoreRange(value);
    range_ = WorkingRange().RangeState() == std::uint32_t(rsCStyle) ? rsCStyle : rsUnknown;
}

void TSynCssSyn::ClearRange() {
    TSynScannerOf<TSynCustomFoldHighlighter>::ClearRange();
    range_ = rsUnknown;
}

TSynRangeValue TSynCssSyn::RangeValueOf(TRangeState state) {
    ClearRange();
    range_ = state;
    EndLine();
    // The depth is read after EndLine because that call may just have pushed the comment block.
    MutableRange().SetLowestDepth(WorkingRange().StackDepth());
    return CurrentRange();
}

// ---- folds

void TSynCssSyn::EndLine() {
    // Storing the state here is what lets RestoreRange resume a comment on the next line. For a
    // comment of three lines, the end of the first opens the block, the end of the second finds it
    // on top and opens none, and CommentProc closes it on the third. The same test makes a
    // repeated call at one line end harmless.
    MutableRange().SetRangeState(std::uint32_t(range_));
    // Only a comment still open at the line end spans lines; it is the innermost block, as
    // nothing opens inside a comment.
    if (range_ == rsCStyle && TopBlockType() != sbComment) OpenBlock(sbComment);
}

// sbBrace is 1 and uses configuration 0, sbComment is 2 and uses configuration 1. With no
// configuration or a disabled one nothing is pushed, which is why the closing code looks at
// TopBlockType before it pops.
void TSynCssSyn::OpenBlock(TSynBlockType type) {
    const TSynCustomFoldConfig* config = BlockConfig(int(type) - 1);
    if (config && config->Enabled()) PushFoldBlock(type, true);
}

TSynHighlighterAttributes* TSynCssSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkIdentifier:
    case tkUnknown:
        return identifierAttri_;
    case tkKey:
        return keyAttri_;
    case tkNumber:
        return numberAttri_;
    case tkSpace:
        return spaceAttri_;
    case tkString:
        return stringAttri_;
    case tkSymbol:
        return symbolAttri_;
    // tkNull ends here, so a caller gets a null pointer at the line end.
    default:
        return nullptr;
    }
}

// One call yields one token, from tokenPos_ up to the new run_. A routine must move run_ forward
// or set tkNull, or the caller would get the same position again and never finish the line.
void TSynCssSyn::NextToken() {
    tokenPos_ = run_;
    // There is no end test on this path: it relies on At giving 0 at the line end, which leads to
    // NullProc. An open comment bypasses the table, since its text must not be split into words
    // and numbers.
    if (range_ != rsCStyle)
        (this->*procTable_[At(run_)])();
    else if (AtEnd())
        tokenId_ = tkNull;
    else {
        // CommentProc leaves the token kind alone, so it is set here, as SlashProc does for a
        // comment it starts.
        tokenId_ = tkComment;
        CommentProc();
    }
    // Both paths meet here, so the state is stored and an open comment gets its block whichever
    // way the line ended.
    if (tokenId_ == tkNull) EndLine();
}

// ---- routines of the table

void TSynCssSyn::NullProc() {
    // A NUL byte within the text is not the end of the line. SkipInnerNul tells the two apart, and
    // only the real end may give tkNull, because NextToken then calls EndLine.
    tokenId_ = SkipInnerNul() ? tkUnknown : tkNull;
}

void TSynCssSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynCssSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynCssSyn::IdentProc() {
    const int start = run_;
    int key = 0;
    while (run_ < lineLength_ && IsWordChar(At(run_))) {
        // The key is summed while scanning, which spares a second pass. Stopping after 27
        // characters bounds it at 27 * 31 = 837, so a word of any length cannot overflow it.
        // "font-size" gives 55 - 19 + 59 = 95.
        if (run_ - start < kMaxKeywordLength) key += CharValue(At(run_));
        ++run_;
    }
    const int length = run_ - start;
    // Past the longest keyword the key may be anything: such a word is never a keyword.
    tokenId_ = length <= kMaxKeywordLength && key >= kMinKey && key <= kMaxKey &&
                       IsKeywordOfKey(std::string_view(line_ + start, std::size_t(length)), key)
                   ? tkKey
                   : tkIdentifier;
}

// The first digit is taken without a test, as the table has already checked it. "12pt" gives the
// number "12" and leaves "pt" to IdentProc, which finds it among the keywords.
void TSynCssSyn::NumberProc() {
    tokenId_ = tkNumber;
    ++run_;
    while (run_ < lineLength_ && IsNumberChar(At(run_))) {
        const unsigned char c = At(run_);
        const unsigned char next = At(run_ + 1);
        // "1..2" stops before the first dot, while "1.5" goes through. In the same way "2em" stops
        // before the 'e', but "2e3" is one number.
        if (c == '.' && next == '.') break;
        // "em" and "ex" after a number are units, not an exponent.
        if (c == 'e' && (next == 'x' || next == 'm')) break;
        ++run_;
    }
}

// The number of digits is not checked. "#ffcc00" is one number token; in "#main" the '#' stands
// alone, since 'm' is no hex digit, and "main" follows as an identifier.
void TSynCssSyn::HexProc() {
    tokenId_ = tkNumber;
    ++run_;
    while (run_ < lineLength_ && IsHexDigit(At(run_)))
        ++run_;
}

void TSynCssSyn::DashProc() {
    // A dash at the line start has no byte before it; the 0 sends it down the identifier branch,
    // as after a letter, digit or bracket.
    const unsigned char before = run_ > 0 ? At(run_ - 1) : 0;
    if (before < 1 || before > 32) {
        tokenId_ = tkIdentifier;
        ++run_;
        return;
    }
    const unsigned char next = At(run_ + 1);
    // Only the sign is consumed: after a blank, "-5" becomes the number token "-" and then the
    // number token "5".
    if (IsLetter(next) || IsDigit(next)) {
        tokenId_ = tkNumber;
        ++run_;
    } else if (next == '.' && (IsLetter(At(run_ + 2)) || IsDigit(At(run_ + 2)))) {
        // The dot goes with the sign, because a dot on its own would start an unknown token. "-.5"
        // becomes "-." and "5", both numbers.
        tokenId_ = tkNumber;
        run_ += 2;
    } else {
        // A minus between operands, as in "a - b".
        tokenId_ = tkSymbol;
        ++run_;
    }
}

void TSynCssSyn::SlashProc() {
    if (At(run_ + 1) != '*') {
        tokenId_ = tkSymbol;
        ++run_;
        return;
    }
    tokenId_ = tkComment;
    range_ = rsCStyle;
    run_ += 2;
    if (!AtEnd()) CommentProc();
}

// No state is kept for strings, so an unclosed one does not run on into the next line.
void TSynCssSyn::StringProc() {
    tokenId_ = tkString;
    // Three quotes together open the string as one, and the next quote after them closes it.
    // Without this step the second quote would close it at once.
    if (At(run_ + 1) == '\'' && At(run_ + 2) == '\'') run_ += 2;
    // The loop steps first and tests after, so the opening quote is not mistaken for the closing
    // one. For "''" it stops at the second quote, and the step below takes that in.
    while (run_ < lineLength_ && !IsLineBreak(At(run_))) {
        ++run_;
        if (At(run_) == '\'') break;
    }
    if (!AtEnd()) ++run_;
}

void TSynCssSyn::BraceProc() {
    // The brace is examined before SkipRun moves run_ past it. A '}' with no brace block on top
    // changes nothing, so a stray one cannot close a block it does not belong to.
    if (At(run_) == '{')
        OpenBlock(sbBrace);
    else if (TopBlockType() == sbBrace)
        PopFoldBlock(true);
    // Braces take the string kind and so the string attribute, unlike round brackets, which are
    // symbols.
    tokenId_ = tkString;
    SkipRun(IsDigit);
}

void TSynCssSyn::RoundProc() {
    tokenId_ = tkSymbol;
    ++run_;
}

void TSynCssSyn::UnknownProc() {
    tokenId_ = tkUnknown;
    // The first byte is taken without a test, so the token is never empty. In "a::b" both colons
    // form one token between two identifiers.
    do
        ++run_;
    while (run_ < lineLength_ && At(run_) != 0 && ExtendsUnknown(At(run_)));
}

// The body of a comment from `run_`, which is inside the line: ends after "*/" or before a line
// break or the line end.
void TSynCssSyn::CommentProc() {
    // The body runs before the test, so a token that begins on a line break still advances.
    do {
        if (At(run_) == '*' && At(run_ + 1) == '/') {
            range_ = rsUnknown;
            run_ += 2;
            // A comment that began on this line has pushed no block, because only EndLine opens
            // one; then there is nothing to pop.
            if (TopBlockType() == sbComment) PopFoldBlock(true);
            return;
        }
        ++run_;
    } while (run_ < lineLength_ && !IsLineBreak(At(run_)));
}

} // namespace quillet
