// The gutter's marks: bookmark and mark glyphs of each row's line, drawn as shapes so they stay
// crisp at any size.
#pragma once

#include "editor/SynEditMarks.h"
#include "editor/SynGutterBase.h"

namespace quillet {

class TSynGutterMarks : public TSynGutterPartBase {
public:
    explicit TSynGutterMarks(std::string name = "SynGutterMarks1");
    [[nodiscard]] int PreferredWidth() const override;
    void Paint(TCanvas& canvas, const TRect& rect, int firstRow, int lastRow) override;

    // Computed at paint: the width of one glyph cell and how many cells fit.
    [[nodiscard]] int ColumnWidth() const { return columnWidth_; }
    [[nodiscard]] int ColumnCount() const { return columnCount_; }
    // The gutter's own glyph for image index 0..9 in a cell; nothing for other indexes.
    static void DrawInternalGlyph(TCanvas& canvas, TheTextDrawer& drawer, int index,
                                  const TRect& cell);

private:
    void PaintLine(TCanvas& canvas, const TSynEditMarkLine& line, const TRect& rowRect);
    // Draws the glyph of a mark; false when it has none.
    bool DrawMark(TCanvas& canvas, const TSynEditMark& mark, const TRect& cell);

    int columnWidth_ = 0;
    int columnCount_ = 1;
};

} // namespace quillet
