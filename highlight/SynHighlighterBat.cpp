// The batch-file scanner: a 256-entry table of token routines and a keyword table indexed by the
// word's hash; two flags that last one line turn keywords and rem comments off.
#include "highlight/SynHighlighterBat.h"

#include <vector>

namespace quillet {

namespace {

// Splits batch text into tokens through a table indexed by the token's first byte. Words are
// looked up by a hash, the sum of their letters' places in the alphabet, and then compared within
// one bucket. BeginLine clears two flags that the routines share: tokenSeen_ restricts rem
// comments to the start of a line, and echoSeen_ turns keywords off after echo. Nothing in these
// routines carries over from one line to the next.
constexpr int kKeywordHashLimit = 130;

// "errorlevel" has the largest sum, exactly 130, which is the limit above. A new keyword with a
// larger sum needs a higher limit, or its index would lie outside the bucket table. "shift" and
// "pause" both sum to 62 and share a bucket.
constexpr std::string_view kKeywords[] = {
    "cd",  "if",  "do",   "del",  "in",    "off",   "call",  "on",    "echo",  "cls",        "for",
    "set", "not", "goto", "copy", "shift", "pause", "title", "exist", "start", "errorlevel",
};

constexpr bool IsIdentByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

constexpr int CharHash(unsigned char c) {
    // Both cases give 1 to 26, which makes hash and comparison ignore case. Digits give 0, so no
    // digit can pass for a letter of a keyword.
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    return c == '_' ? 31 : 0;
}

// The bytes that run together into one unknown token.
constexpr bool IsUnknownRunByte(unsigned char c) {
    // The gaps are deliberate: '%' and ':' have routines of their own, and digits, letters and '_'
    // start other tokens, so a run must stop before them. The last test also takes in the bytes
    // from 0x80 up.
    return (c >= '!' && c <= '$') || (c >= '&' && c <= '/') || (c >= ';' && c <= '@') ||
           (c >= '[' && c <= '^') || c == '`' || c >= '{';
}

// Keywords by hash.
const std::vector<std::string_view>& KeywordBucket(int hash) {
    // Built on the first call and kept. Valid indexes are 0 to 130, so callers must reject larger
    // hashes first.
    static const auto table = [] {
        std::vector<std::vector<std::string_view>> buckets(kKeywordHashLimit + 1);
        for (std::string_view word : kKeywords)
            buckets[std::size_t(TSynBatSyn::KeywordHash(word))].push_back(word);
        return buckets;
    }();
    return table[std::size_t(hash)];
}

// Equal lengths and equal hashes byte by byte: letters match in any case.
bool SameWord(std::string_view keyword, std::string_view word) {
    // Equal hashes do not imply equal lengths: "cd1" sums to 7 just like "cd".
    if (keyword.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (CharHash(static_cast<unsigned char>(keyword[i])) !=
            CharHash(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

} // namespace

TSynBatSyn::TSynBatSyn() {
    commentAttri_ = MakeAttribute("Comment", clNavy, fsItalic);
    identifierAttri_ = MakeAttribute("Identifier");
    keyAttri_ = MakeAttribute("Key", clNone, fsBold);
    numberAttri_ = MakeAttribute("Number", clBlue);
    spaceAttri_ = MakeAttribute("Space");
    variableAttri_ = MakeAttribute("Variable", clGreen);
    ConnectAttributes();
    SetStdAttributes({commentAttri_, identifierAttri_, keyAttri_, nullptr, spaceAttri_, nullptr});
    InitProcTable();
    SetBuiltInFilter("MS-DOS Batch Files (*.bat;*.cmd)|*.bat;*.cmd");
}

TSynCharSet TSynBatSyn::IdentifierCharSet() const {
    return WordBytesAndHighBytes();
}

std::string TSynBatSyn::ExampleText() const {
    return "rem MS-DOS batch file\n"
           "@echo off\n"
           ":: copy the log aside\n"
           "if exist %1 copy %1 %TEMP%\\last.log\n"
           "for %%f in (*.txt) do echo %%f\n"
           "goto end\n"
           ":end\n";
}

int TSynBatSyn::KeywordHash(std::string_view word) {
    int hash = 0;
    for (unsigned char c : word) {
        hash += CharHash(c);
        // Anything past the table is an identifier; stop before a long word could overflow.
        if (hash > kKeywordHashLimit) return kKeywordHashLimit + 1;
    }
    return hash;
}

void TSynBatSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &TSynBatSyn::UnknownProc;
        // The order matters: 'r' and the digits would also pass IsIdentByte, so they are tested
        // before it.
        if (c == 0)
            proc = &TSynBatSyn::NullProc;
        else if (IsBlank(ch) || IsLineBreak(ch))
            proc = &TSynBatSyn::SpaceProc;
        else if (ch == 'R' || ch == 'r')
            proc = &TSynBatSyn::REMProc;
        else if (ch >= '0' && ch <= '9')
            proc = &TSynBatSyn::NumberProc;
        else if (IsIdentByte(ch))
            proc = &TSynBatSyn::IdentProc;
        else if (ch == '%')
            proc = &TSynBatSyn::VariableProc;
        else if (ch == ':')
            proc = &TSynBatSyn::ColonProc;
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- token protocol

void TSynBatSyn::BeginLine(std::string_view text, int index) {
    // Reset ahead of the base call, so no token of the new line can meet the flags of the old one.
    echoSeen_ = false;
    tokenSeen_ = false;
    TSynScannerBase::BeginLine(text, index);
}

TSynHighlighterAttributes* TSynBatSyn::TokenAttribute() const {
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
    case tkVariable:
        return variableAttri_;
    default:
        return nullptr;
    }
}

void TSynBatSyn::NextToken() {
    tokenPos_ = run_;
    (this->*procTable_[At(run_)])();
    // Set after the routine has run, so REMProc sees only what came before its own word. Blanks do
    // not count, and an indented rem is still a comment.
    if (tokenId_ != tkSpace) tokenSeen_ = true;
}

// ---- routines of the table

void TSynBatSyn::NullProc() {
    tokenId_ = SkipInnerNul() ? tkUnknown : tkNull;
}

void TSynBatSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanksOrLineBreak();
}

void TSynBatSyn::IdentProc() {
    const int start = run_;
    int hash = 0;
    while (IsIdentByte(At(run_))) {
        // The same sum as KeywordHash, built while scanning. It stops growing once past the limit,
        // so a long word cannot overflow it, yet run_ still moves to the word's end.
        if (hash <= kKeywordHashLimit) hash += CharHash(At(run_));
        ++run_;
    }
    tokenId_ = tkIdentifier;
    // A hash over the limit would index past the buckets. After echo the rest of the line is plain
    // text, so in "echo if" the second word stays an identifier.
    if (hash > kKeywordHashLimit || echoSeen_) return;
    const std::string_view word(line_ + start, std::size_t(run_ - start));
    for (std::string_view keyword : KeywordBucket(hash))
        if (SameWord(keyword, word)) {
            tokenId_ = tkKey;
            // Compares the table's own lower-case spelling, so ECHO in the text sets the flag too.
            if (keyword == "echo") echoSeen_ = true;
            return;
        }
}

void TSynBatSyn::REMProc() {
    const auto isE = [](unsigned char c) { return c == 'E' || c == 'e'; };
    const auto isM = [](unsigned char c) { return c == 'M' || c == 'm'; };
    // The byte after the word must be a blank, a control character or the NUL at the end, so
    // "remark" falls through to IdentProc. The tests run left to right and stop at the first
    // mismatch, so a short word is not read past its end.
    if (!tokenSeen_ && isE(At(run_ + 1)) && isM(At(run_ + 2)) && At(run_ + 3) < '!') {
        tokenId_ = tkComment;
        SkipToLineBreak();
        return;
    }
    IdentProc();
}

void TSynBatSyn::VariableProc() {
    tokenId_ = tkVariable;
    ++run_;
    while (IsIdentByte(At(run_)))
        ++run_;
    // The closing percent sign is optional: %TEMP% is one token, and so is %1 followed by a blank.
    if (At(run_) == '%') ++run_;
}

void TSynBatSyn::NumberProc() {
    tokenId_ = tkNumber;
    ++run_;
    // Dots are taken without limit, so "1.2.3" is one number. Letters end it: "7z" gives the
    // number 7 and the identifier z.
    while ((At(run_) >= '0' && At(run_) <= '9') || At(run_) == '.')
        ++run_;
}

void TSynBatSyn::ColonProc() {
    // Unlike rem, a double colon starts a comment wherever it stands in the line.
    if (At(run_ + 1) == ':') {
        tokenId_ = tkComment;
        SkipToLineBreak();
        return;
    }
    tokenId_ = tkIdentifier;
    // A single colon is a token by itself; in ":end" the name follows as a separate word.
    ++run_;
}

void TSynBatSyn::UnknownProc() {
    tokenId_ = tkUnknown;
    SkipRun(IsUnknownRunByte);
}

} // namespace quillet
