// The keywords of the fold block under the caret (begin and its end, a tag and its closing tag),
// framed, as a folding highlighter reports them.
#pragma once

#include "editor/SynEditMarkup.h"

#include <vector>

namespace quillet {

class TSynEditMarkupSite;
class TSynCustomFoldHighlighter;
struct TSynFoldNodeInfo;

class TSynEditMarkupWordGroup final : public TSynEditMarkup {
public:
    explicit TSynEditMarkupWordGroup(TSynEditMarkupSite& site);

    // A framed word: (physical column, line) of its first cell and of the cell after it.
    struct TWord {
        int lineNo;
        int startCellX;
        int endCellX;
        friend bool operator==(const TWord&, const TWord&) = default;
    };
    [[nodiscard]] const std::vector<TWord>& Words() const { return words_; }

    void CaretChanged() override;
    void TextChanged() override;
    void DecPaintLock() override;

    [[nodiscard]] const TSynSelectedColor* GetMarkupAttributeAtRowCol(int lineNo,
                                                                      int cellX) override;
    [[nodiscard]] int GetNextMarkupColAfterRowCol(int lineNo, int cellX) override;

protected:
    void DoEnabledChanged() override { Update(true); }

private:
    // Looks the pair up again; with `force` even when the caret stays inside a framed word.
    void Update(bool force);
    [[nodiscard]] bool CaretInsideWords() const;
    void AddWord(const TSynFoldNodeInfo& node);

    TSynEditMarkupSite& site_;
    std::vector<TWord> words_;
    bool pending_ = false;
};

} // namespace quillet
