// The bracket next to the caret and its partner, in bold.
#pragma once

#include "editor/SynEditMarkup.h"
#include "editor/SynEditTypes.h"

namespace quillet {

class TSynEditMarkupSite;

class TSynEditMarkupBracket final : public TSynEditMarkup {
public:
    explicit TSynEditMarkupBracket(TSynEditMarkupSite& site);

    // Which side of the caret is looked at: the left one first with sbhsBoth.
    [[nodiscard]] TSynEditBracketHighlightStyle HighlightStyle() const { return style_; }
    void SetHighlightStyle(TSynEditBracketHighlightStyle value);

    // The pair as (physical column, line), first before last; y < 1 when there is none.
    [[nodiscard]] TPoint PairStart() const { return start_; }
    [[nodiscard]] TPoint PairEnd() const { return end_; }

    void CaretChanged() override { Update(); }
    void TextChanged() override { Update(); }
    void TopLineChanged(int) override { Update(); }
    void LinesInWindowChanged(int) override { Update(); }
    void DecPaintLock() override;
    // Looks the pair up again (the control calls it when the option is switched).
    void Update();

    [[nodiscard]] const TSynSelectedColor* GetMarkupAttributeAtRowCol(int lineNo,
                                                                      int cellX) override;
    [[nodiscard]] int GetNextMarkupColAfterRowCol(int lineNo, int cellX) override;

protected:
    void DoEnabledChanged() override { Update(); }
    void DoMarkupChanged() override;

private:
    // The partner of the bracket at byte column x of the caret line, or false.
    bool PairFrom(int x, int lineNo, TPoint& partnerCell);
    void InvalidatePair(TPoint a, TPoint b);

    TSynEditMarkupSite& site_;
    TSynEditBracketHighlightStyle style_ = sbhsBoth;
    TPoint start_{-1, -1};
    TPoint end_{-1, -1};
    bool pending_ = false;
};

} // namespace quillet
