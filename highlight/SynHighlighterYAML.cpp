// The YAML scanner: a 256-entry table of token routines; a scalar is a key when ": " follows it
// on its line; a block scalar's owner column and the open flow collections are kept in the range.
// Blocks by indentation: a header line opens a block at its indentation, and the next line of
// plain content indented no deeper closes it as the line begins. A scanner sees no line ahead, so
// a header is what the line itself shows: a key with nothing after its colon, a dash alone, a
// block scalar's header, or a dash item holding a key (its mapping may go on below).
#include "highlight/SynHighlighterYAML.h"

#include "highlight/SynHighlighterAscii.h"
#include "highlight/SynHighlighterIndentFold.h"
#include "text/SynEditTextBase.h"

#include <algorithm>

namespace quillet {

namespace {

using ascii::IsDigit;
using ascii::IsHexDigit;

// Scans YAML a line at a time into tokens and fold blocks. BeginLine settles whether the line is
// block scalar text, closes the blocks that the line ends and scans the first token; NextToken
// then picks a table routine, unless a block scalar or an open string claims the text. The
// routines note keys, dashes and open collections in members, from which FinishLine decides at the
// line end whether a block opens. range_, flowDepth_ and ownerColumn_ are working copies of the
// range's state, unpacked by RestoreRange and packed again by StoreState when the line ends.
constexpr std::string_view kReservedWords[] = {"true",  "True", "TRUE", "false", "False",
                                               "FALSE", "null", "Null", "NULL",  "~"};

// Underscores pass as separators, so 0xFF_FF is accepted. The empty check is needed because all_of
// is true for an empty string.
bool AllOf(std::string_view s, bool (*pred)(unsigned char)) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [pred](char c) {
        return pred(static_cast<unsigned char>(c)) || c == '_';
    });
}

} // namespace

// The attributes must exist before SetStdAttributes takes their pointers, and ClearRange comes
// last so that the members and the range start out in agreement.
TSynYAMLSyn::TSynYAMLSyn()
    : TSynScannerOf<TSynCustomFoldHighlighter>(std::make_unique<TSynCustomHighlighterRange>(),
                                               typeid(TSynYAMLSyn)) {
    aliasAttri_ = MakeAttribute("Alias", clPurple);
    anchorAttri_ = MakeAttribute("Anchor", clPurple, fsBold);
    commentAttri_ = MakeAttribute("Comment", clGray, fsItalic);
    directiveAttri_ = MakeAttribute("Directive", clTeal);
    documentAttri_ = MakeAttribute("Document", clRed, fsBold);
    keyAttri_ = MakeAttribute("Key", clNavy, fsBold);
    numberAttri_ = MakeAttribute("Number", clBlue);
    reservedAttri_ = MakeAttribute("Reserved word", clNone, fsBold);
    spaceAttri_ = MakeAttribute("Space");
    stringAttri_ = MakeAttribute("String", clBlue);
    symbolAttri_ = MakeAttribute("Symbol");
    tagAttri_ = MakeAttribute("Tag", clTeal);
    valueAttri_ = MakeAttribute("Value");
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, nullptr, reservedAttri_, stringAttri_, spaceAttri_, symbolAttri_});
    InitProcTable();
    CreateBlockConfigs();
    SetBuiltInFilter("YAML Files (*.yaml,*.yml)|*.yaml;*.yml");
    ClearRange();
}

// Switches the block type on; CountsAsLevel reads this flag whenever a block is opened or closed.
std::unique_ptr<TSynCustomFoldConfig> TSynYAMLSyn::NewBlockConfig(int index) {
    auto config = TSynScannerOf<TSynCustomFoldHighlighter>::NewBlockConfig(index);
    config->SetEnabled(true);
    return config;
}

// The comparison is exact, so only the listed spellings match: "True" is reserved, "tRUE" is a
// plain value.
bool TSynYAMLSyn::IsReservedWord(std::string_view word) const {
    return std::find(std::begin(kReservedWords), std::end(kReservedWords), word) !=
           std::end(kReservedWords);
}

std::string TSynYAMLSyn::ExampleText() const {
    return "%YAML 1.2\n"
           "---\n"
           "name: quillet # the editor\n"
           "defaults: &base\n"
           "  tabs: false\n"
           "  width: 4\n"
           "python:\n"
           "  <<: *base\n"
           "  notes: |\n"
           "    Indented lines are text\n"
           "    of the block scalar.\n"
           "tags: [!!str one, 'two', \"three\"]\n"
           "...\n";
}

// Takes the text apart from the left and accepts it only if nothing is left over. "-1.5e3" loses
// its sign, then i passes "1", ".5" and "e3" and ends at 5, the size of the body.
bool TSynYAMLSyn::IsNumber(std::string_view s) {
    if (s.empty()) return false;
    // Tested before the sign is removed, so "-.nan" is not a number although "-.inf" is.
    if (s == ".nan" || s == ".NaN" || s == ".NAN") return true;
    std::string_view body = s;
    if (body[0] == '+' || body[0] == '-') body.remove_prefix(1);
    if (body == ".inf" || body == ".Inf" || body == ".INF") return true;
    // A bare "0x" is too short for this branch; the decimal scan below then stops at the "x" and
    // rejects it.
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'o')) {
        const std::string_view digits = body.substr(2);
        return body[1] == 'x' ? AllOf(digits, IsHexDigit)
                              : AllOf(digits, [](unsigned char c) { return c >= '0' && c <= '7'; });
    }
    // Digits, one optional fraction, one optional exponent.
    std::size_t i = 0;
    bool digits = false;
    while (i < body.size() && (IsDigit(static_cast<unsigned char>(body[i])) || body[i] == '_')) {
        digits = true;
        ++i;
    }
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() &&
               (IsDigit(static_cast<unsigned char>(body[i])) || body[i] == '_')) {
            digits = true;
            ++i;
        }
    }
    // Turns away a lone "." or "-", while "5." and ".5" both pass.
    if (!digits) return false;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        const std::size_t start = i;
        while (i < body.size() && IsDigit(static_cast<unsigned char>(body[i])))
            ++i;
        // An exponent needs a digit of its own: "1e" and "1e+" are plain values.
        if (i == start) return false;
    }
    // "1.2.3" stops at the second dot, index 3 of 5, and so is not a number.
    return i == body.size();
}

// Bytes without a case of their own, those of UTF-8 sequences included, start a plain scalar. Many
// indicators count only in some positions, so their routines test the context and hand over to
// PlainProc when it does not fit.
void TSynYAMLSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &TSynYAMLSyn::PlainProc;
        if (c == 0)
            proc = &TSynYAMLSyn::NullProc;
        else if (IsLineBreak(ch))
            proc = &TSynYAMLSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynYAMLSyn::SpaceProc;
        else
            switch (ch) {
            case '#':
                proc = &TSynYAMLSyn::CommentProc;
                break;
            case '-':
                proc = &TSynYAMLSyn::DashProc;
                break;
            case '.':
                proc = &TSynYAMLSyn::DotProc;
                break;
            case '?':
                proc = &TSynYAMLSyn::QuestionProc;
                break;
            case ':':
                proc = &TSynYAMLSyn::ColonProc;
                break;
            case '&':
                proc = &TSynYAMLSyn::AnchorProc;
                break;
            case '*':
                proc = &TSynYAMLSyn::AliasProc;
                break;
            case '!':
                proc = &TSynYAMLSyn::TagProc;
                break;
            case '"':
            case '\'':
                proc = &TSynYAMLSyn::QuoteProc;
                break;
            case '|':
            case '>':
                proc = &TSynYAMLSyn::BlockProc;
                break;
            case '[':
            case '{':
                proc = &TSynYAMLSyn::FlowOpenProc;
                break;
            case ']':
            case '}':
                proc = &TSynYAMLSyn::FlowCloseProc;
                break;
            case ',':
                proc = &TSynYAMLSyn::CommaProc;
                break;
            case '%':
                proc = &TSynYAMLSyn::DirectiveProc;
                break;
            default:
                break;
            }
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- state

TSynRangeValue TSynYAMLSyn::ScanState() const {
    // Bits 0-1 hold the range kind, 2-5 the flow depth, 6-17 the owner column plus one. A block
    // scalar owned by a key at column 0 packs to 1 + 64 = 65. The masks in SetScanState and
    // RestoreRange must follow this layout.
    return TSynRangeValue(range_) | (TSynRangeValue(flowDepth_) << 2) |
           (TSynRangeValue(ownerColumn_) << 6);
}

// ClearRange zeroes the three members, so it has to come before they are unpacked; StoreState then
// copies them into the emptied range.
void TSynYAMLSyn::SetScanState(TSynRangeValue value) {
    ClearRange();
    range_ = TRangeState(value & 3u);
    flowDepth_ = int((value >> 2) & 15u);
    ownerColumn_ = int((value >> 6) & 4095u);
    StoreState();
}

void TSynYAMLSyn::StoreState() {
    MutableRange().SetRangeState(std::uint32_t(ScanState()));
}

// The base class puts the range back first, since the members are then read from it. They already
// match it, so nothing needs storing.
void TSynYAMLSyn::RestoreRange(TSynRangeValue value) {
    TSynScannerOf<TSynCustomFoldHighlighter>::RestoreRange(value);
    const std::uint32_t state = WorkingRange().RangeState();
    range_ = TRangeState(state & 3u);
    flowDepth_ = int((state >> 2) & 15u);
    ownerColumn_ = int((state >> 6) & 4095u);
}

void TSynYAMLSyn::ClearRange() {
    TSynScannerOf<TSynCustomFoldHighlighter>::ClearRange();
    range_ = rsPlain;
    flowDepth_ = 0;
    ownerColumn_ = 0;
    StoreState();
}

// Blocks are pushed and popped even when this is false; only the flag passed along with them
// changes.
bool TSynYAMLSyn::CountsAsLevel() const {
    const TSynCustomFoldConfig* config = BlockConfig(0);
    return config && config->Enabled();
}

void TSynYAMLSyn::FinishLine() {
    // NextToken can be called again at the line end; without this guard each call would push the
    // same block once more.
    if (lineFinished_) return;
    lineFinished_ = true;
    // The range turned into a block scalar on this very line, so the line is the header and not
    // yet text.
    const bool scalarHeader = range_ == rsBlockScalar && !blockLine_;
    bool header = scalarHeader;
    if (!header && range_ == rsPlain && flowDepth_ == 0 && !blockLine_) {
        header = itemKey_;
        // Nothing but blanks, anchors, tags and a comment after the line's last key colon or dash.
        for (int i = markEnd_; !header && i >= 0;) {
            while (i < lineLength_ && IsBlank(static_cast<unsigned char>(line_[i])))
                ++i;
            if (i >= lineLength_ || line_[i] == '#' ||
                IsLineBreak(static_cast<unsigned char>(line_[i]))) {
                header = true;
            } else if (line_[i] == '&' || line_[i] == '!') {
                // Anchors and tags are stepped over because the content may still follow below: in
                // "defaults: &base" the scan starts at 9, passes "&base" and reaches the end, so
                // the line is a header. In "name: quillet" it breaks off at the "q".
                while (i < lineLength_ && !IsBlank(static_cast<unsigned char>(line_[i])))
                    ++i;
            } else {
                break;
            }
        }
    }
    // The block type is the indentation plus one, which keeps 0 free to mean no open block. A
    // header indented by 2 gives type 3, and BeginLine subtracts the one again.
    if (header) PushFoldBlock(TSynBlockType(lineIndent_) + 1, CountsAsLevel());
    StoreState();
}

namespace {

// Leading blanks of a line; -1 for a line of blanks or a comment line.
int YamlIndent(std::string_view line) {
    // A tab counts as one column, like a space.
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    if (i == line.size() || line[i] == '#' || line[i] == '\n' || line[i] == '\r') return -1;
    return int(std::min<std::size_t>(i, 0xFFFFF));
}

} // namespace

int TSynYAMLSyn::FoldSpanLines(int line, int foldIndex) {
    return IndentBlockSpanLines(
        *this, line, foldIndex,
        [](const std::string& text, const TSynCustomHighlighterRange* before, int headerIndent) {
            if (YamlIndent(text) >= 0) return true;
            // With no range before the line the state is 0: plain, with no flow collection open.
            const std::uint32_t state = before ? before->RangeState() : 0;
            // Inside a quoted string or a flow collection the line is part of what runs on.
            const TRangeState strings = TRangeState(state & 3u);
            if (strings == rsDoubleQuote || strings == rsSingleQuote || ((state >> 2) & 15u) != 0)
                return true;
            // Only blank and comment lines get this far. A blank line has no "#" and is not
            // content; a comment at column 4 belongs under a header indented by 2, one at column 2
            // does not.
            const std::size_t hash = text.find('#');
            return hash != std::string::npos && int(hash) > headerIndent;
        });
}

// The column is not clamped here, so it must not exceed kMaxOwnerColumn or it will not survive the
// twelve-bit mask. Column 4 gives 1 + (5 << 6) = 321.
TSynRangeValue TSynYAMLSyn::BlockScalarRange(int column) {
    return TSynRangeValue(rsBlockScalar) | (TSynRangeValue(column + 1) << 6);
}

void TSynYAMLSyn::BeginLine(std::string_view text, int index) {
    lastOwner_ = 0;
    valuePosition_ = true;
    blockLine_ = false;
    if (range_ == rsBlockScalar) {
        std::size_t indent = 0;
        while (indent < text.size() && IsBlank(static_cast<unsigned char>(text[indent])))
            ++indent;
        // Blank lines stay part of the scalar however little they are indented.
        const bool blank =
            indent == text.size() || IsLineBreak(static_cast<unsigned char>(text[indent]));
        // A document marker ends the scalar even when ownerColumn_ is 0, where the indentation
        // test alone would take every line as text.
        const bool marker = (text.starts_with("---") || text.starts_with("...")) &&
                            (text.size() == 3 || IsBlank(static_cast<unsigned char>(text[3])) ||
                             IsLineBreak(static_cast<unsigned char>(text[3])));
        // Text lines are indented deeper than the column of the key or dash that owns the block.
        if (!marker && (blank || int(indent) >= ownerColumn_)) {
            // ownerColumn_ is already the column plus one, so ">=" means deeper than the owner.
            // For "  notes: |" it is 3: a line indented by 4 is text, one indented by 2 ends the
            // scalar.
            blockLine_ = true;
        } else {
            // Back to plain before the fold test below, so the line that ends the scalar can also
            // close blocks.
            range_ = rsPlain;
            ownerColumn_ = 0;
        }
    }
    TSynCustomFoldHighlighter::BeginLine(text, index);
    // These must be reset before NextToken runs below, because on an empty line it goes straight
    // to FinishLine.
    markEnd_ = -1;
    dashSeen_ = false;
    itemKey_ = false;
    lineFinished_ = false;
    lineIndent_ = YamlIndent(text);
    // Blank and comment lines, block scalar text, quoted strings and flow collections that run
    // on close no block.
    if (lineIndent_ >= 0 && !blockLine_ && range_ == rsPlain && flowDepth_ == 0) {
        const bool counts = CountsAsLevel();
        // With blocks at indentations 0 and 2 open (types 1 and 3), a line indented by 2 closes
        // only the inner one, and a line at 0 closes both.
        while (TopBlockType() != 0 && int(TopBlockType()) - 1 >= lineIndent_)
            PopFoldBlock(counts);
    }
    PointAtLine();
    // The first token is ready when BeginLine returns, so callers read it before they ask for the
    // next.
    NextToken();
}

// ---- token protocol

TSynHighlighterAttributes* TSynYAMLSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkAlias:
        return aliasAttri_;
    case tkAnchor:
        return anchorAttri_;
    case tkComment:
        return commentAttri_;
    case tkDirective:
        return directiveAttri_;
    case tkDocument:
        return documentAttri_;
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
    case tkTag:
        return tagAttri_;
    case tkValue:
        return valueAttri_;
    default:
        // tkNull, the line end, has no attribute, so callers must be ready for null.
        return nullptr;
    }
}

void TSynYAMLSyn::NextToken() {
    tokenPos_ = run_;
    if (AtEnd()) {
        tokenId_ = tkNull;
        FinishLine();
        return;
    }
    const unsigned char c = At(run_);
    // Line breaks are tested first, so that neither block scalar text nor an open string takes
    // them in.
    if (IsLineBreak(c)) {
        LineBreakProc();
    } else if (blockLine_) {
        if (IsBlank(c)) {
            SpaceProc();
        } else {
            tokenId_ = tkString;
            SkipToLineBreak();
        }
    } else if (range_ == rsDoubleQuote) {
        // A string carried over from the line above resumes in its body, as there is no opening
        // quote to step over here.
        tokenId_ = tkString;
        DoubleQuotedBody();
    } else if (range_ == rsSingleQuote) {
        tokenId_ = tkString;
        SingleQuotedBody();
    } else {
        (this->*procTable_[c])();
    }
}

bool TSynYAMLSyn::IsFlowIndicator(unsigned char c) const {
    return c == ',' || c == '[' || c == ']' || c == '{' || c == '}';
}

// Where a plain scalar ends: ": " or a colon at the line end, " #", and inside a flow
// collection its indicators.
bool TSynYAMLSyn::IsPlainStop(int index) const {
    if (AtStop(index)) return true;
    const unsigned char c = At(index);
    if (c == ':') {
        const unsigned char next = At(index + 1);
        return AtStop(index + 1) || IsBlank(next) || (flowDepth_ > 0 && IsFlowIndicator(next));
    }
    // Without a blank before it the "#" is text: "a#b" is one scalar.
    if (c == '#') return index > 0 && IsBlank(At(index - 1));
    return flowDepth_ > 0 && IsFlowIndicator(c);
}

// Blanks before the colon are allowed, so "name : x" has a key. Inside a flow collection the colon
// needs no blank after it, which makes "a" a key in {"a":1}.
bool TSynYAMLSyn::KeyColonAt(int index) const {
    while (!AtStop(index) && IsBlank(At(index)))
        ++index;
    if (AtStop(index) || At(index) != ':') return false;
    return AtStop(index + 1) || IsBlank(At(index + 1)) || flowDepth_ > 0;
}

// ---- routines of the table

void TSynYAMLSyn::NullProc() {
    // A NUL inside the text becomes a value token; only otherwise does it end the line.
    if (SkipInnerNul()) {
        tokenId_ = tkValue;
        valuePosition_ = false;
    } else {
        tokenId_ = tkNull;
        FinishLine();
    }
}

void TSynYAMLSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynYAMLSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynYAMLSyn::CommentProc() {
    if (run_ > 0 && !IsBlank(At(run_ - 1))) {
        PlainProc();
        return;
    }
    tokenId_ = tkComment;
    SkipToLineBreak();
}

void TSynYAMLSyn::DashProc() {
    if (run_ == 0 && LookingAt("---") && (AtStop(3) || IsBlank(At(3)))) {
        tokenId_ = tkDocument;
        run_ += 3;
        // A new document starts with no collection open, so a bracket left unclosed above does not
        // carry on into it.
        flowDepth_ = 0;
        valuePosition_ = true;
        return;
    }
    // "-5" has no blank after the dash and goes to PlainProc, where it reads as a number.
    if (AtStop(run_ + 1) || IsBlank(At(run_ + 1))) {
        tokenId_ = tkSymbol;
        lastOwner_ = run_ + 1;
        ++run_;
        valuePosition_ = true;
        if (flowDepth_ == 0) {
            // Only dashes outside flow collections are noted for folding, as FinishLine opens no
            // block inside one.
            markEnd_ = run_;
            dashSeen_ = true;
        }
        return;
    }
    PlainProc();
}

void TSynYAMLSyn::DotProc() {
    if (run_ == 0 && LookingAt("...") && (AtStop(3) || IsBlank(At(3)))) {
        tokenId_ = tkDocument;
        run_ += 3;
        flowDepth_ = 0;
        return;
    }
    PlainProc();
}

void TSynYAMLSyn::QuestionProc() {
    if (AtStop(run_ + 1) || IsBlank(At(run_ + 1))) {
        tokenId_ = tkSymbol;
        // The mark becomes the owner of a block scalar behind it, but markEnd_ is left alone, so a
        // lone "?" opens no fold.
        lastOwner_ = run_ + 1;
        ++run_;
        valuePosition_ = true;
        return;
    }
    PlainProc();
}

void TSynYAMLSyn::ColonProc() {
    if (AtStop(run_ + 1) || IsBlank(At(run_ + 1)) || flowDepth_ > 0) {
        tokenId_ = tkSymbol;
        if (flowDepth_ == 0) {
            markEnd_ = run_ + 1;
            // In "- name: x" the dash has set dashSeen_, so this colon marks an item holding a
            // key, and FinishLine opens a block although a value follows.
            if (dashSeen_) itemKey_ = true;
        }
        ++run_;
        valuePosition_ = true;
        return;
    }
    PlainProc();
}

void TSynYAMLSyn::SkipName() {
    do
        ++run_;
    while (!AtStop(run_) && !IsBlank(At(run_)) && !(flowDepth_ > 0 && IsFlowIndicator(At(run_))));
}

// valuePosition_ is left as it was, here and in TagProc, so "key: &a |" still starts a block
// scalar. An alias is a whole value and clears it.
void TSynYAMLSyn::AnchorProc() {
    tokenId_ = tkAnchor;
    SkipName();
}

void TSynYAMLSyn::AliasProc() {
    tokenId_ = tkAlias;
    SkipName();
    valuePosition_ = false;
}

void TSynYAMLSyn::TagProc() {
    tokenId_ = tkTag;
    SkipName();
}

void TSynYAMLSyn::QuoteProc() {
    tokenId_ = tkString;
    const bool doubled = At(run_) == '"';
    ++run_;
    if (doubled)
        DoubleQuotedBody();
    else
        SingleQuotedBody();
    // A quoted scalar closed on its line is a key when a colon follows.
    if (range_ == rsPlain && KeyColonAt(run_)) {
        tokenId_ = tkKey;
        // The owner is the column of the opening quote, so tokenPos_ is used; run_ is already past
        // the closing one.
        lastOwner_ = tokenPos_ + 1;
    }
    valuePosition_ = false;
}

void TSynYAMLSyn::DoubleQuotedBody() {
    while (!AtStop(run_)) {
        const char c = line_[run_];
        if (c == '\\') {
            // Stepping over the escaped character keeps \" from closing the string. A backslash at
            // the line end moves by one only, so run_ does not pass the end.
            run_ += AtStop(run_ + 1) ? 1 : 2;
            continue;
        }
        ++run_;
        if (c == '"') {
            range_ = rsPlain;
            return;
        }
    }
    // Reached only when the line ends with the string still open; the range then carries it to the
    // next line.
    range_ = rsDoubleQuote;
}

void TSynYAMLSyn::SingleQuotedBody() {
    while (!AtStop(run_)) {
        if (line_[run_] == '\'') {
            // A doubled quote stands for one quote character: 'it''s' is a single string.
            if (At(run_ + 1) == '\'' && !AtStop(run_ + 1)) {
                run_ += 2;
                continue;
            }
            ++run_;
            range_ = rsPlain;
            return;
        }
        ++run_;
    }
    range_ = rsSingleQuote;
}

void TSynYAMLSyn::BlockProc() {
    // A "|" or ">" is a header only where a value may begin, outside flow collections. The loop
    // below takes the digits and signs after it: "|2-" is a header, "|abc" falls back to a plain
    // scalar.
    if (!valuePosition_ || flowDepth_ > 0) {
        PlainProc();
        return;
    }
    int i = run_ + 1;
    while (!AtStop(i) && (IsDigit(At(i)) || At(i) == '+' || At(i) == '-'))
        ++i;
    if (!(AtStop(i) || IsBlank(At(i)))) {
        PlainProc();
        return;
    }
    tokenId_ = tkSymbol;
    run_ = i;
    // blockLine_ stays false for this line, so what follows the header, such as a comment, still
    // goes through the table.
    range_ = rsBlockScalar;
    // Clamped to 4095, the most that the twelve bits of the packed state hold.
    ownerColumn_ = std::min(lastOwner_, kMaxOwnerColumn + 1);
    valuePosition_ = false;
}

void TSynYAMLSyn::FlowOpenProc() {
    tokenId_ = tkSymbol;
    ++run_;
    // The count stops at 15, the limit of its four bits; a depth of 16 would spill into the bits
    // of the owner column.
    if (flowDepth_ < kMaxFlowDepth) ++flowDepth_;
    valuePosition_ = false;
}

void TSynYAMLSyn::FlowCloseProc() {
    tokenId_ = tkSymbol;
    ++run_;
    // A stray closing bracket must not take the depth below zero, as a negative value would
    // overwrite the other fields when packed.
    if (flowDepth_ > 0) --flowDepth_;
    valuePosition_ = false;
}

void TSynYAMLSyn::CommaProc() {
    tokenId_ = tkSymbol;
    ++run_;
}

void TSynYAMLSyn::DirectiveProc() {
    if (run_ != 0) {
        PlainProc();
        return;
    }
    tokenId_ = tkDirective;
    SkipToLineBreak();
}

void TSynYAMLSyn::PlainProc() {
    const int start = run_;
    // The first character is taken untested. Other routines hand over indicators that IsPlainStop
    // might stop at, and the scan would not advance otherwise.
    do
        ++run_;
    while (!IsPlainStop(run_));
    // Trailing blanks are given back to form a space token. In "name : x" the scan stops at 5 and
    // returns to 4, and KeyColonAt then looks past the blank to find the colon.
    while (run_ > start + 1 && IsBlank(At(run_ - 1)))
        --run_;
    valuePosition_ = false;
    if (KeyColonAt(run_)) {
        tokenId_ = tkKey;
        // Replaces the owner a dash has set: in "- a: |" it goes from 1 to 3, so the scalar's text
        // must be indented by at least 3.
        lastOwner_ = start + 1;
        return;
    }
    const std::string_view text(line_ + start, std::size_t(run_ - start));
    tokenId_ = IsReservedWord(text) ? tkReserved : IsNumber(text) ? tkNumber : tkValue;
}

} // namespace quillet
