// The Visual Basic scanner: a 256-entry table of token routines and keyword buckets by hash.
#include "highlight/SynHighlighterVB.h"

#include <vector>

namespace quillet {

namespace {

// Every keyword, rem last: rem is found like a keyword but turns the rest of the line into a
// comment.
constexpr std::string_view kKeywords[] = {
    "abs",      "and",        "appactivate", "array",        "as",       "asc",
    "atn",      "attribute",  "base",        "beep",         "begin",    "boolean",
    "byte",     "call",       "case",        "cbool",        "cbyte",    "ccur",
    "cdate",    "cdbl",       "chdir",       "chdrive",      "chr",      "cint",
    "circle",   "class",      "clear",       "clng",         "close",    "command",
    "compare",  "const",      "cos",         "createobject", "csng",     "cstr",
    "curdir",   "currency",   "cvar",        "cverr",        "date",     "dateadd",
    "datediff", "datepart",   "dateserial",  "datevalue",    "ddb",      "deftype",
    "dim",      "dir",        "do",          "doevents",     "double",   "each",
    "else",     "elseif",     "empty",       "end",          "environ",  "eof",
    "eqv",      "erase",      "err",         "error",        "exit",     "exp",
    "explicit", "fileattr",   "filecopy",    "filedatetime", "filelen",  "fix",
    "for",      "form",       "format",      "freefile",     "function", "fv",
    "get",      "getattr",    "getobject",   "gosub",        "goto",     "hex",
    "hour",     "if",         "iif",         "imp",          "input",    "instr",
    "int",      "integer",    "ipmt",        "irr",          "is",       "isarray",
    "isdate",   "isempty",    "iserror",     "ismissing",    "isnull",   "isnumeric",
    "isobject", "kill",       "lbound",      "lcase",        "left",     "len",
    "let",      "line",       "loc",         "lock",         "lof",      "log",
    "long",     "loop",       "lset",        "ltrim",        "me",       "mid",
    "minute",   "mirr",       "mkdir",       "mod",          "module",   "month",
    "msgbox",   "name",       "new",         "next",         "not",      "nothing",
    "now",      "nper",       "npv",         "object",       "oct",      "on",
    "open",     "option",     "or",          "pmt",          "ppmt",     "print",
    "private",  "property",   "pset",        "public",       "put",      "pv",
    "qbcolor",  "raise",      "randomize",   "rate",         "redim",    "reset",
    "resume",   "return",     "rgb",         "right",        "rmdir",    "rnd",
    "rset",     "rtrim",      "second",      "seek",         "select",   "sendkeys",
    "set",      "setattr",    "sgn",         "shell",        "sin",      "single",
    "sln",      "space",      "spc",         "sqr",          "static",   "stop",
    "str",      "strcomp",    "strconv",     "string",       "sub",      "switch",
    "syd",      "system",     "tab",         "tan",          "then",     "time",
    "timer",    "timeserial", "timevalue",   "to",           "trim",     "typename",
    "ubound",   "ucase",      "unlock",      "until",        "val",      "variant",
    "vartype",  "version",    "weekday",     "wend",         "while",    "width",
    "with",     "write",      "xor",         "rem",
};

// Letters count 1 to 26 in either case and an underscore 31; digits and other bytes count 0.
// Keywords hold letters alone, so a digit or an underscore never matches a keyword position in
// SameWord.
constexpr int CharHash(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    return c == '_' ? 31 : 0;
}

constexpr bool IsIdentChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

constexpr bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'E' || c == 'e';
}

// Bytes from 127 up are included, so a multi-byte UTF-8 character forms one token.
constexpr bool IsUnknownChar(unsigned char c) {
    switch (c) {
    case '!':
    case '$':
    case '%':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '`':
    case '|':
    case '~':
        return true;
    default:
        return c >= 127;
    }
}

// Keywords by hash value, 0 to kMaxKeywordHash.
const std::vector<std::string_view>& KeywordBucket(int hash) {
    // Built on the first call and kept; the views point into string literals, so they stay valid.
    // Each keyword must hash to 133 or less, or the index below runs past the table: property adds
    // up to exactly 133. Words with equal sums share a bucket, as dim and mid do at 26.
    static const auto table = [] {
        std::vector<std::vector<std::string_view>> buckets(TSynVBSyn::kMaxKeywordHash + 1);
        for (std::string_view word : kKeywords)
            buckets[std::size_t(TSynVBSyn::KeywordHash(word))].push_back(word);
        return buckets;
    }();
    return table[std::size_t(hash)];
}

// Same length and, position by position, bytes of equal hash value: letters match in any case.
bool SameWord(std::string_view keyword, std::string_view word) {
    // Equal hashes are not enough, since dim and mid share one. The length test also keeps
    // keyword[i] in range.
    if (keyword.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (CharHash(static_cast<unsigned char>(keyword[i])) !=
            CharHash(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

} // namespace

TSynVBSyn::TSynVBSyn() {
    commentAttri_ = AddAttribute("Comment");
    commentAttri_->SetStyle(fsItalic);
    identifierAttri_ = AddAttribute("Identifier");
    keyAttri_ = AddAttribute("Reserved word");
    keyAttri_->SetStyle(fsBold);
    numberAttri_ = AddAttribute("Number");
    spaceAttri_ = AddAttribute("Space");
    stringAttri_ = AddAttribute("String");
    symbolAttri_ = AddAttribute("Symbol");
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_, symbolAttri_});
    // Table entries are null until this has run, so no token may be scanned before it.
    InitProcTable();
    SetBuiltInFilter(std::string(BuiltInFilter()));
}

std::string_view TSynVBSyn::BuiltInFilter() {
    return "Visual Basic Files (*.bas)|*.bas";
}

TSynCharSet TSynVBSyn::IdentifierCharSet() const {
    return WordBytesAndHighBytes();
}

std::string TSynVBSyn::ExampleText() const {
    return "' Visual Basic example\n"
           "Option Explicit\n"
           "\n"
           "Function Twice(ByVal n As Integer) As Integer\n"
           "    Rem double the argument\n"
           "    Twice = n * 2\n"
           "End Function\n"
           "\n"
           "Sub Main()\n"
           "    MsgBox \"Today is \" & #1/1/2000#\n"
           "End Sub\n";
}

// For example, rem gives 18 + 5 + 13 = 36, and so does REM.
int TSynVBSyn::KeywordHash(std::string_view word) {
    int hash = 0;
    for (unsigned char c : word) {
        hash += CharHash(c);
        // Counts are never negative, so a sum past the limit cannot come back down. Stopping early
        // gives 134 for such words and keeps the sum small on long ones.
        if (hash > kMaxKeywordHash) return kMaxKeywordHash + 1;
    }
    return hash;
}

void TSynVBSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &TSynVBSyn::SymbolProc;
        // The tests run in order: digits come before IsIdentChar, which accepts them too, and line
        // breaks before IsBlank so that they reach LineBreakProc. What matches nothing keeps
        // SymbolProc, for example + or an opening parenthesis.
        if (c == 0)
            proc = &TSynVBSyn::NullProc;
        else if (ch == '\n' || ch == '\r')
            proc = &TSynVBSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynVBSyn::SpaceProc;
        else if (ch >= '0' && ch <= '9')
            proc = &TSynVBSyn::NumberProc;
        else if (IsIdentChar(ch))
            proc = &TSynVBSyn::IdentProc;
        else if (IsUnknownChar(ch))
            proc = &TSynVBSyn::UnknownProc;
        else if (ch == '\'')
            proc = &TSynVBSyn::ApostropheProc;
        else if (ch == '"')
            proc = &TSynVBSyn::StringProc;
        else if (ch == '#')
            proc = &TSynVBSyn::DateProc;
        else if (ch == '<')
            proc = &TSynVBSyn::LowerProc;
        else if (ch == '>')
            proc = &TSynVBSyn::GreaterProc;
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- token protocol

TSynHighlighterAttributes* TSynVBSyn::TokenAttribute() const {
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
    default:
        return nullptr;
    }
}

void TSynVBSyn::NextToken() {
    // Marks the token start. The byte at run_ picks the routine, which moves run_ to the token's
    // end and sets tokenId_.
    tokenPos_ = run_;
    (this->*procTable_[static_cast<unsigned char>(At(run_))])();
}

// ---- routines of the table

void TSynVBSyn::NullProc() {
    tokenId_ = SkipInnerNul() ? tkUnknown : tkNull;
}

void TSynVBSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynVBSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynVBSyn::IdentProc() {
    const int start = run_;
    while (run_ < lineLength_ && IsIdentChar(static_cast<unsigned char>(line_[run_])))
        ++run_;
    const std::string_view word(line_ + start, std::size_t(run_ - start));
    const int hash = KeywordHash(word);
    // Set ahead of the lookup, so the early return and a search without a match both leave an
    // identifier.
    tokenId_ = tkIdentifier;
    // The bucket table has entries 0 to 133, so the capped value 134 must not reach it.
    if (hash > kMaxKeywordHash) return;
    for (std::string_view keyword : KeywordBucket(hash)) {
        if (!SameWord(keyword, word)) continue;
        if (keyword == "rem") {
            tokenId_ = tkComment;
            // REM hashes to 36 and matches, and the token then runs from its first letter to the
            // line break. Remark sums to 66 and stays an identifier.
            run_ = start + 1;
            SkipToLineBreak();
        } else {
            tokenId_ = tkKey;
        }
        return;
    }
}

// Dots and the letter e are taken without further checks, so 2.5E3 is one token, and so is 1..5; a
// sign ends the number.
void TSynVBSyn::NumberProc() {
    tokenId_ = tkNumber;
    SkipRun(IsNumberChar);
}

void TSynVBSyn::ApostropheProc() {
    tokenId_ = tkComment;
    ++run_;
    SkipToLineBreak();
}

// A doubled quote is no escape: the token ends at the first quote after the opening one, except
// that an opening run of three quotes counts as the start.
void TSynVBSyn::StringProc() {
    tokenId_ = tkString;
    // In """a" the start moves to the third quote, and the token ends with the quote after a. By
    // contrast, "a""b" gives the two tokens "a" and "b".
    if (At(run_ + 1) == '"' && At(run_ + 2) == '"') run_ += 2;
    SkipPast('"');
}

// In #1/1/2000# the slashes and digits belong to one tkString token and never reach SymbolProc or
// NumberProc.
void TSynVBSyn::DateProc() {
    tokenId_ = tkString;
    SkipPast('#');
}

void TSynVBSyn::LowerProc() {
    tokenId_ = tkSymbol;
    const char next = At(run_ + 1);
    // The conditional binds last: = or > as the next byte gives 2, for <= and <>, and anything
    // else gives 1.
    run_ += next == '=' || next == '>' ? 2 : 1;
}

// Joins >= into one token; => stays two, since = goes to SymbolProc by itself.
void TSynVBSyn::GreaterProc() {
    tokenId_ = tkSymbol;
    run_ += At(run_ + 1) == '=' ? 2 : 1;
}

// Takes one byte, so := yields two tokens.
void TSynVBSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    ++run_;
}

void TSynVBSyn::UnknownProc() {
    tokenId_ = tkUnknown;
    SkipRun(IsUnknownChar);
}

} // namespace quillet
