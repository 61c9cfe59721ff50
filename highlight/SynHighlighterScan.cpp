// The scan position over one line, shared by the line-local scanners.
#include "highlight/SynHighlighterScan.h"

namespace quillet {

// Keeps the position over one line for its subclasses. BeginLine resets that position and calls
// the subclass's NextToken, which can use SpaceEnd to find where blanks or a line break stop. The
// filter is kept as a view, so its characters must outlive the highlighter.
TSynLineScanHighlighter::TSynLineScanHighlighter(std::string_view builtInFilter)
    : builtInFilter_(builtInFilter) {
    SetDefaultFilter(std::string(builtInFilter));
}

TSynHighlighterAttributes* TSynLineScanHighlighter::MakeAttribute(std::string name,
                                                                  TColor foreground,
                                                                  TFontStyles style,
                                                                  TColor background) {
    TSynHighlighterAttributes* attribute = AddAttribute(std::move(name));
    if (foreground != clNone) attribute->SetForeground(foreground);
    if (background != clNone) attribute->SetBackground(background);
    attribute->SetStyle(style);
    return attribute;
}

void TSynLineScanHighlighter::BeginLine(std::string_view text, int index) {
    // The base call comes first because line_ is a bare pointer into what LineText then returns.
    TSynCustomHighlighter::BeginLine(text, index);
    line_ = LineText().data();
    lineLength_ = int(LineText().size());
    run_ = 0;
    NextToken();
}

int TSynLineScanHighlighter::SpaceEnd() const {
    // Leaves run_ alone: from 0, "\r\n" gives 2.
    const std::string_view line(line_, std::size_t(lineLength_));
    return scan::IsLineBreakByte(At(run_)) ? scan::SkipLineBreak(line, run_)
                                           : scan::SkipRun(line, run_, scan::IsBlankByte);
}

} // namespace quillet
