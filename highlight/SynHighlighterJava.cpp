// The Java scanner: a 256-entry table of token routines plus the continuation of block and
// documentation comments that run on from the previous line.
#include "highlight/SynHighlighterJava.h"

#include "platform/utf8.h"

#include <algorithm>
#include <span>
#include <vector>

namespace quillet {

namespace {

// Splits Java text into tokens, one per NextToken call. The byte at run_ picks a routine from
// procTable_, which sets tokenId_ and moves run_ past the token; operators also set extTokenId_.
// Words are looked up in hash buckets built on first use, operators in short lists chosen by first
// character. An open block or documentation comment is held in range_, which NextToken checks
// before the table, so the comment goes on in the next line once the range is restored there. The
// limit here is the largest keyword hash, that of "synchronized".
constexpr int kKeywordHashLimit = 172;

// A word added here must hash to kKeywordHashLimit or less; otherwise the limit has to grow with
// it, or building the table would index past the last bucket.
constexpr std::string_view kKeywords =
    "if do case char catch for break else new int final false package long void byte class "
    "float this goto while null double try true public boolean default const native static "
    "super short finally switch assert throw interface abstract import extends private return "
    "volatile continue throws protected instanceof strictfp transient implements synchronized";

// Words that became reserved later: "enum" always; the others only where a name follows them
// (ContextualKeywordAt), since they remain legal names of variables and methods.
constexpr std::string_view kAddedKeyword = "enum";
constexpr std::string_view kContextualKeywords[] = {"permits", "record", "sealed", "var", "yield"};

// Weighs 'a' to 'z' as 2 to 27, 'A' to 'Z' as 1 to 26 and bytes from 128 up as 33 to 160. Digits,
// '_' and '$' add nothing, so "int1" hashes like "int" and only the comparison of the bytes tells
// them apart.
constexpr int CharHash(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 64;
    if (c >= 'a' && c <= 'z') return c - 95;
    if (c >= 128) return c - 95;
    return 0;
}

// Counting bytes from 128 up keeps a multi-byte UTF-8 letter inside one token. IdentifierCharSet
// names the same bytes and has to change along with this test.
constexpr bool IsIdentChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           c == '$' || c >= 128;
}

// Starts an identifier; the backslash (unicode escapes) and the backquote start one but do not
// continue it.
constexpr bool IsIdentStart(unsigned char c) {
    return c == '\\' || c == '`' || (IsIdentChar(c) && !(c >= '0' && c <= '9'));
}

// The ranges up to 'F' and 'f' cover hexadecimal digits, the exponent letter and the suffixes for
// float and double. Accepting '-' keeps "1e-5" in one token.
constexpr bool IsNumberChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == '-' ||
           c == '.' || c == 'L' || c == 'X' || c == 'l' || c == 'x';
}

// Keywords by hash; a word is a keyword when a bucket holds it byte for byte.
const std::vector<std::string_view>& KeywordBucket(int hash) {
    // Built on the first lookup and shared by all instances; C++ runs the initialiser of a local
    // static once, even when threads meet here.
    static const auto table = [] {
        // The extra slot makes the limit itself a valid index.
        std::vector<std::vector<std::string_view>> buckets(kKeywordHashLimit + 1);
        for (std::string_view word : SplitWords(kKeywords))
            buckets[std::size_t(TSynJavaSyn::KeywordHash(word))].push_back(word);
        return buckets;
    }();
    // The index is not checked here; IsKeyword turns away larger hashes before it calls.
    return table[std::size_t(hash)];
}

bool IsKeyword(std::string_view word, int hash) {
    if (hash > kKeywordHashLimit) return false;
    // Words can share a bucket: "for" is 7 + 16 + 19 = 42 and "break" is 3 + 19 + 6 + 2 + 12 = 42.
    // Each candidate is therefore compared in full.
    for (std::string_view keyword : KeywordBucket(hash))
        if (keyword == word) return true;
    return false;
}

// The operators starting with `first`, in the order they are tried.
std::span<const TSynOperator> OperatorsFor(char first) {
    using J = TSynJavaSyn;
    // A longer operator must stand before a shorter one that it begins with: were "<" first in its
    // list, "<<=" would come out as three tokens. The arrays are static because the returned span
    // only points at them.
    static constexpr TSynOperator bang[] = {{"!=", J::xtkNotEqual}, {"!", J::xtkLogComplement}};
    static constexpr TSynOperator percent[] = {{"%=", J::xtkRemainderAssign},
                                               {"%", J::xtkRemainder}};
    static constexpr TSynOperator amp[] = {
        {"&&", J::xtkCondAnd}, {"&=", J::xtkAndAssign}, {"&", J::xtkAnd}};
    static constexpr TSynOperator roundOpen[] = {{"(", J::xtkRoundOpen}};
    static constexpr TSynOperator roundClose[] = {{")", J::xtkRoundClose}};
    static constexpr TSynOperator star[] = {{"*=", J::xtkMultiplyAssign}, {"*", J::xtkMultiply}};
    static constexpr TSynOperator plus[] = {
        {"++", J::xtkIncrement}, {"+=", J::xtkAddAssign}, {"+", J::xtkAdd}};
    static constexpr TSynOperator comma[] = {{",", J::xtkComma}};
    static constexpr TSynOperator minus[] = {
        {"--", J::xtkDecrement}, {"-=", J::xtkSubtractAssign}, {"-", J::xtkSubtract}};
    static constexpr TSynOperator colon[] = {{":", J::xtkColon}};
    static constexpr TSynOperator semicolon[] = {{";", J::xtkSemiColon}};
    static constexpr TSynOperator less[] = {{"<<=", J::xtkShiftLeftAssign},
                                            {"<<", J::xtkShiftLeft},
                                            {"<=", J::xtkLessThanEqual},
                                            {"<", J::xtkLessThan}};
    static constexpr TSynOperator equal[] = {{"==", J::xtkLogEqual}, {"=", J::xtkAssign}};
    // ">=" may lead because no other entry begins with it. ">>=" has to precede ">>", and ">>>="
    // has to precede both ">>>" and ">>".
    static constexpr TSynOperator greater[] = {{">=", J::xtkGreaterThanEqual},
                                               {">>=", J::xtkShiftRightAssign},
                                               {">>>=", J::xtkUnsignShiftRightAssign},
                                               {">>>", J::xtkUnsignShiftRight},
                                               {">>", J::xtkShiftRight},
                                               {">", J::xtkGreaterThan}};
    static constexpr TSynOperator question[] = {{"?", J::xtkQuestion}};
    static constexpr TSynOperator squareOpen[] = {{"[", J::xtkSquareOpen}};
    static constexpr TSynOperator squareClose[] = {{"]", J::xtkSquareClose}};
    static constexpr TSynOperator caret[] = {{"^=", J::xtkXorAssign}, {"^", J::xtkXor}};
    static constexpr TSynOperator braceOpen[] = {{"{", J::xtkBraceOpen}};
    static constexpr TSynOperator braceClose[] = {{"}", J::xtkBraceClose}};
    static constexpr TSynOperator bar[] = {
        {"|=", J::xtkIncOrAssign}, {"||", J::xtkCondOr}, {"|", J::xtkIncOr}};
    static constexpr TSynOperator tilde[] = {{"~", J::xtkBitComplement}};
    switch (first) {
    case '!':
        return bang;
    case '%':
        return percent;
    case '&':
        return amp;
    case '(':
        return roundOpen;
    case ')':
        return roundClose;
    case '*':
        return star;
    case '+':
        return plus;
    case ',':
        return comma;
    case '-':
        return minus;
    case ':':
        return colon;
    case ';':
        return semicolon;
    case '<':
        return less;
    case '=':
        return equal;
    case '>':
        return greater;
    case '?':
        return question;
    case '[':
        return squareOpen;
    case ']':
        return squareClose;
    case '^':
        return caret;
    case '{':
        return braceOpen;
    case '}':
        return braceClose;
    case '|':
        return bar;
    case '~':
        return tilde;
    default:
        // '.' and '/' have no list, as PointProc and SlashProc deal with them. With an empty span
        // SymbolProc reports the byte as tkUnknown.
        return {};
    }
}

} // namespace

TSynJavaSyn::TSynJavaSyn()
    : TSynScannerOf<TSynCustomFoldHighlighter>(std::make_unique<TSynCustomHighlighterRange>(),
                                               typeid(TSynJavaSyn)) {
    commentAttri_ = AddAttribute("Comment");
    commentAttri_->SetStyle(fsItalic);
    documentAttri_ = AddAttribute("Documentation");
    documentAttri_->SetStyle(fsItalic);
    identifierAttri_ = AddAttribute("Identifier");
    invalidAttri_ = AddAttribute("Invalid symbol");
    keyAttri_ = AddAttribute("Reserved word");
    keyAttri_->SetStyle(fsBold);
    numberAttri_ = AddAttribute("Number");
    spaceAttri_ = AddAttribute("Space");
    spaceAttri_->SetForeground(clWindow);
    stringAttri_ = AddAttribute("String");
    symbolAttri_ = AddAttribute("Symbol");
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_, symbolAttri_});
    CreateBlockConfigs();
    InitProcTable();
    SetBuiltInFilter("Java Files (*.java)|*.java");
    ClearRange();
}

std::unique_ptr<TSynCustomFoldConfig> TSynJavaSyn::NewBlockConfig(int index) {
    auto config = TSynScannerOf<TSynCustomFoldHighlighter>::NewBlockConfig(index);
    config->SetEnabled(true);
    return config;
}

std::string TSynJavaSyn::ExampleText() const {
    return "/* Java syntax highlighting */\r\n"
           "import java.util.*;\r\n"
           "\r\n"
           "/** Example class */\r\n"
           "public class Sample {\r\n"
           "  public static void main(String[] args) {\r\n"
           "    int i = 0;\r\n"
           "    for (i = 0; i < 10; i++)\r\n"
           "      System.out.println(\"Hello world\" + i);\r\n"
           "  }\r\n"
           "}";
}

TSynCharSet TSynJavaSyn::IdentifierCharSet() const {
    return MakeCharSet("$_", '0', '9') | MakeCharSet({}, 'A', 'Z') | MakeCharSet({}, 'a', 'z') |
           MakeCharSet({}, 128, 255);
}

// Adds up the letter weights, so "do" is 5 + 16 = 21. A sum above 172 returns 173 at once, which
// IsKeyword refuses without touching the table.
int TSynJavaSyn::KeywordHash(std::string_view word) {
    int hash = 0;
    for (unsigned char c : word) {
        hash += CharHash(c);
        // Anything past the table is an identifier; stop before a long word could overflow.
        if (hash > kKeywordHashLimit) return kKeywordHashLimit + 1;
    }
    return hash;
}

bool TSynJavaSyn::IsReservedWord(std::string_view word) const {
    // Letter case counts, so "If" is not reserved. An empty word hashes to 0, and that bucket
    // holds no keyword.
    return IsKeyword(word, KeywordHash(word));
}

void TSynJavaSyn::InitProcTable() {
    // The counter is an int because an unsigned char never reaches 256 and the loop would not end.
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        // The default for bytes that no test below claims, which is how most operators get their
        // routine.
        TProc proc = &TSynJavaSyn::SymbolProc;
        if (c == 0)
            proc = &TSynJavaSyn::NullProc;
        else if (IsLineBreak(ch))
            proc = &TSynJavaSyn::LineBreakCharProc;
        else if (IsBlank(ch))
            proc = &TSynJavaSyn::SpaceProc;
        else if (ch >= '0' && ch <= '9')
            proc = &TSynJavaSyn::NumberProc;
        else if (IsIdentStart(ch))
            proc = &TSynJavaSyn::IdentProc;
        else if (ch == 127)
            proc = &TSynJavaSyn::UnknownProc;
        else {
            // '/' and '.' are kept from SymbolProc because the byte after them decides between an
            // operator and a comment or number.
            switch (ch) {
            case '"':
                proc = &TSynJavaSyn::StringProc;
                break;
            case '\'':
                proc = &TSynJavaSyn::CharLiteralProc;
                break;
            case '/':
                proc = &TSynJavaSyn::SlashProc;
                break;
            case '#':
            case '@':
                proc = &TSynJavaSyn::InvalidProc;
                break;
            case '.':
                proc = &TSynJavaSyn::PointProc;
                break;
            default:
                break;
            }
        }
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- token protocol

void TSynJavaSyn::RestoreRange(TSynRangeValue value) {
    TSynScannerOf<TSynCustomFoldHighlighter>::RestoreRange(value);
    const std::uint32_t state = WorkingRange().RangeState();
    range_ = state <= std::uint32_t(rsUnknown) ? TRangeState(state) : rsUnknown;
}

void TSynJavaSyn::ClearRange() {
    TSynScannerOf<TSynCustomFoldHighlighter>::ClearRange();
    range_ = rsUnknown;
}

TSynRangeValue TSynJavaSyn::RangeValueOf(TRangeState state) {
    ClearRange();
    range_ = state;
    EndLine();
    MutableRange().SetLowestDepth(WorkingRange().StackDepth());
    return CurrentRange();
}

// ---- folds

void TSynJavaSyn::EndLine() {
    MutableRange().SetRangeState(std::uint32_t(range_));
    // Only a comment still open at the line end spans lines; it is the innermost block, as
    // nothing opens inside a comment.
    if ((range_ == rsComment || range_ == rsDocument) && TopBlockType() != jbComment)
        OpenBlock(jbComment);
}

void TSynJavaSyn::OpenBlock(TSynBlockType type) {
    const TSynCustomFoldConfig* config = BlockConfig(int(type) - 1);
    if (config && config->Enabled()) PushFoldBlock(type, true);
}

TSynHighlighterAttributes* TSynJavaSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkDocument:
        return documentAttri_;
    case tkIdentifier:
        return identifierAttri_;
    // Both kinds look alike; TokenKind still tells them apart.
    case tkInvalid:
    case tkUnknown:
        return invalidAttri_;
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
    // tkNull ends here, as the end of the line has no attribute.
    default:
        return nullptr;
    }
}

void TSynJavaSyn::NextToken() {
    tokenPos_ = run_;
    if (range_ == rsComment || range_ == rsDocument) {
        ContinueComment();
    } else {
        range_ = rsUnknown;
        (this->*procTable_[static_cast<unsigned char>(At(run_))])();
    }
    if (tokenId_ == tkNull) EndLine();
}

// ---- routines of the table

void TSynJavaSyn::NullProc() {
    tokenId_ = SkipInnerNul() ? tkUnknown : tkNull;
}

void TSynJavaSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

// Leaves range_ alone, which lets ContinueComment use it for a line break within an open comment.
void TSynJavaSyn::LineBreakCharProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynJavaSyn::IdentProc() {
    const int start = run_;
    // The first byte always belongs to the token, also a backslash or backquote.
    int hash = CharHash(static_cast<unsigned char>(line_[run_]));
    ++run_;
    while (run_ < lineLength_ && IsIdentChar(static_cast<unsigned char>(line_[run_]))) {
        if (hash <= kKeywordHashLimit) hash += CharHash(static_cast<unsigned char>(line_[run_]));
        ++run_;
    }
    const std::string_view word(line_ + start, std::size_t(run_ - start));
    tokenId_ = IsKeyword(word, hash) ? tkKey : tkIdentifier;
    if (tokenId_ == tkIdentifier && (word == kAddedKeyword || ContextualKeywordAt(word)))
        tokenId_ = tkKey;
}

bool TSynJavaSyn::ContextualKeywordAt(std::string_view word) const {
    if (std::find(std::begin(kContextualKeywords), std::end(kContextualKeywords), word) ==
        std::end(kContextualKeywords))
        return false;
    // A name after the word makes it the declaration's keyword ("var x", "record P(",
    // "sealed class", "permits A", "yield v"); as a name it can be followed by no other name
    // than the instanceof operator.
    int i = run_;
    if (i >= lineLength_ || (line_[i] != ' ' && line_[i] != '\t')) return false;
    while (i < lineLength_ && (line_[i] == ' ' || line_[i] == '\t'))
        ++i;
    const auto c = At(i);
    if (word == "yield" && ((c >= '0' && c <= '9') || c == '"' || c == '\'')) return true;
    if (c == '\\' || c == '`' || !IsIdentStart(c)) return false;
    int wordEnd = i;
    while (wordEnd < lineLength_ && IsIdentChar(static_cast<unsigned char>(line_[wordEnd])))
        ++wordEnd;
    return std::string_view(line_ + i, std::size_t(wordEnd - i)) != "instanceof";
}

void TSynJavaSyn::NumberBody() {
    while (run_ < lineLength_ && IsNumberChar(static_cast<unsigned char>(line_[run_]))) {
        // Two points end the number: "1..2" gives "1", then PointProc makes the first point a
        // symbol and ".2" a number.
        if (line_[run_] == '.' && At(run_ + 1) == '.') break;
        ++run_;
    }
}

// Takes the first byte unchecked, so it works for a digit from the table and for the point that
// PointProc hands over.
void TSynJavaSyn::NumberProc() {
    tokenId_ = tkNumber;
    ++run_;
    NumberBody();
}

void TSynJavaSyn::PointProc() {
    const char next = At(run_ + 1);
    if (next >= '0' && next <= '9') {
        NumberProc();
        return;
    }
    tokenId_ = tkSymbol;
    extTokenId_ = xtkPoint;
    ++run_;
}

void TSynJavaSyn::StringProc() {
    tokenId_ = tkString;
    // Three quotes open a string that the next quote closes.
    run_ += At(run_ + 1) == '"' && At(run_ + 2) == '"' ? 3 : 1;
    // An unclosed string stops before a line break or at the end of the line. It sets no range, so
    // the next line starts as code.
    while (run_ < lineLength_) {
        const char c = line_[run_];
        if (IsLineBreak(c)) return;
        if (c == '"') {
            ++run_;
            return;
        }
        // An escape takes two bytes, so an escaped quote does not close the string. A backslash in
        // the last position takes one, or run_ would pass lineLength_.
        run_ += c == '\\' && run_ + 1 < lineLength_ ? 2 : 1;
    }
}

// Works like StringProc with a single quote as the end, so '\'' is one token: the escape steps
// over the inner quote. How many characters stand between the quotes is not checked.
void TSynJavaSyn::CharLiteralProc() {
    tokenId_ = tkString;
    ++run_;
    while (run_ < lineLength_) {
        const char c = line_[run_];
        if (IsLineBreak(c)) return;
        if (c == '\'') {
            ++run_;
            return;
        }
        run_ += c == '\\' && run_ + 1 < lineLength_ ? 2 : 1;
    }
}

void TSynJavaSyn::SlashProc() {
    switch (At(run_ + 1)) {
    case '*':
        // The opener's own characters never close the comment: "/**/" stays open.
        if (At(run_ + 2) == '*') {
            tokenId_ = tkDocument;
            // Set before CommentBody, which puts range_ back to rsUnknown when it finds the end.
            // Set afterwards, a comment closed in the same line would count as open.
            range_ = rsDocument;
            run_ += 3;
        } else {
            tokenId_ = tkComment;
            range_ = rsComment;
            run_ += 2;
        }
        CommentBody();
        break;
    case '/':
        // range_ stays rsUnknown, so this comment cannot reach the next line.
        tokenId_ = tkComment;
        run_ += 2;
        SkipToLineBreak();
        break;
    case '=':
        tokenId_ = tkSymbol;
        extTokenId_ = xtkDivideAssign;
        run_ += 2;
        break;
    default:
        tokenId_ = tkSymbol;
        extTokenId_ = xtkDivide;
        ++run_;
        break;
    }
}

void TSynJavaSyn::InvalidProc() {
    // Takes a single byte: "@Test" is an invalid "@" followed by an identifier.
    tokenId_ = tkInvalid;
    ++run_;
}

void TSynJavaSyn::UnknownProc() {
    tokenId_ = tkUnknown;
    do
        ++run_;
    while (run_ < lineLength_ &&
           (line_[run_] == '\x7f' || IsUtf8Continuation(static_cast<unsigned char>(line_[run_]))));
}

void TSynJavaSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    if (const TSynOperator* op = SkipOperator(OperatorsFor(line_[run_]))) {
        extTokenId_ = TxtkTokenKind(op->kind);
        if (extTokenId_ == xtkBraceOpen)
            OpenBlock(jbBrace);
        else if (extTokenId_ == xtkBraceClose && TopBlockType() == jbBrace)
            PopFoldBlock(true);
        return;
    }
    tokenId_ = tkUnknown;
    ++run_;
}

// ---- comments that may run over several lines

void TSynJavaSyn::CommentBody() {
    while (run_ < lineLength_) {
        const char c = line_[run_];
        if (c == '*' && At(run_ + 1) == '/') {
            run_ += 2;
            range_ = rsUnknown;
            if (TopBlockType() == jbComment) PopFoldBlock(true);
            return;
        }
        if (IsLineBreak(c)) return;
        ++run_;
    }
}

void TSynJavaSyn::ContinueComment() {
    // Checked before line_[run_] is read. range_ stays set, so CurrentRange still reports the open
    // comment after the last token.
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    if (IsLineBreak(line_[run_])) {
        LineBreakCharProc();
        return;
    }
    tokenId_ = range_ == rsDocument ? tkDocument : tkComment;
    CommentBody();
}

} // namespace quillet
