// The gutter's change bars: a line edited since the last save, or saved since loading.
#pragma once

#include "editor/SynGutterBase.h"

namespace quillet {

class TSynGutterChanges : public TSynGutterPartBase {
public:
    explicit TSynGutterChanges(std::string name = "SynGutterChanges1");
    [[nodiscard]] int PreferredWidth() const override { return 4; }
    void Paint(TCanvas& canvas, const TRect& rect, int firstRow, int lastRow) override;

    // Kept in MarkupInfo as its frame colour and foreground.
    [[nodiscard]] TColor ModifiedColor() const { return markupInfo_.FrameColor(); }
    void SetModifiedColor(TColor value) { markupInfo_.SetFrameColor(value); }
    [[nodiscard]] TColor SavedColor() const { return markupInfo_.Foreground(); }
    void SetSavedColor(TColor value) { markupInfo_.SetForeground(value); }
};

} // namespace quillet
