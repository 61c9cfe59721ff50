// The SQL highlighter: keywords of eight database dialects kept in a run-time keyword store, an
// optional list of table names, comments, strings, numbers, variables and operators.
#pragma once

#include "highlight/SynHighlighterHashEntries.h"
#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

enum TSQLDialect : int {
    sqlStandard,
    sqlInterbase6,
    sqlMSSQL7,
    sqlMySQL,
    sqlOracle,
    sqlSybase,
    sqlIngres,
    sqlMSSQL2K,
};

class TSynSQLSyn : public TSynScannerBase {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkDatatype,
        tkDefaultPackage,
        tkException,
        tkFunction,
        tkIdentifier,
        tkKey,
        tkNull,
        tkNumber,
        tkSpace,
        tkPLSQL,
        tkSQLPlus,
        tkString,
        tkSymbol,
        tkTableName,
        tkUnknown,
        tkVariable,
    };

    // The end-of-line state; the numbers are what the range store keeps.
    enum TRangeState : int {
        rsUnknown,
        rsComment, // inside a /* */ comment
        rsString,  // inside a single-quoted string
    };

    TSynSQLSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "SQL"; }
    [[nodiscard]] std::string ExampleText() const override;
    // True for reserved words, data types, functions, exceptions, packages and PL/SQL words.
    [[nodiscard]] bool IsReservedWord(std::string_view word) const override;
    // Takes the base settings and, from another SQL highlighter, the dialect (not the tables).
    void Assign(const TSynCustomHighlighter& source) override;
    [[nodiscard]] static std::string_view BuiltInFilter();

    [[nodiscard]] TSQLDialect SQLDialect() const { return dialect_; }
    // A different dialect rebuilds the keyword store and asks for a full re-scan.
    void SetSQLDialect(TSQLDialect value);
    [[nodiscard]] const std::vector<std::string>& TableNames() const { return tableNames_; }
    // Rebuilds the keyword store; a name equal to a keyword stays a keyword.
    void SetTableNames(std::vector<std::string> names);

    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    [[nodiscard]] TSynRangeValue CurrentRange() const override { return TSynRangeValue(range_); }
    void RestoreRange(TSynRangeValue value) override;
    void ClearRange() override { range_ = rsUnknown; }

    // The kind of the word at the start of `text` (the run of identifier characters there, whose
    // length goes to `length`): a kind of the keyword store, or tkIdentifier.
    [[nodiscard]] TtkTokenKind LookupWord(std::string_view text, int* length = nullptr) const;
    // The store's key of a word: h = (2h + value of each character) mod 256.
    [[nodiscard]] int WordKey(std::string_view word) const;

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* DataTypeAttri() const { return dataTypeAttri_; }
    TSynHighlighterAttributes* DefaultPackageAttri() const { return defaultPackageAttri_; }
    TSynHighlighterAttributes* ExceptionAttri() const { return exceptionAttri_; }
    TSynHighlighterAttributes* FunctionAttri() const { return functionAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* PLSQLAttri() const { return plsqlAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* SQLPlusAttri() const { return sqlPlusAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
    TSynHighlighterAttributes* TableNameAttri() const { return tableNameAttri_; }
    TSynHighlighterAttributes* VariableAttri() const { return variableAttri_; }

private:
    using TProc = void (TSynSQLSyn::*)();
    using TCharTable = std::array<unsigned char, 256>;

    [[nodiscard]] bool IsIdentChar(unsigned char c) const { return (*identChars_)[c] != 0; }

    void InitProcTable();
    void InitializeKeywordStore();
    void AddKeyword(std::string_view word, int kind);

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void IdentProc();
    void NumberProc();
    void AsciiCharProc();
    void StringProc();
    void MinusProc();
    void SlashProc();
    void VariableProc();
    void SymbolAssignProc();
    void AndSymbolProc();
    void PlusProc();
    void OrSymbolProc();
    void LowerProc();
    void EqualProc();
    void GreaterProc();
    void SymbolProc();
    void UnknownProc();
    void AnsiCProc();

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    TRangeState range_ = rsUnknown;
    TSQLDialect dialect_ = sqlStandard;
    TSynHashEntryList keywords_;
    std::vector<std::string> tableNames_;
    // Identifier characters and character values of the dialect in use.
    const TCharTable* identChars_;
    const TCharTable* charValues_;

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* dataTypeAttri_;
    TSynHighlighterAttributes* defaultPackageAttri_;
    TSynHighlighterAttributes* exceptionAttri_;
    TSynHighlighterAttributes* functionAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* plsqlAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* sqlPlusAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
    TSynHighlighterAttributes* tableNameAttri_;
    TSynHighlighterAttributes* variableAttri_;
};

} // namespace quillet
