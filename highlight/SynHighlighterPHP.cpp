// The PHP scanner: a 256-entry table of token routines plus the continuation of comments, strings
// and the variable expansions inside double-quoted strings.
#include "highlight/SynHighlighterPHP.h"

#include <algorithm>
#include <span>
#include <vector>

namespace quillet {

namespace {

// IsKeyword indexes its table by each word's key unchecked, so a word added here must have a key
// of at most kKeywordKeyLimit. highlight_string sits right on it: 88 for "highlight", 31 for "_"
// and 87 for "string" make 206. Case is free, since keys and comparisons both ignore it.
constexpr std::string_view kKeywords =
    "__FILE__ __LINE__ and array break case cfunction class const continue default die do "
    "double echo else elseif empty endfor endif endswitch endwhile eval exit extends false "
    "float for function global highlight_file highlight_string if include int integer isset "
    "list new object old_function or print real require return show_source static string switch "
    "true unset var while xor";

// Keywords, type names and magic constants of the later versions that the list above lacks, in
// lower case. They stay names after "->", "?->" and "::", where any word may name a member;
// "enum" counts only where a name follows it.
constexpr std::string_view kAddedKeywords[] = {
    "__class__", "__dir__",    "__function__", "__method__", "__namespace__", "__trait__",
    "abstract",  "as",         "bool",         "callable",   "catch",         "clone",
    "declare",   "enddeclare", "endforeach",   "enum",       "final",         "finally",
    "fn",        "foreach",    "goto",         "implements", "include_once",  "instanceof",
    "insteadof", "interface",  "iterable",     "match",      "mixed",         "namespace",
    "null",      "private",    "protected",    "public",     "readonly",      "require_once",
    "throw",     "trait",      "try",          "use",        "void",          "yield",
};

// Sums of letter values above this are never keywords.
constexpr int kKeywordKeyLimit = 206;

constexpr bool IsIdentChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Loose on purpose of speed of scanning, not of syntax: the letters A to F, "x", "L", "." and "-"
// all count, so 0x1F and 1e-5 each stay one token.
constexpr bool IsNumberChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == '-' ||
           c == '.' || c == 'L' || c == 'X' || c == 'l' || c == 'x';
}

constexpr bool IsUnknownChar(unsigned char c) {
    return c == '\\' || c == '`' || c >= 127;
}

constexpr unsigned char LowerCase(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Letters count 1 to 26 whatever their case, '_' 31, digits 0.
int KeywordKey(std::string_view word, int limit = kKeywordKeyLimit) {
    // The sum stops as soon as it passes the limit and limit + 1 stands for "too large", so a very
    // long word can't overflow the key. Callers must test the result against the same limit before
    // they index with it. For example "if" gives 9 + 6 = 15, as does "IF".
    int key = 0;
    for (unsigned char c : word) {
        const unsigned char lower = LowerCase(c);
        key += lower >= 'a' && lower <= 'z' ? lower - 'a' + 1 : c == '_' ? 31 : 0;
        if (key > limit) return limit + 1;
    }
    return key;
}

// The sizes are compared first because this form of std::equal reads as many bytes from b as a
// has. Only ASCII letters fold; other bytes must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerCase(static_cast<unsigned char>(x)) ==
                      LowerCase(static_cast<unsigned char>(y));
           });
}

bool IsKeyword(std::string_view word) {
    // Built once, on the first call. Different words can share a key, so a bucket is a list and
    // the final comparison decides.
    static const auto buckets = [] {
        std::vector<std::vector<std::string_view>> table(kKeywordKeyLimit + 1);
        for (std::string_view keyword : SplitWords(kKeywords))
            table[std::size_t(KeywordKey(keyword))].push_back(keyword);
        return table;
    }();
    const int key = KeywordKey(word);
    // A key over the limit is 207, one past the last bucket, so this test has to come before the
    // lookup.
    if (key > kKeywordKeyLimit) return false;
    for (std::string_view keyword : buckets[std::size_t(key)])
        if (SameIgnoringCase(keyword, word)) return true;
    return false;
}

// The later words by the same kind of key (with room for __FUNCTION__), after the list above.
constexpr int kAddedKeyLimit = 255;

// Works like IsKeyword but needs the higher limit: "__FUNCTION__" sums to 4 * 31 for the
// underscores plus 102 for the letters, 226, which is over 206. A match here is not yet a keyword;
// IdentProc also asks AddedKeywordAt about the place.
bool IsAddedKeyword(std::string_view word) {
    static const auto buckets = [] {
        std::vector<std::vector<std::string_view>> table(kAddedKeyLimit + 1);
        for (std::string_view keyword : kAddedKeywords)
            table[std::size_t(KeywordKey(keyword, kAddedKeyLimit))].push_back(keyword);
        return table;
    }();
    const int key = KeywordKey(word, kAddedKeyLimit);
    if (key > kAddedKeyLimit) return false;
    for (std::string_view keyword : buckets[std::size_t(key)])
        if (SameIgnoringCase(keyword, word)) return true;
    return false;
}

// The operators a symbol may be, longest first; empty for the one-character symbols.
std::span<const TSynOperator> SymbolForms(char first) {
    // These tables are static because the returned span only refers to them and must stay valid
    // after the call. A new operator goes before any shorter form that is its prefix, as "<<="
    // stands before "<<".
    static constexpr TSynOperator bang[] = {{"!="}};
    static constexpr TSynOperator star[] = {{"*="}};
    static constexpr TSynOperator percent[] = {{"%="}};
    static constexpr TSynOperator caret[] = {{"^="}};
    static constexpr TSynOperator amp[] = {{"&&"}, {"&="}};
    static constexpr TSynOperator plus[] = {{"++"}, {"+="}};
    static constexpr TSynOperator minus[] = {{"--"}, {"-="}, {"->"}};
    static constexpr TSynOperator less[] = {{"<<="}, {"<<"}, {"<="}};
    static constexpr TSynOperator equal[] = {{"=="}, {"=>"}};
    static constexpr TSynOperator greater[] = {{">="}, {">>"}};
    static constexpr TSynOperator bar[] = {{"||"}, {"|="}};
    switch (first) {
    case '!':
        return bang;
    case '*':
        return star;
    case '%':
        return percent;
    case '^':
        return caret;
    case '&':
        return amp;
    case '+':
        return plus;
    case '-':
        return minus;
    case '<':
        return less;
    case '=':
        return equal;
    case '>':
        return greater;
    case '|':
        return bar;
    default:
        return {};
    }
}

} // namespace

// Virtual calls made while this body runs reach this class's own overrides, which they could not
// do from the base constructor. The scanner table must be filled before the first NextToken, and
// the closing ClearRange leaves the highlighter in the plain code state.
TSynPHPSyn::TSynPHPSyn()
    : TSynScannerOf<TSynCustomFoldHighlighter>(std::make_unique<TSynCustomHighlighterRange>(),
                                               typeid(TSynPHPSyn)) {
    commentAttri_ = AddAttribute("Comment");
    commentAttri_->SetStyle(fsItalic);
    identifierAttri_ = AddAttribute("Identifier");
    invalidSymbolAttri_ = AddAttribute("Invalid symbol");
    keyAttri_ = AddAttribute("Reserved word");
    keyAttri_->SetStyle(fsBold);
    numberAttri_ = AddAttribute("Number");
    spaceAttri_ = AddAttribute("Space");
    stringAttri_ = AddAttribute("String");
    symbolAttri_ = AddAttribute("Symbol");
    variableAttri_ = AddAttribute("Variable");
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_, symbolAttri_});
    CreateBlockConfigs();
    InitProcTable();
    SetBuiltInFilter("PHP Files (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc");
    ClearRange();
}

// Switches folding on for both block types from the start. OpenBlock asks this flag each time, so
// a type that is disabled later pushes no blocks.
std::unique_ptr<TSynCustomFoldConfig> TSynPHPSyn::NewBlockConfig(int index) {
    auto config = TSynScannerOf<TSynCustomFoldHighlighter>::NewBlockConfig(index);
    config->SetEnabled(true);
    return config;
}

std::string TSynPHPSyn::ExampleText() const {
    return "// Syntax highlighting\r\n"
           "function printNumber()\r\n"
           "{\r\n"
           "  $number = 1234;\r\n"
           "  print \"The number is $number\";\r\n"
           "  for ($i = 0; $i <= $number; $i++)\r\n"
           "  {\r\n"
           "    $x++;\r\n"
           "    $x--;\r\n"
           "    $x += 1.0;\r\n"
           "  }\r\n"
           "  $number += @; // illegal character\r\n"
           "}";
}

// Wider than IsIdentChar, the test the scanner itself uses: bytes from 128 up belong to a word
// here, while the scanner gives them to UnknownProc.
TSynCharSet TSynPHPSyn::IdentifierCharSet() const {
    return MakeCharSet("_", '0', '9') | MakeCharSet({}, 'A', 'Z') | MakeCharSet({}, 'a', 'z') |
           MakeCharSet({}, 128, 255);
}

// Answers from the first list alone. The added words depend on where they stand in a line, and a
// bare word does not show that.
bool TSynPHPSyn::IsReservedWord(std::string_view word) const {
    return IsKeyword(word);
}

// The order of the tests matters where the sets overlap: IsIdentChar accepts digits too, so the
// digit test stands before it, or numbers would be scanned as identifiers. A byte that no test
// claims keeps SymbolProc.
void TSynPHPSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &TSynPHPSyn::SymbolProc;
        if (c == 0)
            proc = &TSynPHPSyn::NullProc;
        else if (ch == '\r' || ch == '\n')
            proc = &TSynPHPSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynPHPSyn::SpaceProc;
        else if (ch >= '0' && ch <= '9')
            proc = &TSynPHPSyn::NumberProc;
        else if (IsIdentChar(ch))
            proc = &TSynPHPSyn::IdentProc;
        else if (IsUnknownChar(ch))
            proc = &TSynPHPSyn::UnknownProc;
        else {
            switch (ch) {
            case '#':
                proc = &TSynPHPSyn::HashCommentProc;
                break;
            case '/':
                proc = &TSynPHPSyn::SlashProc;
                break;
            case '\'':
                proc = &TSynPHPSyn::SingleQuoteProc;
                break;
            case '"':
                proc = &TSynPHPSyn::DoubleQuoteProc;
                break;
            case '$':
                proc = &TSynPHPSyn::VariableProc;
                break;
            case '@':
                proc = &TSynPHPSyn::InvalidSymbolProc;
                break;
            default:
                break;
            }
        }
        procTable_[std::size_t(c)] = proc;
    }
}

// Counts the backslashes directly before the byte. One or three escape it; two are an escaped
// backslash and leave a following quote free to close the string. The count stops at the line
// start, so a backslash on the line before has no effect.
bool TSynPHPSyn::IsEscaped(int index) const {
    int backslashes = 0;
    for (int i = index - 1; i >= 0 && line_[i] == '\\'; --i)
        ++backslashes;
    return backslashes % 2 == 1;
}

bool TSynPHPSyn::AtStopOrNul() const {
    const char c = At(run_);
    return c == '\0' || c == '\n' || c == '\r';
}

// ---- token protocol

void TSynPHPSyn::RestoreRange(TSynRangeValue value) {
    // The base class loads the working range first, as the state is read from it. A number above
    // rsVarExpansion names no state here and falls back to plain code.
    TSynScannerOf<TSynCustomFoldHighlighter>::RestoreRange(value);
    const std::uint32_t state = WorkingRange().RangeState();
    range_ = state <= std::uint32_t(rsVarExpansion) ? TRangeState(state) : rsUnKnown;
}

void TSynPHPSyn::ClearRange() {
    TSynScannerOf<TSynCustomFoldHighlighter>::ClearRange();
    range_ = rsUnKnown;
}

// Follows the steps of a real line end: clear the blocks, set the state, then let EndLine store it
// and open a comment block if needed. The lowest depth is set last, so it counts a comment block
// that EndLine has just opened.
TSynRangeValue TSynPHPSyn::RangeValueOf(TRangeState state) {
    ClearRange();
    range_ = state;
    EndLine();
    MutableRange().SetLowestDepth(WorkingRange().StackDepth());
    return CurrentRange();
}

// ---- folds

void TSynPHPSyn::EndLine() {
    // The state reaches the stored range here and nowhere else during a scan, so a line must be
    // scanned to its end before its range is taken.
    MutableRange().SetRangeState(std::uint32_t(range_));
    // Only a comment still open at the line end spans lines; it is the innermost block, as
    // nothing opens inside a comment.
    if (range_ == rsComment && TopBlockType() != pbComment) OpenBlock(pbComment);
}

// Block types count from 1 and configurations from 0. When the type is disabled nothing is pushed,
// which is why the closing code looks at TopBlockType before it pops.
void TSynPHPSyn::OpenBlock(TSynBlockType type) {
    const TSynCustomFoldConfig* config = BlockConfig(int(type) - 1);
    if (config && config->Enabled()) PushFoldBlock(type, true);
}

TSynHighlighterAttributes* TSynPHPSyn::TokenAttribute() const {
    // Unknown bytes are drawn as identifiers. The null token has no attribute, so callers must
    // expect a null pointer.
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkIdentifier:
    case tkUnknown:
        return identifierAttri_;
    case tkInvalidSymbol:
        return invalidSymbolAttri_;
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
    case tkVariable:
        return variableAttri_;
    default:
        return nullptr;
    }
}

void TSynPHPSyn::NextToken() {
    // The token start is recorded before any routine moves run_; AtLineEnd and StringBody both
    // rely on it. A string, comment or expansion in progress takes over from the table, because a
    // byte inside it has no meaning of its own as code.
    tokenPos_ = run_;
    switch (range_) {
    case rsString39:
    case rsString34:
        ContinueString();
        break;
    case rsComment:
        ContinueComment();
        break;
    case rsVarExpansion:
        VarExpansion();
        break;
    default:
        (this->*procTable_[static_cast<unsigned char>(At(run_))])();
        break;
    }
    // Runs after the token is made, since AtLineEnd judges by the token just produced. A NUL byte
    // within the line does not trigger it.
    if (AtLineEnd()) EndLine();
}

// ---- routines of the table

void TSynPHPSyn::NullProc() {
    // At the line end run_ stays put, so a further call gives the same null token. On a NUL inside
    // the line it moves one byte, and the token's start is then still below lineLength_, which
    // keeps AtLineEnd false.
    tokenId_ = tkNull;
    if (run_ < lineLength_) ++run_;
}

void TSynPHPSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynPHPSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynPHPSyn::StopTokenProc() {
    if (At(run_) == '\0')
        NullProc();
    else
        LineBreakProc();
}

void TSynPHPSyn::LineCommentBody() {
    while (!AtStopOrNul())
        ++run_;
}

void TSynPHPSyn::HashCommentProc() {
    tokenId_ = tkComment;
    ++run_;
    LineCommentBody();
}

void TSynPHPSyn::SlashProc() {
    switch (At(run_ + 1)) {
    case '*':
        tokenId_ = tkComment;
        range_ = rsComment;
        run_ += 2;
        BlockCommentBody();
        break;
    case '/':
        tokenId_ = tkComment;
        run_ += 2;
        LineCommentBody();
        break;
    case '=':
        tokenId_ = tkSymbol;
        run_ += 2;
        break;
    default:
        tokenId_ = tkSymbol;
        ++run_;
        break;
    }
}

void TSynPHPSyn::SingleQuoteProc() {
    // Set before the call because StringBody picks its closing quote from range_.
    range_ = rsString39;
    tokenId_ = tkString;
    ++run_;
    StringBody();
}

void TSynPHPSyn::DoubleQuoteProc() {
    range_ = rsString34;
    tokenId_ = tkString;
    ++run_;
    StringBody();
}

// Takes the name alone. In plain code "$a->b" becomes a variable, a symbol and an identifier,
// whereas VarExpansion keeps the same text in one token inside a string.
void TSynPHPSyn::VariableProc() {
    tokenId_ = tkVariable;
    SkipRun(IsIdentChar);
}

void TSynPHPSyn::IdentProc() {
    const int start = run_;
    SkipRun(IsIdentChar);
    const std::string_view word(line_ + start, std::size_t(run_ - start));
    // The first list wins wherever the word stands; only a word from the second list has its
    // surroundings checked.
    tokenId_ = IsKeyword(word) ? tkKey : tkIdentifier;
    if (tokenId_ == tkIdentifier && IsAddedKeyword(word) && AddedKeywordAt(word, start))
        tokenId_ = tkKey;
}

// Looks back over blanks for "->" or "::", which make the word a member name; "?->" is covered as
// it ends in "->". Only the current line is searched, so an operator at the end of the line before
// has no influence.
bool TSynPHPSyn::AddedKeywordAt(std::string_view word, int start) const {
    int i = start;
    while (i > 0 && (line_[i - 1] == ' ' || line_[i - 1] == '\t'))
        --i;
    if (i >= 2 && ((line_[i - 2] == '-' && line_[i - 1] == '>') ||
                   (line_[i - 2] == ':' && line_[i - 1] == ':')))
        return false;
    if (!SameIgnoringCase(word, "enum")) return true;
    // run_ is already past the word here, as IdentProc has scanned it. "enum Suit" counts as a
    // keyword, while "enum(", "enum =" and an "enum" that ends the line do not.
    int j = run_;
    if (j >= lineLength_ || (line_[j] != ' ' && line_[j] != '\t')) return false;
    while (j < lineLength_ && (line_[j] == ' ' || line_[j] == '\t'))
        ++j;
    const auto c = At(j);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

void TSynPHPSyn::NumberProc() {
    tokenId_ = tkNumber;
    ++run_;
    while (run_ < lineLength_ && IsNumberChar(static_cast<unsigned char>(line_[run_]))) {
        // Two dots end the number, so "1..5" gives 1 and leaves both dots, while "1.5" passes as a
        // whole.
        if (line_[run_] == '.' && At(run_ + 1) == '.') break;
        ++run_;
    }
}

void TSynPHPSyn::InvalidSymbolProc() {
    tokenId_ = tkInvalidSymbol;
    ++run_;
}

void TSynPHPSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    // The block is changed while run_ still points at the brace. A closing brace pops only when a
    // brace block is on top, so a surplus one leaves the stack alone.
    if (line_[run_] == '{')
        OpenBlock(pbBrace);
    else if (line_[run_] == '}' && TopBlockType() == pbBrace)
        PopFoldBlock(true);
    if (!SkipOperator(SymbolForms(line_[run_]))) ++run_;
}

void TSynPHPSyn::UnknownProc() {
    tokenId_ = tkUnknown;
    SkipRun(IsUnknownChar);
}

// ---- comments and strings that may run over several lines

void TSynPHPSyn::BlockCommentBody() {
    while (!AtStopOrNul()) {
        if (line_[run_] == '*' && At(run_ + 1) == '/') {
            run_ += 2;
            range_ = rsUnKnown;
            // The block exists only if the comment came over from an earlier line, because EndLine
            // is what opens it. A comment that ends on its first line has nothing to pop.
            if (TopBlockType() == pbComment) PopFoldBlock(true);
            return;
        }
        ++run_;
    }
}

// A stop byte becomes its own token while range_ stays rsComment, so the comment resumes after a
// NUL in the line and on the next line.
void TSynPHPSyn::ContinueComment() {
    if (AtStopOrNul()) {
        StopTokenProc();
        return;
    }
    tokenId_ = tkComment;
    BlockCommentBody();
}

void TSynPHPSyn::ContinueString() {
    // A stop byte before any string byte is a token of its own; the string runs on after it.
    if (AtStopOrNul()) {
        StopTokenProc();
        return;
    }
    tokenId_ = tkString;
    StringBody();
}

// Scans up to the closing quote, a stop byte or, in double quotes, a variable. Without a closing
// quote range_ is kept, and the string continues on the next line.
void TSynPHPSyn::StringBody() {
    const char quote = range_ == rsString39 ? '\'' : '"';
    bool closed = false;
    while (!AtStopOrNul()) {
        const char c = line_[run_];
        if (c == quote && !IsEscaped(run_)) {
            closed = true;
            break;
        }
        if (quote == '"' && c == '$' &&
            (At(run_ + 1) == '{' || IsIdentChar(static_cast<unsigned char>(At(run_ + 1))))) {
            // "{$name}" expands from its brace.
            if (run_ >= 2 && run_ > tokenPos_ && line_[run_ - 1] == '{') --run_;
            // Asked after the step back, so it concerns the brace if there is one and the dollar
            // sign otherwise.
            if (!IsEscaped(run_)) {
                range_ = rsVarExpansion;
                return; // may leave an empty token: the expansion follows at once
            }
            // Returns to the dollar sign, so that the step below passes it. Without this an
            // escaped "{$" would loop for ever: the scan would reach the dollar sign, step back to
            // the brace and begin again.
            if (line_[run_] == '{') ++run_;
        }
        ++run_;
    }
    if (closed) range_ = rsUnKnown;
    // The closing quote, or the line-break byte the string ran out at; never a NUL.
    if (run_ < lineLength_ && line_[run_] != '\0') ++run_;
}

void TSynPHPSyn::VarExpansion() {
    tokenId_ = tkVariable;
    // Set at the start so that every return below leads back into the string.
    range_ = rsString34;
    if (run_ >= lineLength_) {
        // Only a restored state can start here; nothing is left to expand.
        StopTokenProc();
        return;
    }
    bool braced = false;
    if (line_[run_] == '{') {
        run_ = std::min(run_ + 2, lineLength_); // "{$"
        braced = true;
    } else {
        ++run_; // "$"
        if (At(run_) == '{') {
            ++run_;
            braced = true;
        }
    }
    if (braced) {
        // Counts inner braces so that the right one ends the expansion. In "{$a{0}}" the depth
        // goes 1, 2, 1, 0 and the token ends after the last brace. If none closes it, the token
        // runs to a NUL or the line end.
        int depth = 1;
        while (run_ < lineLength_ && line_[run_] != '\0') {
            const char c = line_[run_++];
            if (c == '}' && --depth == 0) return;
            if (c == '{') ++depth;
        }
        return;
    }
    while (IsIdentChar(static_cast<unsigned char>(At(run_))))
        ++run_;
    // Subscripts and member accesses that still belong to the variable: $a[0], $a['k'], $a->b.
    int p = run_;
    // p looks ahead while run_ moves only over complete parts. "$a[0]" is taken to its bracket,
    // but for "$a[0" or "$a->" followed by a space run_ stays after the name, and the rest is
    // string text again.
    int openBrackets = 0;
    for (;;) {
        const char c = At(p);
        if (c == '\0') break;
        if (c == '[' && At(p + 1) == '\'') {
            int q = p + 2;
            while (q < lineLength_ && line_[q] != '\'' && line_[q] != '\0')
                ++q;
            // A quoted key needs both its closing quote and the bracket right behind it, or the
            // variable ends before the "[". For "$a['k']" q stops at the second quote, and p lands
            // two bytes further on, past the bracket.
            if (At(q) != '\'' || At(q + 1) != ']') break;
            p = q + 2;
            run_ = p;
        } else if (c == '[') {
            ++openBrackets;
            ++p;
        } else if (c == '-' && At(p + 1) == '>') {
            p += 2;
        } else {
            break;
        }
        if (!IsIdentChar(static_cast<unsigned char>(At(p)))) break;
        while (IsIdentChar(static_cast<unsigned char>(At(p))))
            ++p;
        // Brackets opened one inside another close here together; run_ moves on only once all are
        // closed.
        while (openBrackets > 0 && At(p) == ']') {
            --openBrackets;
            ++p;
        }
        if (openBrackets == 0) run_ = p;
    }
}

} // namespace quillet
