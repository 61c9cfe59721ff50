// The shared plumbing of the table-driven language scanners.
#include "highlight/SynHighlighterLineScanner.h"

namespace quillet {

// Keeps the scan position that the language scanners move along one line. BeginLine resets it and
// has NextToken make the first token current; TokenSpan is then the bytes from tokenPos_ up to
// run_.
void TSynLineScannerSyn::BeginLine(std::string_view text, int index) {
    TSynCustomHighlighter::BeginLine(text, index);
    line_ = LineText().data();
    lineLength_ = int(LineText().size());
    run_ = 0;
    NextToken();
}

std::string_view TSynLineScannerSyn::TokenSpan() const {
    return std::string_view(line_ + tokenPos_, std::size_t(run_ - tokenPos_));
}

TSynHighlighterAttributes* TSynLineScannerSyn::DefaultAttribute(int kind) const {
    return kind >= 0 && std::size_t(kind) < stdAttributes_.size() ? stdAttributes_[std::size_t(kind)]
                                                                  : nullptr;
}

void TSynLineScannerSyn::SkipBlanks() {
    do
        ++run_;
    while (run_ < lineLength_ && IsBlank(static_cast<unsigned char>(line_[run_])));
}

void TSynLineScannerSyn::SkipLineBreak() {
    // Steps over the first byte before looking for the LF, so CR LF is one break.
    if (line_[run_++] == '\r' && At(run_) == '\n') ++run_;
}

} // namespace quillet
