// The word under the mouse while the link modifiers are held: coloured, underlined, clickable.
#pragma once

#include "editor/SynEditMarkup.h"
#include "platform/canvas.h"
#include "platform/types.h"

namespace quillet {

class TSynEditMarkupSite;

class TSynEditMarkupCtrlMouseLink final : public TSynEditMarkup {
public:
    explicit TSynEditMarkupCtrlMouseLink(TSynEditMarkupSite& site);

    // The modifiers or the mouse moved: enters, follows or leaves link mode. x, y are client
    // pixels.
    void UpdateCtrlMouse(TShiftState shift, int x, int y);
    // Leaves link mode (the mouse left the window, a drag began).
    void Reset();
    // Forgets the last word, so the next update decides afresh (the highlighter changed).
    void ForgetLastWord() { lastWordLine_ = -1; }
    [[nodiscard]] bool IsMouseOverLink() const { return linkLine_ >= 1; }
    // The link as (line, first cell, cell after the end); line < 1 when there is none.
    [[nodiscard]] int LinkLine() const { return linkLine_; }
    [[nodiscard]] int LinkStartCell() const { return linkStartCell_; }
    [[nodiscard]] int LinkEndCell() const { return linkEndCell_; }

    // Draws the line under the link on the last pixel row of its screen row.
    void PaintUnderline(TCanvas& canvas);

    [[nodiscard]] const TSynSelectedColor* GetMarkupAttributeAtRowCol(int lineNo,
                                                                      int cellX) override;
    [[nodiscard]] int GetNextMarkupColAfterRowCol(int lineNo, int cellX) override;

protected:
    void DoMarkupChanged() override;

private:
    [[nodiscard]] bool LinkModeFor(TShiftState shift) const;
    void SetLink(int lineNo, int startCell, int endCell);

    TSynEditMarkupSite& site_;
    int linkLine_ = -1;
    int linkStartCell_ = -1;
    int linkEndCell_ = -1;
    // The word bounds last looked at (bytes), so a move within one word decides nothing again.
    int lastWordLine_ = -1;
    int lastWordStart_ = -1;
    int lastWordEnd_ = -1;
};

} // namespace quillet
