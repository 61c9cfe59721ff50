// The gutter's separator: a bar of LineWidth pixels on one side of its strip.
#pragma once

#include "editor/SynGutterBase.h"

namespace quillet {

class TSynGutterSeparator : public TSynGutterPartBase {
public:
    explicit TSynGutterSeparator(std::string name = "SynGutterSeparator1");
    [[nodiscard]] int PreferredWidth() const override { return 2; }
    void Paint(TCanvas& canvas, const TRect& rect, int firstRow, int lastRow) override;

    [[nodiscard]] int LineWidth() const { return lineWidth_; }
    void SetLineWidth(int value);
    [[nodiscard]] int LineOffset() const { return lineOffset_; }
    void SetLineOffset(int value);
    [[nodiscard]] bool LineOnRight() const { return lineOnRight_; }
    void SetLineOnRight(bool value);

private:
    int lineWidth_ = 1;
    int lineOffset_ = 0;
    bool lineOnRight_ = true;
};

} // namespace quillet
