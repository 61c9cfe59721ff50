// The shared plumbing of the table-driven language scanners.
#include "highlight/SynHighlighterLineScanner.h"

namespace quillet {

std::vector<std::string_view> SplitWords(std::string_view list) {
    std::vector<std::string_view> words;
    while (!list.empty()) {
        const std::size_t blank = list.find(' ');
        words.push_back(list.substr(0, blank));
        list.remove_prefix(blank == std::string_view::npos ? list.size() : blank + 1);
    }
    return words;
}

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
    return kind >= 0 && std::size_t(kind) < stdAttributes_.size()
               ? stdAttributes_[std::size_t(kind)]
               : nullptr;
}

void TSynLineScannerSyn::SkipBlanks() {
    do
        ++run_;
    while (run_ < lineLength_ && IsBlank(static_cast<unsigned char>(line_[run_])));
}

const TSynOperator* TSynLineScannerSyn::SkipOperator(std::span<const TSynOperator> operators) {
    const std::string_view rest(line_ + run_, std::size_t(lineLength_ - run_));
    for (const TSynOperator& op : operators)
        if (rest.starts_with(op.text)) {
            run_ += int(op.text.size());
            return &op;
        }
    return nullptr;
}

void TSynLineScannerSyn::SkipLineBreak() {
    if (line_[run_++] == '\r' && At(run_) == '\n') ++run_;
}

} // namespace quillet
