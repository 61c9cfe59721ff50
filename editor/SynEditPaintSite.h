// What the text-area painter asks of its control: the area's geometry and colours, the font,
// the highlighter, drawer, markups and folds it paints with, the gutters, and the text it reads.
#pragma once

#include "editor/SynEditTypes.h"
#include "platform/canvas.h"
#include "platform/types.h"

namespace quillet {

class TControlHost;
class TheTextDrawer;
class TSynCustomHighlighter;
class TSynEditFoldedView;
class TSynEditMarkupManager;
class TSynEditRowMap;
class TSynEditStrings;
class TSynSelectedColor;

class TSynEditPaintSite {
public:
    virtual ~TSynEditPaintSite() = default;

    // -- the area and its measures
    [[nodiscard]] virtual TControlHost& Host() const = 0;
    [[nodiscard]] virtual TSynEditorOptions Options() const = 0;
    [[nodiscard]] virtual int TextAreaLeft(bool withGap) const = 0;
    [[nodiscard]] virtual int CharWidth() const = 0;
    [[nodiscard]] virtual int LineHeight() const = 0;
    [[nodiscard]] virtual int PaintLockCount() const = 0;
    [[nodiscard]] virtual int PaintLeftColumn() const = 0;
    [[nodiscard]] virtual const TSynEditRowMap& PaintRows() const = 0;
    // 0 or less: no right margin.
    [[nodiscard]] virtual int PaintRightEdge() const = 0;

    // -- colours and the font
    [[nodiscard]] virtual TColor PaintBackground() const = 0;
    [[nodiscard]] virtual TColor PaintFontColor() const = 0;
    [[nodiscard]] virtual const TFontDesc& PaintFont() const = 0;
    [[nodiscard]] virtual TColor PaintRightEdgeColor() const = 0;
    [[nodiscard]] virtual const TSynSelectedColor& PaintFoldedCodeColor() = 0;

    // -- what it paints with
    [[nodiscard]] virtual TSynCustomHighlighter* PaintHighlighter() const = 0;
    [[nodiscard]] virtual TheTextDrawer& PaintDrawer() = 0;
    [[nodiscard]] virtual TSynEditMarkupManager& PaintMarkups() = 0;
    [[nodiscard]] virtual TSynEditFoldedView& PaintFolds() = 0;

    // -- the gutters beside the text: the left one's visibility and colour fill the gap
    [[nodiscard]] virtual bool PaintLeftGutterVisible() const = 0;
    [[nodiscard]] virtual TColor PaintLeftGutterColor() const = 0;
    virtual void PaintGutterArea(TCanvas& canvas, const TRect& clip, int firstRow, int lastRow) = 0;

    // -- the text side: the lines as the caret sees them
    [[nodiscard]] virtual TSynEditStrings& TextView() = 0;
};

} // namespace quillet
