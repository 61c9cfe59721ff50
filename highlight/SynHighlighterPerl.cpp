// The Perl scanner: a 256-entry table of token routines; every line starts from the same state.
#include "highlight/SynHighlighterPerl.h"

#include <span>
#include <vector>

namespace quillet {

namespace {

using T = TSynPerlSyn;

// The words of each kind, separated by blanks.
constexpr std::string_view kKeyWords =
    "abs accept alarm atan2 bind binmode bless caller chdir chmod chomp chop chown chr chroot "
    "close closedir connect cos crypt dbmclose dbmopen defined delete die do dump each else "
    "elsif endgrent endhostent endnetent endprotoent endpwent endservent eof eval exec exists "
    "exit exp fcntl fileno flock for foreach fork format formline getc getgrent getgrgid "
    "getgrnam gethostbyaddr gethostbyname gethostent getlogin getnetbyaddr getnetbyname "
    "getnetent getpeername getpgrp getppid getpriority getprotobyname getprotobynumber "
    "getprotoent getpwent getpwnam getpwuid getservbyname getservbyport getservent getsockname "
    "getsockopt glob gmtime goto grep hex if import index int ioctl join keys kill last lc "
    "lcfirst length link listen local localtime log lstat m map mkdir msgctl msgget msgrcv "
    "msgsnd my next no oct open opendir ord pack package pipe pop pos print push q qq quotemeta "
    "qw qx rand read readdir readlink recv redo ref rename require reset return reverse "
    "rewinddir rindex rmdir scalar seek seekdir select semctl semget semop send setgrent "
    "sethostent setnetent setpgrp setpriority setprotoent setpwent setservent setsockopt shift "
    "shmctl shmget shmread shmwrite shutdown sin sleep socket socketpair sort splice split "
    "sprintf sqrt srand stat study sub substr symlink syscall sysread system syswrite tell "
    "telldir tie time times tr truncate uc ucfirst umask undef unless unlink unpack unshift "
    "untie use utime values vec wait waitpid wantarray warn while write";
// Spelled-out operators get tkOperator, while operators made of punctuation come out as tkSymbol.
constexpr std::string_view kOperatorWords = "and cmp eq ge gt le lt ne not or xor";
constexpr std::string_view kPragmaWords =
    "constant diagnostics integer less locale sigtrap strict subs vars";
// The sigil is part of each entry, so $ARGV and @ARGV are two separate words and a bare ARGV
// matches neither.
constexpr std::string_view kVariableWords =
    "$ACCUMULATOR $ARG $ARGV @ARGV $BASETIME $CHILD_ERROR $DEBUGGING $EFFECTIVE_GROUP_ID "
    "$EFFECTIVE_USER_ID $EGID $ENV $ERRNO $EUID $EVAL_ERROR $EXECUTABLE_NAME $FORMAT_FORMFEED "
    "$FORMAT_LINE_BREAK_CHARACTERS $FORMAT_LINES_LEFT $FORMAT_LINES_PER_PAGE $FORMAT_NAME "
    "$FORMAT_PAGE_NUMBER $FORMAT_TOP_NAME $GID %INC @INC $INPLACE_EDIT $INPUT_LINE_NUMBER "
    "$INPUT_RECORD_SEPARATOR $LAST_PAREN_MATCH $LIST_SEPARATOR $MATCH $MULTILINE_MATCHING $NR "
    "$OFMT $ORS $OS_ERROR $OUTPUT_AUTOFLUSH $OUTPUT_FIELD_SEPARATOR $PERL_VERSION $PERLDB $PID "
    "$POSTMATCH $PREMATCH $PROCESS_ID $PROGRAM_NAME $REAL_GROUP_ID $REAL_USER_ID $RS $SIG "
    "$SUBSCRIPT_SEPARATOR $SUBSEP $SYSTEM_FD_MAX $UID $WARNING";

// Sums of the bytes of a word above this are never in the table.
constexpr int kKeywordKeyLimit = 2167;

struct TKeyword {
    // A view, not a copy: it relies on the characters living as long as the static table, which
    // the string literals above do.
    std::string_view word;
    T::TtkTokenKind kind;
};

// Keywords by the sum of their bytes.
const std::vector<std::vector<TKeyword>>& KeywordBuckets() {
    // Built on the first call and then shared by every highlighter. Words with equal sums share a
    // bucket: "my" (109 + 121) and "tr" (116 + 114) both land in bucket 230, so a lookup must
    // still compare the text.
    static const auto table = [] {
        // One bucket for each sum from 0 up to the limit, hence the + 1. The heaviest word,
        // $FORMAT_LINE_BREAK_CHARACTERS, sums to exactly 2167 and takes the last one.
        std::vector<std::vector<TKeyword>> buckets(kKeywordKeyLimit + 1);
        auto add = [&](std::string_view list, T::TtkTokenKind kind) {
            for (std::string_view word : SplitWords(list)) {
                int key = 0;
                for (unsigned char c : word)
                    key += c;
                // The index is not checked, so a heavier word added to a list needs a higher
                // kKeywordKeyLimit first.
                buckets[std::size_t(key)].push_back({word, kind});
            }
        };
        // KeywordKind returns the first match in a bucket, so a word put in two lists would take
        // the kind of the list added first.
        add(kKeyWords, T::tkKey);
        add(kOperatorWords, T::tkOperator);
        add(kPragmaWords, T::tkPragma);
        add(kVariableWords, T::tkVariable);
        return buckets;
    }();
    return table;
}

constexpr bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Characters of a word looked up in the keyword table: sigils included.
constexpr bool IsWordChar(unsigned char c) {
    // The variable names in the table start with a sigil, so a run must not stop at one or the
    // lookup would miss them.
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '$' || c == '%' || c == '@';
}

constexpr bool IsNumberChar(unsigned char c) {
    // Hexadecimal digits, the 0x prefix and underscores are covered, so 0x1F and 1_000 pass whole.
    // A '.' or '-' passes here too, but NumberOrDotProc checks the character after it before
    // taking it.
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == '-' || c == '.' ||
           c == 'X' || c == '_' || c == 'x';
}

// The second character of a two-character punctuation variable such as $_, $0 or $@.
constexpr bool IsPunctuationVariableChar(unsigned char c) {
    // The ranges take in the digits and '$' itself, so $1 and $$ count. '^' is left out because
    // WordProc has a separate branch for names such as $^W.
    return (c >= '!' && c <= '+') || (c >= '-' && c <= '@') || c == '[' || c == '\\' || c == ']' ||
           c == '_' || c == '`' || c == '|' || c == '~';
}

constexpr bool IsUnknownChar(unsigned char c) {
    // InitProcTable and UnknownProc share this test, so the byte that selects UnknownProc also
    // belongs to the run it skips. If the two differed, the scan could stay on the same byte.
    return c == '`' || c >= 127;
}

// The operators a symbol may be, longest first.
std::span<const TSynOperator> SymbolForms(char first) {
    // The arrays are static, so the returned span stays valid after the call. Order decides the
    // match: with "<=" ahead of "<=>", the latter would split into "<=" and ">".
    static constexpr TSynOperator bang[] = {{"!="}, {"!~"}, {"!"}};
    static constexpr TSynOperator amp[] = {{"&&="}, {"&&"}, {"&="}, {"&"}};
    static constexpr TSynOperator star[] = {{"**="}, {"**"}, {"*="}, {"*"}};
    static constexpr TSynOperator plus[] = {{"++"}, {"+="}, {"+"}};
    static constexpr TSynOperator minus[] = {{"--"}, {"-="}, {"->"}, {"-"}};
    static constexpr TSynOperator slash[] = {{"/="}, {"/"}};
    static constexpr TSynOperator colon[] = {{"::"}, {":"}};
    static constexpr TSynOperator less[] = {{"<<="}, {"<=>"}, {"<<"}, {"<="}, {"<"}};
    static constexpr TSynOperator equal[] = {{"=="}, {"=>"}, {"=~"}, {"="}};
    static constexpr TSynOperator greater[] = {{">>="}, {">>"}, {">="}, {">"}};
    static constexpr TSynOperator caret[] = {{"^="}, {"^"}};
    static constexpr TSynOperator bar[] = {{"||="}, {"||"}, {"|="}, {"|"}};
    switch (first) {
    case '!':
        return bang;
    case '&':
        return amp;
    case '*':
        return star;
    case '+':
        return plus;
    case '-':
        return minus;
    case '/':
        return slash;
    case ':':
        return colon;
    case '<':
        return less;
    case '=':
        return equal;
    case '>':
        return greater;
    case '^':
        return caret;
    case '|':
        return bar;
    default:
        // An empty span means that no operator is listed for the character; SymbolProc then steps
        // over that one character.
        return {};
    }
}

} // namespace

TSynPerlSyn::TSynPerlSyn()
    : TSynScannerOf<TSynCustomFoldHighlighter>(std::make_unique<TSynCustomHighlighterRange>(),
                                               typeid(TSynPerlSyn)) {
    commentAttri_ = AddAttribute("Comment");
    commentAttri_->SetStyle(fsItalic);
    identifierAttri_ = AddAttribute("Identifier");
    invalidAttri_ = AddAttribute("Illegal char");
    keyAttri_ = AddAttribute("Reserved word");
    keyAttri_->SetStyle(fsBold);
    numberAttri_ = AddAttribute("Number");
    operatorAttri_ = AddAttribute("Operator");
    pragmaAttri_ = AddAttribute("Pragma");
    pragmaAttri_->SetStyle(fsBold);
    spaceAttri_ = AddAttribute("Space");
    spaceAttri_->SetForeground(clWindow);
    stringAttri_ = AddAttribute("String");
    symbolAttri_ = AddAttribute("Symbol");
    variableAttri_ = AddAttribute("Variable");
    variableAttri_->SetStyle(fsBold);
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_, symbolAttri_});
    // This has to run after the base constructors: before that, virtual calls would not reach the
    // BlockConfigCreateCount and NewBlockConfig overrides of this class.
    CreateBlockConfigs();
    InitProcTable();
    SetBuiltInFilter("Perl Files (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi");
    ClearRange();
}

std::unique_ptr<TSynCustomFoldConfig> TSynPerlSyn::NewBlockConfig(int index) {
    auto config = TSynScannerOf<TSynCustomFoldHighlighter>::NewBlockConfig(index);
    // SymbolProc pushes a fold only if its configuration is enabled, so this makes braces fold by
    // default.
    config->SetEnabled(true);
    return config;
}

TSynCharSet TSynPerlSyn::IdentifierCharSet() const {
    // '@' sits directly before 'A' in ASCII, so the range from '@' to 'Z' adds the sigil together
    // with the capitals. The bytes from 128 up belong to this set, although IsWordChar does not
    // accept them.
    return MakeCharSet("$%_", '0', '9') | MakeCharSet({}, '@', 'Z') | MakeCharSet({}, 'a', 'z') |
           MakeCharSet({}, 128, 255);
}

// Adds up the bytes just as KeywordBuckets does, then compares the text within that one bucket.
// Case counts: "print" is a key, "Print" an identifier. An empty word has sum 0, finds an empty
// bucket and is an identifier.
TSynPerlSyn::TtkTokenKind TSynPerlSyn::KeywordKind(std::string_view word) {
    int key = 0;
    for (unsigned char c : word) {
        key += c;
        // Leaving inside the loop keeps the index below within the table, and keeps the sum from
        // overflowing on a very long word.
        if (key > kKeywordKeyLimit) return tkIdentifier;
    }
    for (const TKeyword& entry : KeywordBuckets()[std::size_t(key)])
        if (entry.word == word) return entry.kind;
    return tkIdentifier;
}

bool TSynPerlSyn::IsReservedWord(std::string_view word) const {
    // Only words from kKeyWords count; "and", "strict" and "$ARGV" have other kinds and give
    // false.
    return KeywordKind(word) == tkKey;
}

void TSynPerlSyn::InitProcTable() {
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        // The default stays for the bytes that no test below claims, which are those IsUnknownChar
        // accepts. CR and LF are tested ahead of IsBlank, so they get LineBreakProc whatever
        // IsBlank says of them.
        TProc proc = &TSynPerlSyn::UnknownProc;
        if (c == 0)
            proc = &TSynPerlSyn::NullProc;
        else if (ch == '\r' || ch == '\n')
            proc = &TSynPerlSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynPerlSyn::SpaceProc;
        else if (IsLetter(ch) || ch == '_' || ch == '$' || ch == '%' || ch == '@')
            proc = &TSynPerlSyn::WordProc;
        else if (IsDigit(ch) || ch == '.')
            proc = &TSynPerlSyn::NumberOrDotProc;
        else if (ch == '#')
            proc = &TSynPerlSyn::CommentProc;
        else if (ch == '"')
            proc = &TSynPerlSyn::InterpolatedStringProc;
        else if (ch == '\'')
            proc = &TSynPerlSyn::LiteralStringProc;
        else if (!IsUnknownChar(ch))
            proc = &TSynPerlSyn::SymbolProc;
        procTable_[std::size_t(c)] = proc;
    }
}

bool TSynPerlSyn::EndsLine(int index) const {
    // The length test comes first and guards the reads, so callers may pass an index past the end,
    // such as run_ + 2.
    return index >= lineLength_ || line_[index] == '\n' || line_[index] == '\r';
}

// ---- token protocol

TSynHighlighterAttributes* TSynPerlSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkIdentifier:
        return identifierAttri_;
    case tkKey:
        return keyAttri_;
    case tkNumber:
        return numberAttri_;
    case tkOperator:
        return operatorAttri_;
    case tkPragma:
        return pragmaAttri_;
    case tkSpace:
        return spaceAttri_;
    case tkString:
        return stringAttri_;
    case tkSymbol:
        return symbolAttri_;
    case tkUnknown:
        return invalidAttri_;
    case tkVariable:
        return variableAttri_;
    default:
        // Reached for tkNull, which has no attribute, so callers must expect a null pointer at the
        // end of a line.
        return nullptr;
    }
}

void TSynPerlSyn::NextToken() {
    // The token is the text from tokenPos_ up to where the routine leaves run_. For "$x = 1;" the
    // calls give "$x", a blank, "=", a blank, "1" and ";". The byte is cast to unsigned because a
    // negative char would index outside the table.
    tokenPos_ = run_;
    (this->*procTable_[static_cast<unsigned char>(At(run_))])();
}

// ---- routines of the table

void TSynPerlSyn::NullProc() {
    // A zero byte within the text becomes an unknown token, so it does not end the line early;
    // only the real end gives tkNull, which AtLineEnd reports.
    tokenId_ = SkipInnerNul() ? tkUnknown : tkNull;
}

void TSynPerlSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynPerlSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynPerlSyn::CommentProc() {
    tokenId_ = tkComment;
    // The '#' is stepped over before the first test. The scan stops in front of a line break,
    // which LineBreakProc then takes as its own token.
    do
        ++run_;
    while (!EndsLine(run_));
}

void TSynPerlSyn::InterpolatedStringProc() {
    tokenId_ = tkString;
    if (At(run_ + 1) == '"' && At(run_ + 2) == '"') run_ += 2;
    do {
        if (EndsLine(run_)) break;
        // A backslash right before a quote takes the quote with it, so "a\"b" is one token of six
        // characters.
        if (line_[run_] == '\\' && At(run_ + 1) == '"') ++run_;
        ++run_;
    } while (At(run_) != '"');
    // The closing quote, or the line-break byte the string stopped at.
    if (run_ < lineLength_) ++run_;
}

void TSynPerlSyn::LiteralStringProc() {
    tokenId_ = tkString;
    // The body runs before the test, which moves run_ off the opening quote; '' therefore ends at
    // its second character. An unclosed string stops at the end of the line.
    do {
        if (EndsLine(run_)) break;
        ++run_;
    } while (At(run_) != '\'');
    if (run_ < lineLength_) ++run_;
}

void TSynPerlSyn::WordProc() {
    const char first = line_[run_];
    const char next = At(run_ + 1);
    // This must come before the general run: in $; the ';' is no word character, and the run would
    // stop after the '$'.
    if (first == '$' && IsPunctuationVariableChar(static_cast<unsigned char>(next))) {
        tokenId_ = tkVariable;
        run_ += 2;
        return;
    }
    if (first == '$' && next == '^') {
        const char third = At(run_ + 2);
        // The view excludes the terminating zero, so a zero byte from At does not match here and
        // "$^" at the end of a line goes on to the next test.
        if (std::string_view("ADFILPTWX").find(third) != std::string_view::npos) {
            tokenId_ = tkVariable;
            run_ += 3;
            return;
        }
        if (EndsLine(run_ + 2)) {
            tokenId_ = tkVariable;
            run_ += 2;
            return;
        }
    }
    // '%' and 'x' both start words, so the table sends "%=" and "x=" here and not to SymbolProc.
    // Other words go on to the lookup: "xor" has 'o' as its second character and comes out as
    // tkOperator.
    if (first == '%' || first == 'x') {
        if (next == '=') {
            tokenId_ = tkSymbol;
            run_ += 2;
            return;
        }
        if (EndsLine(run_ + 1)) {
            tokenId_ = tkSymbol;
            ++run_;
            return;
        }
    }
    const int start = run_;
    SkipRun(IsWordChar);
    tokenId_ = KeywordKind(std::string_view(line_ + start, std::size_t(run_ - start)));
}

void TSynPerlSyn::NumberOrDotProc() {
    // A dot may start a range, an append, a concatenation or a number: ".." and "..." are taken
    // whole, ".=" as two characters, and a dot before a letter or '_' alone. ".5" passes these
    // tests and is scanned as a number.
    if (line_[run_] == '.') {
        const auto next = static_cast<unsigned char>(At(run_ + 1));
        if (next == '.') {
            tokenId_ = tkSymbol;
            run_ += At(run_ + 2) == '.' ? 3 : 2;
            return;
        }
        if (next == '=') {
            tokenId_ = tkSymbol;
            run_ += 2;
            return;
        }
        if (IsLetter(next) || next == '_') {
            tokenId_ = tkSymbol;
            ++run_;
            return;
        }
    }
    tokenId_ = tkNumber;
    ++run_;
    while (run_ < lineLength_ && IsNumberChar(static_cast<unsigned char>(line_[run_]))) {
        const char after = At(run_ + 1);
        // Stops before a range operator: "1..10" gives "1", then ".." and then "10".
        if (line_[run_] == '.' && after == '.') break;
        if (line_[run_] == '-' && after != 'e' && after != 'E') break;
        ++run_;
    }
}

void TSynPerlSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    if (line_[run_] == '{') {
        // The block type is 1 and its configuration index 0, hence the - 1. With folding off
        // nothing is pushed, so the matching '}' finds no block of its own to close.
        if (BlockConfig(int(plBrace) - 1)->Enabled()) PushFoldBlock(plBrace, true);
    } else if (line_[run_] == '}' && TopBlockType() == plBrace) {
        // Popping only when a brace block is on top leaves the fold stack alone at an unmatched
        // '}'.
        PopFoldBlock(true);
    }
    if (!SkipOperator(SymbolForms(line_[run_]))) ++run_; // ( ) , ; ? [ \ ] { } ~
}

void TSynPerlSyn::UnknownProc() {
    tokenId_ = tkUnknown;
    // Neighbouring bytes join into one token, so a character of several UTF-8 bytes is not split.
    SkipRun(IsUnknownChar);
}

} // namespace quillet
