// Keyword hash chains for highlighters that build their keyword table at run time from word lists.
#pragma once

#include "highlight/SynEditHighlighter.h"
#include "platform/errors.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// A keyword added twice to one chain.
class ESynKeywordError : public ESynError {
public:
    using ESynError::ESynError;
};

// One keyword of a chain; the chain is ordered by ascending keyword length, entries of equal
// length in order of addition. An entry owns the rest of its chain.
class TSynHashEntry {
public:
    TSynHashEntry(std::string keyword, int kind);
    virtual ~TSynHashEntry();
    TSynHashEntry(const TSynHashEntry&) = delete;
    TSynHashEntry& operator=(const TSynHashEntry&) = delete;

    [[nodiscard]] const std::string& Keyword() const { return keyword_; }
    [[nodiscard]] int KeywordLen() const { return keywordLen_; }
    [[nodiscard]] int Kind() const { return kind_; }
    [[nodiscard]] TSynHashEntry* Next() const { return next_.get(); }

    // Adds `entry` (none is ignored) to the chain headed by `head`, which may change. Raises
    // ESynKeywordError with "Keyword "%s" already in list" when the chain holds the keyword,
    // compared without regard to ASCII letter case.
    static void ChainEntry(std::unique_ptr<TSynHashEntry>& head,
                           std::unique_ptr<TSynHashEntry> entry);

private:
    std::unique_ptr<TSynHashEntry> next_;
    int keywordLen_;
    std::string keyword_;
    int kind_;
};

// Chain heads indexed by hash value.
class TSynHashEntryList {
public:
    // None outside the list.
    [[nodiscard]] TSynHashEntry* Get(int hash) const;
    // Grows the list to hash + 1 slots when needed, then chains the entry into the slot.
    void Add(int hash, std::unique_ptr<TSynHashEntry> entry);
    void Clear() { heads_.clear(); }
    [[nodiscard]] int Count() const { return int(heads_.size()); }

private:
    std::vector<std::unique_ptr<TSynHashEntry>> heads_;
};

// Hands every maximal run of `identChars` in `words`, with `kind`, to `add`.
void EnumerateKeywords(int kind, std::string_view words, const TSynCharSet& identChars,
                       const std::function<void(std::string_view word, int kind)>& add);

} // namespace quillet
