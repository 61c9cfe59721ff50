// The C and C++ scanner: a 256-entry table of token routines plus the continuation of comments,
// directives and strings that run on from the previous line, and the fold blocks they open.
#include "highlight/SynHighlighterCpp.h"

#include <vector>

namespace quillet {

namespace {

// The highest hash of any word in kKeywords, reached by "reinterpret_cast". Bucket tables have
// this value plus one entries, so indexes 0 to 206 are valid and a larger hash has no bucket.
constexpr int kKeywordHashLimit = 206;

// How far below the innermost block a closer looks for its opener. Unbalanced code (braces
// opened in one branch of a conditional section) stays cheap to fold, whatever the nesting.
constexpr int kCloserSearchDepth = 16;

// The order of the words carries no meaning, since lookups go through hash buckets. Each word must
// hash to at most kKeywordHashLimit: for a larger sum KeywordHash returns 207, an index one past
// the last bucket while the table is being filled.
constexpr std::string_view kKeywords[] = {
    "if",         "do",
    "cdecl",      "case",
    "_cdecl",     "__cdecl",
    "char",       "asm",
    "_asm",       "__asm",
    "catch",      "for",
    "break",      "else",
    "new",        "__int8",
    "__int16",    "int",
    "__int32",    "__int64",
    "false",      "bool",
    "long",       "void",
    "enum",       "delete",
    "_pascal",    "__pascal",
    "pascal",     "class",
    "float",      "this",
    "goto",       "auto",
    "__thread",   "while",
    "friend",     "signed",
    "double",     "__try",
    "try",        "__dispid",
    "true",       "public",
    "inline",     "__rtti",
    "__classid",  "__declspec",
    "using",      "const",
    "default",    "_stdcall",
    "union",      "__stdcall",
    "static",     "__except",
    "wchar_t",    "mutable",
    "_fastcall",  "__fastcall",
    "short",      "typeid",
    "sizeof",     "__finally",
    "namespace",  "switch",
    "typedef",    "throw",
    "extern",     "__import",
    "_import",    "private",
    "template",   "__closure",
    "unsigned",   "return",
    "volatile",   "_export",
    "__export",   "__published",
    "explicit",   "typename",
    "struct",     "register",
    "continue",   "__automated",
    "virtual",    "protected",
    "operator",   "dynamic_cast",
    "const_cast", "static_cast",
    "__property", "reinterpret_cast",
};

// Keywords of the later standards, looked up only when the table above does not hold the word.
// "override" and "final" are keywords only where they follow a declarator (VirtSpecifierAt).
constexpr std::string_view kAddedKeywords[] = {
    "alignas",  "alignof", "char16_t",  "char32_t",      "char8_t",      "co_await", "co_return",
    "co_yield", "concept", "consteval", "constexpr",     "constinit",    "decltype", "export",
    "noexcept", "nullptr", "requires",  "static_assert", "thread_local",
};

// Upper-case letters count 1 to 26, lower-case ones 2 to 27, and digits and underscores nothing.
// "if" therefore hashes to 10 + 7 = 17, while "cdecl", "_cdecl" and "case" all give 32 and share a
// bucket.
constexpr int CharHash(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 64;
    if (c >= 'a' && c <= 'z') return c - 95;
    return 0;
}

constexpr bool IsIdentChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The set covers decimal and hex digits, the point, the hex prefix and the suffix letters, with no
// check of their order, so 0x1F, 1.5f and 10UL are each one token.
constexpr bool IsNumberChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == '.' ||
           c == 'L' || c == 'U' || c == 'X' || c == 'l' || c == 'u' || c == 'x';
}

// Bytes from 127 up are included, so the bytes of a UTF-8 character outside ASCII stay together in
// one token instead of being split.
constexpr bool IsUnknownRunChar(unsigned char c) {
    return c == '$' || c == '\\' || c == '`' || c >= 127;
}

// Keywords by hash; a word is a keyword when a bucket holds it byte for byte.
const std::vector<std::string_view>& KeywordBucket(int hash) {
    // Built on the first call and kept for the life of the program. The views stay valid because
    // they point at string literals.
    static const auto table = [] {
        std::vector<std::vector<std::string_view>> buckets(kKeywordHashLimit + 1);
        for (std::string_view word : kKeywords)
            buckets[std::size_t(TSynCppSyn::KeywordHash(word))].push_back(word);
        return buckets;
    }();
    // There is no range check here, so the caller must pass a hash from 0 to kKeywordHashLimit;
    // IsKeyword filters out larger ones first.
    return table[std::size_t(hash)];
}

bool IsKeyword(std::string_view word, int hash) {
    // IdentProc may pass a sum somewhat past the limit and KeywordHash passes limit plus one. Both
    // mean that the word is not in the table, and neither may reach KeywordBucket.
    if (hash > kKeywordHashLimit) return false;
    for (std::string_view keyword : KeywordBucket(hash))
        if (keyword == word) return true;
    return false;
}

// VirtSpecifier marks a word that is a keyword only in some places; IdentProc settles it with
// VirtSpecifierAt.
enum class TAdded { None, Keyword, VirtSpecifier };

// The later words by the same hash (they all fall inside the table), so that a name costs one
// look at a mostly empty bucket.
TAdded AddedKeyword(std::string_view word, int hash) {
    struct TEntry {
        std::string_view word;
        TAdded kind;
    };
    static const auto table = [] {
        std::vector<std::vector<TEntry>> buckets(kKeywordHashLimit + 1);
        for (std::string_view added : kAddedKeywords)
            buckets[std::size_t(TSynCppSyn::KeywordHash(added))].push_back(
                {added, TAdded::Keyword});
        // These two go into the same buckets with a different kind, so a single lookup tells
        // IdentProc whether it still has to look at the surrounding text.
        for (std::string_view contextual :
             {std::string_view("override"), std::string_view("final")})
            buckets[std::size_t(TSynCppSyn::KeywordHash(contextual))].push_back(
                {contextual, TAdded::VirtSpecifier});
        return buckets;
    }();
    // The same guard as in IsKeyword: the bucket vector ends at kKeywordHashLimit.
    if (hash > kKeywordHashLimit) return TAdded::None;
    for (const TEntry& entry : table[std::size_t(hash)])
        if (entry.word == word) return entry.kind;
    return TAdded::None;
}

} // namespace

TSynCppSyn::TSynCppSyn()
    : TSynScannerOf<TSynCustomFoldHighlighter>(std::make_unique<TSynCustomHighlighterRange>(),
                                               typeid(TSynCppSyn)) {
    asmAttri_ = AddAttribute("Assembler");
    commentAttri_ = AddAttribute("Comment");
    commentAttri_->SetStyle(fsItalic);
    direcAttri_ = AddAttribute("Preprocessor");
    identifierAttri_ = AddAttribute("Identifier");
    invalidAttri_ = AddAttribute("Illegal char");
    keyAttri_ = AddAttribute("Reserved word");
    keyAttri_->SetStyle(fsBold);
    numberAttri_ = AddAttribute("Number");
    spaceAttri_ = AddAttribute("Space");
    spaceAttri_->SetForeground(clWindow);
    stringAttri_ = AddAttribute("String");
    symbolAttri_ = AddAttribute("Symbol");
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_, nullptr});
    // Must run in this constructor or later, because virtual calls made while a base class is
    // being constructed would not reach the overrides of BlockConfigCreateCount and
    // NewBlockConfig.
    CreateBlockConfigs();
    InitProcTable();
    SetBuiltInFilter(std::string(BuiltInFilter()));
    ClearRange();
}

// Every fold type starts out enabled. Folds reads this flag each time a block is about to open, so
// switching one off affects the blocks opened by later scanning.
std::unique_ptr<TSynCustomFoldConfig> TSynCppSyn::NewBlockConfig(int index) {
    auto config = TSynScannerOf<TSynCustomFoldHighlighter>::NewBlockConfig(index);
    config->SetEnabled(true);
    return config;
}

std::string_view TSynCppSyn::BuiltInFilter() {
    return "C++ Files (*.c,*.cpp,*.h,*.hpp,*.hh)|*.c;*.cpp;*.h;*.hpp;*.hh";
}

// Must describe the same characters as IsIdentChar, which the scanner uses to find where a word
// ends.
TSynCharSet TSynCppSyn::IdentifierCharSet() const {
    return MakeCharSet("_", '0', '9') | MakeCharSet({}, 'A', 'Z') | MakeCharSet({}, 'a', 'z');
}

int TSynCppSyn::KeywordHash(std::string_view word) {
    int hash = 0;
    for (unsigned char c : word) {
        hash += CharHash(c);
        // Anything past the table is an identifier; stop before a long word could overflow.
        if (hash > kKeywordHashLimit) return kKeywordHashLimit + 1;
    }
    return hash;
}

bool TSynCppSyn::IsReservedWord(std::string_view word) const {
    return IsKeyword(word, KeywordHash(word));
}

// Each possible byte gets a routine, so NextToken can index the table without a check. The order
// of the tests matters: digits come before IsIdentChar, which accepts them too, or numbers would
// be scanned as identifiers.
void TSynCppSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        TProc proc = &TSynCppSyn::UnknownProc;
        const auto ch = static_cast<unsigned char>(c);
        if (c == 0)
            proc = &TSynCppSyn::NullProc;
        else if (ch == '\n' || ch == '\r')
            proc = &TSynCppSyn::LineBreakCharProc;
        else if (IsBlank(ch))
            proc = &TSynCppSyn::SpaceProc;
        else if (ch >= '0' && ch <= '9')
            proc = &TSynCppSyn::NumberProc;
        else if (IsIdentChar(ch))
            proc = &TSynCppSyn::IdentProc;
        else if (IsUnknownRunChar(ch))
            proc = &TSynCppSyn::UnknownProc;
        else {
            switch (ch) {
            case '"':
                proc = &TSynCppSyn::StringOpenProc;
                break;
            case '\'':
                proc = &TSynCppSyn::CharLiteralProc;
                break;
            case '#':
                proc = &TSynCppSyn::DirectiveOpenProc;
                break;
            case '/':
                proc = &TSynCppSyn::SlashProc;
                break;
            case '@':
                proc = &TSynCppSyn::AtProc;
                break;
            default:
                proc = &TSynCppSyn::SymbolProc;
                break;
            }
        }
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- token protocol

void TSynCppSyn::BeginLine(std::string_view text, int index) {
    // The previous line may have been left in the middle, after a directive stopped at a comment
    // opener. A stale flag would make ContinueComment skip two characters of the new line.
    commentOpenerNext_ = false;
    TSynScannerOf<TSynCustomFoldHighlighter>::BeginLine(text, index);
}

// The base class goes first, because the state is then read from the working range it has just
// restored.
void TSynCppSyn::RestoreRange(TSynRangeValue value) {
    TSynScannerOf<TSynCustomFoldHighlighter>::RestoreRange(value);
    const std::uint32_t state = WorkingRange().RangeState();
    // rsString is the last state, and a larger value falls back to rsUnknown. A state added after
    // it needs this bound moved here and in StateOf.
    range_ = state <= std::uint32_t(rsString) ? TRangeState(state) : rsUnknown;
    commentOpenerNext_ = false;
}

void TSynCppSyn::ClearRange() {
    TSynScannerOf<TSynCustomFoldHighlighter>::ClearRange();
    range_ = rsUnknown;
    commentOpenerNext_ = false;
}

// Runs the end of a line without scanning one: the range is emptied, the state set, and EndLine
// stores it and opens the comment block when the state calls for one.
TSynRangeValue TSynCppSyn::RangeValueOf(TRangeState state) {
    ClearRange();
    range_ = state;
    EndLine();
    // The lowest depth is set after EndLine, so that it counts the comment block, as on a line
    // that was inside the comment from its start.
    MutableRange().SetLowestDepth(WorkingRange().StackDepth());
    return CurrentRange();
}

// The stored value is a pointer to a range object, so that object must still be alive. A null
// value reads as state 0, which is rsUnknown.
TSynCppSyn::TRangeState TSynCppSyn::StateOf(TSynRangeValue stored) {
    const auto* range = reinterpret_cast<const TSynCustomHighlighterRange*>(stored);
    const std::uint32_t state = range ? range->RangeState() : 0;
    return state <= std::uint32_t(rsString) ? TRangeState(state) : rsUnknown;
}

// ---- folds

void TSynCppSyn::EndLine() {
    // Runs for each line, also when nothing is open, so that the range does not keep the state of
    // an earlier line.
    MutableRange().SetRangeState(std::uint32_t(range_));
    // Only a comment still open at the line end spans lines; it is the innermost block, as
    // nothing opens inside a comment.
    if (IsCommentState(range_) && TopBlockType() != cbComment) OpenBlock(cbComment);
}

// Block types count from 1 and configurations from 0, so cbComment, which is 4, reads
// configuration 3. A missing configuration counts as switched off.
bool TSynCppSyn::Folds(TSynBlockType type) const {
    const TSynCustomFoldConfig* config = BlockConfig(int(type) - 1);
    return config && config->Enabled();
}

// A type that is switched off pushes nothing. Its closer then finds no opener and leaves the other
// blocks alone.
void TSynCppSyn::OpenBlock(TSynBlockType type) {
    if (Folds(type)) PushFoldBlock(type, true);
}

int TSynCppSyn::DepthOfBlock(TSynBlockType type) const {
    const TSynCustomCodeFoldBlock* node = WorkingRange().TopBlock();
    // The node without a parent is the root of the stack and not a block, so the walk stops before
    // it. The result is at most kCloserSearchDepth - 1, which CloseBlock relies on for the size of
    // its array.
    for (int depth = 0; depth < kCloserSearchDepth && node && node->Parent();
         ++depth, node = node->Parent())
        if (node->BlockType() == type) return depth;
    return -1;
}

// Takes a block out from under others. With a brace opened before "#if" and closed inside it, the
// stack is brace, conditional: the conditional is popped and remembered, the brace popped, and the
// conditional pushed again.
void TSynCppSyn::CloseBlock(TSynBlockType type) {
    if (TopBlockType() == type) {
        PopFoldBlock(true);
        return;
    }
    const int depth = DepthOfBlock(type);
    // A closer with no opener within reach changes nothing, so a stray "}" or "#endif" cannot end
    // a block of another type.
    if (depth < 0) return;
    std::array<TSynBlockType, kCloserSearchDepth> above{};
    for (int i = 0; i < depth; ++i) {
        above[std::size_t(i)] = TopBlockType();
        PopFoldBlock(true);
    }
    PopFoldBlock(true);
    // The topmost block was saved first, so pushing from the last entry back to the first restores
    // the old nesting. PushFoldBlock is called directly because these blocks were open already,
    // whatever their configuration says now.
    for (int i = depth; i-- > 0;)
        PushFoldBlock(above[std::size_t(i)], true);
}

void TSynCppSyn::CloseBlocksInside(TSynBlockType type) {
    // The depth is also the number of blocks to pop: 0 when the block is on top, and -1 when it is
    // not found, in which case the loop does not run.
    const int depth = DepthOfBlock(type);
    for (int i = 0; i < depth; ++i)
        PopFoldBlock(true);
}

// A directive first on its line: "#if", "#ifdef", "#ifndef" open a conditional section that
// "#endif" closes; "#else" and "#elif..." stay inside it but end what its previous branch
// opened, so both branches of `#if A / f() { / #else / f(int) { / #endif` open one brace.
void TSynCppSyn::DirectiveFolds() {
    // Anything but blanks before the "#", even a comment, means no fold.
    for (int i = 0; i < tokenPos_; ++i)
        if (!IsBlank(static_cast<unsigned char>(line_[i]))) return;
    // Scanning starts from tokenPos_ with a local index, so run_ stays where DirectiveBody needs
    // it.
    int p = tokenPos_ + 1;
    auto word = [&] {
        while (p < lineLength_ && IsBlank(static_cast<unsigned char>(line_[p])))
            ++p;
        const int start = p;
        while (p < lineLength_ && IsIdentChar(static_cast<unsigned char>(line_[p])))
            ++p;
        return std::string_view(line_ + start, std::size_t(p - start));
    };
    const std::string_view name = word();
    if (name == "if" || name == "ifdef" || name == "ifndef")
        OpenBlock(cbConditional);
    else if (name == "endif")
        CloseBlock(cbConditional);
    else if (name == "else" || name.starts_with("elif"))
        CloseBlocksInside(cbConditional);
    else if (name == "pragma") {
        const std::string_view what = word();
        if (what == "region")
            OpenBlock(cbRegion);
        else if (what == "endregion")
            CloseBlock(cbRegion);
    }
}

// "// region" and "// endregion" (any blanks, any text after the word) mark a region too.
void TSynCppSyn::LineCommentFolds() {
    // run_ must still be on the first slash here, which is why SlashProc calls this before it
    // moves on.
    int p = run_ + 2;
    while (p < lineLength_ && IsBlank(static_cast<unsigned char>(line_[p])))
        ++p;
    // Both markers start with "r" or "e", so other comments are mostly dismissed after one
    // character. In "/// region" that character is the third slash, so it is no marker.
    if (p >= lineLength_ || (line_[p] != 'r' && line_[p] != 'e')) return;
    // The whole word is taken before comparing, so "// regional" opens nothing.
    const int start = p;
    while (p < lineLength_ && IsIdentChar(static_cast<unsigned char>(line_[p])))
        ++p;
    const std::string_view name(line_ + start, std::size_t(p - start));
    if (name == "region")
        OpenBlock(cbRegion);
    else if (name == "endregion")
        CloseBlock(cbRegion);
}

int TSynCppSyn::TokenKind() const {
    if ((range_ == rsAsm || range_ == rsAsmBlock) && !asmStart_ && tokenId_ != tkComment &&
        tokenId_ != tkNull && tokenId_ != tkSpace)
        return tkAsm;
    return tokenId_;
}

TSynHighlighterAttributes* TSynCppSyn::TokenAttribute() const {
    switch (TokenKind()) {
    case tkAsm:
        return asmAttri_;
    case tkComment:
        return commentAttri_;
    case tkDirective:
        return direcAttri_;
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
    case tkUnknown:
        return invalidAttri_;
    // tkNull ends up here: the end of the line has no attribute, and callers get a null pointer.
    default:
        return nullptr;
    }
}

// The state decides who reads next. Inside a comment, directive or string the matching Continue
// routine resumes, otherwise the byte at run_ picks a routine from the table. Each of them sets
// tokenId_ and moves run_ past the token, unless the line has ended.
void TSynCppSyn::NextToken() {
    asmStart_ = false;
    // Recorded before any routine moves run_; DirectiveFolds finds the "#" through it.
    tokenPos_ = run_;
    switch (range_) {
    case rsAnsiC:
    case rsAnsiCAsm:
    case rsAnsiCAsmBlock:
    case rsDirectiveComment:
        ContinueComment();
        break;
    case rsDirective:
        ContinueDirective();
        break;
    case rsAsmBlockString:
    case rsAsmString:
    case rsDirectiveString:
    case rsString:
        ContinueString();
        break;
    default:
        // Table routines start from rsUnknown, and one that needs another state sets it itself.
        range_ = rsUnknown;
        (this->*procTable_[static_cast<unsigned char>(At(run_))])();
        break;
    }
    // The end of the line is reported as a tkNull token, so a line must be read up to it. Stopping
    // earlier leaves the range without this line's state and without the block of a comment that
    // runs on.
    if (tokenId_ == tkNull) EndLine();
}

// ---- routines of the table

void TSynCppSyn::NullProc() {
    // A NUL can be a character within the line or the sign of its end. Only the second gives
    // tkNull; the first becomes an ordinary unknown token and scanning goes on.
    tokenId_ = SkipInnerNul() ? tkUnknown : tkNull;
}

void TSynCppSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

// Takes one character, so a CR LF pair inside the text gives two tokens. range_ is left alone,
// which lets the Continue routines use this without ending their comment, directive or string.
void TSynCppSyn::LineBreakCharProc() {
    tokenId_ = tkSpace;
    ++run_;
}

void TSynCppSyn::IdentProc() {
    int hash = 0;
    const int start = run_;
    while (run_ < lineLength_ && IsIdentChar(static_cast<unsigned char>(line_[run_]))) {
        // Computes the same sum as KeywordHash while finding the end of the word. Adding stops
        // once the limit is passed, so the sum never exceeds 206 + 27 = 233 and a very long name
        // cannot overflow it.
        if (hash <= kKeywordHashLimit) hash += CharHash(static_cast<unsigned char>(line_[run_]));
        ++run_;
    }
    const std::string_view word(line_ + start, std::size_t(run_ - start));
    // Equal hashes are common, as digits and underscores add nothing: "int", "__int8" and
    // "__int64" all give 46, and the comparison of the text tells them apart.
    if (!IsKeyword(word, hash)) {
        const TAdded added = AddedKeyword(word, hash);
        tokenId_ = added == TAdded::Keyword ||
                           (added == TAdded::VirtSpecifier && VirtSpecifierAt(start, run_))
                       ? tkKey
                       : tkIdentifier;
        return;
    }
    tokenId_ = tkKey;
    if (word == "asm" || word == "_asm" || word == "__asm") {
        range_ = rsAsm;
        // Keeps the word itself a tkKey, since TokenKind would otherwise report it as tkAsm under
        // the state just set.
        asmStart_ = true;
    }
}

// Looks back from the word and then ahead, within this line only. In "void f() const final;" the
// walk back passes "const" and meets ")", and the ";" after the word confirms it. In "int final =
// 3;" there is neither a ")" nor a class head, so it is a name.
bool TSynCppSyn::VirtSpecifierAt(int start, int end) const {
    // Both words are ordinary names elsewhere, so they count only between a member function's
    // ")" (and its cv and noexcept words) or, for "final", a class head's name, and what may end
    // such a declaration: ";", "{", "= 0", "= default", "= delete", the other word, the line end,
    // or, after a class head, the ":" of its base list.
    auto blank = [this](int i) { return line_[i] == ' ' || line_[i] == '\t'; };
    auto ident = [this](int i) { return IsIdentChar(static_cast<unsigned char>(line_[i])); };
    // Moves i back over blanks and then over one word, leaving it at the start of that word. The
    // result is empty when something other than a word stands there.
    auto wordBefore = [&](int& i) {
        while (i > 0 && blank(i - 1))
            --i;
        const int wordEnd = i;
        while (i > 0 && ident(i - 1))
            --i;
        return std::string_view(line_ + i, std::size_t(wordEnd - i));
    };
    int i = start;
    for (;;) {
        // The walk uses a copy, so i moves only past words that are accepted and otherwise stays
        // where the last accepted one began.
        int j = i;
        const std::string_view w = wordBefore(j);
        if (w != "const" && w != "volatile" && w != "noexcept" && w != "override" && w != "final")
            break;
        i = j;
    }
    const bool afterSpecifiers = i != start;
    while (i > 0 && blank(i - 1))
        --i;
    bool classHead = false;
    if (i == 0 || line_[i - 1] != ')') {
        // Without a ")" only a class head can still qualify. That rules out "override", and also
        // "final" after words such as "const", which do not belong between a class name and
        // "final".
        if (std::string_view(line_ + start, std::size_t(end - start)) != "final" || afterSpecifiers)
            return false;
        int j = i;
        const std::string_view name = wordBefore(j);
        if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
        const std::string_view key = wordBefore(j);
        if (key != "class" && key != "struct" && key != "union") return false;
        // The class key must begin the line or follow a blank or one of these characters.
        // "template<class T>struct A final {" passes through the ">", while "(struct A final" does
        // not.
        if (j > 0 && !blank(j - 1) && line_[j - 1] != '>' && line_[j - 1] != ';' &&
            line_[j - 1] != '{' && line_[j - 1] != '}')
            return false;
        classHead = true;
    }
    int k = end;
    while (k < lineLength_ && blank(k))
        ++k;
    if (k >= lineLength_) return true;
    const std::string_view rest(line_ + k, std::size_t(lineLength_ - k));
    // A ";" does not count after a class head, because "struct A final;" declares a variable
    // called final. "::" is refused so that only a single colon is taken for the start of a base
    // list.
    if (classHead) return rest[0] == '{' || (rest[0] == ':' && !rest.starts_with("::"));
    if (rest[0] == ';' || rest[0] == '{') return true;
    // The word must end where the match ends, so "= 0" is accepted and "= 0x10" is not.
    auto wordAt = [&](std::string_view text, std::string_view w) {
        return text.starts_with(w) && (text.size() == w.size() ||
                                       !IsIdentChar(static_cast<unsigned char>(text[w.size()])));
    };
    if (wordAt(rest, "override") || wordAt(rest, "final")) return true;
    // "==" is a comparison, so what precedes it is an expression and the word a name.
    if (rest[0] != '=' || rest.starts_with("==")) return false;
    std::string_view value = rest.substr(1);
    while (!value.empty() && (value[0] == ' ' || value[0] == '\t'))
        value.remove_prefix(1);
    return wordAt(value, "0") || wordAt(value, "default") || wordAt(value, "delete");
}

void TSynCppSyn::NumberProc() {
    tokenId_ = tkNumber;
    ++run_;
    while (run_ < lineLength_ && IsNumberChar(static_cast<unsigned char>(line_[run_]))) {
        // Two points in a row do not belong to the number: in "case 1...5:" the token is "1", and
        // SymbolProc then takes "..." as one ellipsis.
        if (line_[run_] == '.' && At(run_ + 1) == '.') break;
        ++run_;
    }
}

void TSynCppSyn::StringOpenProc() {
    tokenId_ = tkString;
    ++run_;
    StringBody();
}

// Unlike a string, a character literal never carries over to the next line: range_ is not touched,
// so an unclosed quote costs at most the rest of this line.
void TSynCppSyn::CharLiteralProc() {
    tokenId_ = tkString;
    ++run_;
    while (run_ < lineLength_) {
        const char c = line_[run_];
        // An escaped quote or backslash is taken as a pair. Otherwise the quote in '\'' would end
        // the literal too early, and the second backslash in '\\' would seem to escape the closing
        // quote.
        if (c == '\\' && (At(run_ + 1) == '\'' || At(run_ + 1) == '\\')) {
            run_ += 2;
            continue;
        }
        if (IsLineBreak(c)) return;
        ++run_;
        if (c == '\'') return;
    }
}

void TSynCppSyn::DirectiveOpenProc() {
    tokenId_ = tkDirective;
    ++run_;
    DirectiveFolds();
    DirectiveBody();
}

void TSynCppSyn::SlashProc() {
    switch (At(run_ + 1)) {
    case '*':
        tokenId_ = tkComment;
        // Set before CommentBody, which derives the state after the comment from this one.
        range_ = range_ == rsAsm ? rsAnsiCAsm : range_ == rsAsmBlock ? rsAnsiCAsmBlock : rsAnsiC;
        run_ += 2;
        CommentBody();
        break;
    case '/':
        tokenId_ = tkComment;
        LineCommentFolds();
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

void TSynCppSyn::AtProc() {
    tokenId_ = tkUnknown;
    ++run_;
}

void TSynCppSyn::UnknownProc() {
    tokenId_ = tkUnknown;
    SkipRun(IsUnknownRunChar);
}

// Takes the longest operator that matches, looking up to two characters ahead: ">>=" is one token
// of length 3, ">>" followed by anything else has length 2, and "->*" becomes an arrow and a star.
// The kind goes to extTokenId_, while tokenId_ is tkSymbol for all of them.
void TSynCppSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    const char c1 = At(run_ + 1);
    int length = 1;
    auto pick = [&](TxtkTokenKind kind, int len) {
        extTokenId_ = kind;
        length = len;
    };
    switch (line_[run_]) {
    case '!':
        c1 == '=' ? pick(xtkNotEqual, 2) : pick(xtkLogComplement, 1);
        break;
    case '%':
        c1 == '=' ? pick(xtkModAssign, 2) : pick(xtkMod, 1);
        break;
    case '&':
        if (c1 == '&')
            pick(xtkLogAnd, 2);
        else if (c1 == '=')
            pick(xtkAndAssign, 2);
        else
            pick(xtkAnd, 1);
        break;
    case '(':
        pick(xtkRoundOpen, 1);
        break;
    case ')':
        pick(xtkRoundClose, 1);
        break;
    case '*':
        c1 == '=' ? pick(xtkMultiplyAssign, 2) : pick(xtkStar, 1);
        break;
    case '+':
        if (c1 == '+')
            pick(xtkIncrement, 2);
        else if (c1 == '=')
            pick(xtkAddAssign, 2);
        else
            pick(xtkAdd, 1);
        break;
    case ',':
        pick(xtkComma, 1);
        break;
    case '-':
        if (c1 == '-')
            pick(xtkDecrement, 2);
        else if (c1 == '=')
            pick(xtkSubtractAssign, 2);
        else if (c1 == '>')
            pick(xtkArrow, 2);
        else
            pick(xtkSubtract, 1);
        break;
    case '.':
        // Two points alone are not an operator, so ".." gives two separate xtkPoint tokens.
        c1 == '.' && At(run_ + 2) == '.' ? pick(xtkEllipse, 3) : pick(xtkPoint, 1);
        break;
    case ':':
        c1 == ':' ? pick(xtkScopeResolution, 2) : pick(xtkColon, 1);
        break;
    case ';':
        pick(xtkSemiColon, 1);
        break;
    case '<':
        if (c1 == '<')
            At(run_ + 2) == '=' ? pick(xtkShiftLeftAssign, 3) : pick(xtkShiftLeft, 2);
        else if (c1 == '=')
            pick(xtkLessThanEqual, 2);
        else
            pick(xtkLessThan, 1);
        break;
    case '=':
        c1 == '=' ? pick(xtkLogEqual, 2) : pick(xtkAssign, 1);
        break;
    case '>':
        if (c1 == '=')
            pick(xtkGreaterThanEqual, 2);
        else if (c1 == '>')
            At(run_ + 2) == '=' ? pick(xtkShiftRightAssign, 3) : pick(xtkShiftRight, 2);
        else
            pick(xtkGreaterThan, 1);
        break;
    case '?':
        pick(xtkQuestion, 1);
        break;
    case '[':
        pick(xtkSquareOpen, 1);
        break;
    case ']':
        pick(xtkSquareClose, 1);
        break;
    case '^':
        c1 == '=' ? pick(xtkXorAssign, 2) : pick(xtkXor, 1);
        break;
    case '{':
        pick(xtkBraceOpen, 1);
        // Braces in strings, comments and directives are consumed by other routines and do not get
        // here, so they cannot upset the folds.
        OpenBlock(cbBrace);
        break;
    case '}':
        pick(xtkBraceClose, 1);
        CloseBlock(cbBrace);
        break;
    case '|':
        if (c1 == '=')
            pick(xtkIncOrAssign, 2);
        else if (c1 == '|')
            pick(xtkLogOr, 2);
        else
            pick(xtkIncOr, 1);
        break;
    case '~':
        pick(xtkBitComplement, 1);
        break;
    default:
        // A character with no case above becomes a one-character unknown token; extTokenId_ then
        // keeps its old value.
        tokenId_ = tkUnknown;
        break;
    }
    // run_ moves only now, because the lookahead above counts from the start of the operator. The
    // length is at least 1, so scanning always advances.
    run_ += length;
}

// ---- bodies that may run over several lines

void TSynCppSyn::CommentBody() {
    while (run_ < lineLength_) {
        const char c = line_[run_];
        if (c == '*' && At(run_ + 1) == '/') {
            run_ += 2;
            // The block exists only if the comment was open at the end of an earlier line, as
            // EndLine creates it. For a comment within one line the top block is something else
            // and must stay.
            if (TopBlockType() == cbComment) PopFoldBlock(true);
            switch (range_) {
            case rsDirectiveComment:
                range_ = rsDirective;
                break;
            case rsAnsiCAsm:
                range_ = rsAsm;
                break;
            case rsAnsiCAsmBlock:
                range_ = rsAsmBlock;
                break;
            default:
                range_ = rsUnknown;
                break;
            }
            return;
        }
        if (IsLineBreak(c)) {
            if (range_ == rsDirectiveComment) range_ = rsAnsiC;
            return;
        }
        ++run_;
    }
}

void TSynCppSyn::DirectiveBody() {
    while (run_ < lineLength_) {
        const char c = line_[run_];
        if (c == '/') {
            const char next = At(run_ + 1);
            if (next == '/') {
                range_ = rsUnknown;
                return;
            }
            if (next == '*') {
                range_ = rsDirectiveComment;
                commentOpenerNext_ = true;
                return;
            }
        } else if (c == '\\' && run_ + 1 == lineLength_) {
            ++run_;
            range_ = rsDirective;
            return;
        } else if (IsLineBreak(c)) {
            range_ = rsUnknown;
            return;
        }
        ++run_;
    }
    range_ = rsUnknown;
}

// The state on entry gives two others: the one to store if the string is still open at the line
// end, and the one to return to after its closing quote. For an ordinary string these are rsString
// and rsUnknown.
void TSynCppSyn::StringBody() {
    TRangeState stringState = rsString;
    TRangeState closedState = rsUnknown;
    switch (range_) {
    case rsAsm:
    case rsAsmString:
        stringState = rsAsmString;
        closedState = rsAsm;
        break;
    case rsAsmBlock:
    case rsAsmBlockString:
        stringState = rsAsmBlockString;
        closedState = rsAsmBlock;
        break;
    case rsDirective:
    case rsDirectiveString:
        stringState = rsDirectiveString;
        closedState = rsDirective;
        break;
    default:
        break;
    }
    while (run_ < lineLength_) {
        const char c = line_[run_];
        // Escapes are taken in pairs, so "a\\" ends at its last quote while "a\"b" runs on past
        // the inner one.
        if (c == '\\' && (At(run_ + 1) == '"' || At(run_ + 1) == '\\')) {
            run_ += 2;
            continue;
        }
        if (c == '"') {
            ++run_;
            range_ = closedState;
            return;
        }
        if (IsLineBreak(c)) break;
        ++run_;
    }
    // No closing quote was found, so ContinueString picks up here, at a line break character or on
    // the next line.
    range_ = stringState;
}

void TSynCppSyn::ContinueComment() {
    // An empty line, or one that has been read to its end, leaves range_ alone, so the comment
    // stays open.
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    if (IsLineBreak(line_[run_])) {
        LineBreakCharProc();
        return;
    }
    tokenId_ = tkComment;
    if (commentOpenerNext_) {
        commentOpenerNext_ = false;
        run_ += 2;
    }
    CommentBody();
}

void TSynCppSyn::ContinueDirective() {
    // The end is reached in this state either after a final backslash or after a comment that
    // closed as the last thing on the line. An empty line also ends the directive, as it has no
    // character before run_ to look at.
    if (AtEnd()) {
        // Only a backslash right before the line end carries the directive on.
        if (run_ == 0 || line_[run_ - 1] != '\\') range_ = rsUnknown;
        tokenId_ = tkNull;
        return;
    }
    const char c = line_[run_];
    if (IsLineBreak(c)) {
        LineBreakCharProc();
        return;
    }
    // A comment right where the directive resumes is a token of its own, never an empty directive.
    if (c == '/' && At(run_ + 1) == '/') {
        // The directive is over once a line comment begins, and this state is what the next line
        // inherits. SlashProc then reads the comment, region markers included.
        range_ = rsUnknown;
        SlashProc();
        return;
    }
    if (c == '/' && At(run_ + 1) == '*') {
        tokenId_ = tkComment;
        // The opener is consumed here together with its comment, so commentOpenerNext_ is not
        // needed on this path.
        range_ = rsDirectiveComment;
        run_ += 2;
        CommentBody();
        return;
    }
    tokenId_ = tkDirective;
    DirectiveBody();
}

// An empty line keeps the string open, because range_ changes only in StringBody.
void TSynCppSyn::ContinueString() {
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    if (IsLineBreak(line_[run_])) {
        LineBreakCharProc();
        return;
    }
    tokenId_ = tkString;
    StringBody();
}

} // namespace quillet
