// The Pascal scanner: character table, keyword table with its context rules and block effects,
// comments, directives and literals.
#include "highlight/SynHighlighterPas.h"

#include "platform/utf8.h"
#include "text/SynEditTextBase.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace quillet {

namespace {

// clang-format off
// Every word the keyword table knows, with its spelling.
#define QUILLET_PAS_KEYWORDS(X)                                                                    \
    X(If) X(Do) X(And) X(As) X(Of) X(End) X(In) X(Far) X(Cdecl) X(Is) X(Read) X(Case) X(On)        \
    X(Label) X(Mod) X(File) X(Or) X(Asm) X(Nil) X(To) X(Div) X(Begin) X(Break) X(Near) X(For)      \
    X(Shl) X(Packed) X(Else) X(Var) X(Alias) X(Final) X(Set) X(Package) X(Shr) X(Sealed) X(Then)   \
    X(Not) X(Pascal) X(Raise) X(Class) X(Object) X(Index) X(Out) X(Goto) X(While) X(Xor) X(Exit)   \
    X(Safecall) X(With) X(Dispid) X(Generic) X(Public) X(Record) X(Array) X(Try) X(Inline)         \
    X(Unit) X(Uses) X(Repeat) X(Type) X(Default) X(Dynamic) X(Message) X(Stdcall) X(Const)         \
    X(Bitpacked) X(Static) X(Except) X(Write) X(Until) X(Finally) X(Stored) X(Interface)           \
    X(Deprecated) X(Abstract) X(ObjcClass) X(Forward) X(Library) X(VarArgs) X(String) X(Program)   \
    X(Mwpascal) X(CppClass) X(Strict) X(Downto) X(Private) X(Overload) X(Inherited) X(Assembler)   \
    X(Readonly) X(Absolute) X(Contains) X(Published) X(Override) X(Threadvar) X(Export)            \
    X(Nodefault) X(External) X(Automated) X(Constref) X(Register) X(Platform) X(Continue)          \
    X(Function) X(Virtual) X(Procedure) X(Specialize) X(Protected) X(Operator) X(Requires)         \
    X(Exports) X(Otherwise) X(Implements) X(NoStackFrame) X(Widestring) X(Dispinterface)          \
    X(Ansistring) X(Enumerator) X(Reintroduce) X(Property) X(Finalization) X(WeakExternal)         \
    X(Writeonly) X(Experimental) X(Destructor) X(Compilerproc) X(ObjcProtocol) X(Unimplemented)    \
    X(Constructor) X(Implementation) X(Shortstring) X(Initialization) X(Resourcestring)            \
    X(Stringresource)
// clang-format on

enum TPasKeyword : int {
    // Zero means "not a keyword". The real keywords count from 1 in the order of the macro list.
    kwNone,
#define QUILLET_X(name) kw##name,
    QUILLET_PAS_KEYWORDS(QUILLET_X)
#undef QUILLET_X
};

// Made from the same macro as the enum, so that a keyword's number is also its index here. Add
// words in the macro alone, or the two lists drift apart.
constexpr const char* kKeywordWords[] = {"",
#define QUILLET_X(name) #name,
                                         QUILLET_PAS_KEYWORDS(QUILLET_X)
#undef QUILLET_X
};

// The largest letter sum in the list: Resourcestring and Stringresource both reach 87 + 104 = 191.
// TKeywordTable indexes without a check, so a new word with a larger sum needs a higher limit.
constexpr int kHashLimit = 191;

constexpr bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsIdentChar(unsigned char c) {
    return IsLetter(c) || IsDigit(c) || c == '_';
}
constexpr bool IsHexDigit(unsigned char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
constexpr bool IsNumberChar(unsigned char c) {
    return IsDigit(c) || c == '.' || c == 'E' || c == 'e';
}
// Both cases of a letter give the same value, so lookups ignore case. "End" is 5 + 14 + 4 = 23,
// and "In" is 9 + 14 = 23 as well, so the hash alone can't tell words apart.
constexpr int LetterHash(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    return c == '_' ? 31 : 0;
}
constexpr unsigned char Lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

// Folds ASCII letters only; every other byte has to be equal.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// Keyword buckets by the letter-sum hash; several words share a hash.
struct TKeywordEntry {
    // Points into the literals of kKeywordWords, which live as long as the program, so an entry
    // owns nothing.
    const char* word;
    int length;
    int keyword;
};

struct TKeywordTable {
    std::array<std::vector<TKeywordEntry>, kHashLimit + 1> buckets;
    TKeywordTable() {
        // Starts at 1 to leave out the placeholder for kwNone.
        for (int kw = 1; kw < int(std::size(kKeywordWords)); ++kw) {
            int hash = 0;
            for (const char* p = kKeywordWords[kw]; *p; ++p)
                hash += LetterHash(static_cast<unsigned char>(*p));
            buckets[std::size_t(hash)].push_back(
                {kKeywordWords[kw], int(std::strlen(kKeywordWords[kw])), kw});
        }
    }
};

// A local static, built on the first call and shared by every highlighter after that.
const TKeywordTable& KeywordTable() {
    static const TKeywordTable table;
    return table;
}

// The keyword a run of `length` letters with letter-sum `hash` spells, or kwNone. Runs with a
// digit or `_` are never keywords, so end_x and END1 stay identifiers.
int LookupKeyword(const char* word, int length, int hash) {
    // The hash must lie between 0 and kHashLimit, as nothing checks it here; IdentProc does so
    // before the call. Comparing lengths first settles most clashes without reading the letters.
    for (const TKeywordEntry& entry : KeywordTable().buckets[std::size_t(hash)])
        if (entry.length == length &&
            SameText({entry.word, std::size_t(length)}, {word, std::size_t(length)}))
            return entry.keyword;
    return kwNone;
}

// Sets of block types held as bits, to be tested with PasTypeIn. kCodeBlocks leaves out cfbtAsm,
// so callers that also mean assembler blocks add it themselves.
constexpr std::uint32_t kVarTypeSections = PasTypes(cfbtVarType, cfbtLocalVarType);
constexpr std::uint32_t kClassLike = PasTypes(cfbtClass, cfbtClassSection, cfbtRecord);
constexpr std::uint32_t kCodeBlocks =
    PasTypes(cfbtBeginEnd, cfbtTopBeginEnd, cfbtTry, cfbtExcept, cfbtRepeat, cfbtCase);

// Words reserved by IsReservedWord, with the modes that reserve them.
enum TReservedIn : std::uint8_t { kAllModes = 1, kDelphiModes = 2, kFpcModes = 4 };

// Keys are in lower case, as IsReservedWord lowers the word before it looks. Each value is a set
// of mode bits.
const std::map<std::string, std::uint8_t>& ReservedWords() {
    static const std::map<std::string, std::uint8_t> words = [] {
        std::map<std::string, std::uint8_t> m;
        const char* all[] = {"absolute", "and",       "array",       "asm",        "begin",
                             "case",     "const",     "constructor", "destructor", "div",
                             "do",       "downto",    "else",        "end",        "file",
                             "for",      "function",  "goto",        "if",         "implementation",
                             "in",       "inherited", "inline",      "interface",  "label",
                             "mod",      "nil",       "not",         "object",     "of",
                             "on",       "operator",  "or",          "packed",     "procedure",
                             "program",  "record",    "reintroduce", "repeat",     "self",
                             "set",      "shl",       "shr",         "string",     "then",
                             "to",       "type",      "unit",        "until",      "uses",
                             "var",      "while",     "with",        "xor"};
        const char* delphi[] = {"as",      "class",          "except", "exports",   "finalization",
                                "finally", "initialization", "is",     "library",   "on",
                                "out",     "property",       "raise",  "threadvar", "try"};
        const char* fpc[] = {"dispose", "exit", "false", "new", "true"};
        // The bits are added with |=, since a word may stand in more than one list: "on" is in the
        // first two and ends up with 1 | 2 = 3. A new map entry starts at 0.
        for (const char* w : all)
            m[w] |= kAllModes;
        for (const char* w : delphi)
            m[w] |= kDelphiModes;
        for (const char* w : fpc)
            m[w] |= kFpcModes;
        return m;
    }();
    return words;
}

// Merges `overlay` onto a copy of `base` in `out`: set colours replace, style bits under the
// overlay's mask replace.
void MergeAttributes(const TSynHighlighterAttributes& base,
                     const TSynHighlighterAttributes& overlay, TSynHighlighterAttributes& out) {
    // clNone in the overlay means that it sets no colour, and the base colour shows through.
    out.SetBackground(overlay.Background() != clNone ? overlay.Background() : base.Background());
    out.SetForeground(overlay.Foreground() != clNone ? overlay.Foreground() : base.Foreground());
    out.SetFrameColor(overlay.FrameColor() != clNone ? overlay.FrameColor() : base.FrameColor());
    out.SetFrameEdges(base.FrameEdges());
    out.SetFrameStyle(base.FrameStyle());
    // The overlay decides a style bit if it sets it or names it in its mask. An italic overlay
    // with an empty mask on a bold base gives bold italic; an overlay with bold in its mask but
    // not in its style takes the bold away.
    const TFontStyles mask = overlay.Style() | overlay.StyleMask();
    out.SetStyle(TFontStyles((base.Style() & ~mask) | (overlay.Style() & mask)));
    out.SetStyleMask(TFontStyles((base.StyleMask() & ~mask) | (overlay.StyleMask() & mask)));
}

} // namespace

// ---- construction and settings

TSynPasSyn::TSynPasSyn() : TSynPasSyn(typeid(TSynPasSyn)) {}

// For derived highlighters, which pass their own class. Construct still runs as part of this
// constructor, so virtual calls made in it resolve to TSynPasSyn and not to the derived class.
TSynPasSyn::TSynPasSyn(std::type_index highlighterClass)
    : TSynScannerOf<TSynCustomFoldHighlighter>(std::make_unique<TSynPasSynRange>(),
                                               highlighterClass) {
    Construct();
}

TSynPasSyn::~TSynPasSyn() = default;

void TSynPasSyn::Construct() {
    asmAttri_ = AddAttribute("Assembler");
    commentAttri_ = AddAttribute("Comment");
    commentAttri_->SetStyle(fsItalic);
    ideDirectiveAttri_ = AddAttribute("IDE Directive");
    ideDirectiveAttri_->SetFeatureSet(ideDirectiveAttri_->FeatureSet() | hafStyleMask);
    identifierAttri_ = AddAttribute("Identifier");
    keyAttri_ = AddAttribute("Reserved word");
    keyAttri_->SetStyle(fsBold);
    numberAttri_ = AddAttribute("Number");
    spaceAttri_ = AddAttribute("Space");
    stringAttri_ = AddAttribute("String");
    symbolAttri_ = AddAttribute("Symbol");
    caseLabelAttri_ = AddAttribute("Case label");
    caseLabelAttri_->SetFeatureSet(caseLabelAttri_->FeatureSet() | hafStyleMask);
    directiveAttri_ = AddAttribute("Directive");
    directiveAttri_->SetStyle(fsItalic);
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_, nullptr});
    // Scratch objects that TokenAttribute fills anew on each use. They are made without
    // AddAttribute, unlike the attributes above.
    ideDirectiveMerged_ = std::make_unique<TSynHighlighterAttributes>("IDE Directive");
    caseLabelMerged_ = std::make_unique<TSynHighlighterAttributes>("Case label");

    CreateBlockConfigs();
    // Gives the bottom of the stack a known type: KeywordKind compares the top block with cfbtNone
    // to see that it is outside every block.
    RootBlock().SetBlockType(cfbtNone);
    const int depthLimits[] = {1, 0, 1, 0, 1, 0, 2, 0, 0};
    for (int limit : depthLimits) {
        auto divider = std::make_unique<TSynDividerDrawConfig>();
        // The limit is set before the change handler is attached, so the defaults cause no
        // notification.
        divider->SetDepthLimit(limit);
        divider->SetOnChange([this](TSynDividerDrawConfig*) { NotifyHighlightChange(); });
        dividers_.push_back(std::move(divider));
    }
    InitProcTable();
    SetBuiltInFilter(std::string(BuiltInFilter()));
    compilerMode_ = InitialCompilerMode();
    ClearRange();
}

std::unique_ptr<TSynCustomFoldConfig> TSynPasSyn::NewBlockConfig(int index) {
    auto config = TSynCustomFoldHighlighter::NewBlockConfig(index);
    // The configuration index is the block type itself, so the order of the enum and that of the
    // configurations must stay the same. The range test below also relies on that order.
    const auto type = TPascalCodeFoldBlockType(index);
    if (type == cfbtNestedComment || (type >= cfbtRegion && type <= cfbtSlashComment))
        config->SetSupportedModes({fmFold, fmHide});
    if (type == cfbtSlashComment) config->SetModes({fmFold, fmHide});
    // Types missing from this set, such as cfbtTry, cfbtExcept and cfbtIfDef, start out disabled.
    const std::uint32_t enabled = PasTypes(
        cfbtBeginEnd, cfbtTopBeginEnd, cfbtNestedComment, cfbtProcedure, cfbtUses, cfbtLocalVarType,
        cfbtClass, cfbtClassSection, cfbtRecord, cfbtRepeat, cfbtAsm, cfbtCase, cfbtRegion);
    // Set before the change handler could matter: nothing listens during construction.
    config->SetEnabled(PasTypeIn(type, enabled));
    return config;
}

void TSynPasSyn::BlockConfigChanged(TSynCustomFoldConfig* sender) {
    // No line has the index -1, so the nodes gathered under the old settings count for no line.
    // This is done before the base class reacts to the change.
    nodesLine_ = -1;
    TSynCustomFoldHighlighter::BlockConfigChanged(sender);
}

std::string_view TSynPasSyn::BuiltInFilter() {
    return "Pascal Files (*.pas,*.dpr,*.dpk,*.inc)|*.pas;*.dpr;*.dpk;*.inc";
}

TSynCharSet TSynPasSyn::IdentifierCharSet() const {
    return MakeCharSet("_", '0', '9') | MakeCharSet({}, 'A', 'Z') | MakeCharSet({}, 'a', 'z');
}

void TSynPasSyn::SetCompilerMode(TPascalCompilerMode value) {
    compilerMode_ = value;
    // Nested comments follow from the mode: on for ObjFPC and FPC, off for the others. Each mode
    // change overwrites the flag.
    nestedComments_ = value == pcmObjFPC || value == pcmFPC;
    Range().SetMode(value);
}

// The range is given the mode even when the highlighter already has it, because the range may just
// have been restored or cleared and must carry the mode to the next line.
void TSynPasSyn::ApplyMode(TPascalCompilerMode mode) {
    if (mode != compilerMode_) SetCompilerMode(mode);
    Range().SetMode(mode);
}

void TSynPasSyn::SetExtendedKeywordsMode(bool value) {
    if (extendedKeywordsMode_ == value) return;
    extendedKeywordsMode_ = value;
    // The setting is not part of a line's stored state, so a changed value calls for a full
    // rescan. The early return above spares that when nothing changes.
    SetNeedsFullRescan(true);
    NotifyHighlightChange();
}

void TSynPasSyn::SetStringKeywordMode(TSynPasStringMode value) {
    if (stringKeywordMode_ == value) return;
    stringKeywordMode_ = value;
    SetNeedsFullRescan(true);
    NotifyHighlightChange();
}

// The two Free Pascal modes accept every listed word, Delphi its own and the common ones, and the
// rest only the common ones. So "new" is reserved in pcmFPC but not in pcmDelphi, and "try" is
// reserved in pcmDelphi but not in pcmTP.
bool TSynPasSyn::IsReservedWord(std::string_view word) const {
    std::string lower(word);
    for (char& c : lower)
        c = char(Lower(static_cast<unsigned char>(c)));
    const auto& words = ReservedWords();
    const auto it = words.find(lower);
    if (it == words.end()) return false;
    switch (compilerMode_) {
    case pcmObjFPC:
    case pcmFPC:
        return true;
    case pcmDelphi:
        return (it->second & (kAllModes | kDelphiModes)) != 0;
    default:
        return (it->second & kAllModes) != 0;
    }
}

TSynPasSyn::TRangeStates TSynPasSyn::RangeStates() const {
    return TRangeStates::FromBits(Range().RangeState());
}

TPascalCodeFoldBlockType TSynPasSyn::TopPascalType(int depth) const {
    // A block that does not fold is stored with kPasNotFoldableOffset added to its type. The
    // remainder gives the plain type in both cases, so callers need not care whether it folds.
    return TPascalCodeFoldBlockType(TopBlockType(depth) % kPasNotFoldableOffset);
}

// ---- state

void TSynPasSyn::RestoreRange(TSynRangeValue value) {
    // An empty value stands for the start of the text and brings back the initial mode. info_ is
    // not touched here; StartAtLine sets it separately.
    TSynCustomFoldHighlighter::RestoreRange(value);
    ApplyMode(value ? Range().Mode() : InitialCompilerMode());
}

void TSynPasSyn::ClearRange() {
    TSynCustomFoldHighlighter::ClearRange();
    info_ = {};
    ApplyMode(InitialCompilerMode());
}

// Continues from the state at the end of the line before; the first line, or a text without stored
// ranges, starts afresh. The state must be in place before BeginLine, which copies its starting
// levels from it and scans the first token.
void TSynPasSyn::StartAtLine(int index) {
    TSynEditStrings* lines = ActiveLines();
    if (!lines) throw ESynError("StartAtLine without active lines");
    if (index > 0 && ActiveRanges()) {
        RestoreRange(ActiveRanges()->RangeAt(index - 1));
        info_ = StoredInfo(index - 1);
    } else {
        ClearRange();
    }
    BeginLine(lines->Get(index), index);
}

// StoreLineEndRange and StoredInfo cast the active ranges to this type without a check, so the
// store made here must stay of this class or one derived from it.
std::shared_ptr<TSynHighlighterRangeList> TSynPasSyn::CreateRangeStore() const {
    return std::make_shared<TSynHighlighterPasRangeList>();
}

// Returns whether anything changed. The range and the info are both compared, since the directive
// and region levels in info_ can differ while the range is the same. There must be active ranges,
// as the store is used without a test.
bool TSynPasSyn::StoreLineEndRange(int index) {
    auto* store = static_cast<TSynHighlighterPasRangeList*>(ActiveRanges());
    const TSynRangeValue range = CurrentRange();
    if (range == store->RangeAt(index) && info_ == store->InfoAt(index)) return false;
    store->SetRangeAt(index, range);
    store->SetInfoAt(index, info_);
    return true;
}

// Without a store, or for a line outside it, the answer is an empty info.
TSynPasRangeInfo TSynPasSyn::StoredInfo(int line) const {
    const auto* store = static_cast<const TSynHighlighterPasRangeList*>(ActiveRanges());
    if (!store || line < 0 || line >= store->Count()) return {};
    return store->InfoAt(line);
}

void TSynPasSyn::BeginLine(std::string_view text, int index) {
    TSynCustomFoldHighlighter::BeginLine(text, index);
    TSynPasSynRange& range = Range();
    // The lowest levels begin at the level the line starts with, and the close corrections at
    // zero, so that they describe this line and not the one before.
    range.SetFoldableMinLevel(range.FoldableLevel());
    range.SetSectionCloseFix(0);
    range.SetFoldableCloseFix(0);
    info_.IfDefMinLevel = info_.IfDefEndLevel;
    info_.RegionMinLevel = info_.RegionEndLevel;
    lineStartDepth_ = range.StackDepth();
    lineStartFoldable_ = range.FoldableLevel();
    atLineStart_ = true;
    afterAtSymbol_ = false;
    asmStart_ = false;
    tokenIsCaseLabel_ = false;
    PointAtLine();
    tokenPos_ = 0;
    if (Has(rsSlash)) {
        // A run of // lines goes on only while lines start with //.
        int i = 0;
        while (i < lineLength_ && IsBlank(static_cast<unsigned char>(line_[i])))
            ++i;
        if (!(At(i) == '/' && At(i + 1) == '/')) {
            // The block is ended before the first token is scanned, so the run of comment lines
            // stops at the line before this one. Blank text alone also ends it.
            Exclude(rsSlash);
            if (TopPascalType() == cfbtSlashComment) EndBlock(true, false);
        }
    }
    // The first token is ready when this returns; callers read it before they ask for the next.
    NextToken();
}

// ---- token protocol

void TSynPasSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        // Whatever the tests below leave unclaimed stays a one-byte symbol.
        TProc proc = &TSynPasSyn::SymbolProc;
        if (c == 0)
            proc = &TSynPasSyn::NullProc;
        else if (c == 10 || c == 13)
            proc = &TSynPasSyn::LineEndCharProc;
        else if (IsBlank(ch))
            proc = &TSynPasSyn::SpaceProc;
        else if (IsDigit(ch))
            proc = &TSynPasSyn::NumberProc;
        else if (IsLetter(ch) || ch == '_')
            proc = &TSynPasSyn::IdentProc;
        else if (ch == '|' || ch >= 127)
            proc = &TSynPasSyn::UnknownProc;
        else {
            switch (ch) {
            case '#':
                proc = &TSynPasSyn::CharLiteralProc;
                break;
            case '$':
                proc = &TSynPasSyn::HexProc;
                break;
            case '%':
                proc = &TSynPasSyn::BinaryProc;
                break;
            case '&':
                proc = &TSynPasSyn::OctalProc;
                break;
            case '\'':
                proc = &TSynPasSyn::StringProc;
                break;
            case '{':
                proc = &TSynPasSyn::BraceOpenProc;
                break;
            case '(':
                proc = &TSynPasSyn::RoundOpenProc;
                break;
            case ')':
                proc = &TSynPasSyn::RoundCloseProc;
                break;
            case '/':
                proc = &TSynPasSyn::SlashProc;
                break;
            case ';':
                proc = &TSynPasSyn::SemicolonProc;
                break;
            case ':':
                proc = &TSynPasSyn::ColonProc;
                break;
            case '=':
                proc = &TSynPasSyn::EqualProc;
                break;
            case '[':
                proc = &TSynPasSyn::SquareOpenProc;
                break;
            case ']':
                proc = &TSynPasSyn::SquareCloseProc;
                break;
            case '.':
                proc = &TSynPasSyn::PointProc;
                break;
            case '<':
                proc = &TSynPasSyn::LowerProc;
                break;
            case '>':
                proc = &TSynPasSyn::GreaterProc;
                break;
            case '@':
                proc = &TSynPasSyn::AtSymbolProc;
                break;
            default:
                break;
            }
        }
        procTable_[std::size_t(c)] = proc;
    }
}

void TSynPasSyn::NextToken() {
    // Cleared for each token, so that it marks the word "asm" alone.
    asmStart_ = false;
    tokenPos_ = run_;
    // Only the end of the line gives tkNull. A NUL byte inside the line goes to NullProc and
    // becomes an unknown token.
    if (run_ >= lineLength_) {
        tokenId_ = tkNull;
        return;
    }
    constexpr std::uint32_t kInComment =
        (1u << rsAnsi) | (1u << rsBor) | (1u << rsIDEDirective) | (1u << rsDirective);
    std::uint32_t state = Range().RangeState();
    // A comment or directive left open on an earlier line goes on here, before the table is asked,
    // as its bytes are not code.
    if (state & kInComment) {
        if (state & (1u << rsAnsi)) {
            AnsiBody();
            return;
        }
        tokenId_ = state & (1u << rsIDEDirective) ? tkIDEDirective
                   : state & (1u << rsBor)        ? tkComment
                                                  : tkDirective;
        BorBody();
        return;
    }
    // "class" sets rsAtClass for itself, and the following token turns it into rsAfterClass. In
    // this way the clean-up below, which runs after "class" itself, can't remove the mark too
    // early.
    if (state & (1u << rsAtClass)) {
        state = (state & ~(1u << rsAtClass)) | (1u << rsAfterClass);
        Range().SetRangeState(state);
    }
    // Keeps the flags as they were before the routine ran, so that the clean-up can tell a flag
    // this token has set from one it has used.
    const std::uint32_t before = state;
    tokenIsCaseLabel_ = (state >> rsAtCaseLabel) & 1u;
    const bool wasAfterAt = afterAtSymbol_;
    (this->*procTable_[static_cast<unsigned char>(line_[run_])])();
    // The mark left by "@" lasts for one token. It is dropped only if it was there before, or the
    // "@" would erase its own mark.
    if (afterAtSymbol_ && wasAfterAt) afterAtSymbol_ = false;
    switch (tokenId_) {
    case tkSpace:
        afterAtSymbol_ = false;
        break;
    // Comments and blanks leave the context flags alone, so that "= {note} class" still counts as
    // a class type.
    case tkComment:
    case tkIDEDirective:
        break;
    case tkDirective:
        atLineStart_ = false;
        break;
    default: {
        atLineStart_ = false;
        state = Range().RangeState();
        std::uint32_t clear = 1u << rsAtClosingBracket;
        // rsAfterClass outlives the ancestor list. In "class(TBar);" the brackets hold it, then
        // rsAtClosingBracket saves it at the ")", and the ";" still finds it and ends the block.
        // In a class with members the first member's name clears it, so later semicolons leave the
        // class open.
        if (!(Range().BracketNestLevel() > 0 || (state & (1u << rsAtClosingBracket))))
            clear |= 1u << rsAfterClass;
        // A flag that was set before this token has done its work. With "= class" the "=" sets
        // rsAfterEqualOrColon and keeps it, "class" reads it, and it goes here.
        clear |= before & ((1u << rsAfterEqualOrColon) | (1u << rsAtPropertyOrReadWrite));
        if (state & clear) Range().SetRangeState(state & ~clear);
        // The flag was copied before the routine ran, but a keyword ends the label and must not be
        // drawn as part of it.
        if (tokenId_ == tkKey) tokenIsCaseLabel_ = false;
        break;
    }
    }
}

// Within assembler code ordinary tokens are reported as tkAsm, while blanks, comments and
// directives keep their kind. "asm" is exempt through asmStart_, and "end" because KeywordKind has
// already removed rsAsm by then.
int TSynPasSyn::TokenKind() const {
    const std::uint32_t commentStates =
        (1u << rsAnsi) | (1u << rsBor) | (1u << rsIDEDirective) | (1u << rsDirective);
    if (Has(rsAsm) && !(Range().RangeState() & commentStates) && !asmStart_) {
        switch (tokenId_) {
        case tkComment:
        case tkNull:
        case tkSpace:
        case tkDirective:
        case tkIDEDirective:
            break;
        default:
            return tkAsm;
        }
    }
    return tokenId_;
}

TSynHighlighterAttributes* TSynPasSyn::TokenAttribute() const {
    const auto kind = TtkTokenKind(TokenKind());
    TSynHighlighterAttributes* attr = nullptr;
    switch (kind) {
    case tkAsm:
        attr = asmAttri_;
        break;
    case tkComment:
        attr = commentAttri_;
        break;
    case tkIdentifier:
        attr = identifierAttri_;
        break;
    case tkKey:
        attr = keyAttri_;
        break;
    case tkNumber:
        attr = numberAttri_;
        break;
    case tkSpace:
        attr = spaceAttri_;
        break;
    case tkString:
        attr = stringAttri_;
        break;
    case tkSymbol:
    case tkUnknown:
        attr = symbolAttri_;
        break;
    case tkDirective:
        attr = directiveAttri_;
        break;
    case tkIDEDirective:
        // The merged object is a member that is filled again on each call, so the pointer shows
        // the latest merge and should not be kept for comparison. The null token gives a null
        // pointer.
        MergeAttributes(*commentAttri_, *ideDirectiveAttri_, *ideDirectiveMerged_);
        return ideDirectiveMerged_.get();
    case tkNull:
        return nullptr;
    }
    // Punctuation and blanks within a label keep their own look; only names, keywords, numbers and
    // strings take the overlay.
    if (tokenIsCaseLabel_ &&
        (kind == tkIdentifier || kind == tkKey || kind == tkNumber || kind == tkString)) {
        MergeAttributes(*attr, *caseLabelAttri_, *caseLabelMerged_);
        return caseLabelMerged_.get();
    }
    return attr;
}

// ---- character routines

void TSynPasSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynPasSyn::LineEndCharProc() {
    tokenId_ = tkSpace;
    // A CR and LF pair is one token; either byte alone is one too.
    if (line_[run_] == 13 && At(run_ + 1) == 10) ++run_;
    ++run_;
}

void TSynPasSyn::NullProc() {
    // A NUL inside a line is one unknown byte; the line goes on after it.
    tokenId_ = tkUnknown;
    ++run_;
}

// Accepts "#65", "#$41" and "#%01". The base sign counts only with a digit behind it: in "#$"
// followed by a blank the token is "#" as a symbol, and "$" is scanned next.
void TSynPasSyn::CharLiteralProc() {
    ++run_;
    const char c = At(run_);
    if (c == '$' && IsHexDigit(static_cast<unsigned char>(At(run_ + 1)))) {
        run_ += 2;
        while (IsHexDigit(static_cast<unsigned char>(At(run_))))
            ++run_;
    } else if (c == '%' && (At(run_ + 1) == '0' || At(run_ + 1) == '1')) {
        run_ += 2;
        while (At(run_) == '0' || At(run_) == '1')
            ++run_;
    } else if (IsDigit(static_cast<unsigned char>(c))) {
        while (IsDigit(static_cast<unsigned char>(At(run_))))
            ++run_;
    } else {
        tokenId_ = tkSymbol;
        return;
    }
    tokenId_ = tkString;
}

void TSynPasSyn::HexProc() {
    ++run_;
    // Decided on the first byte after the "$"; without a hex digit there the loop takes nothing
    // and the sign is a symbol by itself.
    tokenId_ = IsHexDigit(static_cast<unsigned char>(At(run_))) ? tkNumber : tkSymbol;
    while (IsHexDigit(static_cast<unsigned char>(At(run_))))
        ++run_;
}

void TSynPasSyn::BinaryProc() {
    ++run_;
    tokenId_ = At(run_) == '0' || At(run_) == '1' ? tkNumber : tkSymbol;
    while (At(run_) == '0' || At(run_) == '1')
        ++run_;
}

void TSynPasSyn::OctalProc() {
    ++run_;
    // "&17" is a number, while in "&8" only the sign is taken, as 8 is not an octal digit.
    tokenId_ = At(run_) >= '0' && At(run_) <= '7' ? tkNumber : tkSymbol;
    while (At(run_) >= '0' && At(run_) <= '7')
        ++run_;
}

// Two quotes in a row are one quote within the text, so 'it''s' is a single token. An unclosed
// string ends with the line and leaves no state behind.
void TSynPasSyn::StringProc() {
    tokenId_ = tkString;
    ++run_;
    while (run_ < lineLength_) {
        if (line_[run_] == '\'') {
            if (At(run_ + 1) != '\'') {
                ++run_;
                return;
            }
            ++run_;
        }
        ++run_;
    }
}

void TSynPasSyn::NumberProc() {
    tokenId_ = tkNumber;
    ++run_;
    while (run_ < lineLength_ && IsNumberChar(static_cast<unsigned char>(line_[run_]))) {
        // Keeps ranges apart: "1..5" gives 1, then the two dots, then 5.
        if (line_[run_] == '.' && At(run_ + 1) == '.') break;
        ++run_;
    }
}

void TSynPasSyn::IdentProc() {
    // One pass: the run's extent, its letter hash, and whether letters alone make it up.
    const int start = run_;
    int hash = 0;
    bool lettersOnly = true;
    while (run_ < lineLength_) {
        const auto c = static_cast<unsigned char>(line_[run_]);
        if (IsLetter(c))
            hash += LetterHash(c);
        else if (IsDigit(c) || c == '_')
            lettersOnly = false;
        else
            break;
        ++run_;
    }
    // The limit is tested before the call because LookupKeyword uses the hash as an index. A long
    // identifier can easily exceed it.
    const int keyword = lettersOnly && hash <= kHashLimit
                            ? LookupKeyword(line_ + start, run_ - start, hash)
                            : kwNone;
    tokenId_ = keyword == kwNone ? tkIdentifier : KeywordKind(keyword);
}

void TSynPasSyn::RoundOpenProc() {
    // Tested before the bracket is counted, so that a comment does not alter the nesting. The
    // block is opened before AnsiBody runs, which may already close it on this line.
    if (At(run_ + 1) == '*') {
        run_ += 2;
        Include(rsAnsi);
        StartBlock(cfbtAnsiComment);
        AnsiBody();
        return;
    }
    tokenId_ = tkSymbol;
    run_ += At(run_ + 1) == '.' ? 2 : 1;
    Range().SetBracketNestLevel(Range().BracketNestLevel() + 1);
}

void TSynPasSyn::RoundCloseProc() {
    tokenId_ = tkSymbol;
    ++run_;
    Range().SetBracketNestLevel(Range().BracketNestLevel() - 1);
    // Lives just long enough for NextToken to see it after this routine, where it keeps
    // rsAfterClass alive past the ancestor list.
    Include(rsAtClosingBracket);
}

void TSynPasSyn::SlashProc() {
    if (At(run_ + 1) != '/') {
        tokenId_ = tkSymbol;
        ++run_;
        return;
    }
    tokenId_ = tkComment;
    // Only a comment with no code before it on its line belongs to a run of comment lines; one
    // that trails code opens no block. Further lines find the block already on top and join it.
    if (atLineStart_) {
        Include(rsSlash);
        if (TopPascalType() != cfbtSlashComment) StartBlock(cfbtSlashComment);
    }
    run_ = lineLength_;
}

void TSynPasSyn::SemicolonProc() {
    tokenId_ = tkSymbol;
    ++run_;
    // Read once, so that a single semicolon ends one block at most. In a case block it marks the
    // place where the next label may begin.
    const TPascalCodeFoldBlockType top = TopPascalType();
    if (top == cfbtUses)
        EndBlock();
    else if (top == cfbtClass && Has(rsAfterClass))
        EndBlock(); // a forward class declaration
    else if (top == cfbtCase)
        Include(rsAtCaseLabel);
    // A semicolon between parameters, as in "(a: Integer; b: Byte)", is met at nesting level 1 and
    // must not end the header or property.
    if (Range().BracketNestLevel() == 0) {
        Exclude(rsProperty);
        Exclude(rsInProcHeader);
    }
    Exclude(rsVarTypeInSpecification);
}

void TSynPasSyn::ColonProc() {
    tokenId_ = tkSymbol;
    ++run_;
    // An assignment returns here, before the states of a plain colon are touched: it neither ends
    // a case label nor announces a type.
    if (At(run_) == '=') {
        ++run_;
        return;
    }
    Exclude(rsAtCaseLabel);
    EqualProcState();
}

void TSynPasSyn::EqualProc() {
    tokenId_ = tkSymbol;
    ++run_;
    EqualProcState();
}

void TSynPasSyn::SquareOpenProc() {
    tokenId_ = tkSymbol;
    ++run_;
    Range().SetBracketNestLevel(Range().BracketNestLevel() + 1);
}

void TSynPasSyn::SquareCloseProc() {
    tokenId_ = tkSymbol;
    ++run_;
    Range().SetBracketNestLevel(Range().BracketNestLevel() - 1);
}

void TSynPasSyn::PointProc() {
    tokenId_ = tkSymbol;
    run_ += At(run_ + 1) == '.' || At(run_ + 1) == ')' ? 2 : 1;
}

void TSynPasSyn::LowerProc() {
    tokenId_ = tkSymbol;
    run_ += At(run_ + 1) == '=' || At(run_ + 1) == '>' ? 2 : 1;
}

void TSynPasSyn::GreaterProc() {
    tokenId_ = tkSymbol;
    run_ += At(run_ + 1) == '=' ? 2 : 1;
}

void TSynPasSyn::AtSymbolProc() {
    tokenId_ = tkSymbol;
    // "@@" is one symbol and sets no mark for the token after it.
    if (At(run_ + 1) == '@') {
        run_ += 2;
        return;
    }
    ++run_;
    afterAtSymbol_ = true;
}

void TSynPasSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    ++run_;
}

void TSynPasSyn::UnknownProc() {
    tokenId_ = tkUnknown;
    // A multi-byte character stays one token.
    if (static_cast<unsigned char>(line_[run_]) >= 0xC0) {
        run_ += Utf8RunLength(std::string_view(line_, std::size_t(lineLength_)), std::size_t(run_));
        return;
    }
    ++run_;
}

// ---- comments and directives

void TSynPasSyn::BraceOpenProc() {
    if (At(run_ + 1) == '$') {
        tokenId_ = tkDirective;
        run_ += 2;
        Include(rsDirective);
        DirectiveStart();
    } else if (At(run_ + 1) == '%') {
        tokenId_ = tkIDEDirective;
        run_ += 2;
        Include(rsIDEDirective);
        IDEDirectiveStart();
    } else {
        tokenId_ = tkComment;
        ++run_;
        Include(rsBor);
        StartBlock(cfbtBorCommand);
    }
    BorBody();
}

void TSynPasSyn::BorBody() {
    while (run_ < lineLength_) {
        const char c = line_[run_];
        if (c == '}') {
            ++run_;
            // An inner comment is closed first and the scan goes on. In "{a{b}c}" with nesting on,
            // the first "}" ends the nested block and the second ends the token.
            if (nestedComments_ && TopPascalType() == cfbtNestedComment) {
                EndBlock();
                continue;
            }
            // Noted before the flags are cleared. A "{$" directive has no block of its own to end,
            // and a "{%region" one has left a region on top, which the type test below spares.
            const bool ownBlock = Has(rsBor) || Has(rsIDEDirective);
            Exclude(rsBor);
            Exclude(rsIDEDirective);
            Exclude(rsDirective);
            if (ownBlock && TopPascalType() == cfbtBorCommand) EndBlock();
            return;
        }
        // Without nesting an inner "{" is plain text, and the first "}" ends the comment.
        if (c == '{' && nestedComments_) {
            ++run_;
            StartBlock(cfbtNestedComment);
            continue;
        }
        ++run_;
    }
}

// The counterpart of BorBody for the other comment marks. It sets the token kind itself, since
// both a new comment and one carried over from an earlier line arrive here.
void TSynPasSyn::AnsiBody() {
    tokenId_ = tkComment;
    while (run_ < lineLength_) {
        const char c = line_[run_];
        if (c == '*' && At(run_ + 1) == ')') {
            run_ += 2;
            // With nesting on, "(*a(*b*)c*)" closes its nested block at the first mark and itself
            // at the second.
            if (nestedComments_ && TopPascalType() == cfbtNestedComment) {
                EndBlock();
                continue;
            }
            Exclude(rsAnsi);
            if (TopPascalType() == cfbtAnsiComment) EndBlock();
            return;
        }
        if (c == '(' && At(run_ + 1) == '*' && nestedComments_) {
            run_ += 2;
            StartBlock(cfbtNestedComment);
            continue;
        }
        ++run_;
    }
}

// Expects run_ just past "{$". Reads the word and changes the groups it stands for; BorBody then
// scans the rest up to the brace. Words are matched whole and without regard to case.
void TSynPasSyn::DirectiveStart() {
    int end = run_;
    while (end < lineLength_ && IsLetter(static_cast<unsigned char>(line_[end])))
        ++end;
    const std::string_view word(line_ + run_, std::size_t(end - run_));
    const int wordStart = run_;
    run_ = end;
    if (SameText(word, "ifdef") || SameText(word, "ifndef") || SameText(word, "if")) {
        StartGroupBlock(cfbtIfDef);
    } else if (SameText(word, "endif")) {
        EndGroupBlock(cfbtIfDef);
    } else if (SameText(word, "else")) {
        // An else closes the part before it and opens one for the part after it, so each branch
        // folds separately.
        EndGroupBlock(cfbtIfDef);
        StartGroupBlock(cfbtIfDef);
    } else if (SameText(word, "region")) {
        StartGroupBlock(cfbtRegion);
        // Nodes are gathered only while collecting_ is set, so there may be no last node to mark
        // at other times. The mark has to follow the start of the group.
        if (collecting_ && RegionIsDefaultCollapsed(wordStart))
            nodes_.back().Actions.Include(sfaDefaultCollapsed);
    } else if (SameText(word, "endregion")) {
        EndGroupBlock(cfbtRegion);
    }
    CheckModeDirective(wordStart);
}

void TSynPasSyn::IDEDirectiveStart() {
    int end = run_;
    while (end < lineLength_ && IsLetter(static_cast<unsigned char>(line_[end])))
        ++end;
    const std::string_view word(line_ + run_, std::size_t(end - run_));
    const int wordStart = run_;
    run_ = end;
    if (SameText(word, "region")) {
        StartGroupBlock(cfbtRegion);
        if (collecting_ && RegionIsDefaultCollapsed(wordStart))
            nodes_.back().Actions.Include(sfaDefaultCollapsed);
    } else if (SameText(word, "endregion")) {
        EndGroupBlock(cfbtRegion);
    } else {
        // Any other IDE directive is folded like a brace comment, and BorBody ends this block at
        // the closing brace. A region must outlast its brace, which is why the branches above
        // don't open this one.
        StartBlock(cfbtBorCommand);
    }
}

// Switches the mode in the middle of the line: BorBody runs afterwards, so even the rest of this
// directive follows the new rule on nested comments. A word that matches no mode changes nothing.
void TSynPasSyn::CheckModeDirective(int wordStart) {
    const std::string_view text(line_ + wordStart, std::size_t(lineLength_ - wordStart));
    if (!StartsWithText(text, "mode")) return;
    std::size_t i = 4;
    // Starts behind the four letters of "mode" and skips any more, so a "modeswitch" gets through
    // as well. Its argument then has to begin with a mode name to have an effect.
    while (i < text.size() && IsLetter(static_cast<unsigned char>(text[i])))
        ++i; // modeswitch
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    const std::string_view rest = text.substr(i);
    struct TModeWord {
        std::string_view word;
        TPascalCompilerMode mode;
    };
    static constexpr TModeWord kModes[] = {{"objfpc", pcmObjFPC}, {"delphi", pcmDelphi},
                                           {"fpc", pcmFPC},       {"gpc", pcmGPC},
                                           {"tp", pcmTP},         {"macpas", pcmMacPas}};
    // Only the beginning is compared, so "delphiunicode" selects pcmDelphi too.
    for (const TModeWord& m : kModes)
        if (StartsWithText(rest, m.word)) {
            ApplyMode(m.mode);
            return;
        }
}

// Looks for "/fold" or "-fold" before the brace that closes the directive, reading on into
// following lines without moving the scanner. Text in quotes is passed over, so a region's title
// can contain the word.
bool TSynPasSyn::RegionIsDefaultCollapsed(int from) const {
    TSynEditStrings* lines = ActiveLines();
    std::string_view text(line_ + from, std::size_t(lineLength_ - from));
    std::string held; // the following line being read
    int lineIndex = LineIndex();
    int depth = 0;
    bool inQuote = false;
    char previous = ' ';
    // A directive running on over a few lines at most is looked at; beyond that it is not one.
    for (int linesSeen = 0; linesSeen < 100; ++linesSeen) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (inQuote) {
                if (c == '\'') inQuote = false;
            } else if (c == '\'') {
                inQuote = true;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}') {
                // A brace that closes an inner pair only lowers the depth; the first one without a
                // partner ends the directive, and with it the search.
                if (depth == 0) return false;
                --depth;
            } else if ((c == '/' || c == '-') &&
                       (previous == ' ' || previous == '\t' || previous == '\r' ||
                        previous == '\n') &&
                       StartsWithText(text.substr(i + 1), "fold")) {
                // The index is the sign plus the four letters of "fold". In "{$region 'a' /fold}"
                // the byte there is "}", which ends the word; "/folder" has an "e" there and does
                // not count.
                const char after = i + 5 < text.size() ? text[i + 5] : '\n';
                if (after == ' ' || after == '\t' || after == '\r' || after == '\n' || after == '}')
                    return true;
            }
            previous = c;
        }
        // A line break counts as a blank before the switch, while quote and depth carry over to
        // the next line.
        previous = '\n';
        ++lineIndex;
        if (!lines || lineIndex >= lines->Count()) return false;
        // held owns the text that the view refers to, so it must be assigned before the view and
        // live as long as the loop.
        held = lines->Get(lineIndex);
        text = held;
    }
    return false;
}

// Peeks past blanks, comments and line ends at the next word, starting at run_ and leaving the
// scanner where it is. If something other than a word comes first, the word read is empty and
// matches none of those asked for.
bool TSynPasSyn::NextWordIs(std::initializer_list<std::string_view> words) const {
    TSynEditStrings* lines = ActiveLines();
    std::string_view text(line_, std::size_t(lineLength_));
    std::string held; // the following line being read
    std::size_t i = std::size_t(run_);
    int lineIndex = LineIndex();
    enum { kCode, kBor, kAnsi } state = kCode;
    // The counter rises only when a line is used up, which bounds the search to 100 lines however
    // long each one is.
    for (int linesSeen = 0; linesSeen < 100;) {
        if (i >= text.size()) {
            ++lineIndex;
            ++linesSeen;
            if (!lines || lineIndex >= lines->Count()) return false;
            held = lines->Get(lineIndex);
            text = held;
            i = 0;
            continue;
        }
        const char c = text[i];
        if (state == kBor) {
            if (c == '}') state = kCode;
            ++i;
        } else if (state == kAnsi) {
            if (c == '*' && i + 1 < text.size() && text[i + 1] == ')') {
                state = kCode;
                ++i;
            }
            ++i;
        } else if (IsBlank(static_cast<unsigned char>(c)) || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '{') {
            state = kBor;
            ++i;
        } else if (c == '(' && i + 1 < text.size() && text[i + 1] == '*') {
            state = kAnsi;
            i += 2;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // A line comment uses up the rest of its line, so the next round moves on to the
            // following one.
            i = text.size();
        } else {
            std::size_t end = i;
            while (end < text.size() && IsIdentChar(static_cast<unsigned char>(text[end])))
                ++end;
            const std::string_view word = text.substr(i, end - i);
            for (std::string_view w : words)
                if (SameText(word, w)) return true;
            return false;
        }
    }
    return false;
}

// ---- keywords in context

void TSynPasSyn::EqualProcState() {
    // Tells the next token that a type or value starts there. It is how "= class" is told from
    // "class procedure", and a procedure type from a routine.
    Include(rsAfterEqualOrColon);
    // Within a class or record this holds only until the first method or property. SemicolonProc
    // clears the flag when the declaration ends.
    if (PasTypeIn(TopPascalType(), kVarTypeSections | kClassLike) && !Has(rsAfterClassMembers))
        Include(rsVarTypeInSpecification);
}

// Stops at the first block that isn't code. The count returned tells the caller whether a
// routine's body had been open.
int TSynPasSyn::CloseCodeBlocks() {
    // Blocks left open by unfinished code before a new section or routine begins.
    int closed = 0;
    for (; PasTypeIn(TopPascalType(), kCodeBlocks | PasTypes(cfbtAsm)); ++closed)
        EndBlock(true);
    return closed;
}

void TSynPasSyn::CloseVarTypeSection() {
    if (PasTypeIn(TopPascalType(), kVarTypeSections)) EndBlock(true);
}

// Decides whether the word is a keyword in its place and also opens and closes blocks, so it must
// run once for each word scanned.
TSynPasSyn::TtkTokenKind TSynPasSyn::KeywordKind(int keyword) {
    // These are snapshots from before any effect. A branch that has closed or opened a block must
    // ask TopPascalType again, as many below do.
    const TPascalCodeFoldBlockType top = TopPascalType();
    const bool afterEqualOrColon = Has(rsAfterEqualOrColon);
    const int brackets = Range().BracketNestLevel();
    const bool inClassLike = PasTypeIn(top, kClassLike);
    const bool inClass = top == cfbtClass || top == cfbtClassSection;
    auto keyIf = [](bool condition) { return condition ? tkKey : tkIdentifier; };
    // A keyword ends a case label before its own effects run.
    Exclude(rsAtCaseLabel);

    switch (keyword) {
    case kwRead:
    case kwWrite:
    case kwIndex: {
        // In "property Index: Integer read Read;" the first "Index" follows "property" directly
        // and is a name. "read" is then a keyword and sets the flag again, so the "Read" behind it
        // is a name as well. Brackets and the place of a type rule the words out too.
        const bool key =
            Has(rsProperty) && !afterEqualOrColon && !Has(rsAtPropertyOrReadWrite) && brackets == 0;
        if (key && keyword != kwIndex) Include(rsAtPropertyOrReadWrite);
        return keyIf(key);
    }
    case kwStored:
    case kwReadonly:
    case kwWriteonly:
    case kwNodefault:
        return keyIf(Has(rsProperty));
    case kwImplements:
        return keyIf(d4syntax_ && Has(rsProperty));
    case kwOverload:
    case kwReintroduce:
        return keyIf(d4syntax_);
    case kwBreak:
    case kwExit:
    case kwContinue:
        return keyIf(extendedKeywordsMode_);
    case kwString:
        return keyIf(stringKeywordMode_ != spsmNone);
    case kwAnsistring:
    case kwWidestring:
    case kwShortstring:
        return keyIf(stringKeywordMode_ == spsmDefault);
    case kwCdecl:
    case kwPascal:
    case kwSafecall:
    case kwStdcall:
    case kwRegister:
    case kwMwpascal:
        // Calling conventions count where declarations stand. Inside a code block such as begin to
        // end, the same words are ordinary names.
        return keyIf(PasTypeIn(top, PasTypes(cfbtProcedure, cfbtVarType, cfbtLocalVarType,
                                             cfbtClass, cfbtClassSection, cfbtUnitSection,
                                             cfbtProgram, cfbtRecord, cfbtNone)));
    case kwDefault:
        return keyIf(inClassLike);
    case kwStatic:
    case kwEnumerator:
        return keyIf(top == cfbtClassSection);
    case kwMessage:
    case kwFinal:
        // The flag for the header falls at the semicolon after it, so in "procedure P; message 5;"
        // the word is a keyword, while a parameter of that name is not.
        return keyIf(inClass && Has(rsAfterClassMembers) && !Has(rsInProcHeader) &&
                     !Has(rsProperty) && brackets == 0);
    case kwAbstract:
        if (inClass && Has(rsAfterClass)) {
            // NextToken drops rsAfterClass after this word, and rsAtClass brings it back for the
            // next one. Without it the semicolon of "class abstract;" would no longer end the
            // block.
            Include(rsAtClass); // the class header goes on
            return tkKey;
        }
        return keyIf(inClass && Has(rsAfterClassMembers));
    case kwSealed:
        if (top == cfbtClass && Has(rsAfterClass)) {
            Include(rsAtClass);
            return tkKey;
        }
        return tkIdentifier;
    case kwPlatform:
    case kwDeprecated:
    case kwExperimental:
    case kwUnimplemented: {
        // Hint words need a finished declaration before them; the conditions below keep them names
        // inside headers, properties, brackets and right after "=" or ":".
        const bool place = (PasTypeIn(top, kVarTypeSections) && Has(rsVarTypeInSpecification)) ||
                           Has(rsAfterClassMembers) || top == cfbtProcedure ||
                           top == cfbtUnitSection || top == cfbtProgram;
        return keyIf(place && !Has(rsInProcHeader) && !Has(rsProperty) && !afterEqualOrColon &&
                     brackets == 0);
    }
    case kwConstref:
        // Level 1 is the parameter list itself; deeper brackets don't count.
        return keyIf(Has(rsInProcHeader) && brackets == 1);
    case kwStrict:
        // "strict" alone may be a member's name, so the word after it decides, even if that stands
        // on a later line.
        return keyIf(inClassLike && NextWordIs({"private", "protected"}));

    case kwOf:
        if (top == cfbtClass && Has(rsAfterClass)) {
            // A class-reference type: the class block becomes one the next `;` closes, with
            // the levels left as they are.
            TSynCustomHighlighterRange& range = MutableRange();
            // The raw type is kept, offset included, so that the replacement block folds or not
            // just as the class block did.
            const TSynBlockType stored = TopBlockType();
            if (collecting_)
                for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
                    if (it->Actions.Contains(sfaOpen) && it->BlockType == cfbtClass) {
                        it->BlockType = cfbtUses;
                        it->CompatibleType = cfbtUses;
                        // A node gathered on this line has been issued as a class already. It is
                        // renamed to agree with the new block and gives up its markup.
                        it->Actions.Exclude(sfaMarkup);
                        break;
                    }
            // Steps down to the parent and takes its child of the new type, which swaps the top
            // block without running EndBlock or StartBlock. In "TRef = class of TObject;"
            // SemicolonProc then ends it like a uses clause.
            range.SetTopBlock(range.TopBlock()->Parent());
            range.SetTopBlock(range.TopBlock()->Child(
                stored >= kPasNotFoldableOffset ? cfbtUses + kPasNotFoldableOffset : cfbtUses));
            Exclude(rsAfterClass);
        } else if (top == cfbtCase) {
            Include(rsAtCaseLabel);
        }
        return tkKey;
    case kwBegin:
        // Source that reaches "begin" without any section, such as a bare program, is treated as
        // implementation from here on, so that later routines open blocks.
        if (!Has(rsInterface) && !Has(rsImplementation)) Include(rsImplementation);
        Range().SetBracketNestLevel(0);
        // The section goes first, so that the next line can see whether a routine lies directly
        // beneath and this is its body.
        CloseVarTypeSection();
        StartBlock(TopPascalType() == cfbtProcedure ? cfbtTopBeginEnd : cfbtBeginEnd);
        return tkKey;
    case kwEnd:
        // A label such as "@end" in assembler code is not the end of the block.
        if (afterAtSymbol_) return tkKey;
        // Removed before the token's kind is asked for, so that "end" shows as a keyword and not
        // as assembler.
        Exclude(rsAsm);
        Exclude(rsAfterClassMembers);
        Range().SetBracketNestLevel(0);
        switch (top) {
        case cfbtRecord:
        case cfbtUnit:
        case cfbtTry:
            EndBlock();
            break;
        // The except part lies inside the try block, and one "end" closes both.
        case cfbtExcept:
            EndBlock();
            if (TopPascalType() == cfbtTry) EndBlock();
            break;
        // The end of a routine's body is the end of the routine too.
        case cfbtTopBeginEnd:
        case cfbtAsm:
            EndBlock();
            if (TopPascalType() == cfbtProcedure) EndBlock();
            break;
        case cfbtCase:
            EndBlock();
            Exclude(rsAtCaseLabel);
            break;
        case cfbtBeginEnd:
            EndBlock();
            // A begin block directly on the program is its main body, so the program ends with it.
            if (TopPascalType() == cfbtProgram) EndBlock();
            break;
        case cfbtUnitSection:
            EndBlock(true);
            if (TopPascalType() == cfbtUnit) EndBlock();
            break;
        default:
            if (top == cfbtClassSection) EndBlock(true);
            if (TopPascalType() == cfbtClass || TopPascalType() == cfbtRecord) EndBlock();
            // After "end" of a record or class within a type section the declaration is still
            // going on, and a hint word such as "deprecated" may follow before the semicolon.
            if (PasTypeIn(TopPascalType(), kVarTypeSections)) Include(rsVarTypeInSpecification);
            break;
        }
        return tkKey;
    case kwTry:
    case kwCase:
        // In a record, "case" starts a variant part that has no "end" of its own. A block opened
        // there would take the "end" that belongs to the record.
        if (PasTypeIn(top, kCodeBlocks)) StartBlock(keyword == kwTry ? cfbtTry : cfbtCase);
        return tkKey;
    case kwExcept:
    case kwFinally:
        // Blocks left open inside the try are closed with it.
        for (int depth = 0; depth < 3; ++depth) {
            const TPascalCodeFoldBlockType t = TopPascalType(depth);
            if (t == cfbtTry) {
                for (int i = 0; i < depth; ++i)
                    EndBlock(true);
                break;
            }
            if (!PasTypeIn(t, kCodeBlocks | PasTypes(cfbtAsm))) break;
        }
        if (TopPascalType() == cfbtTry) StartBlock(cfbtExcept);
        return tkKey;
    case kwRepeat:
        StartBlock(cfbtRepeat);
        return tkKey;
    case kwUntil:
        if (top == cfbtRepeat) EndBlock();
        return tkKey;
    case kwAsm:
        Include(rsAsm);
        // Marks this one token, which TokenKind would otherwise report as assembler because rsAsm
        // is already set.
        asmStart_ = true;
        CloseVarTypeSection();
        StartBlock(cfbtAsm);
        return tkKey;
    case kwRecord:
        StartBlock(cfbtRecord);
        return tkKey;
    case kwClass:
    case kwObject:
    case kwDispinterface:
    case kwObjcClass:
    case kwObjcProtocol:
    case kwCppClass:
        // "class" in front of a method, as in "class function", follows neither "=" nor ":" and
        // opens nothing. It remains a keyword either way.
        if (afterEqualOrColon && brackets == 0) {
            Include(rsAtClass);
            StartBlock(cfbtClass);
        }
        return tkKey;
    case kwInterface:
        if (afterEqualOrColon) {
            if (brackets == 0) {
                Include(rsAtClass);
                StartBlock(cfbtClass);
            }
        } else if (!Has(rsInterface) && !Has(rsImplementation)) {
            CloseCodeBlocks();
            StartBlock(cfbtUnitSection);
            Include(rsInterface);
        }
        return tkKey;
    case kwImplementation:
    case kwInitialization:
    case kwFinalization:
        // Closes everything down to the unit, the program or the bottom of the stack. cfbtNone
        // must remain in this set, or the loop would not end in source without a unit header.
        while (!PasTypeIn(TopPascalType(), PasTypes(cfbtUnit, cfbtProgram, cfbtNone)))
            EndBlock(true);
        StartBlock(cfbtUnitSection);
        Include(rsImplementation);
        return tkKey;
    case kwPublic:
    case kwPrivate:
    case kwProtected:
    case kwPublished:
        if (inClassLike) {
            // One visibility section replaces another, so they lie side by side. The member flags
            // are reset because fields may come first again in the new one.
            if (top == cfbtClassSection) EndBlock(true);
            StartBlock(cfbtClassSection);
            Exclude(rsAfterClassMembers);
            Exclude(rsVarTypeInSpecification);
        }
        return tkKey;
    case kwProcedure:
    case kwFunction:
    case kwConstructor:
    case kwDestructor:
    case kwOperator:
        // Nothing has been changed at this point, so "= procedure" leaves brackets, blocks and
        // header state as they were.
        if (afterEqualOrColon) return tkKey; // a procedure type
        Range().SetBracketNestLevel(0);
        // A routine whose body was left unfinished ends here; a routine still in its
        // declarations keeps going, since this one is nested in it.
        if (CloseCodeBlocks() > 0 && TopPascalType() == cfbtProcedure) EndBlock(true);
        CloseVarTypeSection();
        // In a class this is a method's declaration without a body, and in the interface section
        // just a heading, so only the implementation opens a block.
        if (PasTypeIn(TopPascalType(), kClassLike))
            Include(rsAfterClassMembers);
        else if (Has(rsImplementation))
            StartBlock(cfbtProcedure);
        if (keyword != kwOperator) Include(rsInProcHeader);
        return tkKey;
    case kwForward:
    case kwExternal:
    case kwWeakExternal:
        // No body follows such a routine, so its block is ended here instead of waiting for an
        // "end".
        if (top == cfbtProcedure) EndBlock(false, false);
        return tkKey;
    case kwVar:
    case kwType:
    case kwConst:
        // Inside brackets "var" and "const" mark parameters, and in "TId = type Integer" the word
        // belongs to the type; neither starts a section.
        if (brackets == 0 &&
            PasTypeIn(top, PasTypes(cfbtProcedure, cfbtVarType, cfbtLocalVarType, cfbtUnitSection,
                                    cfbtProgram, cfbtUnit, cfbtNone)) &&
            !(keyword == kwType && afterEqualOrColon)) {
            // A new section ends the one before it. The top is then read again to choose between a
            // routine's local section and an outer one.
            CloseVarTypeSection();
            StartBlock(TopPascalType() == cfbtProcedure ? cfbtLocalVarType : cfbtVarType);
        }
        return tkKey;
    case kwResourcestring:
        if (top == cfbtVarType) EndBlock(true);
        StartBlock(cfbtVarType);
        return tkKey;
    case kwUnit:
    case kwProgram:
        if (top == cfbtNone) {
            StartBlock(keyword == kwUnit ? cfbtUnit : cfbtProgram);
            // A program has no interface part, so its routines count as implementation from the
            // first line.
            if (keyword == kwProgram) Include(rsImplementation);
        }
        return tkKey;
    case kwUses:
        if (PasTypeIn(top, PasTypes(cfbtUnitSection, cfbtProgram, cfbtUnit, cfbtNone)))
            StartBlock(cfbtUses);
        return tkKey;
    case kwProperty:
        Include(rsProperty);
        // The word that follows is the property's name, even if it is spelled like "read" or
        // "index".
        Include(rsAtPropertyOrReadWrite);
        if (inClassLike) Include(rsAfterClassMembers);
        return tkKey;
    default:
        // Words without a case above, such as "then" and "do", are keywords everywhere and change
        // no block.
        return tkKey;
    }
}

} // namespace quillet
