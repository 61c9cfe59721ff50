// The Pascal highlighter: a table-driven scanner whose range tracks the declaration grammar
// (words that are keywords only in some places), nested comments, directives and asm blocks,
// and reports code-fold blocks in three groups (code, regions, conditional sections).
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

enum TPascalCodeFoldBlockType : TSynBlockType {
    cfbtBeginEnd,
    cfbtTopBeginEnd,
    cfbtNestedComment,
    cfbtProcedure,
    cfbtUses,
    cfbtVarType,
    cfbtLocalVarType,
    cfbtClass,
    cfbtClassSection,
    cfbtUnitSection,
    cfbtProgram,
    cfbtUnit,
    cfbtRecord,
    cfbtTry,
    cfbtExcept,
    cfbtRepeat,
    cfbtAsm,
    cfbtCase,
    cfbtIfDef,
    cfbtRegion,
    cfbtAnsiComment,
    cfbtBorCommand,
    cfbtSlashComment,
    cfbtNone,
};
// Types at or above this offset are on the stack only to track state (their folding is off).
constexpr TSynBlockType kPasNotFoldableOffset = cfbtNone + 1;

// Sets of fold-block types, one bit per type.
constexpr std::uint32_t PasTypeBit(TPascalCodeFoldBlockType t) {
    return 1u << unsigned(t);
}
template <typename... T> constexpr std::uint32_t PasTypes(T... t) {
    return (PasTypeBit(t) | ...);
}
constexpr bool PasTypeIn(TPascalCodeFoldBlockType t, std::uint32_t set) {
    return (set >> unsigned(t)) & 1u;
}
// Keywords of these blocks take part in word-group markup.
constexpr std::uint32_t kPasMarkupTypes =
    PasTypes(cfbtBeginEnd, cfbtTopBeginEnd, cfbtProcedure, cfbtClass, cfbtProgram, cfbtRecord,
             cfbtTry, cfbtExcept, cfbtRepeat, cfbtAsm, cfbtCase);

enum TPascalCompilerMode : std::uint8_t { pcmObjFPC, pcmDelphi, pcmFPC, pcmTP, pcmGPC, pcmMacPas };
enum TSynPasStringMode : std::uint8_t { spsmDefault, spsmStringOnly, spsmNone };

enum TSynPasDividerDrawLocation {
    pddlUnitSection,
    pddlUses,
    pddlVarGlobal,
    pddlVarLocal,
    pddlStructGlobal,
    pddlStructLocal,
    pddlProcedure,
    pddlBeginEnd,
    pddlTry,
};

// The range of the Pascal scanner: the fold stack and state set of the base, plus the compiler
// mode, bracket depth and the foldable-level counters. Every block raises StackDepth; only
// foldable ones raise FoldableLevel.
class TSynPasSynRange : public TSynCustomHighlighterRange {
public:
    TSynPasSynRange() = default;
    [[nodiscard]] std::unique_ptr<TSynCustomHighlighterRange> Clone() const override;
    [[nodiscard]] int Compare(const TSynCustomHighlighterRange& other) const override;
    TSynCustomCodeFoldBlock* Add(TSynBlockType blockType, bool countsAsLevel) override;
    void Pop(bool countsAsLevel) override;
    [[nodiscard]] int MaxFoldLevel() const override { return 100; }
    void Clear() override;
    void Assign(const TSynCustomHighlighterRange* source) override;

    [[nodiscard]] TPascalCompilerMode Mode() const { return mode_; }
    void SetMode(TPascalCompilerMode value) { mode_ = value; }
    [[nodiscard]] int BracketNestLevel() const { return bracketNestLevel_; }
    void SetBracketNestLevel(int value) { bracketNestLevel_ = value; }
    // Blocks this line closed at its start that count as closed on the previous line (<= 0).
    [[nodiscard]] int SectionCloseFix() const { return sectionCloseFix_; }
    void SetSectionCloseFix(int value) { sectionCloseFix_ = value; }
    [[nodiscard]] int FoldableLevel() const { return foldableLevel_; }
    [[nodiscard]] int FoldableCloseFix() const { return foldableCloseFix_; }
    void SetFoldableCloseFix(int value) { foldableCloseFix_ = std::int16_t(value); }
    [[nodiscard]] int FoldableMinLevel() const { return foldableMinLevel_; }
    void SetFoldableMinLevel(int value) { foldableMinLevel_ = std::int16_t(value); }

private:
    TSynPasSynRange(const TSynPasSynRange&) = default;

    TPascalCompilerMode mode_ = pcmDelphi;
    int bracketNestLevel_ = 0;
    int sectionCloseFix_ = 0;
    std::int16_t foldableLevel_ = 0;
    std::int16_t foldableCloseFix_ = 0;
    std::int16_t foldableMinLevel_ = 0;
};

// Levels of the conditional-section and region groups at the end of a line.
struct TSynPasRangeInfo {
    std::uint16_t IfDefEndLevel = 0;
    std::uint16_t IfDefMinLevel = 0;
    std::uint16_t RegionEndLevel = 0;
    std::uint16_t RegionMinLevel = 0;
    friend bool operator==(const TSynPasRangeInfo&, const TSynPasRangeInfo&) = default;
};

// The range store of the Pascal highlighter: the end range and the group counters per line.
class TSynHighlighterPasRangeList : public TSynHighlighterRangeList {
public:
    TSynHighlighterPasRangeList();
    [[nodiscard]] TSynPasRangeInfo InfoAt(int index) const { return Row(index).info; }
    void SetInfoAt(int index, const TSynPasRangeInfo& value) { Row(index).info = value; }

private:
    struct TRow {
        TSynRangeValue range;
        TSynPasRangeInfo info;
    };
    [[nodiscard]] TRow& Row(int index) const { return RowAt<TRow>(index); }
};

class TSynPasSyn : public TSynScannerOf<TSynCustomFoldHighlighter> {
public:
    enum TtkTokenKind : int {
        tkAsm,
        tkComment,
        tkIdentifier,
        tkKey,
        tkNull,
        tkNumber,
        tkSpace,
        tkString,
        tkSymbol,
        tkDirective,
        tkIDEDirective,
        tkUnknown,
    };

    enum TRangeState : int {
        rsAnsi,
        rsBor,
        rsSlash,
        rsIDEDirective,
        rsDirective,
        rsAsm,
        rsProperty,
        rsAtPropertyOrReadWrite,
        rsInterface,
        rsImplementation,
        rsAfterEqualOrColon,
        rsAtClass,
        rsAfterClass,
        rsAtClosingBracket,
        rsAtCaseLabel,
        rsInProcHeader,
        rsAfterClassMembers,
        rsVarTypeInSpecification,
    };
    using TRangeStates = TSet<TRangeState>;

    TSynPasSyn();
    ~TSynPasSyn() override;

    // -- settings
    [[nodiscard]] TPascalCompilerMode CompilerMode() const { return compilerMode_; }
    // Also sets NestedComments: on for ObjFPC and FPC, off otherwise.
    void SetCompilerMode(TPascalCompilerMode value);
    [[nodiscard]] bool NestedComments() const { return nestedComments_; }
    void SetNestedComments(bool value) { nestedComments_ = value; }
    [[nodiscard]] bool D4syntax() const { return d4syntax_; }
    void SetD4syntax(bool value) { d4syntax_ = value; }
    [[nodiscard]] bool ExtendedKeywordsMode() const { return extendedKeywordsMode_; }
    void SetExtendedKeywordsMode(bool value);
    [[nodiscard]] TSynPasStringMode StringKeywordMode() const { return stringKeywordMode_; }
    void SetStringKeywordMode(TSynPasStringMode value);

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] static std::string_view BuiltInFilter();
    [[nodiscard]] std::string LanguageTitle() const override { return "ObjectPascal"; }
    [[nodiscard]] bool IsReservedWord(std::string_view word) const override;

    // -- token protocol
    void StartAtLine(int index) override;
    void BeginLine(std::string_view text, int index) override;
    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override;
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    void RestoreRange(TSynRangeValue value) override;
    void ClearRange() override;
    // The state set of the working range.
    [[nodiscard]] TRangeStates RangeStates() const;
    // Whether the current token belongs to a case label.
    [[nodiscard]] bool IsCaseLabelToken() const { return tokenIsCaseLabel_; }
    // Group counters of the working state (what StoreLineEndRange keeps beside the range).
    [[nodiscard]] TSynPasRangeInfo RangeInfo() const { return info_; }

    // -- fold information
    // The node queries re-scan the line asked for (cached until another line is asked): they move
    // the token position, so they must not be interleaved with a token loop.
    [[nodiscard]] int BlockConfigCount() const override { return int(cfbtNone); }
    [[nodiscard]] TSynFoldNodeInfo FoldNodeAt(int line, int index, TSynFoldActions filter) override;
    [[nodiscard]] int FoldNodeCount(int line, TSynFoldActions filter) override;
    // All-block levels (every open block), with the section-close fix of the next line.
    [[nodiscard]] int LineMinimumLevel(int line) const override;
    [[nodiscard]] int LineEndLevel(int line) const override;
    // Levels of one fold group (1 code, 2 regions, 3 conditional sections).
    [[nodiscard]] int FoldEndLevel(int line, int group, bool lastLineIsZero) const;
    [[nodiscard]] int FoldMinLevel(int line, int group, bool lastLineIsZero) const;
    [[nodiscard]] int OpenedBlockCount(int line, int type) override;
    [[nodiscard]] int ClosedBlockCount(int line, int type) override;
    [[nodiscard]] int NestedBlockCount(int line, int type) override;
    [[nodiscard]] int FoldGroupCount() const override { return 3; }
    [[nodiscard]] int FoldGroupOfNode(int line, int index, bool closingNodes) override;
    [[nodiscard]] int FoldLastLine(int line, int foldIndex) override;
    [[nodiscard]] int FoldSpanLines(int line, int foldIndex) override;

    // -- dividers
    [[nodiscard]] TSynDividerDrawConfigSetting DividerSetting(int line) const override;
    [[nodiscard]] TSynDividerDrawConfig* DividerConfig(int index) const override;
    [[nodiscard]] int DividerConfigCount() const override { return int(dividers_.size()); }

    TSynHighlighterAttributes* AsmAttri() const { return asmAttri_; }
    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* IDEDirectiveAttri() const { return ideDirectiveAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
    TSynHighlighterAttributes* CaseLabelAttri() const { return caseLabelAttri_; }
    TSynHighlighterAttributes* DirectiveAttri() const { return directiveAttri_; }

protected:
    // For subclasses: `highlighterClass` names the range pool they share.
    explicit TSynPasSyn(std::type_index highlighterClass);
    // The mode a cleared range starts in.
    [[nodiscard]] virtual TPascalCompilerMode InitialCompilerMode() const { return pcmDelphi; }

    [[nodiscard]] int BlockConfigCreateCount() const override { return int(cfbtNone) + 1; }
    [[nodiscard]] std::unique_ptr<TSynCustomFoldConfig> NewBlockConfig(int index) override;
    void BlockConfigChanged(TSynCustomFoldConfig* sender) override;
    [[nodiscard]] std::shared_ptr<TSynHighlighterRangeList> CreateRangeStore() const override;
    bool StoreLineEndRange(int index) override;

private:
    using TProc = void (TSynPasSyn::*)();

    [[nodiscard]] TSynPasSynRange& Range() { return static_cast<TSynPasSynRange&>(MutableRange()); }
    [[nodiscard]] const TSynPasSynRange& Range() const {
        return static_cast<const TSynPasSynRange&>(WorkingRange());
    }
    [[nodiscard]] bool Has(TRangeState s) const { return (Range().RangeState() >> s) & 1u; }
    void Include(TRangeState s) { Range().SetRangeState(Range().RangeState() | (1u << s)); }
    void Exclude(TRangeState s) { Range().SetRangeState(Range().RangeState() & ~(1u << s)); }
    // Innermost block type, folding flag removed.
    [[nodiscard]] TPascalCodeFoldBlockType TopPascalType(int depth = 0) const;
    [[nodiscard]] const TSynPasSynRange* StoredPasRange(int line) const;
    [[nodiscard]] TSynPasRangeInfo StoredInfo(int line) const;
    void ApplyMode(TPascalCompilerMode mode);

    void InitProcTable();
    void Construct();
    // Scanning routines, one per first character.
    void SpaceProc();
    void LineEndCharProc();
    void NullProc();
    void CharLiteralProc();
    void HexProc();
    void BinaryProc();
    void OctalProc();
    void StringProc();
    void NumberProc();
    void IdentProc();
    void BraceOpenProc();
    void RoundOpenProc();
    void RoundCloseProc();
    void SlashProc();
    void SemicolonProc();
    void ColonProc();
    void EqualProc();
    void SquareOpenProc();
    void SquareCloseProc();
    void PointProc();
    void LowerProc();
    void GreaterProc();
    void AtSymbolProc();
    void SymbolProc();
    // What `:` and `=` tell the declaration grammar.
    void EqualProcState();
    void UnknownProc();
    // Comment and directive bodies, continued from the previous line too.
    void BorBody();
    void AnsiBody();
    void DirectiveStart();
    void IDEDirectiveStart();
    void CheckModeDirective(int wordStart);
    bool RegionIsDefaultCollapsed(int from) const;
    // Whether the next word after the current token, over spaces, comments and lines, is `word`.
    bool NextWordIs(std::initializer_list<std::string_view> words) const;

    // Keyword classification and the block effects of keywords.
    TtkTokenKind KeywordKind(int keyword);

    // Fold blocks.
    void StartBlock(TPascalCodeFoldBlockType type);
    // Closes the innermost block; `section`: closed as a section (may count for the previous line).
    void EndBlock(bool section = false, bool markup = true);
    void StartGroupBlock(TPascalCodeFoldBlockType type);
    void EndGroupBlock(TPascalCodeFoldBlockType type);
    // Returns how many blocks it closed.
    int CloseCodeBlocks();
    void CloseVarTypeSection();
    void AddNode(TSynFoldNodeInfo node);
    // Scans `line` collecting its nodes (cached until another line is asked for).
    void CollectNodes(int line);
    [[nodiscard]] const TSynFoldNodeInfo* FilteredNode(int line, int index, TSynFoldActions filter);
    [[nodiscard]] int DividerCount(const TSynPasSynRange* range, int start,
                                   std::initializer_list<TPascalCodeFoldBlockType> counted,
                                   std::uint32_t passed, int max, int& counter) const;

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    bool tokenIsCaseLabel_ = false;
    bool asmStart_ = false;
    bool afterAtSymbol_ = false;
    bool atLineStart_ = true;
    int lineStartDepth_ = 0;
    int lineStartFoldable_ = 0;
    TSynPasRangeInfo info_;

    TPascalCompilerMode compilerMode_ = pcmDelphi;
    bool nestedComments_ = false;
    bool d4syntax_ = true;
    bool extendedKeywordsMode_ = false;
    TSynPasStringMode stringKeywordMode_ = spsmDefault;

    bool collecting_ = false;
    std::vector<TSynFoldNodeInfo> nodes_;
    // The line the cached nodes belong to, with what they were computed from.
    int nodesLine_ = -1;
    const void* nodesLines_ = nullptr;
    TSynRangeValue nodesStartRange_ = 0;
    TSynPasRangeInfo nodesStartInfo_;
    std::string nodesText_;
    bool nodesLastLine_ = false;

    std::vector<std::unique_ptr<TSynDividerDrawConfig>> dividers_;

    TSynHighlighterAttributes* asmAttri_;
    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* ideDirectiveAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
    TSynHighlighterAttributes* caseLabelAttri_;
    TSynHighlighterAttributes* directiveAttri_;
    // The merged attributes handed out for IDE directives and case labels; not registered.
    std::unique_ptr<TSynHighlighterAttributes> ideDirectiveMerged_;
    std::unique_ptr<TSynHighlighterAttributes> caseLabelMerged_;
};

// The main window's Pascal highlighter: starts every text in ObjFPC mode.
class TSynFreePascalSyn : public TSynPasSyn {
public:
    TSynFreePascalSyn();

protected:
    [[nodiscard]] TPascalCompilerMode InitialCompilerMode() const override { return pcmObjFPC; }
};

} // namespace quillet
