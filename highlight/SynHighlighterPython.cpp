// The Python scanner: a 256-entry table of token routines, the continuation of strings that run on
// from the previous line, the number classifier, and the indentation blocks: a logical line
// ending with ":" opens a block at its first line's indentation, and the next line of code
// indented no deeper closes it as the line begins.
#include "highlight/SynHighlighterPython.h"

#include "highlight/SynHighlighterIndentFold.h"
#include "text/SynEditTextBase.h"

#include <algorithm>

namespace quillet {

namespace {

// The order here is free, because the constructor sorts its copy. A word put in both this list and
// the next would stay reserved: pairs sort by word and then by kind, tkKey is smaller than
// tkNonKeyword, and the duplicate removal keeps the first of equals.
constexpr std::string_view kReservedWords[] = {
    "and",  "assert",  "break", "class", "continue", "def",    "del",    "elif",  "else",  "except",
    "exec", "finally", "for",   "from",  "global",   "if",     "import", "in",    "is",    "lambda",
    "not",  "or",      "pass",  "print", "raise",    "return", "try",    "while", "yield",
};

constexpr std::string_view kPredefinedNames[] = {
    "__future__",
    "__import__",
    "abs",
    "apply",
    "as",
    "buffer",
    "callable",
    "chr",
    "cmp",
    "coerce",
    "compile",
    "complex",
    "delattr",
    "dict",
    "dir",
    "divmod",
    "eval",
    "execfile",
    "False",
    "file",
    "filter",
    "float",
    "getattr",
    "globals",
    "hasattr",
    "hash",
    "help",
    "hex",
    "id",
    "input",
    "int",
    "intern",
    "isinstance",
    "issubclass",
    "iter",
    "len",
    "list",
    "locals",
    "long",
    "None",
    "NotImplemented",
    "map",
    "max",
    "min",
    "oct",
    "open",
    "ord",
    "pow",
    "range",
    "raw_input",
    "reduce",
    "reload",
    "repr",
    "round",
    "self",
    "setattr",
    "slice",
    "str",
    "True",
    "tuple",
    "type",
    "unichr",
    "unicode",
    "vars",
    "xrange",
    "zip",
};

// Reserved words of the third version of the language that the list above lacks.
constexpr std::string_view kAddedReservedWords[] = {"async", "await", "nonlocal", "with"};

// The length and first-letter tests reject most words before the list is searched, and they mirror
// its contents: four letters for "with", eight for "nonlocal", initials a, n and w. A word added
// to the list outside those limits would never match until the tests are widened.
bool IsAddedReservedWord(std::string_view word) {
    if (word.size() < 4 || word.size() > 8 || (word[0] != 'a' && word[0] != 'n' && word[0] != 'w'))
        return false;
    for (std::string_view added : kAddedReservedWords)
        if (added == word) return true;
    return false;
}

// Words that, after "match" or "case", show it to be a name in an expression.
constexpr std::string_view kOperatorWords[] = {"and", "else", "for", "if", "in", "is", "not", "or"};

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// ASCII only, so a byte of 128 or more ends a word and is scanned as a token of its own.
constexpr bool IsWordChar(char c) {
    return IsDigit(c) || IsLetter(c) || c == '_';
}

constexpr bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Includes '@' although the table sends a leading '@' to SymbolProc. The sign is therefore a
// symbol when it starts a token, but part of the error token when it follows another of these
// bytes, as in "$@".
constexpr bool IsUnknownRunChar(unsigned char c) {
    return c == '$' || c == '?' || c == '@' || c >= 127;
}

// Two underscores, at least one other character, two underscores; no third underscore at
// either end.
bool IsSystemName(std::string_view word) {
    const std::size_t n = word.size();
    // The length test comes first and keeps the indexing in bounds. At the minimum of five, as in
    // "__a__", word[2] and word[n - 3] are the same character, so "_____" is refused.
    return n >= 5 && word[0] == '_' && word[1] == '_' && word[2] != '_' && word[n - 1] == '_' &&
           word[n - 2] == '_' && word[n - 3] != '_';
}

} // namespace

// Builds the attributes, then this instance's sorted keyword copy with its first-byte index, then
// the routine table and the block configuration. The closing ClearRange writes a neutral state
// into the working range, so a scan can begin without a RestoreRange.
TSynPythonSyn::TSynPythonSyn()
    : TSynScannerOf<TSynCustomFoldHighlighter>(std::make_unique<TSynCustomHighlighterRange>(),
                                               typeid(TSynPythonSyn)) {
    commentAttri_ = AddAttribute("Comment");
    commentAttri_->SetForeground(clGray);
    commentAttri_->SetStyle(fsItalic);
    identifierAttri_ = AddAttribute("Identifier");
    keyAttri_ = AddAttribute("Reserved word");
    keyAttri_->SetStyle(fsBold);
    nonKeyAttri_ = AddAttribute("Non-reserved keyword");
    nonKeyAttri_->SetForeground(clNavy);
    nonKeyAttri_->SetStyle(fsBold);
    systemAttri_ = AddAttribute("System functions and variables");
    systemAttri_->SetStyle(fsBold);
    numberAttri_ = AddAttribute("Number");
    numberAttri_->SetForeground(clBlue);
    hexAttri_ = AddAttribute("Hexadecimal");
    hexAttri_->SetForeground(clBlue);
    octalAttri_ = AddAttribute("Octal");
    octalAttri_->SetForeground(clBlue);
    floatAttri_ = AddAttribute("Float");
    floatAttri_->SetForeground(clBlue);
    spaceAttri_ = AddAttribute("Space");
    stringAttri_ = AddAttribute("String");
    stringAttri_->SetForeground(clBlue);
    docStringAttri_ = AddAttribute("Documentation");
    docStringAttri_->SetForeground(clTeal);
    symbolAttri_ = AddAttribute("Symbol");
    errorAttri_ = AddAttribute("SyntaxError");
    errorAttri_->SetForeground(clRed);
    ConnectAttributes();
    SetStdAttributes({commentAttri_, nullptr, keyAttri_, nullptr, spaceAttri_, symbolAttri_});

    // A copy, so sorting and removing duplicates leave the shared list alone. During construction
    // this virtual call runs this class's version, even when the object belongs to a derived
    // class.
    keywords_ = SharedKeywordList();
    std::sort(keywords_.begin(), keywords_.end());
    keywords_.erase(std::unique(keywords_.begin(), keywords_.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    keywords_.end());
    // Words are ASCII, so an entry starting with any other byte can never match.
    for (std::size_t i = 0; i < keywords_.size(); ++i) {
        const auto lead = static_cast<unsigned char>(keywords_[i].first[0]);
        if (lead >= 128) continue;
        auto& run = keywordRuns_[lead];
        // Equal bounds mean that no word with this first byte has been seen yet, so the run starts
        // here; each later word only moves the end. Sorting makes the runs contiguous: "False",
        // "None", "NotImplemented" and "True" come first in byte order, which gives 'N' the run
        // [1, 3).
        if (run.first == run.second) run.first = std::uint16_t(i);
        run.second = std::uint16_t(i + 1);
    }
    InitProcTable();
    CreateBlockConfigs();
    SetBuiltInFilter(std::string(BuiltInFilter()));
    ClearRange();
}

std::unique_ptr<TSynCustomFoldConfig> TSynPythonSyn::NewBlockConfig(int index) {
    auto config = TSynScannerOf<TSynCustomFoldHighlighter>::NewBlockConfig(index);
    // The blocks are enabled from the start; CountsAsLevel reads this flag each time a block is
    // opened or closed.
    config->SetEnabled(true);
    return config;
}

std::string_view TSynPythonSyn::BuiltInFilter() {
    return "Python Files (*.py)|*.py";
}

TSynCharSet TSynPythonSyn::IdentifierCharSet() const {
    return WordBytesAndHighBytes();
}

std::string TSynPythonSyn::ExampleText() const {
    return "# Python example\n"
           "import sys\n"
           "\n"
           "def main(args):\n"
           "    \"\"\"Print every argument.\"\"\"\n"
           "    for arg in args[1:]:\n"
           "        print('%s has %d letters' % (arg, len(arg)))\n"
           "    return 0x1F\n"
           "\n"
           "if __name__ == '__main__':\n"
           "    sys.exit(main(sys.argv))\n";
}

const TSynPythonSyn::TKeywordList& TSynPythonSyn::SharedKeywordList() const {
    // A function-local static is initialised once, even when several threads arrive together.
    // Callers get a reference to the shared list and copy it before changing the order, as the
    // constructor does.
    static const TKeywordList shared = [] {
        TKeywordList list;
        for (std::string_view word : kReservedWords)
            list.emplace_back(std::string(word), tkKey);
        for (std::string_view word : kPredefinedNames)
            list.emplace_back(std::string(word), tkNonKeyword);
        return list;
    }();
    return shared;
}

// The keyword list is asked before the system-name pattern, so "__import__" is a predefined name
// while "__init__" is a system name. The comparison is case-sensitive: "None" matches and "none"
// is an identifier.
TSynPythonSyn::TtkTokenKind TSynPythonSyn::ClassifyWord(std::string_view word) const {
    // keywordRuns_ has 128 entries, so an empty word or one with a high first byte must not reach
    // the lookup. An empty word comes out as an identifier.
    if (!word.empty() && static_cast<unsigned char>(word[0]) < 128) {
        const auto [first, last] = keywordRuns_[static_cast<unsigned char>(word[0])];
        for (std::size_t i = first; i < last; ++i)
            if (keywords_[i].first == word) return keywords_[i].second;
    }
    if (IsAddedReservedWord(word)) return tkKey;
    return IsSystemName(word) ? tkSystemDefined : tkIdentifier;
}

// The first matching test wins, so the order matters: R and U must come before the general letter
// test or string prefixes would be read as words, and '@' before the unknown bytes. Bytes that
// match nothing, such as brackets, ':' and the backslash, keep SymbolProc.
void TSynPythonSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &TSynPythonSyn::SymbolProc;
        if (c == 0)
            proc = &TSynPythonSyn::NullProc;
        else if (ch == '\n' || ch == '\r')
            proc = &TSynPythonSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynPythonSyn::SpaceProc;
        else if (ch == 'R' || ch == 'r')
            proc = &TSynPythonSyn::RawStringProc;
        else if (ch == 'U' || ch == 'u')
            proc = &TSynPythonSyn::UnicodeStringProc;
        else if (IsLetter(char(ch)) || ch == '_')
            proc = &TSynPythonSyn::IdentProc;
        else if (IsDigit(char(ch)) || ch == '.')
            proc = &TSynPythonSyn::NumberProc;
        else if (ch == '@')
            proc = &TSynPythonSyn::SymbolProc; // decorators and matrix products
        else if (IsUnknownRunChar(ch))
            proc = &TSynPythonSyn::UnknownProc;
        else if (ch == '#')
            proc = &TSynPythonSyn::CommentProc;
        else if (ch == '\'')
            proc = &TSynPythonSyn::SingleQuoteProc;
        else if (ch == '"')
            proc = &TSynPythonSyn::DoubleQuoteProc;
        else if (ch == '<')
            proc = &TSynPythonSyn::LowerProc;
        else if (ch == '>')
            proc = &TSynPythonSyn::GreaterProc;
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- token protocol

TSynRangeValue TSynPythonSyn::StringState() const {
    TSynRangeValue value = TSynRangeValue(range_);
    // The two triple-quoted states already tell their quote, so only a continued one-line string
    // needs the flag: 5 when opened with a single quote, 0x105 with a double one.
    if (range_ == rsMultilineString3 && openQuote_ == '"') value += kDoubleQuoted;
    return value;
}

void TSynPythonSyn::SetStringState(TSynRangeValue value) {
    // Clearing comes first because it also resets the quote, the brackets and the stored state;
    // StoreState at the end then writes the new values over the cleared ones.
    ClearRange();
    const TSynRangeValue state = value & ~kDoubleQuoted;
    // A number above the last string state falls back to rsUnKnown, so the cast cannot yield a
    // value outside the enumeration.
    range_ = state <= TSynRangeValue(rsMultilineString3) ? TRangeState(state) : rsUnKnown;
    openQuote_ = (value & kDoubleQuoted) != 0 ? '"' : '\'';
    StoreState();
}

// Packs the members into separate bit fields. Outside strings, with a single openQuote_, one open
// bracket and a first line indented by 4, the result is 2 + (1 << 5) + (4 << 12) = 16418. No field
// spills into the next because SymbolProc caps the bracket count at 127 and CodeIndent caps the
// width at kMaxIndent, which fits the remaining 20 bits.
void TSynPythonSyn::StoreState() {
    std::uint32_t state = std::uint32_t(range_);
    if (openQuote_ == '"') state |= kStateDoubleQuoted;
    if (continued_) state |= kStateBackslash;
    state |= std::uint32_t(brackets_) << kBracketShift;
    state |= std::uint32_t(logicalIndent_) << kIndentShift;
    MutableRange().SetRangeState(state);
}

// The inverse of StoreState. The base class must restore the working range first, since the packed
// state is read from that range and not from the argument. Any field added to one of the two
// methods has to be added to the other.
void TSynPythonSyn::RestoreRange(TSynRangeValue value) {
    TSynScannerOf<TSynCustomFoldHighlighter>::RestoreRange(value);
    const std::uint32_t state = WorkingRange().RangeState();
    const std::uint32_t strings = state & 7;
    range_ = strings <= std::uint32_t(rsMultilineString3) ? TRangeState(strings) : rsUnKnown;
    openQuote_ = (state & kStateDoubleQuoted) != 0 ? '"' : '\'';
    continued_ = (state & kStateBackslash) != 0;
    brackets_ = int((state >> kBracketShift) & kMaxBrackets);
    logicalIndent_ = int(state >> kIndentShift);
}

void TSynPythonSyn::ClearRange() {
    TSynScannerOf<TSynCustomFoldHighlighter>::ClearRange();
    range_ = rsUnKnown;
    openQuote_ = '\'';
    brackets_ = 0;
    continued_ = false;
    logicalIndent_ = 0;
    // The neutral state has to be written out, because rsUnKnown is 2 and not 0. A plain zero
    // would be unpacked as rsANil, and BeginLine would take the next line for the continuation of
    // an unfinished one.
    StoreState();
}

// ---- indentation blocks

bool TSynPythonSyn::CountsAsLevel() const {
    // With the configuration missing or disabled, blocks are still pushed and popped, keeping the
    // nesting right, but are passed on as not counting.
    const TSynCustomFoldConfig* config = BlockConfig(0);
    return config && config->Enabled();
}

int TSynPythonSyn::CodeIndent(std::string_view line) {
    int width = 0;
    for (char c : line) {
        if (c == ' ')
            ++width;
        else if (c == '\t')
            width = (width / 8 + 1) * 8;
        else if (c == '\f')
            width = 0;
        else
            return c == '#' || c == '\n' || c == '\r' ? -1 : std::min(width, kMaxIndent);
    }
    return -1;
}

// Starts a line from the state the previous one left or RestoreRange brought back. Blocks are
// closed here, before any token is read, and opened in FinishLine, so a header on this line can
// become a sibling of the block just closed. The first token is already scanned on return.
void TSynPythonSyn::BeginLine(std::string_view text, int index) {
    TSynCustomFoldHighlighter::BeginLine(text, index);
    colonEnd_ = -1;
    commentStart_ = -1;
    lineFinished_ = false;
    // Must be read before continued_ is cleared below, since the flag still describes the previous
    // line. A continuation line neither closes blocks nor changes logicalIndent_, whatever its own
    // indentation.
    const bool goesOn = range_ != rsUnKnown || brackets_ > 0 || continued_;
    continued_ = false;
    if (!goesOn) {
        // Blank and comment lines neither open nor close a block.
        const int indent = CodeIndent(text);
        if (indent >= 0) {
            // A block's type is its header's indentation plus one, which leaves 0 to mean that no
            // block is open. With headers at 0 and 4 open (types 1 and 5), a line at 4 closes only
            // the inner one, a line at 0 closes both, and a line at 8 closes none.
            const bool counts = CountsAsLevel();
            while (TopBlockType() != 0 && int(TopBlockType()) - 1 >= indent)
                PopFoldBlock(counts);
            logicalIndent_ = indent;
        }
    }
    PointAtLine();
    NextToken();
}

void TSynPythonSyn::FinishLine() {
    // NextToken may be called again at the end of the line; without this guard a header would then
    // push its block a second time.
    if (lineFinished_) return;
    lineFinished_ = true;
    // A backslash outside strings and comments as the last byte carries the logical line on.
    int end = lineLength_;
    while (end > 0 && (line_[end - 1] == '\n' || line_[end - 1] == '\r'))
        --end;
    // A string carried on by a backslash has its own range state, and a backslash that ends a
    // comment means nothing, so neither sets the flag.
    if (range_ == rsUnKnown && commentStart_ < 0 && end > 0 && line_[end - 1] == '\\')
        continued_ = true;
    // While the logical line goes on, no header is looked for and logicalIndent_ is kept. In "def
    // f(a," followed by "      b):" the block is opened at the end of the second line with the
    // first line's indentation, 0.
    const bool goesOn = range_ != rsUnKnown || brackets_ > 0 || continued_;
    if (!goesOn) {
        // A header: only blanks and a comment follow its last colon outside brackets.
        bool header = colonEnd_ >= 0;
        // The scan starts just after the colon. "else:  # note" passes, while "if x: pass" fails
        // at the 'p' and opens nothing. With colonEnd_ at -1 the condition is false at once, so no
        // byte before the line is read.
        for (int i = colonEnd_; header && i < lineLength_; ++i) {
            const char c = line_[i];
            if (c == '#') break;
            header = IsBlank(static_cast<unsigned char>(c)) ||
                     IsLineBreak(static_cast<unsigned char>(c));
        }
        // The added one keeps the type of a header in column 0 from being 0, the value BeginLine
        // reads as no open block.
        if (header) PushFoldBlock(TSynBlockType(logicalIndent_) + 1, CountsAsLevel());
        // Reset before storing, so the state at the end of a finished logical line does not carry
        // that line's indentation along.
        logicalIndent_ = 0;
    }
    // Last, so that the stored state includes the continuation flag and indentation settled above.
    StoreState();
}

int TSynPythonSyn::FoldSpanLines(int line, int foldIndex) {
    // The predicate tells which lines are content of the block: code lines, comment lines inside
    // an unfinished logical line, and comment lines indented deeper than the header. Blank lines
    // outside strings and brackets are not, so they do not stretch the block by themselves.
    return IndentBlockSpanLines(
        *this, line, foldIndex,
        [](const std::string& text, const TSynCustomHighlighterRange* before, int headerIndent) {
            if (CodeIndent(text) >= 0) return true;
            // A comment line inside a string or brackets is part of the code before it.
            const std::uint32_t state = before ? before->RangeState() : 0;
            // The mask leaves out the indentation bits, which say nothing by themselves about
            // whether a line goes on.
            const bool goesOn = (state & 7) != std::uint32_t(rsUnKnown) ||
                                (state & (kStateBackslash | (kMaxBrackets << kBracketShift))) != 0;
            if (goesOn) return true;
            const std::size_t hash = text.find('#');
            return hash != std::string::npos &&
                   CodeIndent(text.substr(0, hash) + "x") > headerIndent;
        });
}

TSynHighlighterAttributes* TSynPythonSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkIdentifier:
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
    case tkNonKeyword:
        return nonKeyAttri_;
    case tkTrippleQuotedString:
        return docStringAttri_;
    case tkSystemDefined:
        return systemAttri_;
    case tkHex:
        return hexAttri_;
    case tkOct:
        return octalAttri_;
    case tkFloat:
        return floatAttri_;
    case tkUnknown:
        return errorAttri_;
    // Only tkNull gets here; the end of a line has no text to colour.
    default:
        return nullptr;
    }
}

// Scans one token from run_ and leaves run_ just behind it. An open string takes precedence over
// the table, because bytes such as '#' or '(' have no meaning of their own inside one. Once the
// closing quote resets range_, the next call on the same line uses the table again.
void TSynPythonSyn::NextToken() {
    tokenPos_ = run_;
    switch (range_) {
    case rsMultilineString:
        ContinueString('\'');
        break;
    case rsMultilineString2:
        ContinueString('"');
        break;
    case rsMultilineString3:
        ContinueString(openQuote_);
        break;
    default:
        (this->*procTable_[static_cast<unsigned char>(At(run_))])();
        break;
    }
}

// Counts backwards from `index`, stopping at the start of the line. In \\' the two backslashes
// escape each other and the quote can close the string; in \\\' the count is 3 and the quote is
// escaped.
bool TSynPythonSyn::OddBackslashes(int index) const {
    int count = 0;
    while (index >= 0 && line_[index] == '\\') {
        ++count;
        --index;
    }
    return count % 2 == 1;
}

// ---- routines of the table

void TSynPythonSyn::NullProc() {
    tokenId_ = SkipInnerNul() ? tkUnknown : tkNull;
    // Only the real end of the line finishes it. After a NUL inside the text the token is an error
    // and scanning goes on.
    if (tokenId_ == tkNull) FinishLine();
}

void TSynPythonSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynPythonSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynPythonSyn::CommentProc() {
    // Kept for FinishLine, which must not take a backslash inside a comment for a line
    // continuation.
    commentStart_ = run_;
    tokenId_ = tkComment;
    ++run_;
    SkipToLineBreak();
}

void TSynPythonSyn::IdentProc() {
    const int start = run_;
    while (run_ < lineLength_ && IsWordChar(line_[run_]))
        ++run_;
    const std::string_view word(line_ + start, std::size_t(run_ - start));
    tokenId_ = ClassifyWord(word);
    // Checked only for words ClassifyWord calls plain identifiers, so a list that gives "match" or
    // "case" another kind keeps the last word. The size test spares other words the two
    // comparisons.
    if (tokenId_ == tkIdentifier && (word.size() == 5 || word.size() == 4) &&
        (word == "match" || word == "case") && StartsSoftKeywordStatement(start, run_))
        tokenId_ = tkKey;
}

// Looks ahead without moving run_. "match x:" and "case -1:" qualify; "match = 3" fails on the
// '=', "match(x)" on the missing blank, and "match in y:" on the operator word.
bool TSynPythonSyn::StartsSoftKeywordStatement(int start, int end) const {
    // The word opens the line, a subject or pattern follows after a blank, and the line (before
    // any comment) ends with the colon of a compound statement. Anything else is a plain name.
    for (int i = 0; i < start; ++i)
        if (!IsBlank(static_cast<unsigned char>(line_[i]))) return false;
    if (!IsBlank(At(end))) return false;
    int i = end;
    while (IsBlank(At(i)))
        ++i;
    const char c = char(At(i));
    if (IsLetter(c) || c == '_') {
        int wordEnd = i;
        while (IsWordChar(char(At(wordEnd))))
            ++wordEnd;
        const std::string_view next(line_ + i, std::size_t(wordEnd - i));
        for (std::string_view op : kOperatorWords)
            if (next == op) return false;
    } else if (!IsDigit(c) && std::string_view("'\"([{-*~").find(c) == std::string_view::npos) {
        return false;
    }
    // Holds the last non-blank byte outside strings and comments. Strings are skipped whole so
    // that a '#' or ':' inside them does not count: in "case '#':" the final colon is still found.
    char last = 0;
    while (!AtStop(i)) {
        const char ch = line_[i];
        if (ch == '#') break;
        if (ch == '\'' || ch == '"') {
            ++i;
            while (!AtStop(i) && line_[i] != ch)
                i += line_[i] == '\\' && !AtStop(i + 1) ? 2 : 1;
            // A string left open on this line means that no closing colon can be seen.
            if (AtStop(i)) return false;
        }
        if (!IsBlank(static_cast<unsigned char>(ch))) last = ch;
        ++i;
    }
    return last == ':';
}

void TSynPythonSyn::RawStringProc() {
    const char next = At(run_ + 1);
    if (next == '\'' || next == '"') {
        // Moves from the prefix onto the quote, where StringProc expects to start; tokenPos_ still
        // points at the prefix, so it belongs to the token. Raw strings share the backslash
        // handling, since in Python a backslash keeps the following quote inside a raw string too.
        ++run_;
        StringProc(next);
    } else {
        IdentProc();
    }
}

void TSynPythonSyn::UnicodeStringProc() {
    const char next = At(run_ + 1);
    const char after = At(run_ + 2);
    // For ur"..." this steps over the U, and RawStringProc takes the R as the prefix. For u"..."
    // nothing moves and RawStringProc finds the quote right after the U. Any other word is read by
    // IdentProc from its first letter.
    if ((next == 'R' || next == 'r') && (after == '\'' || after == '"')) ++run_;
    RawStringProc();
}

void TSynPythonSyn::SingleQuoteProc() {
    StringProc('\'');
}

void TSynPythonSyn::DoubleQuoteProc() {
    StringProc('"');
}

void TSynPythonSyn::LowerProc() {
    tokenId_ = tkSymbol;
    const char next = At(run_ + 1);
    // Takes "<=" and "<>" as one token. A shift such as "<<" comes out as two symbols, and "<<="
    // as "<" and "<=".
    run_ += next == '=' || next == '>' ? 2 : 1;
}

void TSynPythonSyn::GreaterProc() {
    tokenId_ = tkSymbol;
    run_ += At(run_ + 1) == '=' ? 2 : 1;
}

void TSynPythonSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    switch (line_[run_]) {
    case '(':
    case '[':
    case '{':
        // The cap keeps the count within its seven bits in the stored state. Below, a closing
        // bracket with nothing open is ignored, so the count never goes negative. The kinds of
        // brackets are not matched against each other.
        if (brackets_ < int(kMaxBrackets)) ++brackets_;
        break;
    case ')':
    case ']':
    case '}':
        if (brackets_ > 0) --brackets_;
        break;
    case ':':
        // Colons of slices, dictionaries and annotations inside brackets are left out. Each later
        // colon overwrites the position, so FinishLine sees the last one.
        if (brackets_ == 0) colonEnd_ = run_ + 1;
        break;
    default:
        break;
    }
    ++run_;
}

void TSynPythonSyn::UnknownProc() {
    tokenId_ = tkUnknown;
    // Takes neighbouring bytes together, so the bytes of a multi-byte UTF-8 character are not
    // split into separate tokens.
    SkipRun(IsUnknownRunChar);
}

// ---- strings

// The position is on the opening quote; a prefix before it is already part of the token.
void TSynPythonSyn::StringProc(char quote) {
    tokenId_ = tkString;
    // An empty string '' has only two quotes in a row, fails this test and is closed by the
    // one-line scan below.
    if (At(run_ + 1) == quote && At(run_ + 2) == quote) {
        tokenId_ = tkTrippleQuotedString;
        // Set before the scan, so that reaching the end of the line leaves the string open for
        // ContinueString; only a closing triple quote resets it.
        range_ = quote == '\'' ? rsMultilineString : rsMultilineString2;
        run_ += 3;
        while (!AtEnd(run_)) {
            const char c = line_[run_];
            if (c == '\\' && At(run_ + 1) == quote) {
                // With an odd run this and the increment below step over the escaped quote. With
                // an even run only the backslash is passed, and the quote is examined on the next
                // turn.
                if (OddBackslashes(run_)) ++run_;
            } else if (c == '\n' || c == '\r') {
                // The break is left unread; the next call comes through ContinueString, which
                // makes it a token of its own.
                return;
            } else if (c == quote && At(run_ + 1) == quote && At(run_ + 2) == quote) {
                range_ = rsUnKnown;
                run_ += 3;
                return;
            }
            ++run_;
        }
        return;
    }
    // A one-line string; the scan starts on the opening quote.
    do {
        if (AtStop(run_)) {
            // A backslash right before the end carries the string to the next line.
            if (line_[run_ - 1] == '\\') {
                range_ = rsMultilineString3;
                openQuote_ = quote;
            }
            return;
        }
        // In 'a\'b' the backslash at 2 moves the position to 4, past the escaped quote, and the
        // quote at 5 ends the loop. The loop condition tests AtEnd before reading a byte, and the
        // AtStop test above then leaves the routine.
        if (line_[run_] == '\\' && At(run_ + 1) == quote && OddBackslashes(run_)) ++run_;
        ++run_;
    } while (AtEnd(run_) || line_[run_] != quote);
    ++run_;
}

// A string that ran on from the previous line, closed by `quote`.
void TSynPythonSyn::ContinueString(char quote) {
    if (AtEnd(run_)) {
        tokenId_ = tkNull; // the range stays: the string goes on over empty lines
        FinishLine();
        return;
    }
    // Line breaks inside a string are separate space tokens, as they are elsewhere.
    if (line_[run_] == '\n' || line_[run_] == '\r') {
        LineBreakProc();
        return;
    }
    if (range_ == rsMultilineString3) {
        tokenId_ = tkString;
        do {
            const char c = line_[run_];
            if (c == quote) {
                ++run_;
                range_ = rsUnKnown;
                return;
            }
            if (c == '\\' && At(run_ + 1) == quote && OddBackslashes(run_))
                run_ += 2;
            else
                ++run_;
        } while (!AtStop(run_));
        // The string goes on to yet another line only if this one also ends with a backslash;
        // otherwise it ends here, even without a closing quote.
        if (line_[run_ - 1] != '\\') range_ = rsUnKnown;
        return;
    }
    // Unlike the one-line case, reaching the end of the line changes nothing: range_ stays set
    // until three quotes in a row, the first of them not escaped, are found.
    tokenId_ = tkTrippleQuotedString;
    do {
        const char c = line_[run_];
        if (c == '\\' && At(run_ + 1) == quote && OddBackslashes(run_)) {
            run_ += 2;
        } else if (c == quote && At(run_ + 1) == quote && At(run_ + 2) == quote) {
            run_ += 3;
            range_ = rsUnKnown;
            return;
        } else {
            ++run_;
        }
    } while (!AtStop(run_));
}

// ---- numbers

void TSynPythonSyn::NumberProc() {
    enum TNumberState { nsStart, nsAfterDot, nsFloatNeeded, nsHex, nsOctal, nsExponent };
    tokenId_ = tkNumber;
    TNumberState state = nsStart;

    const char first = line_[run_++];
    if (first == '.') {
        if (!IsDigit(At(run_))) {
            tokenId_ = tkSymbol;
            // Three dots make one ellipsis symbol; a single dot, as in "a.b", is a symbol by
            // itself.
            if (At(run_) == '.' && At(run_ + 1) == '.') run_ += 2;
            return;
        }
        ++run_;
        tokenId_ = tkFloat;
        state = nsAfterDot;
    } else if (first == '0') {
        const char next = At(run_);
        if (next == 'X' || next == 'x') {
            ++run_;
            tokenId_ = tkHex;
            state = nsHex;
        } else if (next == '.') {
            ++run_;
            tokenId_ = tkFloat;
            state = nsAfterDot;
        } else if ((next == 'O' || next == 'o' || next == 'B' || next == 'b') &&
                   At(run_ + 1) >= '0' &&
                   At(run_ + 1) <= (next == 'O' || next == 'o' ? '7' : '1')) {
            // 0o17 and 0b101; anything that runs on after the digits makes it invalid, as before.
            const char highest = next == 'O' || next == 'o' ? '7' : '1';
            // At least one valid digit is certain here. "0b2" does not enter this branch: it stays
            // in nsStart, where the 'b' makes it invalid.
            run_ += 2;
            while (At(run_) >= '0' && At(run_) <= highest)
                ++run_;
            // Binary numbers have no kind of their own and count as plain numbers.
            tokenId_ = highest == '7' ? tkOct : tkNumber;
            if (IsWordChar(char(At(run_))) || At(run_) == '.') {
                tokenId_ = tkUnknown;
                while (run_ < lineLength_ && (IsWordChar(line_[run_]) || line_[run_] == '.'))
                    ++run_;
            }
            return;
        } else if (IsDigit(next)) {
            ++run_;
            // "017" is an octal number in the old style. "08" can only be the beginning of a
            // float: "08.5" is accepted, while "08" alone ends in nsFloatNeeded and becomes an
            // error.
            const bool octal = next <= '7';
            tokenId_ = octal ? tkOct : tkFloat;
            state = octal ? nsOctal : nsFloatNeeded;
        }
    }

    // The token ends as the rest of an invalid number.
    auto invalid = [this] {
        tokenId_ = tkUnknown;
        while (run_ < lineLength_ && (IsWordChar(line_[run_]) || line_[run_] == '.'))
            ++run_;
    };
    // At E or e; true when a digit follows (the position is then on the byte before it).
    auto exponent = [&] {
        state = nsExponent;
        tokenId_ = tkFloat;
        // Steps onto the sign. In "1e+5" the position is then on '+', the digit test succeeds, and
        // the increment at the foot of the loop moves on to the 5. In "1e+" the test fails and all
        // three bytes become an error token.
        if (At(run_ + 1) == '+' || At(run_ + 1) == '-') ++run_;
        if (IsDigit(At(run_ + 1))) return true;
        ++run_;
        invalid();
        return false;
    };
    // At a dot; false when it starts an ellipsis.
    auto dot = [&] {
        // Leaves the dots for the next token, so "1..." gives the number 1 and an ellipsis.
        if (At(run_ + 1) == '.' && At(run_ + 2) == '.') return false;
        state = nsAfterDot;
        tokenId_ = tkFloat;
        return true;
    };
    auto imaginary = [&] {
        ++run_;
        // Imaginary numbers share the float kind: "3j" changes from number to float here, while
        // the other states that accept a j have set tkFloat already.
        if (state == nsStart || state == nsOctal) tokenId_ = tkFloat;
    };

    // Within the switch, `break` accepts the current byte, which the increment at the foot then
    // passes, and `return` ends the token before it. A helper that has moved run_ must therefore
    // leave it on the last accepted byte before a `break`.
    for (;;) {
        const char c = At(run_);
        const bool digit = IsDigit(c);
        const bool wordChar = IsWordChar(c);
        switch (state) {
        case nsStart:
            if (digit) break;
            if (c == 'E' || c == 'e') {
                if (exponent()) break;
                return;
            }
            if (c == 'J' || c == 'j') return imaginary();
            if (c == '.') {
                if (dot()) break;
                return;
            }
            if (wordChar) return invalid();
            return;
        case nsAfterDot:
            if (c == 'E' || c == 'e') {
                if (exponent()) break;
                return;
            }
            if (digit) break;
            if (c == 'J' || c == 'j') return imaginary();
            if (c == '.') {
                if (dot()) return invalid();
                return;
            }
            if (wordChar) return invalid();
            return;
        case nsFloatNeeded:
            if (c == 'E' || c == 'e') {
                if (exponent()) break;
                return;
            }
            if (digit) break;
            if (c == '.') {
                if (dot()) break;
                // An ellipsis cannot supply the missing fraction, so the number is invalid here,
                // where other states would end normally.
                return invalid();
            }
            if (c == 'J' || c == 'j') return imaginary();
            return invalid();
        case nsHex:
            // E is a hexadecimal digit, so there is no exponent in this state: "0x1e+5" is read as
            // "0x1e", "+" and "5".
            if (IsHexDigit(c)) break;
            if (c == 'L' || c == 'l') {
                ++run_;
                return;
            }
            if (c == '.') {
                if (dot()) return invalid();
                return;
            }
            if (wordChar) return invalid();
            return;
        case nsOctal:
            if (digit) {
                // An 8 or 9 rules out octal, so "0179" must still become a float, as "0179.5"
                // does, or end as an error.
                if (c >= '8') {
                    state = nsFloatNeeded;
                    tokenId_ = tkFloat;
                }
                break;
            }
            if (c == 'L' || c == 'l') {
                ++run_;
                return;
            }
            if (c == 'E' || c == 'e') {
                if (exponent()) break;
                return;
            }
            if (c == 'J' || c == 'j') return imaginary();
            if (c == '.') {
                if (dot()) break;
                return;
            }
            if (wordChar) return invalid();
            return;
        // Neither a second exponent nor a fraction may follow: "1e5.2" becomes one error token.
        case nsExponent:
            if (digit) break;
            if (c == 'J' || c == 'j') return imaginary();
            if (c == '.') {
                if (dot()) return invalid();
                return;
            }
            if (wordChar) return invalid();
            return;
        }
        ++run_;
    }
}

} // namespace quillet
