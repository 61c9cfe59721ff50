// The Markdown scanner: the block markers a line starts with (quotes, headings, rules, fences, list
// markers, link definitions), then inline spans that open and close on the line; fenced code and
// HTML comments run on in the range, and a heading closes the sections of its level and below.
#include "highlight/SynHighlighterMarkdown.h"

#include "highlight/SynHighlighterAscii.h"

#include <algorithm>
#include <typeinfo>

namespace quillet {

namespace {

using ascii::IsDigit;

constexpr bool IsAlnum(unsigned char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// These are the characters a backslash can escape in InlineToken; bytes from 128 up are not among
// them.
constexpr bool IsAsciiPunct(unsigned char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}
// Where a run of plain text stops.
constexpr bool IsSpecial(unsigned char c) {
    // The range starts at 1, so a NUL inside the line counts as plain text.
    return (c >= 1 && c <= 32) || c == '\\' || c == '`' || c == '*' || c == '_' || c == '[' ||
           c == '!' || c == '<';
}
constexpr bool IsText(unsigned char c) {
    return !IsSpecial(c);
}

// Eight bits hold the fence length, which is why TryFenceOpen caps it at 255.
constexpr std::uint32_t kFenceLengthMask = 0xFFu << TSynMarkdownSyn::kFenceLengthShift;

// How far an inline span's closer is looked for: spans are short, and a bound keeps a long line
// of unmatched openers from costing the square of its length.
constexpr int kInlineReach = 1024;

} // namespace

TSynMarkdownSyn::TSynMarkdownSyn()
    : TSynScannerOf<TSynCustomFoldHighlighter>(std::make_unique<TSynCustomHighlighterRange>(),
                                               typeid(TSynMarkdownSyn)) {
    codeAttri_ = MakeAttribute("Code", clMaroon);
    commentAttri_ = MakeAttribute("Comment", clGray, fsItalic);
    emphasisAttri_ = MakeAttribute("Emphasis", clNone, fsItalic);
    headingAttri_ = MakeAttribute("Heading", clNavy, fsBold);
    linkAttri_ = MakeAttribute("Link", clBlue);
    listAttri_ = MakeAttribute("List", clTeal, fsBold);
    quoteAttri_ = MakeAttribute("Quote", clGreen, fsBold);
    ruleAttri_ = MakeAttribute("Rule", clGray);
    spaceAttri_ = MakeAttribute("Space");
    strongAttri_ = MakeAttribute("Strong", clNone, fsBold);
    textAttri_ = MakeAttribute("Text");
    urlAttri_ = MakeAttribute("URL", clBlue, fsUnderline);
    ConnectAttributes();
    SetStdAttributes({commentAttri_, textAttri_, nullptr, codeAttri_, spaceAttri_, nullptr});
    CreateBlockConfigs();
    SetBuiltInFilter("Markdown Files (*.md,*.markdown)|*.md;*.markdown");
    ClearRange();
}

std::unique_ptr<TSynCustomFoldConfig> TSynMarkdownSyn::NewBlockConfig(int index) {
    auto config = TSynScannerOf<TSynCustomFoldHighlighter>::NewBlockConfig(index);
    // Folding is switched on for each block type, whatever the base class chose.
    config->SetEnabled(true);
    return config;
}

std::string TSynMarkdownSyn::ExampleText() const {
    return "# Quillet\n"
           "\n"
           "A *small* editor with **folding** and `code spans`.\n"
           "\n"
           "- see [the notes](docs/notes.md)\n"
           "> quoted text\n"
           "\n"
           "```sh\n"
           "make build\n"
           "```\n";
}

TSynHighlighterAttributes* TSynMarkdownSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkCode:
        return codeAttri_;
    case tkComment:
        return commentAttri_;
    case tkEmphasis:
        return emphasisAttri_;
    case tkHeading:
        return headingAttri_;
    case tkLink:
        return linkAttri_;
    case tkList:
        return listAttri_;
    case tkQuote:
        return quoteAttri_;
    case tkRule:
        return ruleAttri_;
    case tkSpace:
        return spaceAttri_;
    case tkStrong:
        return strongAttri_;
    case tkText:
        return textAttri_;
    case tkUrl:
        return urlAttri_;
    // tkNull, the end of the line, has no attribute, so the result is null there.
    default:
        return nullptr;
    }
}

void TSynMarkdownSyn::BeginLine(std::string_view text, int index) {
    TSynCustomFoldHighlighter::BeginLine(text, index);
    // The flag tells whether the line before was paragraph text. It is saved for
    // TrySetextUnderline and then cleared, so a blank line, a heading or a list item ends the
    // paragraph simply by not setting it again.
    afterParagraph_ = (State() & kParagraph) != 0;
    // Set again once the line shows itself paragraph text.
    if (afterParagraph_) SetFlag(kParagraph, false);
    atBlockStart_ = true;
    pendingUrlEnd_ = -1;
    PointAtLine();
    NextToken();
}

void TSynMarkdownSyn::NextToken() {
    tokenPos_ = run_;
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    if (IsLineBreak(At(run_))) {
        tokenId_ = tkSpace;
        SkipLineBreak();
        return;
    }
    // TryLink and TryReferenceDefinition produce two tokens: they return the link part and leave
    // the end of the URL part here for the next call.
    if (pendingUrlEnd_ > run_) {
        tokenId_ = tkUrl;
        run_ = pendingUrlEnd_;
        pendingUrlEnd_ = -1;
        return;
    }
    // The state is read afresh for each token, because a comment can close in the middle of a line
    // and the rest then reads as inline text.
    const std::uint32_t state = State();
    if (state & kInComment)
        CommentBody();
    else if (state & kInFence)
        FenceLine();
    else if (atBlockStart_)
        BlockStartToken();
    else
        InlineToken();
}

void TSynMarkdownSyn::CommentBody() {
    tokenId_ = tkComment;
    // Text after "-->" on the same line is inline, so a "#" there starts no heading. If no "-->"
    // turns up, kInComment stays set and the next line goes on as comment.
    atBlockStart_ = false;
    while (!AtStop(run_)) {
        if (LookingAt("-->")) {
            run_ += 3;
            SetFlag(kInComment, false);
            return;
        }
        ++run_;
    }
}

// A line inside a fenced block: code, or the closing fence (the opening fence's character, at
// least as many, nothing but blanks after).
void TSynMarkdownSyn::FenceLine() {
    // The whole line is code either way, the closing fence included; only the state for the next
    // line differs.
    tokenId_ = tkCode;
    const std::uint32_t state = State();
    const char fence = (state & kTildeFence) ? '~' : '`';
    const int length = int((state & kFenceLengthMask) >> kFenceLengthShift);
    int i = run_;
    while (!AtStop(i) && IsBlank(At(i)))
        ++i;
    int count = 0;
    while (!AtStop(i) && line_[i] == fence) {
        ++i;
        ++count;
    }
    while (!AtStop(i) && IsBlank(At(i)))
        ++i;
    // After an opening fence of four, a line of three is still code and a line of five closes. The
    // length is cleared along with the flags, so nothing of the old fence stays in the range.
    if (count >= length && AtStop(i))
        SetState(state & ~(kInFence | kTildeFence | kFenceLengthMask));
    SkipToLineBreak();
}

// Blanks and ">" leave atBlockStart_ set, so NextToken comes back here and "> > # x" still finds
// its heading after two quote marks. The other outcomes clear it, and the rest of the line is
// inline.
void TSynMarkdownSyn::BlockStartToken() {
    const unsigned char c = At(run_);
    if (IsBlank(c)) {
        tokenId_ = tkSpace;
        SkipBlanks();
        return;
    }
    if (c == '>') {
        tokenId_ = tkQuote;
        ++run_;
        return;
    }
    // The order decides between markers that look alike. "---" under a paragraph is a heading
    // underline and elsewhere a rule, and "* * *" must be tried as a rule before its first "*"
    // passes for a list marker. An attempt that fails leaves run_ and tokenId_ as they were.
    if (TryHeading() || TrySetextUnderline() || TryRule() || TryFenceOpen() || TryListMarker() ||
        TryReferenceDefinition())
        return;
    atBlockStart_ = false;
    // BeginLine of the next line reads this flag to decide whether "===" or "---" underlines a
    // heading.
    SetFlag(kParagraph, true);
    InlineToken();
}

// Levels 1 to 6 become block types 0 to 5. With sections 0, 1 and 2 open, a level 2 heading has
// type 1: it closes 2 and 1, then opens a new 1 inside 0. The depth is tested first so that an
// empty stack is not asked for its top.
void TSynMarkdownSyn::OpenSection(int level) {
    const auto type = TSynBlockType(level - 1);
    while (WorkingRange().StackDepth() > 0 && TopBlockType() >= type)
        PopFoldBlock(true);
    PushFoldBlock(type, true);
}

bool TSynMarkdownSyn::TryHeading() {
    int i = run_;
    while (i < lineLength_ && line_[i] == '#')
        ++i;
    const int level = i - run_;
    // A blank or the line's end must follow the marks, so "#tag" is text, as is a run of seven.
    if (level < 1 || level > 6 || !(AtStop(i) || IsBlank(At(i)))) return false;
    tokenId_ = tkHeading;
    SkipToLineBreak();
    atBlockStart_ = false;
    OpenSection(level);
    return true;
}

// Needs a line of only "=" or "-", with blanks allowed after it; a single character is enough. The
// section opens on the underline's own line, since the text above has already been scanned as a
// paragraph.
bool TSynMarkdownSyn::TrySetextUnderline() {
    const unsigned char c = At(run_);
    if (!afterParagraph_ || (c != '=' && c != '-')) return false;
    int i = run_;
    while (i < lineLength_ && At(i) == c)
        ++i;
    while (!AtStop(i) && IsBlank(At(i)))
        ++i;
    if (!AtStop(i)) return false;
    tokenId_ = tkHeading;
    SkipToLineBreak();
    atBlockStart_ = false;
    OpenSection(c == '=' ? 1 : 2);
    return true;
}

bool TSynMarkdownSyn::TryRule() {
    const unsigned char c = At(run_);
    if (c != '-' && c != '*' && c != '_') return false;
    int count = 0;
    int i = run_;
    // Blanks may stand between the marks, so "- - -" counts three. Another character anywhere on
    // the line rules it out.
    for (; !AtStop(i); ++i) {
        if (At(i) == c)
            ++count;
        else if (!IsBlank(At(i)))
            return false;
    }
    if (count < 3) return false;
    tokenId_ = tkRule;
    run_ = i;
    atBlockStart_ = false;
    return true;
}

bool TSynMarkdownSyn::TryFenceOpen() {
    const unsigned char c = At(run_);
    if (c != '`' && c != '~') return false;
    int i = run_;
    while (i < lineLength_ && At(i) == c)
        ++i;
    const int length = i - run_;
    if (length < 3) return false;
    // The info string of a backtick fence holds no backtick, or it is a code span.
    if (c == '`')
        for (int j = i; !AtStop(j); ++j)
            if (line_[j] == '`') return false;
    tokenId_ = tkCode;
    SkipToLineBreak();
    atBlockStart_ = false;
    // The old fence character and length are cleared first, because the new ones are merged in
    // with "or" and leftover bits would falsify them. "~~~~" stores kTildeFence and length 4.
    std::uint32_t state = State() & ~(kTildeFence | kFenceLengthMask);
    state |= kInFence | (c == '~' ? kTildeFence : 0u) |
             (std::uint32_t(std::min(length, 255)) << kFenceLengthShift);
    SetState(state);
    return true;
}

bool TSynMarkdownSyn::TryListMarker() {
    const unsigned char c = At(run_);
    int end = -1;
    if (c == '-' || c == '*' || c == '+') {
        end = run_ + 1;
    } else if (IsDigit(c)) {
        int i = run_;
        // At most nine digits are taken. With ten, the byte after the ninth is a digit instead of
        // "." or ")", and the line is no list item.
        while (i < lineLength_ && IsDigit(At(i)) && i - run_ < 9)
            ++i;
        if (i < lineLength_ && (line_[i] == '.' || line_[i] == ')')) end = i + 1;
    }
    // The blank after the marker keeps "-x" and "*a*" out of the lists, which leaves the latter to
    // TryEmphasis.
    if (end < 0 || !(AtStop(end) || IsBlank(At(end)))) return false;
    tokenId_ = tkList;
    run_ = end;
    atBlockStart_ = false;
    return true;
}

// In "[a]: b" MatchBracket returns 3, the place of the colon, so the link token is "[a]:" and the
// rest of the line becomes the URL token. With nothing after the colon no URL is left pending,
// since it would be empty.
bool TSynMarkdownSyn::TryReferenceDefinition() {
    if (At(run_) != '[') return false;
    const int close = MatchBracket(run_, '[', ']');
    if (close < 0 || At(close) != ':' || close >= lineLength_) return false;
    tokenId_ = tkLink;
    run_ = close + 1;
    int end = run_;
    while (!AtStop(end))
        ++end;
    if (end > run_) pendingUrlEnd_ = end;
    atBlockStart_ = false;
    return true;
}

// Returns the position after the matching closer, or -1 if the line or the reach ends first. The
// byte at open must be the opener, or the depth would start wrong. Nested pairs are counted, so
// "[a [b]]" gives 7, and a backslash hides the byte after it: "(a\)b)" gives 6.
int TSynMarkdownSyn::MatchBracket(int open, char opener, char closer) const {
    int depth = 0;
    const int limit = open + kInlineReach;
    for (int i = open; !AtStop(i) && i < limit; ++i) {
        const char ch = line_[i];
        if (ch == '\\') {
            ++i;
            if (AtStop(i)) break;
        } else if (ch == opener) {
            ++depth;
        } else if (ch == closer && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

// Each attempt either sets the token and moves run_, or returns false with both untouched, so a
// failed one falls through to plain text at the end.
void TSynMarkdownSyn::InlineToken() {
    const unsigned char c = At(run_);
    if (IsBlank(c)) {
        tokenId_ = tkSpace;
        SkipBlanks();
        return;
    }
    if (c == '\\') {
        tokenId_ = tkText;
        // "\*" is taken as two bytes, so the star cannot open emphasis. Before anything but
        // punctuation the backslash stands alone.
        run_ += !AtStop(run_ + 1) && IsAsciiPunct(At(run_ + 1)) ? 2 : 1;
        return;
    }
    if (c == '`' && TryCodeSpan()) return;
    if ((c == '*' || c == '_') && TryEmphasis()) return;
    if ((c == '[' || (c == '!' && At(run_ + 1) == '[')) && TryLink()) return;
    if (c == '<' && LookingAt("<!--")) {
        run_ += 4;
        SetFlag(kInComment, true);
        // The body is read in the same call, which makes "<!--" and the text behind it one token.
        CommentBody();
        return;
    }
    if (c == '<' && TryAutolink()) return;
    tokenId_ = tkText;
    if (c == '`' || c == '*' || c == '_')
        // An unmatched run is text as a whole, so no part of it pairs later.
        SkipRun([c](unsigned char b) { return b == c; });
    else
        SkipRun(IsText);
}

bool TSynMarkdownSyn::TryCodeSpan() {
    int i = run_;
    while (i < lineLength_ && line_[i] == '`')
        ++i;
    const int length = i - run_;
    const int limit = i + kInlineReach;
    while (!AtStop(i) && i < limit) {
        if (line_[i] != '`') {
            ++i;
            continue;
        }
        const int start = i;
        while (i < lineLength_ && line_[i] == '`')
            ++i;
        // Only a run of the same length closes the span: in "``a`b``" the single backtick is
        // passed over as code. Runs are measured whole, so part of a longer one never matches.
        if (i - start == length) {
            tokenId_ = tkCode;
            run_ = i;
            return true;
        }
    }
    return false;
}

bool TSynMarkdownSyn::TryEmphasis() {
    const char c = line_[run_];
    int i = run_;
    while (i < lineLength_ && line_[i] == c)
        ++i;
    const int runLength = i - run_;
    if (AtStop(i) || IsBlank(At(i))) return false;
    // An underscore inside a word opens nothing.
    if (c == '_' && run_ > 0 && IsAlnum(At(run_ - 1))) return false;
    // Strong is tried before plain emphasis. For "**a**" k is 2, the closing run starts at 3 with
    // m = 2, and run_ ends at 5.
    for (int k = std::min(runLength, 2); k >= 1; --k) {
        int p = run_ + k;
        const int limit = p + kInlineReach;
        while (!AtStop(p) && p < limit) {
            if (line_[p] != c) {
                ++p;
                continue;
            }
            const int start = p;
            while (p < lineLength_ && line_[p] == c)
                ++p;
            const int m = p - start;
            // A single mark closes only on a run of exactly one, so "*a **b** c*" passes the inner
            // pairs and ends at the last star.
            const bool fits = k == 2 ? m >= 2 : m == 1;
            // The span must hold something, may not end in a blank, and an underscore may not
            // close inside a word: "_a_b_" passes the one at 2 and closes at 4.
            if (fits && start > run_ + k && !IsBlank(At(start - 1)) &&
                !(c == '_' && IsAlnum(At(start + k)))) {
                tokenId_ = k == 2 ? tkStrong : tkEmphasis;
                run_ = start + k;
                return true;
            }
        }
    }
    return false;
}

bool TSynMarkdownSyn::TryLink() {
    // For an image the bracket search starts after the "!", while the link token still begins at
    // it.
    const int open = line_[run_] == '!' ? run_ + 1 : run_;
    const int close = MatchBracket(open, '[', ']');
    if (close < 0) return false;
    int end = -1;
    if (At(close) == '(' && close < lineLength_)
        end = MatchBracket(close, '(', ')');
    else if (At(close) == '[' && close < lineLength_)
        end = MatchBracket(close, '[', ']');
    // A bracket pair without "(" or "[" directly after it is no link. For "[a](b)" close is 3 and
    // end is 6, so "[a]" becomes the link token and "(b)" the URL token.
    if (end < 0) return false;
    tokenId_ = tkLink;
    run_ = close;
    pendingUrlEnd_ = end;
    return true;
}

bool TSynMarkdownSyn::TryAutolink() {
    int i = run_ + 1;
    if (!IsAlnum(At(i))) return false;
    bool marked = false;
    while (!AtStop(i) && !IsBlank(At(i)) && line_[i] != '<' && line_[i] != '>') {
        marked = marked || line_[i] == ':' || line_[i] == '@';
        ++i;
    }
    // A ":" or "@" must occur before the ">", so "<x:y>" is a link while a tag such as "<b>" stays
    // text. A blank or another "<" ends the scan early and fails here.
    if (!marked || At(i) != '>' || AtStop(i)) return false;
    tokenId_ = tkUrl;
    run_ = i + 1;
    return true;
}

} // namespace quillet
