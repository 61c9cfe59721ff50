// Painting the findings' signs row by row.
#include "editor/SynGutterDiagnostics.h"

#include <algorithm>

namespace quillet {

// Paints one small centred square per screen row whose line has a severity of at least 1. Paint
// maps the row to a text line, asks the callback for its severity and picks one of four colours by
// it; without a callback at most the background is drawn.
TSynGutterDiagnostics::TSynGutterDiagnostics(std::string name)
    : TSynGutterPartBase(std::move(name)), colors_{TColor(0x1010E0), TColor(0x0090D0),
                                                   TColor(0xE07020), TColor(0x808080)} {
    markupInfo_.SetBackground(clNone);
}

void TSynGutterDiagnostics::SetSeverityColor(int severity, TColor color) {
    colors_[std::size_t(std::clamp(severity, 1, 4) - 1)] = color;
}

TColor TSynGutterDiagnostics::SeverityColor(int severity) const {
    return colors_[std::size_t(std::clamp(severity, 1, 4) - 1)];
}

void TSynGutterDiagnostics::Paint(TCanvas& canvas, const TRect& rect, int firstRow, int lastRow) {
    if (!visible_) return;
    if (markupInfo_.Background() != clNone) canvas.FillRect(rect, markupInfo_.Background());
    if (!source_) return;
    TSynGutterSite& site = Site();
    const int lineHeight = site.LineHeight();
    // Leaves a pixel on each side and two above and below, but stays at least 2: width 8 and line
    // height 16 give min(6, 12) = 6.
    const int size = std::max(2, std::min(width_ - 2, lineHeight - 4));
    const int x = left_ + (width_ - size) / 2;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int lineNo = site.GutterRows().LineOfRow(row);
        if (lineNo < 1) continue;
        const int severity = source_(lineNo);
        if (severity < 1) continue;
        const int y = row * lineHeight + (lineHeight - size) / 2;
        canvas.FillRect({x, y, x + size, y + size}, SeverityColor(severity));
    }
}

} // namespace quillet
