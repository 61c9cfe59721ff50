// A control on a fake host driven by mouse events addressed by text cell, for the mouse tests.
#pragma once

#include "editor/SynEdit.h"
#include "tests/support/fake_host.h"

#include <string>
#include <string_view>

namespace quillet::mouse_test {

constexpr int kCell = 8; // the fake font's cell: 8 x 16 pixels
constexpr int kRow = 16;

// Pastes the primary selection's plain text, as the clipboard exchange does, and counts calls.
class TPrimaryPasteEdit final : public TCustomSynEdit {
public:
    using TCustomSynEdit::TCustomSynEdit;
    bool PastePrimarySelection(const std::function<void()>& beforePaste) override {
        ++pastes;
        auto text = Host().Clipboard().GetText(ctPrimarySelection);
        if (!text) return false;
        if (beforePaste) beforePaste();
        SetSelText(*text);
        return true;
    }
    void OfferPrimarySelection() override { ++offers; }
    int pastes = 0;
    int offers = 0;
};

struct MouseView {
    test::TFakeHost host;
    TPrimaryPasteEdit edit{host};

    explicit MouseView(std::string_view text, int rows = 10, int columns = 40) {
        edit.Gutter().SetVisible(false); // the text area alone: text from x = 1
        host.SetClientSize(1 + columns * kCell, rows * kRow);
        edit.Resize();
        edit.SetText(text);
    }

    // The pixel a little right of the left edge of a cell (physical column, line) on screen.
    [[nodiscard]] TPoint At(TPoint cell) const {
        return {1 + (cell.x - edit.ViewLeftColumn()) * kCell + 1,
                (cell.y - edit.ViewTopLine()) * kRow + kRow / 2};
    }

    static TShiftState Clicks(int count) {
        return count == 2 ? ssDouble : count == 3 ? ssTriple : count == 4 ? ssQuad : 0;
    }
    void Down(TPoint cell, TShiftState shift = 0, TMouseButton button = mbLeft, int clicks = 1) {
        const TPoint p = At(cell);
        edit.MouseDown(button, shift | Clicks(clicks), p.x, p.y);
    }
    void DownPx(TPoint pixel, TShiftState shift = 0, TMouseButton button = mbLeft) {
        edit.MouseDown(button, shift, pixel.x, pixel.y);
    }
    void Move(TPoint cell, TShiftState shift = 0) {
        const TPoint p = At(cell);
        edit.MouseMove(shift, p.x, p.y);
    }
    void MovePx(TPoint pixel, TShiftState shift = 0) { edit.MouseMove(shift, pixel.x, pixel.y); }
    void Up(TPoint cell, TShiftState shift = 0, TMouseButton button = mbLeft) {
        const TPoint p = At(cell);
        edit.MouseUp(button, shift, p.x, p.y);
    }
    void Click(TPoint cell, TShiftState shift = 0, TMouseButton button = mbLeft, int clicks = 1) {
        Down(cell, shift, button, clicks);
        Up(cell, shift, button);
    }
    // Press at `from`, move through a point half-way, release at `to`.
    void Drag(TPoint from, TPoint to, TShiftState shift = 0) {
        Down(from, shift);
        const TPoint a = At(from), b = At(to);
        edit.MouseMove(shift, (a.x + b.x) / 2 + 5, (a.y + b.y) / 2 + 5);
        Move(to, shift);
        Up(to, shift);
    }
};

} // namespace quillet::mouse_test
