// The Unix shell-script scanner: a 256-entry table of token routines; words are looked up in two
// sorted upper-case word lists.
#include "highlight/SynHighlighterUNIXShellScript.h"

#include <algorithm>

namespace quillet {

namespace {

// Splits a line of shell script into coloured tokens, one per NextToken call. The constructor
// builds two upper-case word lists, an index over each, and a table that maps a token's first byte
// to the routine that scans it. NextToken notes where the token starts and runs that routine,
// which moves run_ past the token and sets tokenId_; TokenAttribute then turns tokenId_ into an
// attribute. No scanning state passes from line to line. Replacing the second word list must
// rebuild its index, since the index holds its own copy of the words.
constexpr std::string_view kKeyWords[] = {
    "AWK",   "BANNER",   "BASENAME", "BDIFF", "BG",    "BREAK", "CASE",     "CAT",      "CC",
    "CD",    "CHDIR",    "CHGRP",    "CHMOD", "CHOWN", "CLEAR", "COMPRESS", "CONTINUE", "CP",
    "CPIO",  "CUT",      "DATE",     "DD",    "DIFF",  "DF",    "DO",       "DONE",     "DTPAD",
    "ECHO",  "ELIF",     "ELSE",     "ESAC",  "EVAL",  "EXIT",  "EXPORT",   "EXPR",     "FG",
    "FI",    "FINGER",   "FOLD",     "FOR",   "FTP",   "G++",   "GCC",      "GETOPTS",  "GREP",
    "GZIP",  "HEAD",     "HASH",     "IF",    "IN",    "JOBS",  "KILL",     "LD",       "LOGIN",
    "LN",    "LS",       "MAKE",     "MKDIR", "MT",    "MV",    "NEWGRP",   "NOHUP",    "PASTE",
    "PING",  "PERL",     "PG",       "PR",    "PS",    "PWD",   "OD",       "RCP",      "READ",
    "REMSH", "RETURN",   "RM",       "RSH",   "RWHO",  "SED",   "SET",      "SH",       "SHIFT",
    "STOP",  "STRINGS",  "STRIP",    "SYNC",  "TAIL",  "TAR",   "TELNET",   "TEST",     "TIMES",
    "THEN",  "TPUT",     "TRAP",     "TRUE",  "TTY",   "TYPE",  "ULIMIT",   "UMASK",    "UNSET",
    "UNTIL", "UUDECODE", "UUENCODE", "VI",    "WAIT",  "WC",    "WHILE",    "WHO",      "XTERN",
    "ZCAT",  "ZIP",
};

// PWD stands in both lists; IdentProc asks the first list before this one, so it scans as tkKey.
constexpr std::string_view kSecondKeyWords[] = {
    "CDPATH",  "EDITOR",  "HOME",        "IFS",
    "LANG",    "LC_TYPE", "LC_MESSAGES", "LD_LIBRARY_PATH",
    "LOGNAME", "MAIL",    "MAILCHECK",   "MAILPATH",
    "MANPATH", "PATH",    "PS1",         "PS2",
    "PWD",     "SHACCT",  "SHELL",       "SHLIB_PATH",
    "TERM",    "TERMCAP", "TZ",
};

constexpr bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool IsWordByte(unsigned char c) {
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

constexpr bool IsNumberByte(unsigned char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'E' || c == 'e';
}

// The bytes that run together into one unknown (operator) token.
constexpr bool IsUnknownRunByte(unsigned char c) {
    // The last test takes | } ~ and the bytes from 127 up, so a multi-byte UTF-8 character stays
    // in one token. The opening brace, just below |, is left to SymbolProc.
    return c == '!' || c == '%' || c == '&' || (c >= ')' && c <= '-') || c == ':' ||
           (c >= '<' && c <= '@') || (c >= '[' && c <= '^') || c == '`' || c >= '|';
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
}

std::vector<std::string> SortedUnique(std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

template <std::size_t N> std::vector<std::string> SortedUnique(const std::string_view (&words)[N]) {
    return SortedUnique(std::vector<std::string>(std::begin(words), std::end(words)));
}

} // namespace

// ---- word lists

std::size_t TSynUNIXShellScriptSyn::TWordIndex::Bucket(std::string_view word) {
    // Longer words share the last length; the first byte counts by its low five bits, which are
    // the same for both cases of a letter.
    const std::size_t length = std::min<std::size_t>(word.size(), 31);
    // With the length and the low bits both capped at 31, the result is at most 31 * 32 + 31 =
    // 1023. Both "cat" and "CAT" give 3 * 32 + 3 = 99; an empty word gives 0.
    const std::size_t first = word.empty() ? 0 : static_cast<unsigned char>(word[0]) & 31u;
    return length * 32 + first;
}

TSynUNIXShellScriptSyn::TWordIndex::TWordIndex(const std::vector<std::string>& upperWords)
    : words_(upperWords), starts_(32 * 32 + 1, 0) {
    // Puts the words of one bucket next to each other, which the start offsets below rely on.
    std::stable_sort(words_.begin(), words_.end(), [](const std::string& a, const std::string& b) {
        return Bucket(a) < Bucket(b);
    });
    // Counts go one slot to the right so that the running sum turns them into start offsets: with
    // two words in bucket 0 and one in bucket 1, slots 0 to 2 become 0, 2, 3, and bucket 1 spans
    // index 2 up to 3.
    for (const std::string& word : words_)
        ++starts_[Bucket(word) + 1];
    for (std::size_t i = 1; i < starts_.size(); ++i)
        starts_[i] += starts_[i - 1];
}

bool TSynUNIXShellScriptSyn::TWordIndex::Contains(std::string_view word) const {
    const std::size_t bucket = Bucket(word);
    for (std::size_t i = starts_[bucket]; i < starts_[bucket + 1]; ++i) {
        const std::string& candidate = words_[i];
        // The size is compared first because std::equal reads word.size() bytes from the
        // candidate, and because words of 31 bytes or more share one length value in Bucket.
        if (candidate.size() == word.size() &&
            std::equal(word.begin(), word.end(), candidate.begin(),
                       [](char w, char c) { return UpperAscii(w) == c; }))
            return true;
    }
    return false;
}

// The indexes are built from the lists in the initializer list, so keyWords_ and secondKeyWords_
// must stay declared ahead of keyIndex_ and secondKeyIndex_ in the class.
TSynUNIXShellScriptSyn::TSynUNIXShellScriptSyn()
    : keyWords_(SortedUnique(kKeyWords)), secondKeyWords_(SortedUnique(kSecondKeyWords)),
      keyIndex_(keyWords_), secondKeyIndex_(secondKeyWords_) {
    commentAttri_ = MakeAttribute("Comment", clGreen);
    identifierAttri_ = MakeAttribute("Identifier");
    keyAttri_ = MakeAttribute("Reserved word", clNavy, fsBold);
    secondKeyAttri_ = MakeAttribute("Second reserved word");
    numberAttri_ = MakeAttribute("Number", clBlue);
    spaceAttri_ = MakeAttribute("Space");
    stringAttri_ = MakeAttribute("String", clMaroon);
    symbolAttri_ = MakeAttribute("Symbol", clRed);
    varAttri_ = MakeAttribute("Variable", clPurple);
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_, nullptr});
    InitProcTable();
    SetBuiltInFilter("UNIX Shell Scripts (*.sh)|*.sh");
}

TSynCharSet TSynUNIXShellScriptSyn::IdentifierCharSet() const {
    return AsciiWordBytes();
}

bool TSynUNIXShellScriptSyn::IsReservedWord(std::string_view word) const {
    return keyIndex_.Contains(word);
}

bool TSynUNIXShellScriptSyn::IsSecondKeyWord(std::string_view word) const {
    return secondKeyIndex_.Contains(word);
}

// Contains folds only the word it looks up, so the list itself must be upper case.
void TSynUNIXShellScriptSyn::SetSecondKeyWords(std::vector<std::string> words) {
    for (std::string& word : words)
        std::transform(word.begin(), word.end(), word.begin(), UpperAscii);
    secondKeyWords_ = SortedUnique(std::move(words));
    // Rebuilt before the notification, so that a rescan started by it already uses the new words.
    secondKeyIndex_ = TWordIndex(secondKeyWords_);
    NotifyHighlightChange();
}

void TSynUNIXShellScriptSyn::InitProcTable() {
    using S = TSynUNIXShellScriptSyn;
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &S::UnknownProc;
        // Order matters: digits are tested ahead of IsWordByte, which accepts them too and would
        // send numbers to IdentProc. Bytes that match no test keep UnknownProc, so no entry stays
        // null.
        if (c == 0)
            proc = &S::NullProc;
        else if (IsBlank(ch) || IsLineBreak(ch))
            proc = &S::SpaceProc;
        else if (ch >= '0' && ch <= '9')
            proc = &S::NumberProc;
        else if (IsWordByte(ch))
            proc = &S::IdentProc;
        else if (ch == '#')
            proc = &S::CommentProc;
        else if (ch == '"' || ch == '\'')
            proc = &S::StringProc;
        else if (ch == '$')
            proc = &S::DollarProc;
        else if (ch == '.')
            proc = &S::DotProc;
        else if (ch == '(' || ch == '/' || ch == ';' || ch == '{')
            proc = &S::SymbolProc;
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- token protocol

void TSynUNIXShellScriptSyn::RestoreRange(TSynRangeValue /*value*/) {
    range_ = rsUnknown;
}

TSynHighlighterAttributes* TSynUNIXShellScriptSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkIdentifier:
        return identifierAttri_;
    case tkKey:
        return keyAttri_;
    case tkNumber:
        return numberAttri_;
    case tkSecondKey:
        return secondKeyAttri_;
    case tkSpace:
        return spaceAttri_;
    case tkString:
        return stringAttri_;
    case tkSymbol:
    case tkUnknown:
        return symbolAttri_;
    case tkVariable:
        return varAttri_;
    default:
        return nullptr;
    }
}

void TSynUNIXShellScriptSyn::NextToken() {
    tokenPos_ = run_;
    (this->*procTable_[At(run_)])();
}

// ---- routines of the table

void TSynUNIXShellScriptSyn::NullProc() {
    tokenId_ = SkipInnerNul() ? tkUnknown : tkNull;
}

void TSynUNIXShellScriptSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanksOrLineBreak();
}

void TSynUNIXShellScriptSyn::IdentProc() {
    const int start = run_;
    SkipRun(IsWordByte);
    const std::string_view word(line_ + start, std::size_t(run_ - start));
    if (keyIndex_.Contains(word))
        tokenId_ = tkKey;
    else if (secondKeyIndex_.Contains(word))
        tokenId_ = tkSecondKey;
    else
        tokenId_ = tkIdentifier;
}

void TSynUNIXShellScriptSyn::NumberProc() {
    tokenId_ = tkNumber;
    // In 1..5 the loop stops at once before the first dot, DotProc turns both dots into one-byte
    // symbols, and 5 starts a new number.
    ++run_;
    // "1..5" is a range of two numbers, not one number.
    while (IsNumberByte(At(run_)) && !(At(run_) == '.' && At(run_ + 1) == '.'))
        ++run_;
}

void TSynUNIXShellScriptSyn::CommentProc() {
    tokenId_ = tkComment;
    SkipToLineBreak();
}

void TSynUNIXShellScriptSyn::StringProc() {
    tokenId_ = tkString;
    const char quote = line_[run_];
    // A tripled quote opens at its third quote, which is then stepped over like an opener.
    if (At(run_ + 1) == quote && At(run_ + 2) == quote) run_ += 2;
    // The step comes before the test so that the opening quote does not end the token. On an empty
    // string it lands on the second quote, the loop stops, and the line below takes that quote.
    do
        ++run_;
    while (run_ < lineLength_ && line_[run_] != quote &&
           !IsLineBreak(static_cast<unsigned char>(line_[run_])));
    if (run_ < lineLength_ && line_[run_] == quote) ++run_;
}

void TSynUNIXShellScriptSyn::DollarProc() {
    tokenId_ = tkVariable;
    ++run_;
    if (AtEnd()) return;
    // The byte after the dollar belongs to the variable whatever it is ($?, $$, $1, ${, $().
    const char first = line_[run_++];
    while (IsWordByte(At(run_)))
        ++run_;
    // ${HOME} is taken whole. In ${HOME:-x} the colon stops the name, so the token is ${HOME and
    // the rest is scanned afresh.
    if (first == '{' && At(run_) == '}') ++run_;
}

// With a letter behind the dot, as in .profile, dot and letters form an identifier that is not
// looked up in the word lists; otherwise, as in ./run, the dot alone is a symbol.
void TSynUNIXShellScriptSyn::DotProc() {
    ++run_;
    if (!IsLetter(At(run_))) {
        tokenId_ = tkSymbol;
        return;
    }
    tokenId_ = tkIdentifier;
    while (IsLetter(At(run_)))
        ++run_;
}

// Takes one byte at a time, so ;; gives two symbol tokens, while && from UnknownProc is one.
void TSynUNIXShellScriptSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    ++run_;
}

void TSynUNIXShellScriptSyn::UnknownProc() {
    tokenId_ = tkUnknown;
    SkipRun(IsUnknownRunByte);
}

} // namespace quillet
