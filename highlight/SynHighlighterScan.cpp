// The scan position over one line, shared by the line-local scanners.
#include "highlight/SynHighlighterScan.h"

namespace quillet {

void TSynLineScanHighlighter::BeginLine(std::string_view text, int index) {
    TSynCustomHighlighter::BeginLine(text, index);
    line_ = LineText().data();
    lineLength_ = int(LineText().size());
    run_ = 0;
    NextToken();
}

} // namespace quillet
