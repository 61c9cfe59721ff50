// A scanner's fixed word lists, kept by first byte so a lookup compares against a handful of
// entries at most; the case-sensitive counterpart of the run-time keyword hash chains.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace quillet {

// `Kind` is what a word stands for: a token kind, or bool for a plain word set. The table holds
// views, so its words must outlive it (the scanners' constexpr lists do).
template <typename Kind> class TSynWordTable {
public:
    // Word lists, each with the kind its words stand for.
    struct TGroup {
        std::span<const std::string_view> words;
        Kind kind;
    };

    TSynWordTable() = default;
    TSynWordTable(std::initializer_list<TGroup> groups) {
        for (const TGroup& group : groups)
            for (const std::string_view word : group.words)
                Add(word, group.kind);
    }

    void Add(std::string_view word, Kind kind) {
        runs_[static_cast<unsigned char>(word[0]) & 0x7F].push_back({word, kind});
    }

    // The kind of `word`, or `none` when the table lacks it; bytes compared exactly.
    [[nodiscard]] Kind Find(std::string_view word, Kind none) const {
        if (word.empty() || static_cast<unsigned char>(word[0]) >= 128) return none;
        for (const TEntry& e : runs_[static_cast<unsigned char>(word[0])])
            if (e.word == word) return e.kind;
        return none;
    }

    // The same for a table of lower-case words, ASCII letters of `word` read without regard to
    // case.
    [[nodiscard]] Kind FindIgnoringCase(std::string_view word, Kind none) const {
        if (word.empty() || static_cast<unsigned char>(word[0]) >= 128) return none;
        for (const TEntry& e : runs_[Lower(static_cast<unsigned char>(word[0]))]) {
            if (e.word.size() != word.size()) continue;
            bool same = true;
            for (std::size_t i = 0; same && i < word.size(); ++i)
                same = Lower(static_cast<unsigned char>(word[i])) ==
                       static_cast<unsigned char>(e.word[i]);
            if (same) return e.kind;
        }
        return none;
    }

private:
    static constexpr unsigned char Lower(unsigned char c) {
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    }

    struct TEntry {
        std::string_view word;
        Kind kind;
    };
    std::array<std::vector<TEntry>, 128> runs_;
};

} // namespace quillet
