// The gutter's line numbers: every number, or only multiples with marks between them; the
// field grows with the number of lines.
#pragma once

#include "editor/SynGutterBase.h"

namespace quillet {

class TSynGutterLineNumber : public TSynGutterPartBase {
public:
    explicit TSynGutterLineNumber(std::string name = "SynGutterLineNumber1");
    ~TSynGutterLineNumber() override;
    void Attach(TSynGutterBase& gutter) override;
    [[nodiscard]] int PreferredWidth() const override;
    void Paint(TCanvas& canvas, const TRect& rect, int firstRow, int lastRow) override;

    // Kept within 2..12.
    [[nodiscard]] int DigitCount() const { return digitCount_; }
    void SetDigitCount(int value);
    // At least DigitCount; with AutoSize as many as the line count needs.
    [[nodiscard]] int DigitsInUse() const { return digitsInUse_; }
    [[nodiscard]] int ShowOnlyLineNumbersMultiplesOf() const { return multiplesOf_; }
    void SetShowOnlyLineNumbersMultiplesOf(int value);
    [[nodiscard]] bool ZeroStart() const { return zeroStart_; }
    void SetZeroStart(bool value);
    [[nodiscard]] bool LeadingZeros() const { return leadingZeros_; }
    void SetLeadingZeros(bool value);

    // The text of line lineNo's row (caretLineNo and lastLineNo decide which numbers show).
    [[nodiscard]] std::string RowText(int lineNo, int caretLineNo, int lastLineNo) const;
    // Recounts the digits after the number of lines changed.
    void LineCountChanged();

private:
    void Detach();

    int digitCount_ = 2;
    int digitsInUse_ = 2;
    int multiplesOf_ = 1;
    bool zeroStart_ = false;
    bool leadingZeros_ = false;
    int lastCaretLine_ = 0;
};

} // namespace quillet
