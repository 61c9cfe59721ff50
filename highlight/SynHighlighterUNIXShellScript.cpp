// The Unix shell-script scanner: a 256-entry table of token routines; words are looked up in two
// sorted upper-case word lists.
#include "highlight/SynHighlighterUNIXShellScript.h"

#include <algorithm>

namespace quillet {

namespace {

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

// Binary search of the word in upper case; the usual short word is converted on the stack.
bool ContainsUpper(const std::vector<std::string>& list, std::string_view word) {
    constexpr std::size_t kBuffer = 32;
    if (word.size() <= kBuffer) {
        char upper[kBuffer];
        std::transform(word.begin(), word.end(), upper, UpperAscii);
        return std::binary_search(list.begin(), list.end(), std::string_view(upper, word.size()));
    }
    std::string upper(word);
    std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
    return std::binary_search(list.begin(), list.end(), upper);
}

} // namespace

TSynUNIXShellScriptSyn::TSynUNIXShellScriptSyn()
    : TSynLineScanHighlighter("UNIX Shell Scripts (*.sh)|*.sh"), keyWords_(SortedUnique(kKeyWords)),
      secondKeyWords_(SortedUnique(kSecondKeyWords)) {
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
    InitProcTable();
}

TSynCharSet TSynUNIXShellScriptSyn::IdentifierCharSet() const {
    return scan::AsciiWordCharSet();
}

bool TSynUNIXShellScriptSyn::IsReservedWord(std::string_view word) const {
    return ContainsUpper(keyWords_, word);
}

bool TSynUNIXShellScriptSyn::IsSecondKeyWord(std::string_view word) const {
    return ContainsUpper(secondKeyWords_, word);
}

void TSynUNIXShellScriptSyn::SetSecondKeyWords(std::vector<std::string> words) {
    for (std::string& word : words)
        std::transform(word.begin(), word.end(), word.begin(), UpperAscii);
    secondKeyWords_ = SortedUnique(std::move(words));
    NotifyHighlightChange();
}

TSynHighlighterAttributes* TSynUNIXShellScriptSyn::DefaultAttribute(int kind) const {
    switch (kind) {
    case StdAttrComment:
        return commentAttri_;
    case StdAttrIdentifier:
        return identifierAttri_;
    case StdAttrKeyword:
        return keyAttri_;
    case StdAttrString:
        return stringAttri_;
    case StdAttrWhitespace:
        return spaceAttri_;
    default:
        return nullptr;
    }
}

void TSynUNIXShellScriptSyn::InitProcTable() {
    using S = TSynUNIXShellScriptSyn;
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &S::UnknownProc;
        if (c == 0)
            proc = &S::NullProc;
        else if (scan::IsBlankByte(ch) || scan::IsLineBreakByte(ch))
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
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    // A NUL byte inside the line is an odd character, not the line's end.
    tokenId_ = tkUnknown;
    ++run_;
}

void TSynUNIXShellScriptSyn::SpaceProc() {
    tokenId_ = tkSpace;
    run_ = SpaceEnd();
}

void TSynUNIXShellScriptSyn::IdentProc() {
    const int start = run_;
    run_ = scan::SkipRun(LineText(), run_, IsWordByte);
    const std::string_view word(line_ + start, std::size_t(run_ - start));
    if (ContainsUpper(keyWords_, word))
        tokenId_ = tkKey;
    else if (ContainsUpper(secondKeyWords_, word))
        tokenId_ = tkSecondKey;
    else
        tokenId_ = tkIdentifier;
}

void TSynUNIXShellScriptSyn::NumberProc() {
    tokenId_ = tkNumber;
    ++run_;
    // "1..5" is a range of two numbers, not one number.
    while (IsNumberByte(At(run_)) && !(At(run_) == '.' && At(run_ + 1) == '.'))
        ++run_;
}

void TSynUNIXShellScriptSyn::CommentProc() {
    tokenId_ = tkComment;
    run_ = scan::SkipToLineBreak(LineText(), run_);
}

void TSynUNIXShellScriptSyn::StringProc() {
    tokenId_ = tkString;
    const char quote = line_[run_];
    // A tripled quote opens at its third quote, which is then stepped over like an opener.
    if (At(run_ + 1) == quote && At(run_ + 2) == quote) run_ += 2;
    do
        ++run_;
    while (run_ < lineLength_ && line_[run_] != quote &&
           !scan::IsLineBreakByte(static_cast<unsigned char>(line_[run_])));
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
    if (first == '{' && At(run_) == '}') ++run_;
}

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

void TSynUNIXShellScriptSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    ++run_;
}

void TSynUNIXShellScriptSyn::UnknownProc() {
    tokenId_ = tkUnknown;
    run_ = scan::SkipRun(LineText(), run_, IsUnknownRunByte);
}

} // namespace quillet
