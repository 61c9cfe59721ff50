// What the markup layers ask of their control: the window, rows and cell positions, the
// highlighter, the bracket and word lookups, the link decision, and the text side they read.
#pragma once

#include "editor/SynEditTypes.h"
#include "platform/types.h"

namespace quillet {

class TControlHost;
class TCustomSynEdit;
class TSynCustomHighlighter;
class TSynEditCaret;
class TSynEditMouseActions;
class TSynEditRowMap;
class TSynEditSelection;
class TSynEditStringList;
class TSynEditStrings;

class TSynEditMarkupSite {
public:
    virtual ~TSynEditMarkupSite() = default;

    // -- the window and the visible rows
    [[nodiscard]] virtual TControlHost& Host() const = 0;
    [[nodiscard]] virtual TSynEditorOptions Options() const = 0;
    [[nodiscard]] virtual int LineHeight() const = 0;
    [[nodiscard]] virtual int TextAreaLeft(bool withGap) const = 0;
    [[nodiscard]] virtual const TSynEditRowMap& MarkupRows() const = 0;
    [[nodiscard]] virtual int MarkupVisibleRows() const = 0;
    // The x of a physical column's left edge in the text area.
    [[nodiscard]] virtual int MarkupColumnToX(int cellX) const = 0;
    // The (byte column, line) under client pixels.
    [[nodiscard]] virtual TPoint MarkupTextPositionAt(int x, int y) const = 0;
    [[nodiscard]] virtual bool MarkupHidesSelection() const = 0;

    // -- lookups and decisions of the control
    [[nodiscard]] virtual TSynCustomHighlighter* MarkupHighlighter() const = 0;
    // Brings the highlighter's ranges up to date before they are read.
    virtual void MarkupScanPendingHighlight() = 0;
    // Only the ranges of lines 0..index (0-based).
    virtual void MarkupScanHighlightTo(int index) {
        (void)index;
        MarkupScanPendingHighlight();
    }
    // The partner of the bracket at a cell, searched over the visible rows only; a line below 1
    // when there is none.
    [[nodiscard]] virtual TPoint MarkupBracketPartner(TPoint cell) = 0;
    // The byte bounds of the word at a byte point.
    virtual void MarkupWordBoundsAt(TPoint bytePoint, int& startX, int& endX) = 0;
    [[nodiscard]] virtual TSynEditMouseActions& MarkupMouseActions() = 0;
    // Whether the word at (byte column, line) may show as a link; asks the application.
    [[nodiscard]] virtual bool MarkupAllowsLink(int byteX, int lineNo) = 0;
    // The control as the sender the markups' events name.
    [[nodiscard]] virtual TCustomSynEdit& MarkupSender() = 0;

    // -- the text side: lines, caret and selection
    [[nodiscard]] virtual TSynEditStrings& TextView() = 0;
    [[nodiscard]] virtual TSynEditStringList& TextBuffer() = 0;
    [[nodiscard]] virtual TSynEditCaret& Caret() = 0;
    [[nodiscard]] virtual TSynEditSelection& BlockSelection() = 0;
};

} // namespace quillet
