// The Unix shell-script scanner: a 256-entry table of token routines; words are looked up in two
// sorted upper-case word lists.
#include "highlight/SynHighlighterUNIXShellScript.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace quillet {

namespace {

// Cuts shell-script text into coloured tokens, using a table of routines indexed by the current
// byte, and follows here-documents from line to line. When an operator run starts with "<<", its
// terminator is read and packed into pendingRange_, which becomes range_ only at the end of that
// line. Later lines are then taken whole as strings until one equals the terminator. A range is a
// single number, so terminators too long to pack go into a table shared by all scanners. Words are
// looked up through an index that groups them by length and first letter.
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

// PWD is also in the list above, and IdentProc asks that list first, so it is coloured as a
// first-list word.
constexpr std::string_view kSecondKeyWords[] = {
    "CDPATH",  "EDITOR",  "HOME",        "IFS",
    "LANG",    "LC_TYPE", "LC_MESSAGES", "LD_LIBRARY_PATH",
    "LOGNAME", "MAIL",    "MAILCHECK",   "MAILPATH",
    "MANPATH", "PATH",    "PS1",         "PS2",
    "PWD",     "SHACCT",  "SHELL",       "SHLIB_PATH",
    "TERM",    "TERMCAP", "TZ",
};

// Builtins and reserved words of the newer shells that the list above lacks. Unlike the list
// above they match in lower case only, as the shell spells them, and not as a piece of a path,
// a file name or an assignment, so SOURCE=x and /usr/local stay as they were.
constexpr std::string_view kAddedKeyWords[] = {
    "alias",    "builtin", "command", "coproc",  "declare", "disown",  "exec",    "false",
    "function", "let",     "local",   "mapfile", "popd",    "printf",  "pushd",   "readarray",
    "readonly", "select",  "shopt",   "source",  "time",    "typeset", "unalias",
};

// A neighbour from this set makes a word part of a path, file name, option or assignment, which
// keeps the added words from matching there.
constexpr bool JoinsAWord(unsigned char c) {
    return c == '/' || c == '.' || c == '-' || c == '=';
}

// A here-document range: the low two bits say here-document (1) or here-document with leading
// tabs stripped (2); bits 2 to 4 hold the length of a terminator packed into the bytes above
// them, or 0 when the bytes above are an index into the shared table of long terminators.
constexpr TSynRangeValue kHereDoc = 1;
constexpr TSynRangeValue kHereDocStripTabs = 2;
// The lowest byte holds the kind and the length, so the type has one byte less than its size for
// characters.
constexpr std::size_t kPackedTerminator = sizeof(TSynRangeValue) - 1;

// The vector turns an index back into text and the map finds the index of known text. Entries are
// only appended, so an index stored in a range stays valid; both members are used under the lock.
struct TLongTerminators {
    std::mutex lock;
    std::vector<std::string> byIndex;
    std::unordered_map<std::string, TSynRangeValue> indexOf;
};

// One table serves every scanner, because a range carries just the index and may be decoded by
// another object. The language makes the first construction of a local static thread-safe.
TLongTerminators& LongTerminators() {
    static TLongTerminators table;
    return table;
}

// Reverses HereDocRange. For "EOF" without tab stripping the range is 0x464F450D: the low byte
// 0x0D is kind 1 plus length 3 shifted by two, and the letters follow from the lowest byte up.
std::string TerminatorOf(TSynRangeValue range) {
    const std::size_t length = (range >> 2) & 7u;
    if (length != 0) {
        std::string out(length, '\0');
        for (std::size_t i = 0; i < length; ++i)
            out[i] = char((range >> (8 * (i + 1))) & 0xFFu);
        return out;
    }
    TLongTerminators& table = LongTerminators();
    const std::lock_guard<std::mutex> guard(table.lock);
    const std::size_t index = std::size_t(range >> 8);
    // Returns a copy, since another thread may grow the vector once the lock is released. An index
    // outside the table gives an empty string.
    return index < table.byIndex.size() ? table.byIndex[index] : std::string();
}

constexpr bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool IsWordByte(unsigned char c) {
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// Signs are left out, so "1e-5" is split into "1e", "-" and "5".
constexpr bool IsNumberByte(unsigned char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'E' || c == 'e';
}

// The bytes that run together into one unknown (operator) token.
constexpr bool IsUnknownRunByte(unsigned char c) {
    // The spans cover ")*+,-", "<=>?@" and "[\]^", and the last test takes "|", "}", "~" and every
    // byte above them, including all non-ASCII ones. "(", "/", ";", "{" and "." are absent because
    // they have their own routines.
    return c == '!' || c == '%' || c == '&' || (c >= ')' && c <= '-') || c == ':' ||
           (c >= '<' && c <= '@') || (c >= '[' && c <= '^') || c == '`' || c >= '|';
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
}

std::vector<std::string> UpperCased(std::vector<std::string> words) {
    for (std::string& word : words)
        std::transform(word.begin(), word.end(), word.begin(), UpperAscii);
    return words;
}

// Looks only for capitals, so digits and underscores do not count against a word.
bool IsLowerCase(std::string_view word) {
    return std::none_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Sorting comes first because std::unique drops only neighbouring duplicates.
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
    // "E" is 0x45 and "e" is 0x65, and both give 5, so a word can be looked up without changing
    // its case first.
    const std::size_t first = word.empty() ? 0 : static_cast<unsigned char>(word[0]) & 31u;
    // "echo" lands in bucket 4 * 32 + 5 = 133. With both parts at most 31, the result stays below
    // 1024.
    return length * 32 + first;
}

// Builds ranges over the sorted words: bucket b covers starts_[b] up to, but not including,
// starts_[b + 1]. The extra last entry gives the final bucket an end. The words are copied, so
// later changes to the caller's list do not reach the index.
TSynUNIXShellScriptSyn::TWordIndex::TWordIndex(const std::vector<std::string>& upperWords)
    : words_(upperWords), starts_(32 * 32 + 1, 0) {
    std::stable_sort(words_.begin(), words_.end(), [](const std::string& a, const std::string& b) {
        return Bucket(a) < Bucket(b);
    });
    // Counts are stored one slot higher, so the running sum below turns starts_[b] into the number
    // of words in earlier buckets.
    for (const std::string& word : words_)
        ++starts_[Bucket(word) + 1];
    for (std::size_t i = 1; i < starts_.size(); ++i)
        starts_[i] += starts_[i - 1];
}

// Only the word asked about is converted to upper case; the stored words must already be, or they
// would never match.
bool TSynUNIXShellScriptSyn::TWordIndex::Contains(std::string_view word) const {
    const std::size_t bucket = Bucket(word);
    for (std::size_t i = starts_[bucket]; i < starts_[bucket + 1]; ++i) {
        const std::string& candidate = words_[i];
        // Sizes are compared first because lengths from 31 up share buckets, and because
        // std::equal reads as many bytes from the candidate as the word has.
        if (candidate.size() == word.size() &&
            std::equal(word.begin(), word.end(), candidate.begin(),
                       [](char w, char c) { return UpperAscii(w) == c; }))
            return true;
    }
    return false;
}

// Members are initialised in the order the class declares them, so each list must be declared
// before the index built from it. The added words are upper-cased for their index because Contains
// expects that; IdentProc checks for lower case separately.
TSynUNIXShellScriptSyn::TSynUNIXShellScriptSyn()
    : keyWords_(SortedUnique(kKeyWords)), secondKeyWords_(SortedUnique(kSecondKeyWords)),
      addedKeyWords_(SortedUnique(kAddedKeyWords)), keyIndex_(keyWords_),
      secondKeyIndex_(secondKeyWords_), addedKeyIndex_(UpperCased(addedKeyWords_)) {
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

// Ignores case and asks the main list only; the added words are matched in IdentProc, where their
// neighbours can be seen.
bool TSynUNIXShellScriptSyn::IsReservedWord(std::string_view word) const {
    return keyIndex_.Contains(word);
}

bool TSynUNIXShellScriptSyn::IsSecondKeyWord(std::string_view word) const {
    return secondKeyIndex_.Contains(word);
}

// Upper-casing comes before SortedUnique, so "Path" and "PATH" merge into one entry. The index has
// its own copy and must be rebuilt before the change is announced.
void TSynUNIXShellScriptSyn::SetSecondKeyWords(std::vector<std::string> words) {
    for (std::string& word : words)
        std::transform(word.begin(), word.end(), word.begin(), UpperAscii);
    secondKeyWords_ = SortedUnique(std::move(words));
    secondKeyIndex_ = TWordIndex(secondKeyWords_);
    NotifyHighlightChange();
}

// Digits are tested before IsWordByte, which accepts them too, so a word token starts with a
// letter or an underscore.
void TSynUNIXShellScriptSyn::InitProcTable() {
    using S = TSynUNIXShellScriptSyn;
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &S::UnknownProc;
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

void TSynUNIXShellScriptSyn::RestoreRange(TSynRangeValue value) {
    // Anything but a here-document range is normal code.
    const TSynRangeValue kind = value & 3u;
    // Kinds 0 and 3 both fall back to normal code, whatever the higher bits hold.
    range_ = kind == kHereDoc || kind == kHereDocStripTabs ? value : TSynRangeValue(rsUnknown);
}

// Equal terminators with the same kind give equal numbers, so ranges can be compared without
// decoding them.
TSynRangeValue TSynUNIXShellScriptSyn::HereDocRange(std::string_view terminator, bool stripTabs) {
    const TSynRangeValue kind = stripTabs ? kHereDocStripTabs : kHereDoc;
    if (!terminator.empty() && terminator.size() <= kPackedTerminator) {
        TSynRangeValue value = kind | TSynRangeValue(terminator.size()) << 2;
        for (std::size_t i = 0; i < terminator.size(); ++i)
            value |= TSynRangeValue(static_cast<unsigned char>(terminator[i])) << (8 * (i + 1));
        return value;
    }
    TLongTerminators& table = LongTerminators();
    const std::lock_guard<std::mutex> guard(table.lock);
    // The size of the vector is the index a new entry will get. A known terminator keeps its old
    // index and nothing is appended.
    const auto [it, added] =
        table.indexOf.try_emplace(std::string(terminator), TSynRangeValue(table.byIndex.size()));
    if (added) table.byIndex.emplace_back(terminator);
    // The length bits stay 0, which sends TerminatorOf to the table. The kind keeps the value from
    // being 0 even for index 0.
    return kind | it->second << 8;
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
    if (run_ == 0) {
        // Drops anything left over from a line that was not scanned to its end.
        pendingRange_ = rsUnknown;
        // An empty line inside a here-document goes on to the table instead, so it reports its end
        // and the range stays open.
        if (range_ != rsUnknown && !AtEnd()) {
            HereDocLineProc();
            return;
        }
    }
    (this->*procTable_[At(run_)])();
}

// ---- routines of the table

void TSynUNIXShellScriptSyn::NullProc() {
    tokenId_ = SkipInnerNul() ? tkUnknown : tkNull;
    // Waiting until the line ends lets the rest of the opening line, such as "| grep x" after "cat
    // <<EOF", be scanned as code.
    if (tokenId_ == tkNull && pendingRange_ != rsUnknown) {
        range_ = pendingRange_;
        pendingRange_ = rsUnknown;
    }
}

void TSynUNIXShellScriptSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanksOrLineBreak();
}

void TSynUNIXShellScriptSyn::IdentProc() {
    const int start = run_;
    SkipRun(IsWordByte);
    const std::string_view word(line_ + start, std::size_t(run_ - start));
    // The main list matches in any case and in any place. Added words must be in lower case and
    // stand free, so "local x" has a key word but "/usr/local" does not.
    if (keyIndex_.Contains(word) ||
        (addedKeyIndex_.Contains(word) && IsLowerCase(word) &&
         !(start > 0 && JoinsAWord(At(start - 1))) && !JoinsAWord(At(run_))))
        tokenId_ = tkKey;
    else if (secondKeyIndex_.Contains(word))
        tokenId_ = tkSecondKey;
    else
        tokenId_ = tkIdentifier;
}

void TSynUNIXShellScriptSyn::NumberProc() {
    tokenId_ = tkNumber;
    // The first digit is taken unconditionally. "3.14" is one token, while "1..5" stops after the
    // 1 and leaves each dot to DotProc.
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
    // The opening quote must be stepped over before the test, or it would count as the closing
    // one. For "" the loop stops at once on the second quote, giving a token of two bytes.
    do
        ++run_;
    while (run_ < lineLength_ && line_[run_] != quote &&
           !IsLineBreak(static_cast<unsigned char>(line_[run_])));
    if (run_ < lineLength_ && line_[run_] == quote) ++run_;
}

void TSynUNIXShellScriptSyn::DollarProc() {
    tokenId_ = tkVariable;
    ++run_;
    // A dollar at the very end is a variable token by itself, as there is no further byte to take.
    if (AtEnd()) return;
    // The byte after the dollar belongs to the variable whatever it is ($?, $$, $1, ${, $().
    const char first = line_[run_++];
    while (IsWordByte(At(run_)))
        ++run_;
    // "${HOME}" is taken whole, but "${x:-y}" stops before the colon, so its closing brace is left
    // to later tokens.
    if (first == '{' && At(run_) == '}') ++run_;
}

// A dot followed by letters, as in ".txt", is one identifier; any other dot is a symbol of one
// byte.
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
    // The start is kept because the here-document test looks at the first bytes of the run after
    // run_ has passed them. A third "<" rules out "<<<", which takes a string and no following
    // lines.
    const int start = run_;
    SkipRun(IsUnknownRunByte);
    // Only the first here-document of a line is followed; the operator's tokens stay as they are.
    if (pendingRange_ == rsUnknown && At(start) == '<' && At(start + 1) == '<' &&
        At(start + 2) != '<')
        pendingRange_ = HereDocAt(start);
}

// Only reads ahead and leaves run_ alone, so the terminator on the opening line still gets its
// normal tokens.
TSynRangeValue TSynUNIXShellScriptSyn::HereDocAt(int at) const {
    // "<<" inside arithmetic is a shift, not a here-document.
    const std::string_view before(line_, std::size_t(at));
    if (before.find("((") != std::string_view::npos || before.find("$[") != std::string_view::npos)
        return rsUnknown;
    int i = at + 2;
    const bool stripTabs = At(i) == '-';
    if (stripTabs) ++i;
    while (IsBlank(At(i)))
        ++i;
    // The terminator is one shell word with its quoting removed.
    std::string terminator;
    // Quoted, escaped and plain pieces are joined until a blank or an operator, so 'E'OF and \EOF
    // both give EOF, and "END OF" keeps its blank.
    while (!AtEnd(i)) {
        const char c = line_[i];
        if (IsBlank(static_cast<unsigned char>(c)) || IsLineBreak(static_cast<unsigned char>(c)) ||
            std::string_view(";&|<>()").find(c) != std::string_view::npos)
            break;
        if (c == '\'' || c == '"') {
            const std::size_t close =
                std::string_view(line_, std::size_t(lineLength_)).find(c, std::size_t(i + 1));
            // A quote that does not close on this line starts no here-document.
            if (close == std::string_view::npos) return rsUnknown;
            terminator.append(line_ + i + 1, close - std::size_t(i + 1));
            i = int(close) + 1;
        } else if (c == '\\') {
            if (AtEnd(i + 1)) return rsUnknown;
            terminator += line_[i + 1];
            i += 2;
        } else {
            terminator += c;
            ++i;
        }
    }
    // With no terminator text the following lines stay normal code.
    return terminator.empty() ? TSynRangeValue(rsUnknown) : HereDocRange(terminator, stripTabs);
}

void TSynUNIXShellScriptSyn::HereDocLineProc() {
    // Every line of the document is text; the line that is the terminator alone ends it.
    tokenId_ = tkString;
    run_ = lineLength_;
    // The decoded text is kept while the range stays the same, so a long document does not build
    // the string, or take the table's lock, for each line.
    if (decodedRange_ != range_) {
        decodedTerminator_ = TerminatorOf(range_);
        decodedRange_ = range_;
    }
    std::string_view line(line_, std::size_t(lineLength_));
    // Only leading tabs are dropped, and only for "<<-"; spaces before the terminator keep the
    // document open.
    if ((range_ & 3u) == kHereDocStripTabs)
        while (!line.empty() && line.front() == '\t')
            line.remove_prefix(1);
    // The comparison is exact, so a trailing blank prevents a match. The terminator line itself is
    // still a string; code resumes on the next line.
    if (line == decodedTerminator_) range_ = rsUnknown;
}

} // namespace quillet
