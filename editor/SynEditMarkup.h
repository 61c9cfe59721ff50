// Layers of colour laid over the highlighter's tokens: the shared colour record, the markup base,
// the manager and the selection.
#pragma once

#include "editor/SynEditTypes.h"
#include "editor/SynTextDrawer.h"
#include "platform/types.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillet {

class TSynEditMarkupSite;
class TSynEditStrings;

// Asks the control to repaint text lines firstLineNo..lastLineNo (1-based; -1/-1 everything).
using TInvalidateLines = std::function<void(int firstLineNo, int lastLineNo)>;

// Colours, frame and font style of a markup or a token. Per style bit (Style, StyleMask) means
// (1,1) switch on, (0,1) switch off, (1,0) invert, (0,0) keep. Columns are physical cells.
class TSynSelectedColor {
public:
    using TChangeHandler = std::function<void(TSynSelectedColor& sender)>;

    TSynSelectedColor();

    [[nodiscard]] TColor Background() const { return background_; }
    [[nodiscard]] TColor Foreground() const { return foreground_; }
    [[nodiscard]] TColor FrameColor() const { return frameColor_; }
    [[nodiscard]] TSynLineStyle FrameStyle() const { return frameStyle_; }
    [[nodiscard]] TSynFrameEdges FrameEdges() const { return frameEdges_; }
    [[nodiscard]] TFontStyles Style() const { return style_; }
    [[nodiscard]] TFontStyles StyleMask() const { return styleMask_; }
    // Each setter stores a different value and reports the change (or marks it pending).
    void SetBackground(TColor value);
    void SetForeground(TColor value);
    void SetFrameColor(TColor value);
    void SetFrameStyle(TSynLineStyle value);
    void SetFrameEdges(TSynFrameEdges value);
    void SetStyle(TFontStyles value);
    void SetStyleMask(TFontStyles value);

    void SetOnChange(TChangeHandler handler) { onChange_ = std::move(handler); }
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();

    // Everything but the change handler, the update count and the merge mode.
    void Assign(const TSynSelectedColor& source);
    void Clear();
    [[nodiscard]] bool IsEnabled() const;

    // First and last cell the frame spans; -1 when unbounded on that side.
    [[nodiscard]] int StartX() const { return startX_; }
    [[nodiscard]] int EndX() const { return endX_; }
    void SetFrameBoundsPhys(int startX, int endX);
    // Works out which frame sides show on the cells first..last being drawn.
    void ResolveFrameSides(int firstCellX, int lastCellX);
    [[nodiscard]] TColor FrameSideColor(TSynFrameSide side) const { return sideColor_[side]; }
    [[nodiscard]] TSynLineStyle FrameSideStyle(TSynFrameSide side) const {
        return sideStyle_[side];
    }

    // Laid over plain colours: set colours replace, the style bits switch, invert or keep.
    void ModifyColors(TColor& foreground, TColor& background, TColor& frameColor,
                      TSynLineStyle& frameStyle, TFontStyles& style) const;
    // Merges other over this for the cells first..last.
    void Merge(const TSynSelectedColor& other, int firstCellX, int lastCellX);

    // The painter's base colours hold a concrete style, which merging switches bit by bit.
    [[nodiscard]] bool MergeFinalStyle() const { return mergeFinalStyle_; }
    void SetMergeFinalStyle(bool value) { mergeFinalStyle_ = value; }

private:
    void Changed();
    template <typename T> void Change(T& field, T value);

    TColor background_ = clHighlight;
    TColor foreground_ = clHighlightText;
    TColor frameColor_ = clNone;
    TSynLineStyle frameStyle_ = TSynLineStyle::slsSolid;
    TSynFrameEdges frameEdges_ = TSynFrameEdges::sfeAround;
    TFontStyles style_ = 0;
    TFontStyles styleMask_ = 0;
    int startX_ = -1;
    int endX_ = -1;
    std::array<TColor, kFrameSideCount> sideColor_{clNone, clNone, clNone, clNone};
    std::array<TSynLineStyle, kFrameSideCount> sideStyle_{};
    TChangeHandler onChange_;
    int updateCount_ = 0;
    bool changePending_ = false;
    bool mergeFinalStyle_ = false;
};

// One layer. Lines are 1-based text lines, columns physical cells.
class TSynEditMarkup {
public:
    TSynEditMarkup();
    virtual ~TSynEditMarkup() = default;
    TSynEditMarkup(const TSynEditMarkup&) = delete;
    TSynEditMarkup& operator=(const TSynEditMarkup&) = delete;

    [[nodiscard]] TSynSelectedColor& MarkupInfo() { return markupInfo_; }
    [[nodiscard]] const TSynSelectedColor& MarkupInfo() const { return markupInfo_; }

    [[nodiscard]] TSynEditStrings* Lines() const { return lines_; }
    virtual void SetLines(TSynEditStrings* lines) { lines_ = lines; }
    [[nodiscard]] int TopLine() const { return topLine_; }
    virtual void SetTopLine(int lineNo);
    [[nodiscard]] int LinesInWindow() const { return linesInWindow_; }
    virtual void SetLinesInWindow(int count);
    // Told by the control once the batch that caused them is over.
    virtual void CaretChanged() {}
    virtual void TopLineChanged(int previousTopLine) { (void)previousTopLine; }
    virtual void LinesInWindowChanged(int previousCount) { (void)previousCount; }
    virtual void TextChanged() {}
    virtual void SetInvalidateLinesMethod(TInvalidateLines method) {
        invalidateLines_ = std::move(method);
    }
    [[nodiscard]] const TInvalidateLines& InvalidateLinesMethod() const { return invalidateLines_; }
    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    [[nodiscard]] bool IsPaintLocked() const { return paintLock_ > 0; }
    // Enabled and not paint-locked: asked while painting.
    [[nodiscard]] bool IsActive() const { return enabled_ && paintLock_ == 0; }
    virtual void IncPaintLock() { ++paintLock_; }
    virtual void DecPaintLock() {
        if (paintLock_ > 0) --paintLock_;
    }

    virtual void PrepareMarkupForRow(int lineNo) { (void)lineNo; }
    virtual void FinishMarkupForRow(int lineNo) { (void)lineNo; }
    virtual void EndMarkup() {}
    // The colours at a cell; none when this layer leaves it alone.
    [[nodiscard]] virtual const TSynSelectedColor* GetMarkupAttributeAtRowCol(int lineNo,
                                                                              int cellX) = 0;
    // The next cell after cellX where this layer's colouring changes; < 1 when none on the row.
    [[nodiscard]] virtual int GetNextMarkupColAfterRowCol(int lineNo, int cellX) = 0;
    // Merges the colours at firstCellX into target for the cells first..last.
    virtual void MergeMarkupAttributeAtRowCol(int lineNo, int firstCellX, int lastCellX,
                                              TSynSelectedColor& target);

protected:
    virtual void DoEnabledChanged() {}
    virtual void DoMarkupChanged() {}
    void InvalidateSynLines(int firstLineNo, int lastLineNo) {
        if (invalidateLines_) invalidateLines_(firstLineNo, lastLineNo);
    }

private:
    TSynSelectedColor markupInfo_;
    TSynEditStrings* lines_ = nullptr;
    int topLine_ = 1;
    int linesInWindow_ = 0;
    TInvalidateLines invalidateLines_;
    bool enabled_ = true;
    int paintLock_ = 0;
};

// Combines the layers in list order: later ones win, so the selection goes last.
class TSynEditMarkupManager final : public TSynEditMarkup {
public:
    TSynEditMarkupManager();

    // Takes ownership; propagates the lines, top line, lines in window and callback set so far.
    TSynEditMarkup* AddMarkUp(std::unique_ptr<TSynEditMarkup> markup);
    // Gives the layer back to the caller.
    std::unique_ptr<TSynEditMarkup> RemoveMarkUp(TSynEditMarkup* markup);
    [[nodiscard]] int Count() const { return int(markups_.size()); }
    [[nodiscard]] TSynEditMarkup* Markup(int index) const {
        return markups_[std::size_t(index)].get();
    }

    void SetLines(TSynEditStrings* lines) override;
    void SetTopLine(int lineNo) override;
    void SetLinesInWindow(int count) override;
    void CaretChanged() override;
    void TextChanged() override;
    void SetInvalidateLinesMethod(TInvalidateLines method) override;
    void IncPaintLock() override;
    void DecPaintLock() override;

    void PrepareMarkupForRow(int lineNo) override;
    void FinishMarkupForRow(int lineNo) override;
    void EndMarkup() override;
    [[nodiscard]] const TSynSelectedColor* GetMarkupAttributeAtRowCol(int lineNo,
                                                                      int cellX) override;
    [[nodiscard]] int GetNextMarkupColAfterRowCol(int lineNo, int cellX) override;
    void MergeMarkupAttributeAtRowCol(int lineNo, int firstCellX, int lastCellX,
                                      TSynSelectedColor& target) override;

private:
    std::vector<std::unique_ptr<TSynEditMarkup>> markups_;
};

// The selected text as painting sees it: cells, first end before last end.
struct TSynSelectionBounds {
    TPoint firstCell; // (physical column, line), 1-based
    TPoint lastCell;
    TSynSelectionMode mode = smNormal;
};

// Colours the selected text.
class TSynEditMarkupSelection final : public TSynEditMarkup {
public:
    // Nothing selected: nullopt (or equal ends).
    using TSelectionSource = std::function<std::optional<TSynSelectionBounds>()>;

    explicit TSynEditMarkupSelection(TSynEditMarkupSite& site);

    void SetSelectionSource(TSelectionSource source) { source_ = std::move(source); }
    // The colours of a plain selection, and of the one incremental search makes.
    [[nodiscard]] TSynSelectedColor& MarkupInfoSelection() { return selectionColor_; }
    [[nodiscard]] TSynSelectedColor& MarkupInfoIncr() { return incrementColor_; }
    [[nodiscard]] bool UseIncrementalColor() const { return useIncremental_; }
    void SetUseIncrementalColor(bool value);

    void PrepareMarkupForRow(int lineNo) override;
    [[nodiscard]] const TSynSelectedColor* GetMarkupAttributeAtRowCol(int lineNo,
                                                                      int cellX) override;
    [[nodiscard]] int GetNextMarkupColAfterRowCol(int lineNo, int cellX) override;

private:
    void ColorChanged();

    TSynEditMarkupSite& site_;
    TSelectionSource source_;
    TSynSelectedColor selectionColor_;
    TSynSelectedColor incrementColor_;
    bool useIncremental_ = false;
    bool marked_ = false;
    int startCellX_ = -1;
    int endCellX_ = -1; // exclusive; < 0: to the end of the row
};

} // namespace quillet
