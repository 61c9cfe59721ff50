// The selections of the carets beside the primary one, coloured as the selection is.
#pragma once

#include "editor/SynEditMarkup.h"

#include <vector>

namespace quillet {

class TSynEditCaretSet;

class TSynEditMarkupCaretSelections final : public TSynEditMarkup {
public:
    // `carets` and `colors` (the selection's) must outlive the layer.
    TSynEditMarkupCaretSelections(const TSynEditCaretSet& carets, const TSynSelectedColor& colors);

    void PrepareMarkupForRow(int lineNo) override;
    [[nodiscard]] const TSynSelectedColor* GetMarkupAttributeAtRowCol(int lineNo,
                                                                      int cellX) override;
    [[nodiscard]] int GetNextMarkupColAfterRowCol(int lineNo, int cellX) override;

private:
    struct TSpan {
        int startCellX;
        int endCellX; // exclusive; < 0: to the end of the row
    };
    const TSynEditCaretSet& carets_;
    const TSynSelectedColor& colors_;
    std::vector<TSpan> spans_; // of the prepared row, in cell order
};

} // namespace quillet
