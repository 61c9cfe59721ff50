// The gutter's sign of a checker's findings: a small square in the colour of the worst
// severity on the line, asked of whoever holds the findings.
#pragma once

#include "editor/SynGutterBase.h"

#include <array>
#include <functional>

namespace quillet {

class TSynGutterDiagnostics : public TSynGutterPartBase {
public:
    explicit TSynGutterDiagnostics(std::string name = "SynGutterDiagnostics1");
    [[nodiscard]] int PreferredWidth() const override { return 8; }
    void Paint(TCanvas& canvas, const TRect& rect, int firstRow, int lastRow) override;

    // The worst severity on a 1-based line (1 error .. 4 hint), 0 for none; none set: no signs.
    void SetSeverityOfLine(std::function<int(int lineNo)> source) { source_ = std::move(source); }
    void SetSeverityColor(int severity, TColor color);
    [[nodiscard]] TColor SeverityColor(int severity) const;

private:
    std::function<int(int)> source_;
    std::array<TColor, 4> colors_;
};

} // namespace quillet
