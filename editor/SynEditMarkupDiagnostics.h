// The layer that underlines what a checker found (errors, warnings, notes) with a wavy line in
// the colour of its severity. It holds byte ranges and reads the text only through its lines.
#pragma once

#include "editor/SynEditMarkup.h"
#include "platform/types.h"

#include <array>
#include <string>
#include <vector>

namespace quillet {

enum class TSynDiagnosticSeverity : std::uint8_t {
    Error = 1,
    Warning = 2,
    Information = 3,
    Hint = 4
};

// A range in byte columns (1-based, end exclusive) and lines (1-based).
struct TSynDiagnosticMark {
    int startLine = 1;
    int startByte = 1;
    int endLine = 1;
    int endByte = 1;
    TSynDiagnosticSeverity severity = TSynDiagnosticSeverity::Error;
    std::string message;
};

class TSynEditMarkupDiagnostics final : public TSynEditMarkup {
public:
    TSynEditMarkupDiagnostics();

    // Replaces every mark (kept in text order); the lines of the old and the new ones repaint.
    void SetDiagnostics(std::vector<TSynDiagnosticMark> marks);
    [[nodiscard]] const std::vector<TSynDiagnosticMark>& Diagnostics() const { return marks_; }
    // The most severe mark covering a byte position (a mark of no width covers its own byte);
    // null when none does.
    [[nodiscard]] const TSynDiagnosticMark* MarkAt(int byteX, int lineNo) const;
    // The index of the first mark starting after (forward) or before (backward) a position,
    // wrapping around; -1 when there are none.
    [[nodiscard]] int NextMark(int byteX, int lineNo, bool forward) const;
    // The colours of a severity: a wavy bottom frame in the colour given.
    void SetSeverityColor(TSynDiagnosticSeverity severity, TColor color);
    [[nodiscard]] TColor SeverityColor(TSynDiagnosticSeverity severity) const;
    // The most severe mark on a line, for a gutter sign; 0 when the line has none.
    [[nodiscard]] int WorstSeverityOnLine(int lineNo) const;

    void PrepareMarkupForRow(int lineNo) override;
    void TextChanged() override { spansLine_ = -1; }
    [[nodiscard]] const TSynSelectedColor* GetMarkupAttributeAtRowCol(int lineNo,
                                                                      int cellX) override;
    [[nodiscard]] int GetNextMarkupColAfterRowCol(int lineNo, int cellX) override;

private:
    struct TSpan {
        int startCell;
        int endCell; // exclusive
        int severity;
    };
    void InvalidateMarks(const std::vector<TSynDiagnosticMark>& marks);
    [[nodiscard]] int CellOf(int lineNo, int byteX) const;
    void BuildSpans(int lineNo);

    std::vector<TSynDiagnosticMark> marks_;
    std::array<TSynSelectedColor, 4> colors_;
    int spansLine_ = -1;
    std::vector<TSpan> spans_;
};

} // namespace quillet
