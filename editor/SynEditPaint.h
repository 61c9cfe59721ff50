// Painting of the control's text area: rows of highlighted tokens cut at markup boundaries, joined
// into runs and drawn in cells.
#pragma once

#include "editor/SynEditMarkup.h"
#include "editor/SynEditPaintSite.h"
#include "platform/canvas.h"
#include "platform/types.h"
#include "text/SynEditLineStretch.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class TSynHighlighterAttributes;
class TSynCustomHighlighter;

// Paints for one control; keeps its buffers across rows and paints. Rows are screen rows from
// 0 at the top; columns are physical cells from 1.
class TSynTextAreaPainter {
public:
    explicit TSynTextAreaPainter(TSynEditPaintSite& site);
    TSynTextAreaPainter(const TSynTextAreaPainter&) = delete;
    TSynTextAreaPainter& operator=(const TSynTextAreaPainter&) = delete;

    // The window's paint request for clip. Under the paint lock only the background is painted
    // and clip is remembered for PaintLockEnded.
    void Paint(TCanvas& canvas, const TRect& clip);
    void DrawTextArea(TCanvas& canvas, const TRect& clip, int firstRow, int lastRow, int firstCellX,
                      int lastCellX);
    // Invalidates what was painted as background only while the lock was held.
    void PaintLockEnded();

    // Left pixel of the cell of a physical column.
    [[nodiscard]] int ColumnToX(int cellX) const;
    [[nodiscard]] int ColumnOneX() const;

private:
    struct TRun {
        std::string text;
        std::vector<std::uint8_t> cells; // per code point
        int firstCellX = 0;
        int lastCellX = 0;
        TColor foreground = clNone;
        TColor background = clNone;
        TFontStyles style = 0;
        std::array<TColor, kFrameSideCount> sideColor{};
        std::array<TSynLineStyle, kFrameSideCount> sideStyle{};
        [[nodiscard]] bool Empty() const { return text.empty() && cells.empty(); }
    };

    void PaintRow(int row);
    void SplitTokenAtMarkup(const TSynHighlighterAttributes* attribute, std::string_view token,
                            std::size_t tokenByte);
    // Expands the text (with one width per byte) into expanded_/expandedCells_; returns its
    // width in cells.
    int ExpandTokenCells(std::string_view token, const std::int16_t* widths);
    // The widths of the row's line, kept across paints for a long line so that a paint scrolled
    // far into it seeks from a checkpoint.
    TSynLineStretchWidths& LineWidthsFor(int lineIndex, std::string_view bytes);
    void AppendRun(std::string_view text, std::span<const std::uint8_t> cells,
                   const TSynSelectedColor& colors, int firstCellX, int lastCellX);
    void FlushRun(bool atLineEnd);
    void DrawFoldMarker();
    void DrawRunText();
    void DrawMarginLine(int top, int bottom);
    // ColumnToX with the measures read at the start of the paint.
    [[nodiscard]] int PaintColumnToX(int cellX) const;
    void BaseColorsFor(const TSynHighlighterAttributes* attribute, TColor& foreground,
                       TColor& background, TColor& frameColor, TSynLineStyle& frameStyle,
                       TSynFrameEdges& frameEdges, TFontStyles& style) const;
    void SeparateEqualColors(TColor& foreground, TColor background) const;

    TSynEditPaintSite& site_;
    TRect pendingInvalidate_{-1, -1, -2, -2};

    // Per paint. What the site hands out is read once here: the rows and tokens ask for it often.
    TCanvas* canvas_ = nullptr;
    TheTextDrawer* drawer_ = nullptr;
    TSynEditMarkupManager* markups_ = nullptr;
    TSynEditStrings* view_ = nullptr;
    int textLeftWithGap_ = 0;
    int leftColumn_ = 1;
    int cellWidth_ = 1;
    TSynCustomHighlighter* highlighter_ = nullptr;
    TRect clip_;
    int outerLeft_ = 0;
    int textLeft_ = 0;
    int firstCellX_ = 1;
    int lastCellX_ = 1;
    int clipFirstCellX_ = 1; // the clip's columns; a wrapped row shifts them to its cells
    int clipLastCellX_ = 1;
    int marginX_ = -1;
    bool marginDrawn_ = false;
    bool hideMargin_ = false;
    bool showSpecialChars_ = false;
    TColor specialCharsColor_ = clSilver; // the shown blanks' and tabs' colour
    TColor editorBackground_ = clWhite;
    TColor fontColor_ = clBlack;
    TFontStyles fontStyle_ = 0;
    int charWidth_ = 1;
    int lineHeight_ = 1;
    int nextRowTop_ = 0;

    // Per row.
    int lineNo_ = 0;
    // Only the stretch of the line whose cells can show is measured per byte and copied: a line
    // of any length costs what a screenful of it does.
    std::string_view lineBytes_;
    TSynLineStretchWidths* lineWidths_ = nullptr;
    std::size_t firstVisibleByte_ = 0; // the first character that reaches past firstCellX_ - 1
    std::size_t pastVisibleByte_ = 0;  // the first character starting right of lastCellX_
    std::vector<std::int16_t> tokenCells_;
    std::int64_t currentCellX_ = 1;
    std::size_t currentByte_ = 0;
    bool rowHasWide_ = false;
    TRect rowRect_;
    TRect tokenRect_;

    TRun run_;
    std::string expanded_;
    std::vector<std::uint8_t> expandedCells_;
    std::string visible_;
    std::vector<std::uint8_t> visibleCells_;
    TSynLineStretchWidths rowWidths_;
    // A wrapped line's tokens, scanned once for all its rows on screen in one paint.
    struct TWrapToken {
        const TSynHighlighterAttributes* attribute;
        std::size_t start;
        std::size_t length;
    };
    std::vector<TWrapToken> wrapTokens_;
    int wrapTokensLine_ = -1; // the line index they belong to; -1 none
    int widthsLine_ = -1;     // the line rowWidths_ measured in this paint; -1 none
    // Scans the tokens of line `lineIndex` up to the end of its last row on screen.
    void ScanWrappedTokens(int lineIndex, int row);
    TSynLineStretchWidths longLineWidths_;
    std::int64_t longLineTextStamp_ = -1;
    std::int64_t longLineViewStamp_ = -1;
    TSynSelectedColor baseColors_;
    TSynSelectedColor workColors_;
};

} // namespace quillet
